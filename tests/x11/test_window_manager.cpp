// The windows under a real window manager (openbox): the settings window stays above the stage
// it disables and keeps the focus, offers no minimise or maximise of its own, and the stage's
// taskbar entry has the empty title. What is checked is what the window manager publishes.
#include "app/lifecycle.h"
#include "app/startup.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

xcb_connection_t *connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

xcb_window_t xid(const QWidget *w) { return static_cast<xcb_window_t>(w->winId()); }

xcb_atom_t atom(const char *name) {
  auto cookie = xcb_intern_atom(connection(), 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection(), cookie, nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

struct Property {
  bool exists = false;
  xcb_atom_t type = XCB_ATOM_NONE;
  QByteArray bytes;
  QList<quint32> values() const { // for 32-bit properties: atoms, windows, cardinals
    QList<quint32> out;
    for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
      out << *reinterpret_cast<const quint32 *>(bytes.constData() + i);
    return out;
  }
};

Property windowProperty(xcb_window_t window, const char *name) {
  auto cookie = xcb_get_property(connection(), 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
  xcb_get_property_reply_t *reply = xcb_get_property_reply(connection(), cookie, nullptr);
  Property p;
  if (reply && reply->type != XCB_ATOM_NONE) {
    p.exists = true;
    p.type = reply->type;
    p.bytes =
        QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return p;
}

// The window manager's stacking order, bottom first.
QList<quint32> stacking() { return windowProperty(root(), "_NET_CLIENT_LIST_STACKING").values(); }

xcb_window_t inputFocus() {
  xcb_get_input_focus_reply_t *reply =
      xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr);
  const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_NONE};
  std::free(reply);
  return focus;
}

bool onTopWithFocus(const QWidget *w) {
  const QList<quint32> order = stacking();
  return !order.isEmpty() && order.last() == xid(w) && inputFocus() == xid(w);
}

void xdotool(const QStringList &args) { QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), args), 0); }

void clickAt(const QPoint &global) {
  xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// Opens the settings window as the host does, by a click on "设置", and runs the checks inside
// the nested loop of dialog mode; the window is closed afterwards whatever they found, so a
// failed check ends the loop at once.
void withSettingsOpen(QWidget *stage, const std::function<void(QWidget *settings)> &checks) {
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *settings = ui::settingsWindowSlot.window();
    if (!settings || done)
      return;
    done = true;
    poll.stop();
    checks(settings);
    if (app::lifecycle().isLoaded(ui::settingsWindowSlot))
      app::lifecycle().closeRequest(ui::settingsWindowSlot);
  });
  poll.start(20);
  auto *settingsButton = stage->findChild<QPushButton *>(QStringLiteral("按钮3"));
  QVERIFY(settingsButton);
  clickAt(settingsButton->mapToGlobal(settingsButton->rect().center()));
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

// Opens the stage and waits until the window manager has it on the screen; null if it never does.
QWidget *openStage() {
  app::lifecycle().load(ui::drawWindowSlot);
  QWidget *stage = ui::drawWindowSlot.window();
  const bool shown =
      stage &&
      QTest::qWaitFor([stage] { return stacking().contains(xid(stage)) && stage->windowHandle()->isExposed(); }, 5000);
  return shown ? stage : nullptr;
}

} // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT
  QProcess m_openbox;

private slots:
  void initTestCase() {
    ui::installFontSubstitutions();
    m_openbox.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY(m_openbox.waitForStarted());
    // Openbox announces itself before it manages windows: wait until it manages one.
    QWidget probe;
    probe.setGeometry(0, 0, 20, 20);
    probe.show();
    QTRY_VERIFY_WITH_TIMEOUT(stacking().contains(xid(&probe)), 20000);
  }
  void cleanupTestCase() {
    m_openbox.kill();
    m_openbox.waitForFinished();
  }
  void init() { QVERIFY(support::startWithGiftWindow()); }
  void cleanup() { support::closeAllWindows(); }

  // A click on the disabled stage: the window manager raises the stage, and the dialog must
  // come along above it and keep the keyboard focus. The gift window stays usable.
  void settingsWindowStaysAboveTheStageAndKeepsTheFocus() {
    QWidget *stage = openStage();
    QVERIFY(stage);
    withSettingsOpen(stage, [stage](QWidget *settings) {
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);

      clickAt(stage->mapToGlobal(QPoint(100, 400))); // bare stage, away from the dialog
      // Nothing may change: watch the stacking and the focus for a while after the click.
      QElapsedTimer watched;
      watched.start();
      while (watched.elapsed() < 1000) {
        QTest::qWait(20);
        QVERIFY2(onTopWithFocus(settings), "the stage came over the dialog or took the focus");
      }
      QCOMPARE(QGuiApplication::focusWindow(), settings->windowHandle());
      // What tells the window manager so: the dialog's type, and transient for the stage.
      const QList<quint32> types = windowProperty(xid(settings), "_NET_WM_WINDOW_TYPE").values();
      QVERIFY(!types.isEmpty());
      QCOMPARE(types.first(), atom("_NET_WM_WINDOW_TYPE_DIALOG"));
      QCOMPARE(windowProperty(xid(settings), "WM_TRANSIENT_FOR").values(), QList<quint32>{xid(stage)});

      // The gift window is not blocked: a click on it gives it the focus.
      clickAt(ui::giftWindowSlot.window()->mapToGlobal(QPoint(25, 25)));
      QTRY_COMPARE_WITH_TIMEOUT(inputFocus(), xid(ui::giftWindowSlot.window()), 5000);
    });
  }

  // The window offers no minimise or maximise box, and what a window manager offers anyway
  // (openbox always offers minimise) minimises the stage with it: no invisible dialog is left
  // over a disabled stage, and restoring the stage brings the dialog back above it.
  void settingsWindowOffersNoMinimiseOrMaximise() {
    QWidget *stage = openStage();
    QVERIFY(stage);
    withSettingsOpen(stage, [stage](QWidget *settings) {
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);
      const QList<quint32> motif = windowProperty(xid(settings), "_MOTIF_WM_HINTS").values();
      QVERIFY(motif.size() >= 3);
      constexpr quint32 kFunctionsFlag = 1, kDecorationsFlag = 2, kMinimise = 1u << 3, kMaximise = 1u << 4,
                        kDecorMinimise = 1u << 5, kDecorMaximise = 1u << 6;
      QCOMPARE(motif[0] & (kFunctionsFlag | kDecorationsFlag), kFunctionsFlag | kDecorationsFlag);
      QCOMPARE(motif[1] & (kMinimise | kMaximise | 1u), 0u); // 1: "all functions"
      QCOMPARE(motif[2] & (kDecorMinimise | kDecorMaximise | 1u), 0u);
      const QList<quint32> allowed = windowProperty(xid(settings), "_NET_WM_ALLOWED_ACTIONS").values();
      QVERIFY(!allowed.isEmpty());
      QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_HORZ")));
      QVERIFY(!allowed.contains(atom("_NET_WM_ACTION_MAXIMIZE_VERT")));

      const xcb_atom_t hidden = atom("_NET_WM_STATE_HIDDEN");
      xdotool({"windowminimize", QString::number(xid(settings))});
      QTRY_VERIFY_WITH_TIMEOUT(windowProperty(xid(settings), "_NET_WM_STATE").values().contains(hidden), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(windowProperty(xid(stage), "_NET_WM_STATE").values().contains(hidden), 5000);
      xdotool({"windowactivate", QString::number(xid(stage))});
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);
      QVERIFY(!windowProperty(xid(stage), "_NET_WM_STATE").values().contains(hidden));
    });
  }

  // Taskbars show _NET_WM_NAME; the stage's title is the empty text, not the program's name.
  void stageTaskbarEntryHasTheEmptyTitle() {
    QWidget *stage = openStage();
    QVERIFY(stage);
    const Property name = windowProperty(xid(stage), "_NET_WM_NAME");
    QVERIFY(name.exists);
    QCOMPARE(name.type, atom("UTF8_STRING"));
    QCOMPARE(name.bytes, QByteArray());
    QCOMPARE(windowProperty(xid(stage), "WM_NAME").bytes, QByteArray());
    QVERIFY(!windowProperty(xid(stage), "_NET_WM_STATE").values().contains(atom("_NET_WM_STATE_SKIP_TASKBAR")));
  }
};

int main(int argc, char **argv) {
  app::prepareProcess();
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  WindowManagerTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_window_manager.moc"
