#pragma once
// The program-wide variables. They live for the whole run and are touched only on the GUI
// thread, directly.

#include "app/records.h"
#include "draw/random.h"
#include "draw/still_to_win.h"
#include "platform/files.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

// The draw slots: two 32-bit elements, numbered from 1 (element(1) is the first). Element 1
// holds the number the next tick shows; element 2 is never used but belongs to the array.
struct DrawSlots {
  std::array<std::int32_t, 2> elements{0, 0};
  std::int32_t &element(int i) { return elements.at(static_cast<std::size_t>(i - 1)); }
};

extern std::unique_ptr<DrawSlots> drawSlots; // created at start-up, released at exit
extern std::int32_t personCount;             // 0 at start; "确定" writes it
// Whom a roll may stop on when the roster asks that each person win once; "开始" makes it anew
// from the roster and the winner list, so edits to either count from the next roll.
extern draw::StillToWin stillToWin;
extern std::unique_ptr<Records> records; // the winner list and what the host is told of it
extern draw::RandomSource randomSource;  // generator state and seed accumulator
extern draw::TickClock *tickClock;       // the millisecond tick counter; tests set it
extern platform::FileLayer *files;       // the files the draw reads and writes; tests set it
// The directory of the program file, without a trailing separator; also the current
// directory from start-up on. Files are found by name in it.
extern std::string runDirectory;

} // namespace app
