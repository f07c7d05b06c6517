// Announce and record against the size of the roster and the length of the winner list: the
// median time of one press of "暂停" (two roster reads, one list read, the rewrite), on the real
// disk and, to show what the disk adds, on files held in memory. The number on show is the
// roster's last entry, so every lookup reads the whole roster. Rosters of 10 to 1,000,000
// entries, lists of 1 to 100,000 names; then, in memory, the same rosters saved as GBK, as
// UTF-8 with a byte-order mark and as UTF-8 without one.

#include "draw/gbk.h"
#include "draw/roster.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/fakes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using support::FakeLabel;
using support::MemoryFiles;

std::string nameOf(int n) { return draw::gbk("选手") + std::to_string(n); }

enum class Encoding { Gbk, Utf8WithMark, Utf8 };

std::string rosterOf(int entries, Encoding encoding = Encoding::Gbk) {
  std::string roster = encoding == Encoding::Utf8WithMark ? "\xEF\xBB\xBF" : "";
  roster += "[其他]\r\n标题=年会抽奖\r\n[名单]\r\n";
  for (int n = 1; n <= entries; ++n)
    roster += std::to_string(n) + "=选手" + std::to_string(n) + "\r\n";
  return encoding == Encoding::Gbk ? draw::gbk(roster) : roster;
}

std::string listOf(int names) {
  std::string list;
  for (int n = 1; n <= names; ++n)
    list += (n > 1 ? "\r\n" : "") + nameOf(n);
  return list;
}

void writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Cell {
  double medianUs;
  int runs;
};

// Median microseconds of one announce and record; the list is put back to `list` before each.
// A first press, not counted, tells how long one takes: a cell runs as many presses as fit in
// about two seconds, at least 5 and at most `maxRuns`, an odd number so the median is one press.
Cell medianPress(platform::FileLayer &files, const std::string &runDirectory, int entries, const std::string &list,
                 int maxRuns, bool onDisk, MemoryFiles *memory) {
  const FakeLabel numberOnShow(std::to_string(entries));
  FakeLabel announcement;
  draw::WinnerList winners(files, runDirectory);
  const auto press = [&] {
    if (onDisk)
      writeFile(draw::winnerListPath(runDirectory), list);
    else
      memory->files[draw::winnerListPath(runDirectory)] = list;
    const auto start = std::chrono::steady_clock::now();
    winners.announceAndRecord(numberOnShow, announcement);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
  };
  const double first = press();
  const int runs = std::clamp(static_cast<int>(2e6 / std::max(first, 1.0)), 5, maxRuns) | 1;
  std::vector<double> times;
  for (int run = 0; run < runs; ++run)
    times.push_back(press());
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return {times[runs / 2], runs};
}

// What the disk alone asks for one durable replacement: a small file and its directory synced.
double medianSyncFloor(const std::string &runDirectory, int runs) {
  std::vector<double> times;
  const std::string path = runDirectory + "/sync-probe";
  for (int run = 0; run < runs; ++run) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, "probe", 5) != 5)
      return -1;
    const auto start = std::chrono::steady_clock::now();
    ::fsync(fd);
    ::close(fd);
    const int dir = ::open(runDirectory.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ::unlink(path.c_str());
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

} // namespace

int main() {
  char pattern[] = "/tmp/vostrel-bench-records-XXXXXX";
  if (!::mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string runDirectory = pattern;
  const int rosterSizes[] = {10, 1000, 100000, 1000000};
  const int listLengths[] = {1, 1000, 10000, 100000};
  std::vector<std::string> lists;
  for (const int names : listLengths)
    lists.push_back(listOf(names));

  for (const bool onDisk : {true, false}) {
    const int maxRuns = onDisk ? 101 : 301;
    std::printf("\nannounce and record, %s: median microseconds, (growth against the first cell) and [runs], "
                "at most %d runs\n",
                onDisk ? "real file layer on disk (fsync, rename)" : "files in memory", maxRuns);
    std::printf("%16s", "roster \\ list");
    for (const int names : listLengths)
      std::printf(" %22d names", names);
    std::printf("\n");
    double first = 0;
    for (const int entries : rosterSizes) {
      MemoryFiles memory;
      const std::string roster = rosterOf(entries);
      if (onDisk)
        writeFile(draw::rosterPath(runDirectory), roster);
      else
        memory.files[draw::rosterPath(runDirectory)] = roster;
      std::printf("%8d entries", entries);
      for (const std::string &list : lists) {
        platform::FileLayer &files = onDisk ? platform::systemFiles() : static_cast<platform::FileLayer &>(memory);
        const Cell cell = medianPress(files, runDirectory, entries, list, maxRuns, onDisk, &memory);
        if (first == 0)
          first = cell.medianUs;
        std::printf(" %10.1f (x%8.1f) [%3d]", cell.medianUs, cell.medianUs / first, cell.runs);
        std::fflush(stdout);
      }
      std::printf("\n");
    }
  }
  std::printf("\nannounce and record by the roster's encoding, files in memory, a list of 1 name: median "
              "microseconds and [runs], at most 301 runs; \"no name\" when the last entry was not found\n");
  std::printf("%16s %26s %26s %26s\n", "roster \\ saved", "GBK", "UTF-8 with mark", "UTF-8 without mark");
  for (const int entries : rosterSizes) {
    std::printf("%8d entries", entries);
    for (const Encoding encoding : {Encoding::Gbk, Encoding::Utf8WithMark, Encoding::Utf8}) {
      MemoryFiles memory;
      memory.files[draw::rosterPath(runDirectory)] = rosterOf(entries, encoding);
      const Cell cell = medianPress(memory, runDirectory, entries, lists[0], 301, false, &memory);
      const bool found = memory.files[draw::winnerListPath(runDirectory)]->ends_with("\r\n" + nameOf(entries));
      std::printf(" %10.1f [%3d] %-8s", cell.medianUs, cell.runs, found ? "" : "no name");
      std::fflush(stdout);
    }
    std::printf("\n");
  }

  std::printf("\nthe disk's own floor, fsync of a 5-byte file and of its directory: median %.1f microseconds\n",
              medianSyncFloor(runDirectory, 101));
  std::printf("roster bytes:");
  for (const int entries : rosterSizes)
    std::printf(" %d entries %zu;", entries, rosterOf(entries).size());
  std::printf(" list bytes:");
  for (std::size_t i = 0; i < lists.size(); ++i)
    std::printf(" %d names %zu%s", listLengths[i], lists[i].size(), i + 1 < lists.size() ? ";" : "\n");
  std::filesystem::remove_all(runDirectory);
  return 0;
}
