#include "support/program_fixture.h"

#include "app/lifecycle.h"
#include "platform/system.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"

#include <QCoreApplication>
#include <QEvent>

namespace support {

void ProgramFixture::reset(const std::string &runDirectory, platform::FileLayer *files) {
  app::lifecycle().resetForTest();
  clock.ms = 1000;
  app::lifecycle().setPrizeDraw(nullptr);
  m_draw = std::make_unique<app::PrizeDraw>(clock, files ? *files : platform::systemFiles(),
                                            runDirectory.empty() ? this->runDirectory() : runDirectory);
  app::lifecycle().setPrizeDraw(m_draw.get());
}

bool ProgramFixture::start(const std::string &runDirectory, platform::FileLayer *files) {
  reset(runDirectory, files);
  const bool loaded = app::lifecycle().load(ui::giftWindowSlot);
  app::lifecycle().setLoopRunning();
  return loaded;
}

void ProgramFixture::end() {
  closeAllWindows();
  app::lifecycle().setPrizeDraw(nullptr);
  m_draw.reset();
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
