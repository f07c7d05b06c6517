// The windows under a real window manager (openbox): the settings window stays above the stage
// it disables and keeps the focus, offers no minimise or maximise of its own, and the stage's
// taskbar entry has the empty title. What is checked is what the window manager publishes.
#include "app/lifecycle.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "support/scenarios.h"
#include "support/x11_properties.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

using support::inputFocus;
using support::stacking;
using support::windowProperty;
using support::xid;

xcb_atom_t atom(const char *name) { return support::x11Atom(name); }

bool onTopWithFocus(const QWidget *w) {
  const QList<quint32> order = stacking();
  return !order.isEmpty() && order.last() == xid(w) && inputFocus() == xid(w);
}

using support::xdotool;

void clickOn(const QWidget *window, const QPoint &local) {
  support::movePointerOnto(window, local);
  xdotool({"click", "1"});
}

// Opens the settings window as the host does, by a click on "设置", and runs the checks inside
// the nested loop of dialog mode; the window is closed afterwards whatever they found, so a
// failed check ends the loop at once.
void withSettingsOpen(QWidget *stage, const std::function<void(QWidget *settings)> &checks) {
  bool done = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *settings = support::window<ui::SettingsWindow>();
    if (!settings || done)
      return;
    done = true;
    poll.stop();
    checks(settings);
    if (support::window<ui::SettingsWindow>())
      support::closeWindow<ui::SettingsWindow>();
  });
  poll.start(20);
  auto *settingsButton = stage->findChild<QPushButton *>(QStringLiteral("按钮3"));
  QVERIFY(settingsButton);
  clickOn(settingsButton, settingsButton->rect().center());
  QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

// Opens the stage and waits until the window manager has it on the screen; null if it never does.
QWidget *openStage() {
  support::window<ui::GiftWindow>()->openDrawWindow();
  QWidget *stage = support::window<ui::DrawWindow>();
  const bool shown =
      stage &&
      QTest::qWaitFor([stage] { return stacking().contains(xid(stage)) && stage->windowHandle()->isExposed(); }, 5000);
  return shown ? stage : nullptr;
}

} // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT
  QProcess m_openbox;
  QTemporaryDir m_logDirectory;
  support::ProgramFixture m_program;

  QString openboxLog() const { return m_logDirectory.filePath(QStringLiteral("openbox.log")); }

private slots:
  void initTestCase() {
    // What openbox decided about the focus goes to a file, shown when a test fails.
    QVERIFY(m_logDirectory.isValid());
    m_openbox.setProcessChannelMode(QProcess::MergedChannels);
    m_openbox.setStandardOutputFile(openboxLog());
    m_openbox.start(QStringLiteral("openbox"), {"--sm-disable", "--debug-focus"});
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
  void init() { QVERIFY(m_program.start()); }
  void cleanup() {
    m_program.end();
    if (QTest::currentTestFailed()) {
      QFile log(openboxLog());
      if (log.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = log.readAll().split('\n');
        qInfo().noquote() << "openbox, last lines:\n" + lines.mid(qMax<qsizetype>(0, lines.size() - 120)).join('\n');
      }
    }
  }

  // A click on the disabled stage: the window manager raises the stage, and the dialog must
  // come along above it and keep the keyboard focus. The gift window stays usable.
  void settingsWindowStaysAboveTheStageAndKeepsTheFocus() {
    QWidget *stage = openStage();
    QVERIFY(stage);
    withSettingsOpen(stage, [stage](QWidget *settings) {
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);

      clickOn(stage, QPoint(100, 400)); // bare stage, away from the dialog
      // Nothing may change: once openbox has handled the click, and then whatever the program
      // asked of it in return, the dialog is still on top with the focus.
      QVERIFY2(support::syncWithWindowManager(), "openbox did not answer");
      QVERIFY2(support::syncWithWindowManager(), "openbox did not answer");
      QVERIFY2(onTopWithFocus(settings), "the stage came over the dialog or took the focus");
      QCOMPARE(QGuiApplication::focusWindow(), settings->windowHandle());
      // What tells the window manager so: the dialog's type, and transient for the stage.
      const QList<quint32> types = windowProperty(xid(settings), "_NET_WM_WINDOW_TYPE").values();
      QVERIFY(!types.isEmpty());
      QCOMPARE(types.first(), atom("_NET_WM_WINDOW_TYPE_DIALOG"));
      QCOMPARE(windowProperty(xid(settings), "WM_TRANSIENT_FOR").values(), QList<quint32>{xid(stage)});

      // The gift window is not blocked: a click on it gives it the focus. Its double-click
      // opens the draw window, which is there already: the stage comes forward, and the
      // dialog with it, above it and with the focus.
      clickOn(support::window<ui::GiftWindow>(), QPoint(25, 25));
      QTRY_COMPARE_WITH_TIMEOUT(inputFocus(), xid(support::window<ui::GiftWindow>()), 5000);
      // Apart from that click by more than the double-click time: its first click would make
      // a double-click with that one, and its second would be a single click again. This wait
      // is the host's pause between the clicks, not a wait for the program.
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);
      QVERIFY(!stage->isEnabled());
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
      // The pointer goes where no window is first: openbox gives the focus to the window under
      // the pointer when the focused one is minimised, and a stage focused halfway through the
      // minimise brings its dialog back before the window manager has hidden both.
      xdotool({"mousemove", "5", "1075"});
      xdotool({"windowminimize", QString::number(xid(settings))});
      QTRY_VERIFY_WITH_TIMEOUT(windowProperty(xid(settings), "_NET_WM_STATE").values().contains(hidden), 10000);
      QTRY_VERIFY_WITH_TIMEOUT(windowProperty(xid(stage), "_NET_WM_STATE").values().contains(hidden), 10000);
      xdotool({"windowactivate", QString::number(xid(stage))});
      QTRY_VERIFY_WITH_TIMEOUT(onTopWithFocus(settings), 5000);
      QTRY_VERIFY_WITH_TIMEOUT(!windowProperty(xid(stage), "_NET_WM_STATE").values().contains(hidden), 5000);
    });
  }

  // The outer frame is 349x182 logical pixels at any scale: in the screen's own pixels 349 and
  // 182 times the program's scale, give or take the one pixel that a frame of odd width leaves
  // over at a whole scale, or that rounding leaves at another. A desktop at scale 2 is lowered
  // to the 1.40625 at which the stage fits this 1920x1080 screen.
  void settingsOuterFrameHasItsSizeAtAnyScale_data() {
    QTest::addColumn<QString>("desktopScale");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("scale 1") << "1" << 1.0;
    QTest::newRow("scale 2, lowered to fit") << "2" << 1.40625;
  }
  void settingsOuterFrameHasItsSizeAtAnyScale() {
    QFETCH(QString, desktopScale);
    QFETCH(qreal, scale);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), desktopScale);
    QTemporaryDir runDirectory;
    const support::HarnessResult result = support::runHarnessIn(env, "settingsOuterFrame", runDirectory.path());
    QVERIFY2(!result.crashed, qPrintable(result.errors));
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!result.facts.isEmpty());
    const QStringList f = result.facts.first().split(QLatin1Char(' '));
    QVERIFY2(f.size() == 8 && f[0] == "frame", qPrintable(result.facts.first()));
    const int width = f[1].toInt(), height = f[2].toInt();
    const int left = f[4].toInt(), right = f[5].toInt(), top = f[6].toInt(), bottom = f[7].toInt();
    QVERIFY2(top > 0, "openbox drew no title bar");
    const bool whole = scale == int(scale);
    const int slackX = whole ? (left + right) % int(scale) : 1;
    const int slackY = whole ? (top + bottom) % int(scale) : 1;
    QVERIFY2(qAbs(width - 349 * scale) <= slackX, qPrintable(result.facts.first()));
    QVERIFY2(qAbs(height - 182 * scale) <= slackY, qPrintable(result.facts.first()));
  }

  // The gift box follows the pointer from where it is on the screen, even where Qt's idea of its
  // place lags behind (a busy window manager places a window after Qt last asked where it is;
  // here a configure notice of the kind a window manager sends tells Qt a wrong place).
  void giftBoxDragMovesItFromWhereItIs() {
    QWidget *gift = support::window<ui::GiftWindow>();
    // Where openbox has put it once it has taken it into its frame (before, the window sits at
    // its own place on the bare screen), and has handled what the program asked in return.
    QTRY_VERIFY_WITH_TIMEOUT(stacking().contains(xid(gift)), 10000);
    QVERIFY2(support::syncWithWindowManager(), "openbox did not answer");
    QVERIFY2(support::syncWithWindowManager(), "openbox did not answer");
    QCOMPARE(support::screenPosition(xid(gift)), QPoint(1820, 50));
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = notice.window = xid(gift);
    notice.width = notice.height = 50;
    xcb_send_event(support::x11Connection(), false, xid(gift), XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    xcb_flush(support::x11Connection());
    QTRY_COMPARE_WITH_TIMEOUT(gift->pos(), QPoint(0, 0), 5000);

    support::movePointerOnto(gift, QPoint(25, 25));
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", "1645", "175"});
    xdotool({"mousemove", "--sync", "1545", "275"});
    xdotool({"mouseup", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(support::screenPosition(xid(gift)), QPoint(1520, 250), 5000);
  }

  // Taskbars show _NET_WM_NAME; the stage's title is the empty text, not the program's name.
  void stageTaskbarEntryHasTheEmptyTitle() {
    QWidget *stage = openStage();
    QVERIFY(stage);
    const support::X11Property name = windowProperty(xid(stage), "_NET_WM_NAME");
    QVERIFY(name.exists);
    QCOMPARE(name.type, atom("UTF8_STRING"));
    QCOMPARE(name.bytes, QByteArray());
    QCOMPARE(windowProperty(xid(stage), "WM_NAME").bytes, QByteArray());
    QVERIFY(!windowProperty(xid(stage), "_NET_WM_STATE").values().contains(atom("_NET_WM_STATE_SKIP_TASKBAR")));
  }
};

VOSTREL_GUI_TEST_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
