#include "draw/rolling_draw.h"

#include <string>

namespace draw {

void drawTick(RandomSource &random, const TickClock &clock, std::int32_t &pending, std::int32_t personCount,
              TextLabel &numberOnShow) {
  random.reseed(clock.milliseconds());
  // Plain decimal digits, "-" before a negative value: std::to_string neither groups digits
  // nor follows the locale.
  numberOnShow.setLabelText(std::to_string(pending));
  pending = random.inRange(1, personCount);
}

void drawTick(RandomSource &random, const TickClock &clock, std::int32_t &pending, std::int32_t personCount,
              const StillToWin &stillToWin, TextLabel &numberOnShow) {
  if (!stillToWin.eachWinsOnce) {
    drawTick(random, clock, pending, personCount, numberOnShow);
    return;
  }
  random.reseed(clock.milliseconds());
  numberOnShow.setLabelText(std::to_string(pending));
  pending = stillToWin.draw(random, personCount);
}

} // namespace draw
