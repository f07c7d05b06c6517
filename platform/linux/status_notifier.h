#pragma once
// StatusNotifier, the notification area over the D-Bus session bus.

#include <functional>

class QObject;

namespace platform {

// Whether the desktop hosts notification-area icons over D-Bus now: the session bus has a
// StatusNotifierWatcher that reports a registered host.
bool statusNotifierHostRegistered();

// Whether this process's tray icons speak StatusNotifier. Qt asks the same question once,
// when the first tray icon of the process is made, and keeps its answer for the rest of the
// run; this keeps its first answer too, so asked just before each icon is made, both agree on
// the protocol the icon speaks.
bool trayIconsUseStatusNotifier();

// Calls `then` once, when a StatusNotifier host registers: a watcher that reports one comes
// onto the bus, or a host registers with the watcher there. Nothing is called once `context`
// is gone.
void whenStatusNotifierHostRegisters(QObject *context, std::function<void()> then);

} // namespace platform
