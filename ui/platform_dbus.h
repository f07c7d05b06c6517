#pragma once
// The one place that talks to the D-Bus session bus directly.

namespace ui {

// Whether the desktop hosts notification-area icons over D-Bus: the session bus has a
// StatusNotifierWatcher that reports a registered host. Qt makes the same check once, when the
// first tray icon of the process is made, and keeps its answer for the rest of the run; this
// keeps its first answer too, so asked just before that icon is made, both agree on the
// protocol the icon speaks.
bool statusNotifierHostRegistered();

} // namespace ui
