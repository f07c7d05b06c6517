/*
 * Asks the session bus once whether a StatusNotifierWatcher reports a registered host, and keeps
 * that first answer for the rest of the process.
 */
#include "ui/platform_dbus.h"

#include <QDBusConnection>
#include <QDBusInterface>

namespace ui {

bool statusNotifierHostRegistered() {
  static const bool registered = [] {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, QDBusConnection::sessionBus());
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
  }();
  return registered;
}

} // namespace ui
