#include "app/prize_draw.h"

#include "app/program_state.h"
#include "draw/number.h"
#include "draw/rolling_draw.h"
#include "draw/winner_list.h"

#include <QDateTime>

namespace app {

void startRoll() {
  stillToWin = records->stillToWin(personCount);
  if (!stillToWin.eachWinsOnce)
    return;
  // The number left pending by the last roll may be that roll's winner.
  randomSource.reseed(tickClock->milliseconds());
  drawSlots->element(1) = stillToWin.draw(randomSource, personCount);
}

void rollNumber(draw::TextLabel &numberOnShow) {
  draw::drawTick(randomSource, *tickClock, drawSlots->element(1), personCount, stillToWin, numberOnShow);
}

bool announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement) {
  // Drawing among those still to win, the roll gives 0 only when nobody is left.
  if (stillToWin.eachWinsOnce && numberOnShow.labelText() == "0") {
    draw::WinnerList::announceNobodyLeft(announcement);
    return true;
  }
  return records->announceAndRecord(numberOnShow, announcement);
}

void closeWinnerList() {
  records->closeProgram(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")).toStdString());
}

void confirmPersonCount(const std::string &typed) { personCount = draw::truncateToInteger(draw::textToNumber(typed)); }

} // namespace app
