#pragma once
// Each person wins once, when the host asks for it in the roster:
//
//   [设置]
//   每人只中一次=1
//
// Then a roll draws only among the people who have not won yet. Who has won is read from the
// winner list at "开始", as the folder holds it then, together with the names still waiting to
// be written into it; the roster is read there too, so an edit counts from the next roll on.
// Without the line, or with any other value, a roll draws from 1 to the person count.

#include "draw/profile.h"
#include "draw/random.h"
#include "platform/files.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// Whether the roster asks that each person win once: the value of 每人只中一次 in section 设置
// is "1", as the reader takes any value (blanks around it and one pair of quotes aside).
bool eachWinsOnce(const ProfileText &roster);

struct StillToWin {
  // Off: a roll draws from 1 to the person count, repeats and all.
  bool eachWinsOnce = false;
  // On: the numbers a roll draws among, ascending. Each is the first number of a person (a
  // name that is not empty, one person however many numbers it stands under) whose name is
  // neither in the winner list nor waiting for it, from 1 to the person count at "开始".
  std::vector<std::int32_t> numbers;

  // The number for the next tick: one of `numbers` up to the person count (lowered while the
  // roll goes on, it bounds the draw at once), each as likely as the next; 0 when nobody is
  // left, a number the draw never gives otherwise.
  std::int32_t draw(RandomSource &random, std::int32_t personCount) const;
};

// The same from the bytes of the roster and the names of the winner list (code page).
StillToWin stillToWin(std::string_view rosterBytes, const std::vector<std::string_view> &winners,
                      std::int32_t personCount);

// From the roster and the winner list of a run directory as they stand now, and the names
// waiting for the list. A roster that cannot be read leaves the option off: the roll draws from
// 1 to the person count, and "暂停" tells the host what is wrong with the roster. A list that
// cannot be read counts as holding only the names waiting for it.
StillToWin stillToWin(platform::FileLayer &files, const std::string &runDirectory,
                      const std::deque<std::string> &waiting, std::int32_t personCount);

} // namespace draw
