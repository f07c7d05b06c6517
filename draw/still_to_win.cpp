#include "draw/still_to_win.h"

#include "draw/gbk.h"
#include "draw/roster.h"
#include "draw/winner_list.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace draw {

namespace {

// A key of section 名单 the lookup would find for a number from 1 up: decimal digits without a
// leading zero, as the stage shows the number. Nothing for any other key.
std::optional<std::int32_t> numberOfKey(std::string_view key) {
  if (key.empty() || key.size() > 10 || key.front() == '0')
    return std::nullopt;
  std::int64_t n = 0;
  for (const char c : key) {
    if (c < '0' || c > '9')
      return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > INT32_MAX)
    return std::nullopt;
  return static_cast<std::int32_t>(n);
}

// Whether a UTF-8 name surely goes to the code page and back unchanged and uncut, so that two
// such names are one person exactly when their UTF-8 bytes are equal. What may not: a name too
// long to stay whole (no character takes more than twice its UTF-8 bytes in the code page, so
// 4096 bytes stay well below the reader's limit), private-use characters (the few the code
// page has no form for become "?"), and broken sequences (`valid` false: a file with the UTF-8
// mark that is not UTF-8 throughout).
bool keepsItsBytes(std::string_view utf8, bool valid) {
  return valid && utf8.size() <= 4096 && utf8.find('\xEE') == std::string_view::npos;
}

// The names of a roll, each as the winner list would hold it: its bytes in the code page. A
// UTF-8 roster's names would all have to be converted to compare them so, and for a big roster
// that takes longer than reading it; so a name that converts to the code page and back
// unchanged is kept as its UTF-8 bytes, and only the others are converted: to the UTF-8 of
// their code-page bytes where that converts back to the same bytes, else to those bytes.
// Either way two names get the same key exactly when the list would hold the same bytes.
class NameKeys {
public:
  explicit NameKeys(const ProfileText &roster) : m_roster(roster) {}

  // A key and whether it is code-page bytes (true) or UTF-8 (false); the two kinds never meet.
  struct Key {
    std::string_view bytes;
    bool codePage;
  };

  // A roster value as forEachEntry gives it; what it points into lives as long as this.
  Key ofValue(std::string_view value) {
    if (!m_roster.isUtf8())
      return {value.size() <= kProfileValueLimit ? value : own(m_roster.inCodePage(value)), true};
    if (keepsItsBytes(value, m_roster.validUtf8()))
      return {value, false};
    return ofCodePage(m_roster.inCodePage(value));
  }

  // A name of the winner list.
  Key ofWinner(std::string_view gbkName) {
    if (!m_roster.isUtf8())
      return {gbkName, true};
    return ofCodePage(std::string(gbkName));
  }

private:
  Key ofCodePage(std::string gbkName) {
    std::string utf8 = gbkToUtf8(gbkName);
    if (keepsItsBytes(utf8, true) && utf8ToGbk(utf8) == gbkName)
      return {own(std::move(utf8)), false};
    return {own(std::move(gbkName)), true};
  }
  std::string_view own(std::string bytes) { return m_owned.emplace_back(std::move(bytes)); }

  const ProfileText &m_roster;
  std::deque<std::string> m_owned; // never moves what it holds
};

// A number of section 名单 and the name of its first line, as NameKeys keys it (empty for an
// empty name); packed into 16 bytes, as a roster may have a million of them.
class Entry {
public:
  Entry(NameKeys::Key name, std::int32_t number)
      : m_bytes(name.bytes.data()), m_size(static_cast<std::uint32_t>(name.bytes.size()) << 1 | name.codePage),
        m_number(number) {}
  NameKeys::Key name() const { return {std::string_view(m_bytes, m_size >> 1), (m_size & 1) != 0}; }
  std::int32_t number() const { return m_number; }

private:
  const char *m_bytes;
  std::uint32_t m_size; // the name's length, doubled; plus 1 for code-page bytes
  std::int32_t m_number;
};

// The set of names met so far, for up to a million names and more: open addressing on a
// table of hash and entry, so that a name is compared only where its hash matches. A big table
// lies far beyond the processor's caches, and waiting for each slot in turn took most of the
// time of "开始": the slot of a name a few places ahead is asked for while this one goes in
// (prefetch).
class NameSet {
public:
  NameSet(const std::deque<Entry> &entries, std::size_t most) : m_entries(entries) {
    std::size_t size = 16;
    while (size < most * 2)
      size *= 2;
    m_slots.assign(size, 0);
  }

  static std::uint64_t hash(NameKeys::Key key) {
    return std::hash<std::string_view>()(key.bytes) ^ (key.codePage ? 0x9E3779B97F4A7C15u : 0);
  }
  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

  // True when the name of entry `index` was not in the set and is now.
  bool insert(std::size_t index, std::uint64_t hash) {
    const NameKeys::Key key = m_entries[index].name();
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
      const std::uint64_t slot = m_slots[i];
      if (slot == 0) {
        m_slots[i] = std::uint64_t{tag} << 32 | (index + 1);
        return true;
      }
      if (static_cast<std::uint32_t>(slot >> 32) == tag) {
        const NameKeys::Key other = m_entries[static_cast<std::uint32_t>(slot) - 1].name();
        if (other.codePage == key.codePage && other.bytes == key.bytes)
          return false;
      }
    }
  }

private:
  const std::deque<Entry> &m_entries;
  std::vector<std::uint64_t> m_slots; // hash's upper half, entry + 1; 0 for a free slot
};

} // namespace

bool eachWinsOnce(const ProfileText &roster) {
  static const std::string section = gbk("设置");
  static const std::string key = gbk("每人只中一次");
  return roster.lookUp(section, key).value == "1";
}

std::int32_t StillToWin::draw(RandomSource &random, std::int32_t personCount) const {
  const auto end = std::upper_bound(numbers.begin(), numbers.end(), personCount);
  const auto left = static_cast<std::uint32_t>(end - numbers.begin());
  return left == 0 ? 0 : numbers[random.below(left)];
}

StillToWin stillToWin(std::string_view rosterBytes, const std::vector<std::string_view> &winners,
                      std::int32_t personCount) {
  StillToWin still;
  const ProfileText roster(rosterBytes);
  still.eachWinsOnce = eachWinsOnce(roster);
  if (!still.eachWinsOnce || personCount < 1)
    return still;

  // The lookup takes the first line of a number, so a later line of the same number is no one.
  // The winners go first, as entries of no number; then each name in the order of its numbers,
  // so that a person under two numbers is kept at the first.
  NameKeys keys(roster);
  std::deque<Entry> entries; // growing without moving what it holds
  for (const std::string_view winner : winners)
    entries.emplace_back(keys.ofWinner(winner), 0);
  const std::size_t first = entries.size();
  bool ascending = true;
  roster.forEachEntry(gbk("名单"), [&](std::string_view key, std::string_view name) {
    const std::optional<std::int32_t> number = numberOfKey(key);
    if (!number || *number > personCount)
      return;
    ascending = ascending && (entries.size() == first || entries.back().number() < *number);
    entries.emplace_back(name.empty() ? NameKeys::Key{} : keys.ofValue(name), *number);
  });
  if (!ascending) {
    const auto byNumber = [](const Entry &a, const Entry &b) { return a.number() < b.number(); };
    std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(), byNumber);
    entries.erase(std::unique(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                              [](const Entry &a, const Entry &b) { return a.number() == b.number(); }),
                  entries.end());
  }

  NameSet met(entries, entries.size());
  still.numbers.reserve(entries.size() - first);
  constexpr std::size_t kAhead = 16;
  std::uint64_t hashes[kAhead];
  for (std::size_t i = 0; i < std::min(kAhead, entries.size()); ++i)
    hashes[i] = NameSet::hash(entries[i].name());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint64_t hash = hashes[i % kAhead];
    if (i + kAhead < entries.size()) {
      hashes[i % kAhead] = NameSet::hash(entries[i + kAhead].name());
      met.prefetch(hashes[i % kAhead]);
    }
    if (!entries[i].name().bytes.empty() && met.insert(i, hash) && i >= first)
      still.numbers.push_back(entries[i].number());
  }
  return still;
}

StillToWin stillToWin(platform::FileLayer &files, const std::string &runDirectory,
                      const std::deque<std::string> &waiting, std::int32_t personCount) {
  const std::optional<std::string> roster = files.readWhole(rosterPath(runDirectory));
  if (!roster)
    return {};
  const std::optional<std::string> list = files.readWhole(winnerListPath(runDirectory));
  std::vector<std::string_view> winners = list ? winnerNames(*list) : std::vector<std::string_view>();
  winners.insert(winners.end(), waiting.begin(), waiting.end());
  return stillToWin(*roster, winners, personCount);
}

} // namespace draw
