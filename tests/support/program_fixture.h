#pragma once
// The program inside a test process: every program-wide variable as start-up leaves it, a
// fixed tick clock the test moves, its queue driven by hand, and its windows closed between
// tests.
//
//   support::ProgramFixture m_program;
//   void init() { QVERIFY(m_program.start()); }   // the gift window loaded, as after start-up
//   void cleanup() { m_program.end(); }

#include "app/lifecycle.h"
#include "support/fakes.h"

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace support {

class ProgramFixture {
public:
  // Stands at 1000 ms at every reset; the program reads it as its millisecond tick counter.
  FixedTickClock clock;

  // A run directory of the fixture's own, empty at first, kept for the whole test case.
  std::string runDirectory() const { return m_runDirectory.path().toStdString(); }

  // Draw slots 0 and 0, person count 0, no winner list text, a fresh random source and
  // lifecycle, the clock at 1000 ms, and the run directory given (the fixture's own if empty).
  void reset(const std::string &runDirectory = std::string());
  // reset(), then the gift window loaded and the loop marked running, as start-up leaves the
  // program. False when the gift window could not be loaded.
  bool start(const std::string &runDirectory = std::string());
  // Closes every window of the program, carries the queue out, releases the draw slots and
  // gives the program its own clock back.
  void end();

private:
  QTemporaryDir m_runDirectory;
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
