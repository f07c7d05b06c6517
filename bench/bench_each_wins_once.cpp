// Each person wins once, against the size of the roster: what "开始" costs (the roster and a
// winner list of 100 names read, who is still to win worked out), what a tick of the roll
// costs then, and how much larger the process stays afterwards. Rosters of 100,000 and
// 1,000,000 names on disk, saved as GBK and as UTF-8; medians of 11 starts and of 100,000
// ticks. A roll ticks every 20 ms, so a tick must stay far below that.
//
//   bench_each_wins_once                  the allocator set as the program sets it
//   bench_each_wins_once --as-glibc-does  glibc's own default, to compare the memory kept

#include "draw/gbk.h"
#include "draw/rolling_draw.h"
#include "draw/roster.h"
#include "draw/still_to_win.h"
#include "draw/winner_list.h"
#include "platform/system.h"
#include "support/fakes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string rosterOf(int names, bool utf8) {
  std::string roster = "[设置]\r\n每人只中一次=1\r\n[名单]\r\n";
  for (int n = 1; n <= names; ++n)
    roster += std::to_string(n) + "=选手" + std::to_string(n) + "\r\n";
  return utf8 ? roster : draw::gbk(roster);
}

// The number on show, keeping only the last text.
class NumberLabel final : public draw::TextLabel {
public:
  std::string labelText() const override { return m_text; }
  void setLabelText(const std::string &gbk) override { m_text = gbk; }

private:
  std::string m_text;
};

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  const bool asGlibcDoes = argc > 1 && std::strcmp(argv[1], "--as-glibc-does") == 0;
  if (!asGlibcDoes)
    platform::returnFreedMemoryAtOnce();
  char pattern[] = "/tmp/vostrel-bench-once-XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string runDirectory = pattern;
  std::string list;
  for (int n = 1; n <= 100; ++n)
    list += (n > 1 ? "\r\n" : "") + draw::gbk("选手" + std::to_string(n * 7));
  writeFile(draw::winnerListPath(runDirectory), list);
  const std::deque<std::string> waiting;

  std::printf("each person wins once, %s; a list of 100 winners\n",
              asGlibcDoes ? "glibc's default allocator settings" : "the allocator as the program sets it");
  std::printf("%10s %6s %12s %12s %14s %14s %16s\n", "names", "saved", "start ms", "start max", "tick us",
              "tick max us", "resident after");
  for (const int names : {100000, 1000000}) {
    for (const bool utf8 : {false, true}) {
      writeFile(draw::rosterPath(runDirectory), rosterOf(names, utf8));
      std::vector<double> ticks;
      ticks.reserve(100000);
      const long before = residentKb();
      std::vector<double> starts;
      draw::StillToWin still;
      for (int run = 0; run < 11; ++run) {
        const Clock::time_point start = Clock::now();
        still = draw::stillToWin(platform::systemFiles(), runDirectory, waiting, names);
        starts.push_back(ms(Clock::now() - start));
      }
      if (still.numbers.size() != std::size_t(names - 100)) {
        std::printf("wrong: %zu still to win\n", still.numbers.size());
        return 1;
      }
      draw::RandomSource random;
      support::FixedTickClock clock;
      NumberLabel label;
      std::int32_t pending = 0;
      for (int tick = 0; tick < 100000; ++tick) {
        clock.ms += 20;
        const Clock::time_point start = Clock::now();
        draw::drawTick(random, clock, pending, names, still, label);
        ticks.push_back(ms(Clock::now() - start) * 1000);
      }
      still = {};
      std::printf("%10d %6s %12.1f %12.1f %14.3f %14.1f %+13ld KB\n", names, utf8 ? "UTF-8" : "GBK", median(starts),
                  *std::max_element(starts.begin(), starts.end()), median(ticks),
                  *std::max_element(ticks.begin(), ticks.end()), residentKb() - before);
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(runDirectory);
  return 0;
}
