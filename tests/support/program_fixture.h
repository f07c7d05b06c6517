#pragma once
// The program inside a test process: a prize draw and windows of the test's own as start-up
// makes them, on a fixed tick clock the test moves and the files the test gives, its queue
// driven by hand, and its windows gone between tests.
//
//   support::ProgramFixture m_program;
//   void init() { QVERIFY(m_program.start()); }   // the gift window loaded, as after start-up
//   void cleanup() { m_program.end(); }

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "support/fakes.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace support {

class ProgramFixture {
public:
  // Stands at 1000 ms at every reset; the program reads it as its millisecond tick counter.
  FixedTickClock clock;

  // A run directory of the fixture's own, empty at first, kept for the whole test case.
  std::string runDirectory() const { return m_runDirectory.path().toStdString(); }

  // A fresh prize draw (nothing pending, person count 0, a fresh random source) in the run
  // directory given (the fixture's own if empty) on the files given (the system's if none),
  // fresh windows' lifecycle with none open, and the clock at 1000 ms.
  void reset(const std::string &runDirectory = std::string(), platform::FileLayer *files = nullptr);
  // reset(), then the gift window open, as start-up leaves the program. False when it is not.
  bool start(const std::string &runDirectory = std::string(), platform::FileLayer *files = nullptr);
  // Deletes every window of the program, carries the queue out and lets the prize draw go.
  void end();

  // The prize draw and the lifecycle of the last reset.
  app::PrizeDraw &draw() const { return *m_draw; }
  app::Lifecycle &lifecycle() const { return *m_lifecycle; }

private:
  QTemporaryDir m_runDirectory;
  std::unique_ptr<app::PrizeDraw> m_draw;
  std::unique_ptr<app::Lifecycle> m_lifecycle;
};

// The open window of kind W among every window of the process, or null: the test harness's
// scenarios run in the program start-up made, with no fixture to ask.
template <class W> W *window() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *found = qobject_cast<W *>(w); found && !found->isHidden())
      return found;
  return nullptr;
}

// Closes the open window of kind W at once, if there is one.
template <class W> void closeWindow() {
  if (W *w = window<W>())
    w->close();
}

// Asks for the open window of kind W to close once the handler running now has returned.
template <class W> void closeLater() {
  if (W *w = window<W>())
    w->lifecycle().closeLater(w);
  else
    QTest::qFail("no such window is open", __FILE__, __LINE__);
}

// Whether the open window of kind W has its close queued.
template <class W> bool closePending() {
  W *w = window<W>();
  return w && w->lifecycle().isClosePending(w);
}

// The control of that object name (UTF-8) and kind in `window`; null when the window is null
// or holds no such control.
//   support::control<QPushButton>(m_program.window<ui::DrawWindow>(), "按钮1")
template <class T = QWidget> T *control(const QWidget *window, const char *name) {
  return window ? window->findChild<T *>(QString::fromUtf8(name)) : nullptr;
}

// Carries out the queued close requests and then the deferred deletes behind them.
void flushQueue();

} // namespace support
