// The gift window on a real X server: kept off the taskbar, and its tray icon in a real
// notification area (trayer), clicked with xdotool.
#include "app/lifecycle.h"
#include "app/startup.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "support/x11_properties.h"
#include "ui/draw_window.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

ui::GiftWindow *gift() { return support::window<ui::GiftWindow>(); }

QList<quint32> netWmState(QWidget *w) { return support::windowProperty(support::xid(w), "_NET_WM_STATE").values(); }

using support::xdotool;

using support::flushQueue;

} // namespace

class DesktopTest : public QObject {
  Q_OBJECT
  support::ProgramFixture m_program;
  QProcess m_trayer;

private slots:
  void initTestCase() {
    // A notification area for the icon; there is no window manager on this server. It
    // announces itself with the MANAGER message it sends to every client once it holds the
    // tray selection, and Qt makes its icons anew on that message: it is heard before any icon
    // is made, or an icon could be made anew under the pointer of a test.
    const xcb_atom_t manager = support::x11Atom("MANAGER"), selection = support::x11Atom("_NET_SYSTEM_TRAY_S0");
    support::X11EventWatch announcement(XCB_CLIENT_MESSAGE, [manager, selection](const xcb_generic_event_t *event) {
      const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
      return client->type == manager && client->data.data32[1] == selection;
    });
    m_trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width",
                                              "120", "--height", "24", "--SetDockType", "false"});
    QVERIFY(m_trayer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(announcement.heard, 10000);
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
  }
  void cleanupTestCase() {
    m_trayer.kill();
    m_trayer.waitForFinished();
  }
  void init() { QVERIFY(m_program.start()); }
  void cleanup() { m_program.end(); }

  void giftWindowIsKeptOffTheTaskbarAndTheDrawWindowIsNot() {
    const QList<quint32> giftState = netWmState(gift());
    QVERIFY(giftState.contains(support::x11Atom("_NET_WM_STATE_SKIP_TASKBAR")));
    QVERIFY(giftState.contains(support::x11Atom("_NET_WM_STATE_SKIP_PAGER")));
    m_program.lifecycle().open<ui::DrawWindow>();
    QVERIFY(!netWmState(support::window<ui::DrawWindow>()).contains(support::x11Atom("_NET_WM_STATE_SKIP_TASKBAR")));
  }

  void giftBoxSitsAtTheRightOnTheRealScreen() { QTRY_COMPARE(gift()->geometry(), QRect(1820, 50, 50, 50)); }

  void trayIconAnswersTheMouseAsTrayEvents() {
    // The icon comes once the gift box has been drawn.
    QTRY_VERIFY(gift()->trayIcon()->systemIcon() && gift()->trayIcon()->systemIcon()->isVisible());
    QSystemTrayIcon *icon = gift()->trayIcon()->systemIcon();
    QCOMPARE(icon->toolTip(), QStringLiteral("Vostrel"));
    QTRY_VERIFY(icon->geometry().isValid());
    const QPoint centre = icon->geometry().center();
    const QWidget *docked = nullptr; // Qt's own window for the icon, held by the notification area
    for (const QWidget *w : QApplication::topLevelWidgets())
      if (w->inherits("QSystemTrayIconSys"))
        docked = w;
    QVERIFY(docked);
    QTRY_VERIFY(support::topLevelOf(support::xid(docked)) != support::xid(docked)); // docked in the area's window
    support::movePointerOnto(docked, docked->rect().center());

    // A single left click does nothing. The right click after it opens the program menu to the
    // left of the pointer: the program handles the host's clicks in turn, so once that menu is
    // up the left click has been handled too.
    xdotool({"click", "1"});
    QRect menuAt;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
        menuAt = menu->geometry();
        menu->close();
      }
    });
    poll.start(20);
    xdotool({"click", "3"});
    QTRY_VERIFY_WITH_TIMEOUT(menuAt.isValid(), 5000);
    poll.stop();
    QVERIFY2(!support::window<ui::DrawWindow>(), "the single left click opened the draw window");
    QCOMPARE(menuAt.x() + menuAt.width(), qMax(centre.x() - 5, menuAt.width()));

    // A double click opens the draw window.
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    QTRY_VERIFY_WITH_TIMEOUT(support::window<ui::DrawWindow>(), 5000);
  }
};

VOSTREL_GUI_TEST_MAIN(DesktopTest)

#include "test_desktop.moc"
