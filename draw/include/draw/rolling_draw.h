#pragma once
// The draw tick: the number drawn at the previous tick goes on show, and the next one is
// drawn between 1 and the person count and held back until the following tick.

#include "draw/random.h"
#include "draw/still_to_win.h"
#include "draw/text_label.h"

#include <cstdint>

namespace draw {

void drawTick(RandomSource &random, const TickClock &clock, std::int32_t &pending, std::int32_t personCount,
              TextLabel &numberOnShow);

// The same when each person wins once: the next number is drawn among those still to win (0
// when nobody is left). Off, it is the tick above.
void drawTick(RandomSource &random, const TickClock &clock, std::int32_t &pending, std::int32_t personCount,
              const StillToWin &stillToWin, TextLabel &numberOnShow);

} // namespace draw
