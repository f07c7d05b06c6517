#pragma once
// The program inside a test process: a prize draw of the test's own as start-up makes one, on
// a fixed tick clock the test moves and the files the test gives, its queue driven by hand, and
// its windows closed between tests.
//
//   support::ProgramFixture m_program;
//   void init() { QVERIFY(m_program.start()); }   // the gift window loaded, as after start-up
//   void cleanup() { m_program.end(); }

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "support/fakes.h"

#include <QString>
#include <QTemporaryDir>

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
  // a fresh lifecycle, and the clock at 1000 ms.
  void reset(const std::string &runDirectory = std::string(), platform::FileLayer *files = nullptr);
  // reset(), then the gift window loaded and the loop marked running, as start-up leaves the
  // program. False when the gift window could not be loaded.
  bool start(const std::string &runDirectory = std::string(), platform::FileLayer *files = nullptr);
  // Closes every window of the program, carries the queue out and lets the prize draw go.
  void end();

  // The prize draw of the last reset.
  app::PrizeDraw &draw() const { return *m_draw; }

private:
  QTemporaryDir m_runDirectory;
  std::unique_ptr<app::PrizeDraw> m_draw;
};

// The control of that object name (UTF-8) and kind in the window a slot holds; null when the
// window is not loaded or holds no such control.
//   support::control<QPushButton>(ui::drawWindowSlot, "按钮1")
template <class T = QWidget> T *control(const app::WindowSlot &slot, const char *name) {
  const QWidget *window = slot.window();
  return window ? window->findChild<T *>(QString::fromUtf8(name)) : nullptr;
}

// Carries out the queued destruction requests and then the deferred deletes behind them.
void flushQueue();

// Closes whatever window of the program is still loaded (settings, draw, gift) and carries
// the queue out, so the next test starts with none.
void closeAllWindows();

} // namespace support
