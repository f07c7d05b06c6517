#include "app/prize_draw.h"

#include "app/program_state.h"
#include "draw/number.h"
#include "draw/rolling_draw.h"
#include "draw/winner_list.h"

namespace app {

void rollNumber(draw::TextLabel &numberOnShow) {
  draw::drawTick(randomSource, *tickClock, drawSlots->element(1), personCount, numberOnShow);
}

void announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement) {
  draw::announceAndRecord(*files, runDirectory, numberOnShow, announcement, winnerListText);
}

void deleteWinnerList() { draw::deleteWinnerList(*files, runDirectory); }

void confirmPersonCount(const std::string &typed) { personCount = draw::truncateToInteger(draw::textToNumber(typed)); }

} // namespace app
