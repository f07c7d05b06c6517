#include "status_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>

namespace platform {

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Waits for a host: the watcher's own signal when a host registers with it, and the watcher's
// arrival on the bus (a panel that is watcher and host in one may register its host before
// anyone listens). Calls its function once and then goes.
class HostWaiter : public QObject {
  Q_OBJECT
public:
  HostWaiter(QObject *context, std::function<void()> then) : QObject(context), m_then(std::move(then)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(check()));
    auto *arrival = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(arrival, &QDBusServiceWatcher::serviceRegistered, this, &HostWaiter::check);
  }

private slots:
  void check() {
    if (m_done || !statusNotifierHostRegistered())
      return;
    m_done = true;
    deleteLater();
    m_then();
  }

private:
  std::function<void()> m_then;
  bool m_done = false;
};

} // namespace

// One property read; no watcher, or no session bus, answers with an error at once.
bool statusNotifierHostRegistered() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
  return reply.type() == QDBusMessage::ReplyMessage &&
         reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

bool trayIconsUseStatusNotifier() {
  static const bool chosen = statusNotifierHostRegistered();
  return chosen;
}

void whenStatusNotifierHostRegisters(QObject *context, std::function<void()> then) {
  new HostWaiter(context, std::move(then));
}

} // namespace platform

#include "status_notifier.moc"
