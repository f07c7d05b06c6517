#include "app/prize_draw.h"

#include "app/program_state.h"
#include "draw/number.h"
#include "draw/rolling_draw.h"

#include <QDateTime>

namespace app {

void rollNumber(draw::TextLabel &numberOnShow) {
  draw::drawTick(randomSource, *tickClock, drawSlots->element(1), personCount, numberOnShow);
}

bool announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement) {
  return records->announceAndRecord(numberOnShow, announcement);
}

void closeWinnerList() {
  records->closeProgram(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")).toStdString());
}

void confirmPersonCount(const std::string &typed) { personCount = draw::truncateToInteger(draw::textToNumber(typed)); }

} // namespace app
