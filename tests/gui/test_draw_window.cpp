// The draw window inside one process: its controls, the window timer, the draw tick wiring, the
// buttons, closing, dialog mode, and pixels read back from the window. Where it lands on
// screens of several sizes is checked beside the gift box, in test_shell.
#include "app/lifecycle.h"
#include "app/startup.h"
#include "draw/gbk.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "support/record_fixtures.h"
#include "ui/draw_window.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"
#include "ui/settings_window.h"
#include "ui/transparent_label.h"
#include "ui/window_timer.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using ui::TransparentLabel;

namespace {

using support::flushQueue;

// As the host opens it, from the gift box.
ui::DrawWindow *openDrawWindow() {
  support::window<ui::GiftWindow>()->openDrawWindow();
  return support::window<ui::DrawWindow>();
}

TransparentLabel *label(const char *name) {
  return support::control<TransparentLabel>(support::window<ui::DrawWindow>(), name);
}
QPushButton *button(const char *name) { return support::control<QPushButton>(support::window<ui::DrawWindow>(), name); }
ui::WindowTimer *rollTimer() { return support::control<ui::WindowTimer>(support::window<ui::DrawWindow>(), "时钟1"); }
QTimer *innerTimer() { return rollTimer() ? rollTimer()->findChild<QTimer *>() : nullptr; }
QString number() { return label("透明标签1")->labelText(); }

QImage rgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB32); }
QImage onScreen(QWidget *window) {
  return rgb(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage());
}
QImage drawnAfresh(QWidget *window) { return rgb(window->grab().toImage()); }

// The stage as the window should show it, whatever the asset holds.
QImage expectedStage() {
  QImage stage(1024, 768, QImage::Format_RGB32);
  stage.fill(QGuiApplication::palette().color(QPalette::Button));
  const QImage picture = ui::decodeJpegResource(QStringLiteral(":/assets/stage.jpg"));
  if (!picture.isNull()) {
    QPainter p(&stage);
    p.drawTiledPixmap(stage.rect(), QPixmap::fromImage(picture));
  }
  return stage;
}

int pixelsWhere(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &test) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += test(image.pixel(x, y));
  return n;
}
bool pureRed(QRgb p) { return qRed(p) >= 240 && qGreen(p) <= 15 && qBlue(p) <= 15; }

// A key pressed and released as the window system delivers it: to the window's focus widget,
// or to the window itself when none has the focus.
void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Rolling, with a number shown, so that a stop has something to announce.
bool startRolling() {
  QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
  button("按钮1")->click();
  return ticks.count() > 0 || ticks.wait(10000);
}

// The focus on the button of that name, or on none of them when the name is empty.
void putFocusOn(QWidget *window, const QString &name) {
  if (!name.isEmpty())
    window->findChild<QWidget *>(name)->setFocus();
  else if (QWidget *focused = window->focusWidget())
    focused->clearFocus();
}

} // namespace

class DrawWindowTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;

private slots:
  void init() { QVERIFY(m_program.start()); }
  void cleanup() { m_program.end(); }

  void windowIsAFramelessIndependentFixedSizeStage() {
    ui::DrawWindow *w = openDrawWindow();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!w->parentWidget()); // no owner: a taskbar button of its own
    QCOMPARE(w->minimumSize(), QSize(1024, 768));
    QCOMPARE(w->maximumSize(), QSize(1024, 768));
    QVERIFY(w->windowTitle().isEmpty());
    QVERIFY(w->isEnabled());
    // Opening it again brings the same window forward.
    m_program.lifecycle().open<ui::DrawWindow>();
    QCOMPARE(support::window<ui::DrawWindow>(), w);
    int drawWindows = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
      drawWindows += qobject_cast<ui::DrawWindow *>(t) && t->isVisible();
    QCOMPARE(drawWindows, 1);
  }

  // Tab moves the focus through the three buttons and round again; the labels never take it.
  void tabMovesTheFocusThroughTheButtonsOnly() {
    QWidget *w = openDrawWindow();
    button("按钮1")->setFocus();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
      QWidget *focused = w->focusWidget();
      QVERIFY(focused);
      visited << focused->objectName();
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"按钮1", "按钮2", "按钮3", "按钮1"}));
  }

  void enterClicksNoButton() {
    openDrawWindow();
    for (const char *name : {"按钮1", "按钮2", "按钮3"}) {
      QSignalSpy clicks(button(name), &QPushButton::clicked);
      button(name)->setFocus();
      QTest::keyClick(button(name), Qt::Key_Return);
      QTest::keyClick(button(name), Qt::Key_Enter);
      QCOMPARE(clicks.count(), 0);
    }
    QCOMPARE(rollTimer()->period(), 0);
  }

  // Page Down and Page Up, the keys a presenter's clicker sends, start a stopped roll and stop a
  // rolling one as "暂停" does, wherever the focus is; with Ctrl, Alt or Shift they do nothing.
  // Enter and F1 do nothing; Space presses the focused button only.
  void keysOnTheStage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<bool>("rollingAfter");
    const QString focusNames[] = {QStringLiteral("按钮1"), QStringLiteral("按钮2"), QStringLiteral("按钮3"), QString()};
    const auto state = [](bool rolling) { return rolling ? "rolling" : "stopped"; };
    const auto where = [](const QString &focus) { return focus.isEmpty() ? QStringLiteral("none") : focus; };
    for (const auto &[key, keyName] : {std::pair{Qt::Key_PageDown, "Page Down"}, {Qt::Key_PageUp, "Page Up"}})
      for (const QString &focus : focusNames)
        for (const bool rolling : {false, true})
          QTest::addRow("%s, focus %s, %s", keyName, qPrintable(where(focus)), state(rolling))
              << int(key) << Qt::KeyboardModifiers() << focus << rolling << !rolling;
    for (const auto &[modifier, modifierName] :
         {std::pair{Qt::ControlModifier, "Ctrl"}, {Qt::AltModifier, "Alt"}, {Qt::ShiftModifier, "Shift"}})
      for (const bool rolling : {false, true})
        QTest::addRow("%s+Page Down, %s", modifierName, state(rolling))
            << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(modifier) << QStringLiteral("按钮2") << rolling
            << rolling;
    for (const auto &[key, keyName] : {std::pair{Qt::Key_Return, "Enter"}, {Qt::Key_F1, "F1"}})
      for (const QString &focus : {QStringLiteral("按钮2"), QString()})
        for (const bool rolling : {false, true})
          QTest::addRow("%s, focus %s, %s", keyName, qPrintable(where(focus)), state(rolling))
              << int(key) << Qt::KeyboardModifiers() << focus << rolling << rolling;
    QTest::newRow("Space, focus 按钮1, stopped")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QStringLiteral("按钮1") << false << true;
    QTest::newRow("Space, focus 按钮2, rolling")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QStringLiteral("按钮2") << true << false;
    QTest::newRow("Space, focus 按钮1, rolling")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QStringLiteral("按钮1") << true << true;
    QTest::newRow("Space, focus none, rolling")
        << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QString() << true << true;
  }
  void keysOnTheStage() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focus);
    QFETCH(bool, rolling);
    QFETCH(bool, rollingAfter);
    QWidget *w = openDrawWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (rolling)
      QVERIFY(startRolling());
    putFocusOn(w, focus);
    QWidget *focused = w->focusWidget();
    QCOMPARE(focused ? focused->objectName() : QString(), focus);

    pressKey(w, Qt::Key(key), modifiers);

    QCOMPARE(rollTimer()->period(), rollingAfter ? 20 : 0);
    const bool stopped = rolling && !rollingAfter;
    QCOMPARE(!label("透明标签2")->labelText().isEmpty(), stopped); // announced by the stop alone
    QCOMPARE(w->focusWidget(), focused);
    QVERIFY(support::window<ui::DrawWindow>());
  }

  // A clicker held down sends the key again and again: the roll starts once and keeps rolling.
  void aHeldClickerKeyCountsOnce() {
    QWindow *w = openDrawWindow()->windowHandle();
    QTest::simulateEvent(w, /*press=*/true, Qt::Key_PageDown, Qt::NoModifier, QString(), /*repeat=*/false);
    for (int i = 0; i < 5; ++i) {
      QTest::simulateEvent(w, /*press=*/false, Qt::Key_PageDown, Qt::NoModifier, QString(), /*repeat=*/true);
      QTest::simulateEvent(w, /*press=*/true, Qt::Key_PageDown, Qt::NoModifier, QString(), /*repeat=*/true);
    }
    QTest::simulateEvent(w, /*press=*/false, Qt::Key_PageDown, Qt::NoModifier, QString(), /*repeat=*/false);
    QCOMPARE(rollTimer()->period(), 20);
  }

  // While the settings window is open the stage is disabled and the clicker does nothing to it,
  // whether the key comes through the window system or straight to the stage; once the settings
  // window has closed, the same key works again.
  void clickerDoesNothingWhileTheSettingsWindowIsOpen_data() {
    QTest::addColumn<bool>("rolling");
    QTest::newRow("stopped") << false;
    QTest::newRow("rolling") << true;
  }
  void clickerDoesNothingWhileTheSettingsWindowIsOpen() {
    QFETCH(bool, rolling);
    ui::DrawWindow *w = openDrawWindow();
    if (rolling)
      QVERIFY(startRolling());
    button("按钮2")->setFocus();
    bool pressedInside = false;
    int periodInside = -1;
    QString announcementInside = QStringLiteral("?");
    QTimer::singleShot(0, this, [&] {
      if (!support::window<ui::SettingsWindow>())
        return;
      pressKey(w, Qt::Key_PageDown);
      for (QWidget *target : {static_cast<QWidget *>(w), static_cast<QWidget *>(button("按钮2"))}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
      }
      pressedInside = true;
      periodInside = rollTimer()->period();
      announcementInside = label("透明标签2")->labelText();
      support::closeLater<ui::SettingsWindow>();
    });
    QTimer guard; // ends the wait should the press never come
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
      if (support::window<ui::SettingsWindow>())
        support::closeLater<ui::SettingsWindow>();
    });
    guard.start(10000);
    button("按钮3")->click(); // returns once the settings window is gone
    QVERIFY(pressedInside);
    QCOMPARE(periodInside, rolling ? 20 : 0);
    QCOMPARE(announcementInside, QString());
    flushQueue();
    QVERIFY(w->isEnabled());

    pressKey(w, Qt::Key_PageDown);

    QCOMPARE(rollTimer()->period(), rolling ? 0 : 20);
  }

  // A clicker press while rolling records the number on show once, as "暂停" does; "暂停" and
  // the clicker's stop again on the same roll add nothing. The first tick shows 0, every later
  // one 1 (a person count of 1).
  void clickerStopRecordsOneName() {
    const std::string run = m_program.runDirectory();
    support::RunDirectory::writeAt(run + "/" + support::kRoster, support::roster({"0=甲", "1=乙"}));
    support::RunDirectory::remove(run + "/" + support::kList);
    m_program.draw().setPersonCount(1);
    QWidget *w = openDrawWindow();
    button("按钮2")->setFocus();
    QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
    pressKey(w, Qt::Key_PageDown);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, 10000);

    pressKey(w, Qt::Key_PageUp);

    QCOMPARE(rollTimer()->period(), 0);
    QCOMPARE(number(), QStringLiteral("1"));
    QCOMPARE(label("透明标签2")->labelText(), QStringLiteral("恭喜乙中奖了！"));
    const auto list = [&run] {
      QFile file(QString::fromStdString(run + "/" + support::kList));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE_WITH_TIMEOUT(list(), QByteArray::fromStdString(draw::gbk("乙")), 10000);
    button("按钮2")->click();
    pressKey(w, Qt::Key_Space); // on the focused "暂停"
    QCOMPARE(list(), QByteArray::fromStdString(draw::gbk("乙")));
    QCOMPARE(rollTimer()->period(), 0);
  }

  // Where the "×" overlaps the number, the "×" is on top and takes the click.
  void closeMarkLiesOverTheNumber() {
    QWidget *w = openDrawWindow();
    QCOMPARE(w->childAt(990, 55), label("透明标签3"));
    QCOMPARE(w->childAt(990, 70), label("透明标签1"));
  }

  // The period rules of the window timer, one row per sequence of settings.
  void timerPeriodRules_data() {
    QTest::addColumn<QList<int>>("periods");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("running");
    QTest::newRow("starts stopped") << QList<int>{} << 0 << false;
    QTest::newRow("negative is stopped") << QList<int>{-20} << 0 << false;
    QTest::newRow("running") << QList<int>{20} << 20 << true;
    QTest::newRow("new period") << QList<int>{20, 35} << 35 << true;
    QTest::newRow("stopped again") << QList<int>{20, 0} << 0 << false;
    QTest::newRow("negative stops") << QList<int>{20, -1} << 0 << false;
  }
  void timerPeriodRules() {
    QFETCH(QList<int>, periods);
    QFETCH(int, period);
    openDrawWindow();
    for (int p : periods)
      rollTimer()->setPeriod(p);
    QCOMPARE(rollTimer()->period(), period);
    QTEST(innerTimer()->isActive(), "running");
    if (period > 0) {
      QCOMPARE(innerTimer()->interval(), period);
      QCOMPARE(innerTimer()->timerType(), Qt::PreciseTimer);
    }
  }

  // A worked draw: clock 1000 then 1020, person count 10, draws 5 then 4.
  void ticksShowTheNumberDrawnOneTickBefore() {
    openDrawWindow();
    m_program.draw().setPersonCount(10);
    QCOMPARE(number(), QStringLiteral("0000"));
    emit rollTimer()->elapsed();
    QCOMPARE(number(), QStringLiteral("0"));
    QCOMPARE(m_program.draw().pendingNumber(), 5);
    m_program.clock.ms = 1020;
    emit rollTimer()->elapsed();
    QCOMPARE(number(), QStringLiteral("5"));
    QCOMPARE(m_program.draw().pendingNumber(), 4);
    support::closeWindow<ui::DrawWindow>();
    flushQueue();
    openDrawWindow();
    QCOMPARE(number(), QStringLiteral("0000")); // a reopened window starts afresh
    QCOMPARE(rollTimer()->period(), 0);
    emit rollTimer()->elapsed();
    QCOMPARE(number(), QStringLiteral("4")); // the number left pending
  }

  void startRollsThroughTheEventQueue() {
    openDrawWindow();
    QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
    button("按钮1")->click();
    QCOMPARE(rollTimer()->period(), 20);
    QCOMPARE(ticks.count(), 0); // nothing at the click itself
    QCOMPARE(number(), QStringLiteral("0000"));
    QTRY_VERIFY(ticks.count() >= 2);
    QVERIFY(number() == "0" || number() == "1"); // person count 0: only 0 and 1
  }

  void startWhileRollingKeepsTheOneTimerInPhase() {
    QWidget *w = openDrawWindow();
    QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
    button("按钮1")->click();
    QTRY_VERIFY(ticks.count() >= 1);
    QTRY_VERIFY(innerTimer()->remainingTime() <= 10);
    const int remaining = innerTimer()->remainingTime();
    const int seen = ticks.count();
    button("按钮1")->click();
    QCOMPARE(ticks.count(), seen);
    QVERIFY(innerTimer()->remainingTime() <= remaining); // not restarted: the phase holds
    QCOMPARE(w->findChildren<QTimer *>().size(), 1);
    QTRY_VERIFY(ticks.count() > seen);
  }

  void stopWhileStoppedKeepsItStopped() {
    openDrawWindow();
    button("按钮2")->click();
    QCOMPARE(rollTimer()->period(), 0);
    QVERIFY(!innerTimer()->isActive());
    button("按钮1")->click();
    button("按钮2")->click();
    QCOMPARE(rollTimer()->period(), 0);
    QVERIFY(!innerTimer()->isActive());
    QCOMPARE(number(), QStringLiteral("0000"));
  }

  // Both ways out while rolling: the roll stops for good, the program goes on.
  void closingStopsTheRollAndTheProgramGoesOn_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("× pressed") << false;
    QTest::newRow("Esc") << true;
  }
  void closingStopsTheRollAndTheProgramGoesOn() {
    QFETCH(bool, byEscape);
    openDrawWindow();
    QPointer<QTimer> timer = innerTimer();
    QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
    QSignalSpy timerGone(rollTimer(), &QObject::destroyed);
    button("按钮1")->click();
    QTRY_VERIFY(ticks.count() >= 1);
    if (byEscape) {
      button("按钮2")->setFocus();
      QTest::keyClick(button("按钮2"), Qt::Key_Escape);
      QVERIFY(!support::window<ui::DrawWindow>()); // at once
    } else {
      QTest::mousePress(label("透明标签3"), Qt::LeftButton, {}, QPoint(5, 50));
      QVERIFY(support::closePending<ui::DrawWindow>()); // on the press, queued
      QVERIFY(support::window<ui::DrawWindow>());
      QTest::mouseRelease(label("透明标签3"), Qt::LeftButton, {}, QPoint(5, 50));
    }
    const int seenAtRequest = ticks.count();
    // The roll has stopped for good once its timer has gone with the window: nothing is left
    // that could tick. The program's own loop carries the destruction out.
    QTRY_VERIFY_WITH_TIMEOUT(timerGone.count() == 1, 10000);
    QVERIFY(!timer);
    // A tick already queued before the destruction request may still have come; none after it.
    QVERIFY2(ticks.count() <= seenAtRequest + 1,
             qPrintable(QStringLiteral("%1 ticks after the request").arg(ticks.count() - seenAtRequest)));
    QVERIFY(!support::window<ui::DrawWindow>());
    QVERIFY(support::window<ui::GiftWindow>());
    QVERIFY(m_program.lifecycle().anyWindowOpen());
  }

  void rightPressOnTheCloseMarkDoesNothing() {
    openDrawWindow();
    QTest::mouseClick(label("透明标签3"), Qt::RightButton, {}, QPoint(36, 28));
    QVERIFY(!support::closePending<ui::DrawWindow>());
    flushQueue();
    QVERIFY(support::window<ui::DrawWindow>());
  }

  // "设置" while rolling: the window is disabled, its ticks go on in the nested loop, and the
  // handler survives the window going while it waits.
  void settingsDisablesTheWindowWhileItKeepsTicking_data() {
    QTest::addColumn<bool>("closeDrawWindowInside");
    QTest::newRow("settings closed") << false;
    QTest::newRow("draw window closed meanwhile") << true;
  }
  void settingsDisablesTheWindowWhileItKeepsTicking() {
    QFETCH(bool, closeDrawWindowInside);
    QWidget *w = openDrawWindow();
    QSignalSpy ticks(rollTimer(), &ui::WindowTimer::elapsed);
    int ticksInside = 0;
    bool disabledInside = false;
    connect(rollTimer(), &ui::WindowTimer::elapsed, this, [&] {
      if (!support::window<ui::SettingsWindow>())
        return;
      disabledInside = !w->isEnabled();
      if (++ticksInside < 3)
        return;
      if (closeDrawWindowInside && !support::closePending<ui::DrawWindow>())
        support::closeLater<ui::DrawWindow>();
      support::closeLater<ui::SettingsWindow>();
    });
    QTimer guard; // ends the wait should the ticks never come
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
      if (support::window<ui::SettingsWindow>())
        support::closeLater<ui::SettingsWindow>();
    });
    guard.start(10000);
    button("按钮1")->click();
    button("按钮3")->click(); // returns once the settings window is gone
    QVERIFY(ticksInside >= 3);
    QVERIFY(disabledInside);
    flushQueue();
    if (closeDrawWindowInside) {
      QVERIFY(!support::window<ui::DrawWindow>());
    } else {
      QVERIFY(w->isEnabled());
      QCOMPARE(rollTimer()->period(), 20);
    }
  }

  void stageShowsThroughTheLabelsWhereNoGlyphIs() {
    QWidget *w = openDrawWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QImage shown = drawnAfresh(w);
    const QImage stage = expectedStage();
    // The number's band, left and right of the centred "0000" (centred on x = 536).
    for (const QRect &blank : {QRect(24, 48, 300, 128), QRect(760, 64, 180, 112), QRect(24, 184, 1000, 80)})
      QCOMPARE(shown.copy(blank), stage.copy(blank));
    QVERIFY(pixelsWhere(shown, QRect(430, 48, 212, 128), pureRed) > 500);
    const QRect ink = QRect(420, 48, 232, 128);
    QVERIFY(pixelsWhere(shown, ink, [](QRgb p) { return qMin(qMin(qRed(p), qGreen(p)), qBlue(p)) >= 235; }) > 20);
  }

  void numberChangeLeavesNoTraceAndTheCloseMarkStaysOnTop() {
    QWidget *w = openDrawWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    m_program.draw().setPersonCount(30000);
    label("透明标签1")->setLabelText("88888888");
    flushQueue();
    QCoreApplication::processEvents();
    const QImage before = onScreen(w);
    const QRect overlap(952, 48, 72, 16);
    QVERIFY(pixelsWhere(before, overlap, pureRed) > 10);
    emit rollTimer()->elapsed(); // shows "0": a much shorter text
    QCOMPARE(number(), QStringLiteral("0"));
    const QImage after = onScreen(w); // no event processed since: the repaint was immediate
    const QImage fresh = drawnAfresh(w);
    QVERIFY(after.copy(QRect(0, 48, 1024, 128)) != before.copy(QRect(0, 48, 1024, 128)));
    QCOMPARE(after.copy(QRect(0, 48, 1024, 128)), fresh.copy(QRect(0, 48, 1024, 128)));
    QCOMPARE(after.copy(overlap), before.copy(overlap));
  }

  // "暂停" after a roll, with a name GBK lacks from a roster in UTF-8, UTF-16 or GB18030: the
  // stage shows the name as the roster writes it, the list holds it as `iconv -t GB18030`
  // writes it (a GBK name in its GBK bytes). The person count is 0, so the roll shows 0 or 1.
  void stopShowsAndRecordsNamesBeyondGbk_data() {
    QTest::addColumn<QByteArray>("rosterFile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("recorded");
    const std::pair<const char *, QByteArray> names[] = {
        {"刘䶮", "\xC1\xF5\xFE\x9F"},
        {"王𠮷", "\xCD\xF5\x95\x34\xB2\x35"},
        {"김민수", "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31"},
        {"Zoë", "Zo\x81\x30\x8A\x35"},
        {"张三", "\xD5\xC5\xC8\xFD"},
    };
    for (const auto &[utf8, bytes] : names) {
      const QString name = QString::fromUtf8(utf8);
      const QString roster = QStringLiteral("[名单]\r\n0=%1\r\n1=%1\r\n").arg(name);
      QTest::addRow("UTF-8, %s", utf8) << roster.toUtf8() << name << bytes;
      QTest::addRow("UTF-16LE, %s", utf8)
          << "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(roster.utf16()), 2 * roster.size()) << name
          << bytes;
      QTest::addRow("GB18030 without a mark, %s", utf8)
          << QByteArray::fromStdString(draw::gbk("[名单]\r\n0=")) + bytes + "\r\n1=" + bytes + "\r\n"
          << name << bytes;
    }
  }
  void stopShowsAndRecordsNamesBeyondGbk() {
    QFETCH(QByteArray, rosterFile);
    QFETCH(QString, name);
    QFETCH(QByteArray, recorded);
    // The fixture's run directory serves every row: the list starts afresh.
    const QString run = QString::fromStdString(m_program.runDirectory());
    QFile::remove(run + QStringLiteral("/中奖名单.txt"));
    QFile roster(run + QStringLiteral("/配置.ini"));
    QVERIFY(roster.open(QIODevice::WriteOnly) && roster.write(rosterFile) == rosterFile.size());
    roster.close();
    openDrawWindow();
    emit rollTimer()->elapsed();

    button("按钮2")->click();

    QCOMPARE(label("透明标签2")->labelText(), QStringLiteral("恭喜") + name + QStringLiteral("中奖了！"));
    const auto list = [&run] {
      QFile file(run + QStringLiteral("/中奖名单.txt"));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE(list(), recorded);
  }
};

VOSTREL_GUI_TEST_MAIN(DrawWindowTest)

#include "test_draw_window.moc"
