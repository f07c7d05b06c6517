/*
 * Builds the test's prize draw and window lifecycle, and takes them down again. Each reset ends
 * the previous program first. Ending drains the queue before and after the lifecycle goes, so
 * windows it deletes later are gone before the draw.
 */
#include "support/program_fixture.h"

#include "app/lifecycle.h"
#include "platform/system.h"
#include "ui/gift_window.h"

#include <QCoreApplication>
#include <QEvent>

namespace support {

void ProgramFixture::reset(const std::string &runDirectory, platform::FileLayer *files) {
  end();
  clock.ms = 1000;
  m_draw = std::make_unique<app::PrizeDraw>(clock, files ? *files : platform::systemFiles(),
                                            runDirectory.empty() ? this->runDirectory() : runDirectory);
  m_lifecycle = std::make_unique<app::Lifecycle>(*m_draw);
}

bool ProgramFixture::start(const std::string &runDirectory, platform::FileLayer *files) {
  reset(runDirectory, files);
  return m_lifecycle->open<ui::GiftWindow>() != nullptr;
}

void ProgramFixture::end() {
  flushQueue();
  m_lifecycle.reset();
  flushQueue();
  m_draw.reset();
}

void flushQueue() {
  QCoreApplication::sendPostedEvents();
  // The plain call above leaves deferred deletes queued, so they need this second call asking for
  // them by name.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace support
