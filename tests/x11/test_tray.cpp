// The tray icon as hosts meet it, under a real window manager (openbox): in an XEmbed
// notification area (trayer) started before or after the program, and at a StatusNotifier
// host on a D-Bus session of this test's own, under X11 and on Wayland (weston). The program runs as a child process
// (the harness's "trayWatched" scenario) that reports what it shows; the mouse comes from xdotool and the host's calls
// from here.
#include "draw/winner_list.h"
#include "support/scenarios.h"
#include "support/weston.h"
#include "support/x11_properties.h"

#include <QApplication>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
// Where trayer, started as below, holds the icons on the 1920x1080 screen.
const QRect kTrayerStrip(1920 - 120, 0, 120, 24);

// The watcher and host of a StatusNotifier desktop in one: it says a host is registered and
// keeps the items that register, and apart those that came while it said there was none.
class Watcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
  QStringList items;
  QStringList withoutHost;
  bool hostRegistered = true;
  bool isStatusNotifierHostRegistered() const { return hostRegistered; }
  QStringList registeredStatusNotifierItems() const { return items; }
  int protocolVersion() const { return 0; }

public slots:
  void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message) {
    // A bus name, or an object path on the caller's own connection.
    items << (service.startsWith(QLatin1Char('/')) ? message.service() + service : service);
    if (!hostRegistered)
      withoutHost << items.last();
    emit StatusNotifierItemRegistered(items.last());
  }
  void RegisterStatusNotifierHost(const QString &) {}

signals:
  void StatusNotifierItemRegistered(const QString &service);
  void StatusNotifierItemUnregistered(const QString &service);
  void StatusNotifierHostRegistered();
};

// One node of a com.canonical.dbusmenu layout: (ia{sv}av).
struct MenuNode {
  int id = 0;
  QVariantMap properties;
  QList<MenuNode> children;
};

MenuNode readMenuNode(const QDBusArgument &argument) {
  MenuNode node;
  argument.beginStructure();
  argument >> node.id >> node.properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    node.children << readMenuNode(child.variant().value<QDBusArgument>());
  }
  argument.endArray();
  argument.endStructure();
  return node;
}

QDBusMessage callItem(const QString &service, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// Whether some window owns the selection named `name`: an XEmbed notification area owns
// _NET_SYSTEM_TRAY_S0, a window manager WM_S0.
bool selectionOwned(const char *name) {
  xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
      support::x11Connection(), xcb_get_selection_owner(support::x11Connection(), support::x11Atom(name)), nullptr);
  const bool owned = reply && reply->owner != XCB_NONE;
  std::free(reply);
  return owned;
}

using support::xdotool;

QString winnerList(const QTemporaryDir &dir) {
  return QString::fromStdString(draw::winnerListPath(dir.path().toStdString()));
}

void writeWinnerList(const QTemporaryDir &dir) {
  QFile file(winnerList(dir));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("\xD5\xC5\xC8\xFD");
}

} // namespace

class TrayTest : public QObject {
  Q_OBJECT
  QProcess m_windowManager;
  QProcess m_trayer;
  QProcess m_program;
  QStringList m_facts;
  Watcher m_watcher;

  void startTrayer() {
    // At the top right, a dock kept above the program's windows.
    m_trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                                              "120", "--height", "24", "--SetDockType", "true"});
    QVERIFY(m_trayer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(selectionOwned("_NET_SYSTEM_TRAY_S0"), 10000);
  }
  void stopTrayer() {
    m_trayer.kill();
    m_trayer.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(!selectionOwned("_NET_SYSTEM_TRAY_S0"), 10000);
  }

  void startProgram(const QTemporaryDir &dir) {
    m_program.start(QStringLiteral(VOSTREL_HARNESS), {QStringLiteral("trayWatched"), dir.path()});
    QVERIFY(m_program.waitForStarted());
  }
  // The icon's place by the last "tray-icon" fact, once that is inside trayer's strip (before
  // docking, Qt's icon window sits at 0,0); otherwise a null rectangle.
  QRect dockedIcon() const {
    const QStringList n = lastFact(QStringLiteral("tray-icon")).split(QLatin1Char(' '));
    const QRect icon = n.size() == 5 ? QRect(n[1].toInt(), n[2].toInt(), n[3].toInt(), n[4].toInt()) : QRect();
    return kTrayerStrip.contains(icon) ? icon : QRect();
  }
  QString lastFact(const QString &prefix) const {
    for (auto it = m_facts.crbegin(); it != m_facts.crend(); ++it)
      if (it->startsWith(prefix))
        return *it;
    return {};
  }
  // The docked icon's X window by the last "tray-window" fact; 0 before there is one.
  xcb_window_t iconWindow() const {
    return lastFact(QStringLiteral("tray-window ")).section(QLatin1Char(' '), 1).toUInt();
  }
  // Puts the pointer on the middle of the docked icon once Qt has docked it in trayer's strip,
  // and says where the pointer is; a null point when the icon is not docked within 10 s.
  QPoint pointerOnDockedIcon() {
    if (!QTest::qWaitFor([this] { return dockedIcon().isValid() && iconWindow(); }, 10000))
      return {};
    const QSize size = support::deviceSize(iconWindow());
    support::movePointerOnto(iconWindow(), QPoint(size.width() / 2, size.height() / 2));
    return QTest::currentTestFailed() ? QPoint() : QCursor::pos();
  }

  // The watcher and its host come onto this test's session bus.
  void offerStatusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_watcher,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                   QDBusConnection::ExportAllSignals));
    QVERIFY(bus.registerService(kWatcherService));
  }

private slots:
  void initTestCase() {
    m_program.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_program, &QProcess::readyReadStandardOutput, this, [this] {
      while (m_program.canReadLine())
        m_facts << QString::fromUtf8(m_program.readLine()).trimmed();
    });
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(selectionOwned("WM_S0"), 10000);
  }
  void cleanupTestCase() {
    m_windowManager.kill();
    m_windowManager.waitForFinished();
  }
  void init() { m_facts.clear(); }
  void cleanup() {
    if (QTest::currentTestFailed())
      qInfo() << "the program reported" << m_facts;
    if (m_program.state() != QProcess::NotRunning) {
      m_program.kill();
      m_program.waitForFinished();
    }
    m_program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    if (m_trayer.state() != QProcess::NotRunning)
      stopTrayer();
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::sessionBus().unregisterService(kWatcherService);
    m_watcher.items.clear();
    m_watcher.withoutHost.clear();
    m_watcher.hostRegistered = true;
  }

  // The menu opens when the right button comes up, not while it is held, to the left of the
  // pointer; only the left button chooses its items.
  void xembedMenuOpensOnRightReleaseAndTakesTheLeftButtonOnly() {
    QTemporaryDir dir;
    writeWinnerList(dir);
    startTrayer();
    startProgram(dir);
    const QPoint icon = pointerOnDockedIcon();
    QVERIFY2(!icon.isNull(), qPrintable(m_facts.join('\n')));

    // Once the program has handled the press, no menu has come.
    xdotool({"mousedown", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("handled press right icon")), 5000);
    QVERIFY2(lastFact(QStringLiteral("popup")).isEmpty(), qPrintable(m_facts.join('\n')));
    xdotool({"mouseup", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(!lastFact(QStringLiteral("popup ")).isEmpty(), 5000);
    const QStringList menu = lastFact(QStringLiteral("popup ")).split(QLatin1Char(' '));
    QCOMPARE(menu.size(), 5);
    // Its top-right corner is 5 px left of and 5 px above the pointer.
    QCOMPARE(menu[1].toInt() + menu[3].toInt(), icon.x() - 5);
    QCOMPARE(menu[2].toInt(), icon.y() - 5);

    // A right click on "关闭程序" chooses nothing and leaves the menu open.
    const QStringList close = lastFact(QString::fromUtf8("item 关闭程序 ")).split(QLatin1Char(' '));
    QCOMPARE(close.size(), 4);
    xdotool({"mousemove", close[2], close[3]});
    xdotool({"click", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(
        m_facts.contains(QStringLiteral("handled release right menu")) || m_program.state() != QProcess::Running, 5000);
    QCOMPARE(m_program.state(), QProcess::Running);
    QVERIFY2(!m_facts.contains(QStringLiteral("popup closed")), qPrintable(m_facts.join('\n')));
    QVERIFY(QFile::exists(winnerList(dir)));

    // The left button chooses it: the list goes and the program ends normally.
    xdotool({"click", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(m_program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(!QFile::exists(winnerList(dir)));
  }

  // Autostart at login: the program comes up before the panel; its icon follows the panel in,
  // and back again after the panel restarts.
  void iconAppearsWhenTheNotificationAreaStartsAfterTheProgram() {
    QTemporaryDir dir;
    startProgram(dir);
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("tray-icon none")), 10000);
    startTrayer();
    QVERIFY2(!pointerOnDockedIcon().isNull(), qPrintable(m_facts.join('\n')));
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("draw-open")), 5000);

    stopTrayer();
    QTRY_COMPARE_WITH_TIMEOUT(lastFact(QStringLiteral("tray-icon")), QStringLiteral("tray-icon none"), 5000);
    startTrayer();
    QTRY_VERIFY_WITH_TIMEOUT(dockedIcon().isValid(), 10000);
  }

  // At a StatusNotifier host: the item registers, Activate opens the draw window, the menu it
  // exports lists the program menu, and "关闭程序" chosen there deletes the list and ends the
  // program.
  void statusNotifierHostActivatesAndShowsTheProgramMenu() {
    offerStatusNotifierHost();
    QTemporaryDir dir;
    writeWinnerList(dir);
    startProgram(dir);
    QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, 10000);
    const QString item = m_watcher.items.first();
    const QString itemPath = QStringLiteral("/StatusNotifierItem");

    const QDBusMessage activate = callItem(item, itemPath, kItemInterface, QStringLiteral("Activate"), {0, 0});
    QCOMPARE(activate.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("draw-open")), 5000);
    QVERIFY2(lastFact(QStringLiteral("popup")).isEmpty(), qPrintable(m_facts.join('\n')));

    const QDBusMessage menuProperty = callItem(item, itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"), {kItemInterface, QStringLiteral("Menu")});
    QCOMPARE(menuProperty.type(), QDBusMessage::ReplyMessage);
    const QString menuPath =
        menuProperty.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    QVERIFY(!menuPath.isEmpty());
    QVERIFY(menuPath != QLatin1String("/NO_DBUSMENU"));

    callItem(item, menuPath, kMenuInterface, QStringLiteral("AboutToShow"), {0});
    const QDBusMessage layout =
        callItem(item, menuPath, kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
    const MenuNode root = readMenuNode(layout.arguments().value(1).value<QDBusArgument>());
    QStringList labels;
    int closeId = -1;
    for (const MenuNode &child : root.children) {
      labels << child.properties.value(QStringLiteral("label")).toString();
      if (labels.last() == QString::fromUtf8("关闭程序"))
        closeId = child.id;
    }
    QCOMPARE(labels, (QStringList{QString::fromUtf8("打开程序"), QString::fromUtf8("关闭程序")}));

    const QDBusMessage clicked =
        callItem(item, menuPath, kMenuInterface, QStringLiteral("Event"),
                 {closeId, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    QCOMPARE(clicked.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE_WITH_TIMEOUT(m_program.state(), QProcess::NotRunning, 10000);
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
    QVERIFY(!QFile::exists(winnerList(dir)));
    const qsizetype draw = m_facts.indexOf(QStringLiteral("destroyed drawWindow"));
    QVERIFY2(draw >= 0 && draw < m_facts.indexOf(QStringLiteral("destroyed giftWindow")),
             qPrintable(m_facts.join('\n')));
  }

  // A StatusNotifier panel that comes up after the program (autostart at login) gets the icon
  // as soon as its host registers, and the icon works: on Wayland, where only such a host shows
  // icons, and on an X server that has no XEmbed notification area either (XWayland under
  // sway); whether the watcher comes with the host or was on the bus before it.
  void statusNotifierHostThatStartsAfterTheProgram_data() {
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("watcherFirst");
    QTest::newRow("Wayland, watcher and host come together") << true << false;
    QTest::newRow("Wayland, watcher first, its host later") << true << true;
    QTest::newRow("X11 without XEmbed area, watcher and host come together") << false << false;
    QTest::newRow("X11 without XEmbed area, watcher first, its host later") << false << true;
  }
  void statusNotifierHostThatStartsAfterTheProgram() {
    QFETCH(bool, wayland);
    QFETCH(bool, watcherFirst);
    if (watcherFirst) {
      m_watcher.hostRegistered = false;
      offerStatusNotifierHost();
    }
    support::HeadlessWeston weston;
    if (wayland) {
      QVERIFY2(weston.start(), qPrintable(weston.error()));
      m_program.setProcessEnvironment(weston.withWayland());
    }
    QTemporaryDir dir;
    startProgram(dir);
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("tray-icon none")), 10000);

    m_watcher.hostRegistered = true;
    if (!watcherFirst)
      offerStatusNotifierHost();
    emit m_watcher.StatusNotifierHostRegistered();
    QTRY_COMPARE_WITH_TIMEOUT(m_watcher.items.size(), 1, 10000);
    // The program's calls come in the order it made them: none came before this one, while
    // there was no host to show its icon.
    QVERIFY2(m_watcher.withoutHost.isEmpty(), qPrintable(m_watcher.withoutHost.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(lastFact(QStringLiteral("tray-icon")) != QStringLiteral("tray-icon none"), 5000);
    const QDBusMessage activate = callItem(m_watcher.items.first(), QStringLiteral("/StatusNotifierItem"),
                                           kItemInterface, QStringLiteral("Activate"), {0, 0});
    QCOMPARE(activate.type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(m_facts.contains(QStringLiteral("draw-open")), 5000);
  }
};

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  // A session bus of this test's own, which its children inherit; it goes with the test.
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
  if (!bus.waitForReadyRead(10000)) {
    std::fputs("dbus-daemon did not start\n", stderr);
    return 1;
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
  TrayTest test;
  const int result = QTest::qExec(&test, argc, argv);
  bus.kill();
  bus.waitForFinished();
  return result;
}
#include "test_tray.moc"
