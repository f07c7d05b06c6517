#pragma once
// Announce and record, and the winner list file "中奖名单.txt" in the run directory.

#include "draw/roster.h"
#include "draw/text_label.h"
#include "platform/files.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// The path of the winner list in a run directory (UTF-8 file name).
std::string winnerListPath(const std::string &runDirectory);

// The names a winner list's bytes hold, in order: its lines (CR LF between names as the program
// writes them; a lone CR or LF, as an editor may leave, ends a line too), blanks around a name
// taken off as the roster's reader takes them off, empty lines left out.
std::vector<std::string_view> winnerNames(std::string_view listBytes);

// The folder beside the program that lists of past runs are moved into, and the name a list
// gets there: "中奖名单 <stamp>.txt", the stamp being the date and time of closing.
std::string pastListsPath(const std::string &runDirectory);
std::string pastListName(const std::string &stamp, int copy);

// The winner list of one run. A name announced is never lost while the program runs: a name
// the list cannot take now (another program holds it, the folder or the file refuses writes,
// the list cannot be read whole) waits, and goes in after those before it as soon as the list
// takes a write again, at the next record or a retry.
class WinnerList {
public:
  WinnerList(platform::FileLayer &files, std::string runDirectory);

  struct Press {
    RosterEntry::State roster = RosterEntry::State::Read;
    bool recorded = false;  // the name is in the list or waits for it
    std::size_t landed = 0; // names that had waited and are in the list now
  };

  // "暂停" once the roll has stopped: the name for the number on show is announced, then
  // recorded. Without a name from the roster (missing, unreadable, no section 名单) the
  // announcement carries no name and nothing is recorded: a blank line would stand for a
  // winner nobody can name.
  Press announceAndRecord(const TextLabel &numberOnShow, TextLabel &announcement);

  // "暂停" after a roll that found everyone on the roster a winner already (each person wins
  // once): the stage says so, and nothing is recorded.
  static void announceNobodyLeft(TextLabel &announcement);

  // Tries again to write the names waiting; the number of them that are in the list now.
  std::size_t writeWaiting();
  const std::deque<std::string> &waiting() const { return m_waiting; }

  // "关闭程序": the list is moved into the folder of past lists, so the next run starts afresh
  // and this one's results are kept. A list that is missing or 0 bytes long moves nothing (an
  // empty one is just removed).
  enum class Archived { Moved, NothingToMove, NotMoved };
  Archived archive(const std::string &stamp, std::string *movedTo = nullptr);

  // Why the last write failed, as far as the file layer can tell, and whether the list could
  // not even be read; meaningful while names wait.
  platform::FileLayer::WriteAccess whyWaiting() const { return m_whyWaiting; }
  bool listUnreadable() const { return m_listUnreadable; }

private:
  std::size_t writeWaiting(const std::optional<std::string> &former);

  platform::FileLayer &m_files;
  std::string m_runDirectory;
  std::deque<std::string> m_waiting;
  platform::FileLayer::WriteAccess m_whyWaiting = platform::FileLayer::WriteAccess::Writable;
  bool m_listUnreadable = false;
};

} // namespace draw
