#include "support/program_fixture.h"

#include "app/lifecycle.h"
#include "app/program_state.h"
#include "platform/system.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QCoreApplication>
#include <QEvent>

namespace support {

namespace {
draw::TickClock *const programClock = app::tickClock;
} // namespace

void ProgramFixture::reset(const std::string &runDirectory) {
  app::lifecycle().resetForTest();
  app::drawSlots = std::make_unique<app::DrawSlots>();
  app::personCount = 0;
  app::stillToWin = {};
  app::randomSource = {};
  clock.ms = 1000;
  app::tickClock = &clock;
  app::files = &platform::systemFiles();
  app::runDirectory = runDirectory.empty() ? this->runDirectory() : runDirectory;
  app::records = std::make_unique<app::Records>(*app::files, app::runDirectory);
}

bool ProgramFixture::start(const std::string &runDirectory) {
  reset(runDirectory);
  const bool loaded = app::lifecycle().load(ui::giftWindowSlot);
  app::lifecycle().setLoopRunning();
  return loaded;
}

void ProgramFixture::end() {
  closeAllWindows();
  app::drawSlots.reset();
  app::records.reset();
  app::tickClock = programClock;
  app::files = &platform::systemFiles();
}

void flushQueue() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void closeAllWindows() {
  for (app::WindowSlot *s : {&ui::settingsWindowSlot, &ui::drawWindowSlot, &ui::giftWindowSlot})
    if (app::lifecycle().isLoaded(*s))
      app::lifecycle().closeRequest(*s);
  flushQueue();
}

} // namespace support
