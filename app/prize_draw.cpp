#include "app/prize_draw.h"

#include "draw/number.h"
#include "draw/rolling_draw.h"
#include "draw/winner_list.h"

#include <QDateTime>

#include <utility>

namespace app {

PrizeDraw::PrizeDraw(draw::TickClock &clock, platform::FileLayer &files, std::string runDirectory)
    : m_clock(clock), m_runDirectory(std::move(runDirectory)), m_records(files, m_runDirectory) {}

void PrizeDraw::startRoll() {
  m_stillToWin = m_records.stillToWin(m_personCount);
  if (!m_stillToWin.eachWinsOnce)
    return;
  // The number left pending by the last roll may be that roll's winner.
  m_random.reseed(m_clock.milliseconds());
  m_pending = m_stillToWin.draw(m_random, m_personCount);
}

void PrizeDraw::rollNumber(draw::TextLabel &numberOnShow) {
  draw::drawTick(m_random, m_clock, m_pending, m_personCount, m_stillToWin, numberOnShow);
}

bool PrizeDraw::announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement) {
  // Drawing among those still to win, the roll gives 0 only when nobody is left.
  if (m_stillToWin.eachWinsOnce && numberOnShow.labelText() == "0") {
    draw::WinnerList::announceNobodyLeft(announcement);
    return true;
  }
  return m_records.announceAndRecord(numberOnShow, announcement);
}

void PrizeDraw::closeWinnerList() {
  m_records.closeProgram(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")).toStdString());
}

void PrizeDraw::confirmPersonCount(const std::string &typed) {
  m_personCount = draw::truncateToInteger(draw::textToNumber(typed));
}

} // namespace app
