// The program's windows inside one process: queued closing, the end rule, opening a window
// whose close is still queued, and dialog mode with its caller waiting.
#include "app/lifecycle.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Two windows with a taskbar button of their own and one without; one kind each, as the
// lifecycle tells windows apart by kind.
class TestWindow : public app::ProgramWindow {
public:
  TestWindow(app::Lifecycle &lifecycle, Taskbar taskbar, const char *name)
      : ProgramWindow(lifecycle, taskbar, Qt::FramelessWindowHint) {
    setObjectName(QString::fromLatin1(name));
    resize(120, 80);
  }
};

class FreeA : public TestWindow {
  Q_OBJECT
public:
  explicit FreeA(app::Lifecycle &lifecycle) : TestWindow(lifecycle, Taskbar::Button, "freeA") {}
};

class FreeB : public TestWindow {
  Q_OBJECT
public:
  explicit FreeB(app::Lifecycle &lifecycle) : TestWindow(lifecycle, Taskbar::Button, "freeB") {}
};

class Owned : public TestWindow {
  Q_OBJECT
public:
  explicit Owned(app::Lifecycle &lifecycle) : TestWindow(lifecycle, Taskbar::NoButton, "owned") {}
};

class PlainDialog : public QDialog {
  Q_OBJECT
public:
  explicit PlainDialog(app::Lifecycle &lifecycle) : QDialog(lifecycle.invisibleOwner()) {
    setObjectName(QStringLiteral("dialog"));
    resize(120, 80);
  }
};

// A window whose button waits in dialog mode, like the draw window's "设置".
class Waiting : public TestWindow {
  Q_OBJECT
public:
  explicit Waiting(app::Lifecycle &lifecycle) : TestWindow(lifecycle, Taskbar::Button, "waiting") {
    resize(200, 100);
    button = new QPushButton(QStringLiteral("wait"), this);
    connect(button, &QPushButton::clicked, this,
            [this] { this->lifecycle().runDialog(new PlainDialog(this->lifecycle()), this); });
  }
  QPushButton *button;
};

using support::flushQueue;

// Runs `check` from inside the dialog's loop and then `leave`, which ends that loop, even when
// a check failed: a failing check returns from its lambda at once, and a loop left running
// would only end with the test runner's watchdog minutes later.
template <class Check, class Leave> void insideTheDialog(QObject *context, int delayMs, Check check, Leave leave) {
  QTimer::singleShot(delayMs, context, [check, leave] {
    check();
    leave();
  });
}

} // namespace

class LifecycleTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;
  app::Lifecycle &lifecycle() { return m_program.lifecycle(); }
  template <class W> W *window() { return lifecycle().window<W>(); }

private slots:
  void init() { m_program.reset(); }
  void cleanup() { m_program.end(); }

  void closingIsQueuedAndCarriedOutInRequestOrderWithTheEndRuleAfterTheLast() {
    lifecycle().open<FreeA>();
    lifecycle().open<FreeB>();
    QStringList order;
    QSignalSpy allGone(&lifecycle(), &app::Lifecycle::allWindowsGone);
    QList<int> endsSeen;
    connect(&lifecycle(), &app::Lifecycle::windowGone, this, [&](const QString &name) {
      order << name;
      endsSeen << int(allGone.count());
    });
    lifecycle().closeLater(window<FreeB>());
    lifecycle().closeLater(window<FreeA>());
    // The requesting handler goes on with both windows in place.
    QVERIFY(window<FreeA>() && window<FreeB>());
    QVERIFY(lifecycle().isClosePending(window<FreeA>()) && lifecycle().isClosePending(window<FreeB>()));
    QVERIFY(order.isEmpty());
    flushQueue();
    QCOMPARE(order, (QStringList{"freeB", "freeA"}));
    QCOMPARE(endsSeen, (QList<int>{0, 0}));
    QCOMPARE(allGone.count(), 1); // only once the last window had gone
    QVERIFY(!lifecycle().anyWindowOpen());
  }

  void closeRequestClosesAtOnceAndDeletesAfterTheHandler() {
    lifecycle().open<FreeA>();
    QPointer<FreeA> w = window<FreeA>();
    w->close();
    QVERIFY(!window<FreeA>());
    QVERIFY(w && !w->isVisible());
    flushQueue();
    QVERIFY(!w);
  }

  void openingAWindowWhoseCloseIsQueuedClosesItNowAndMakesANewOne() {
    QPointer<FreeA> old = lifecycle().open<FreeA>();
    QSignalSpy gone(&lifecycle(), &app::Lifecycle::windowGone);
    lifecycle().closeLater(old);
    FreeA *fresh = lifecycle().open<FreeA>();
    QVERIFY(fresh && fresh != old.data());
    QVERIFY(old && old->isHidden());
    QVERIFY(!lifecycle().isClosePending(fresh));
    flushQueue(); // the old request finds its window closed and does nothing
    QCOMPARE(gone.count(), 1);
    QCOMPARE(window<FreeA>(), fresh);
  }

  void openingAnOpenWindowBringsTheSameWindowBack() {
    FreeA *w = lifecycle().open<FreeA>();
    w->showMinimized();
    QVERIFY(w->isMinimized());
    QCOMPARE(lifecycle().open<FreeA>(), w);
    QVERIFY(!w->isMinimized());
  }

  void windowsWithoutATaskbarButtonHaveTheInvisibleOwnerAndTheOthersNone() {
    lifecycle().open<Owned>();
    lifecycle().open<FreeA>();
    QCOMPARE(window<Owned>()->parentWidget(), lifecycle().invisibleOwner());
    QVERIFY(window<Owned>()->isWindow());
    QCOMPARE(window<FreeA>()->parentWidget(), nullptr);
    QVERIFY(!lifecycle().invisibleOwner()->isVisible());
  }

  void dialogModeDisablesOnlyUnownedWindowsAndRestoresTheirStates() {
    lifecycle().open<FreeA>();
    lifecycle().open<FreeB>();
    lifecycle().open<Owned>();
    window<FreeB>()->setEnabled(false); // remembered as it was, not forced back on
    bool checked = false;
    insideTheDialog(
        this, 0,
        [&] {
          QVERIFY(!window<FreeA>()->isEnabled());
          QVERIFY(!window<FreeB>()->isEnabled());
          QVERIFY(window<Owned>()->isEnabled());
          QVERIFY(window<PlainDialog>()->isEnabled());
          QCOMPARE(window<PlainDialog>()->parentWidget(), lifecycle().invisibleOwner());
          checked = true;
        },
        [this] { lifecycle().closeLater(window<PlainDialog>()); });
    QPointer<PlainDialog> dialog = new PlainDialog(lifecycle());
    lifecycle().runDialog(dialog, nullptr);
    // it returned only once the dialog was gone
    QVERIFY(checked);
    QVERIFY(!window<PlainDialog>());
    flushQueue();
    QVERIFY(!dialog); // it deleted itself
    QVERIFY(window<FreeA>()->isEnabled());
    QVERIFY(!window<FreeB>()->isEnabled());
  }

  void dialogModeEndsOnCloseRequestAndEscToo_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("close request") << false;
    QTest::newRow("Esc") << true;
  }
  void dialogModeEndsOnCloseRequestAndEscToo() {
    QFETCH(bool, byEsc);
    lifecycle().open<FreeA>();
    QTimer::singleShot(0, this, [this, byEsc] {
      if (byEsc)
        QTest::keyClick(window<PlainDialog>(), Qt::Key_Escape);
      else
        window<PlainDialog>()->close();
    });
    lifecycle().runDialog(new PlainDialog(lifecycle()), nullptr);
    QVERIFY(!window<PlainDialog>());
    QVERIFY(window<FreeA>()->isEnabled());
  }

  // The window whose handler waits in dialog mode is closed from inside the dialog's loop.
  // The waiting handler returns into a window that is gone for the program but still alive as
  // an object; it is deleted only after that handler has returned, and the end rule waits
  // for it.
  void closingTheWaitingWindowWhileItsDialogIsOpenIsSafe() {
    Waiting *waiting = lifecycle().open<Waiting>();
    lifecycle().open<Owned>();
    QSignalSpy allGone(&lifecycle(), &app::Lifecycle::allWindowsGone);
    QPointer<Waiting> waitingWindow = waiting;
    QTimer::singleShot(0, this, [this] {
      lifecycle().closeLater(window<Waiting>());
      lifecycle().closeLater(window<Owned>());
    });
    insideTheDialog(
        this, 20,
        [&] {
          QVERIFY(!window<Waiting>());
          QVERIFY(waitingWindow); // kept, not deleted, while its handler waits
          QCOMPARE(allGone.count(), 0);
        },
        [this] { window<PlainDialog>()->close(); });
    QTest::mouseClick(waiting->button, Qt::LeftButton);
    QVERIFY(!window<Waiting>() && !window<PlainDialog>());
    flushQueue();
    QVERIFY(!waitingWindow);
    QVERIFY(!lifecycle().anyWindowOpen());
    QCOMPARE(allGone.count(), 1);
  }
};

VOSTREL_GUI_TEST_MAIN(LifecycleTest)
#include "test_lifecycle.moc"
