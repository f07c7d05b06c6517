#include "draw/winner_list.h"

#include "draw/gbk.h"
#include "draw/text.h"

#include <utility>

namespace draw {

std::string winnerListPath(const std::string &runDirectory) { return textJoin(runDirectory, "/中奖名单.txt"); }

std::vector<std::string_view> winnerNames(std::string_view listBytes) {
  std::vector<std::string_view> names;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t pos = 0;
  while (pos < listBytes.size()) {
    std::size_t end = listBytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos)
      end = listBytes.size();
    std::string_view name = listBytes.substr(pos, end - pos);
    while (!name.empty() && blank(name.front()))
      name.remove_prefix(1);
    while (!name.empty() && blank(name.back()))
      name.remove_suffix(1);
    if (!name.empty())
      names.push_back(name);
    pos = end + 1;
  }
  return names;
}

std::string pastListsPath(const std::string &runDirectory) { return textJoin(runDirectory, "/往届中奖名单"); }

std::string pastListName(const std::string &stamp, int copy) {
  return "中奖名单 " + stamp + (copy > 1 ? " (" + std::to_string(copy) + ")" : std::string()) + ".txt";
}

WinnerList::WinnerList(platform::FileLayer &files, std::string runDirectory)
    : m_files(files), m_runDirectory(std::move(runDirectory)) {}

WinnerList::Press WinnerList::announceAndRecord(const TextLabel &numberOnShow, TextLabel &announcement) {
  static const std::string congratulations = gbk("恭喜");
  static const std::string wonAPrize = gbk("中奖了！");

  const std::string key = numberOnShow.labelText();
  const RosterEntry first = rosterEntry(m_files, m_runDirectory, key);
  announcement.setLabelText(textJoin(congratulations, first.name, wonAPrize));
  Press press;
  press.roster = first.state;
  if (first.state != RosterEntry::State::Read)
    return press;

  const std::optional<std::string> former = m_files.readWhole(winnerListPath(m_runDirectory));
  // The name for the list comes from a second read of the roster, not from the announcement:
  // nothing of the roster is kept between reads, so an edit a host saves while the program
  // runs counts from the next read on, without a restart. A roster taken away in the instant
  // between the reads still leaves the name announced.
  const RosterEntry again = rosterEntry(m_files, m_runDirectory, key);
  m_waiting.push_back(again.state == RosterEntry::State::Read ? again.name : first.name);
  press.recorded = true;
  const std::size_t written = writeWaiting(former);
  press.landed = written > 0 ? written - 1 : 0;
  return press;
}

void WinnerList::announceNobodyLeft(TextLabel &announcement) {
  static const std::string everyoneHasWon = gbk("名单上的人都已中奖");
  announcement.setLabelText(everyoneHasWon);
}

std::size_t WinnerList::writeWaiting() {
  if (m_waiting.empty())
    return 0;
  return writeWaiting(m_files.readWhole(winnerListPath(m_runDirectory)));
}

std::size_t WinnerList::writeWaiting(const std::optional<std::string> &former) {
  // A list that is there but cannot be read whole is left as it is: writing the names alone
  // over it would lose every winner already recorded.
  const std::string path = winnerListPath(m_runDirectory);
  m_listUnreadable = !former;
  if (!former) {
    m_whyWaiting = m_files.writeAccess(path); // Excel holds a list against readers too
    return 0;
  }
  // As if each name had been recorded on its own: a name follows the list after CR LF, and a
  // list still empty (missing, 0 bytes, or only an empty name so far) takes it alone. Every
  // former byte is kept, a 0 byte inside the list included.
  std::string content = *former;
  for (const std::string &name : m_waiting) {
    const std::string bytes = textToBytes(name);
    if (!content.empty())
      content.append("\r\n");
    content.append(bytes);
  }
  if (!m_files.replaceWhole(path, content)) {
    m_whyWaiting = m_files.writeAccess(path);
    return 0;
  }
  m_whyWaiting = platform::FileLayer::WriteAccess::Writable;
  return std::exchange(m_waiting, {}).size();
}

WinnerList::Archived WinnerList::archive(const std::string &stamp, std::string *movedTo) {
  const std::string list = winnerListPath(m_runDirectory);
  if (!m_files.exists(list))
    return Archived::NothingToMove;
  if (const std::optional<std::string> bytes = m_files.readWhole(list); bytes && bytes->empty()) {
    m_files.remove(list);
    return Archived::NothingToMove;
  }
  const std::string folder = pastListsPath(m_runDirectory);
  if (!m_files.makeFolder(folder))
    return Archived::NotMoved;
  // Two closings in one minute: the second list gets " (2)" and so on, never over the first.
  for (int copy = 1; copy <= 99; ++copy) {
    const std::string to = folder + "/" + pastListName(stamp, copy);
    if (m_files.exists(to))
      continue;
    if (!m_files.move(list, to))
      return Archived::NotMoved;
    m_files.removeLeftovers(list);
    if (movedTo)
      *movedTo = to;
    return Archived::Moved;
  }
  return Archived::NotMoved;
}

} // namespace draw
