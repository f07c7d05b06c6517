/*
 * Reads the roster file afresh on each call and sorts what it finds into a state. rosterEntry
 * reads the whole file, tells an unreadable file from a missing one, then looks the key up in
 * section 名单 through lookUpInProfile. checkRoster takes the same first steps and, when the section
 * is absent, looks for a likely cause: a copy saved with ".txt" added, or the header written in
 * full-width brackets.
 */
#include "draw/roster.h"

#include "draw/gbk.h"
#include "draw/profile.h"
#include "draw/text.h"

#include <optional>

namespace draw {

namespace {

const std::string &section() {
  static const std::string name = gbk("名单");
  return name;
}

// A key made of bytes 01 to 20 alone asks for nothing, so it says nothing of the section.
bool isBlankKey(const std::string &key) {
  for (const char c : key)
    if (static_cast<unsigned char>(c) == 0 || static_cast<unsigned char>(c) > 0x20)
      return false;
  return true;
}

} // namespace

// An empty run directory adds nothing, so the path becomes "/配置.ini".
std::string rosterPath(const std::string &runDirectory) { return textJoin(runDirectory, "/配置.ini"); }

RosterEntry rosterEntry(platform::FileLayer &files, const std::string &runDirectory, const std::string &key) {
  const std::string path = rosterPath(runDirectory);
  const std::optional<std::string> content = files.readWhole(path);
  if (!content)
    return {RosterEntry::State::Unreadable, {}};
  if (content->empty() && !files.exists(path))
    return {RosterEntry::State::Missing, {}};
  if (isBlankKey(key))
    return {};
  ProfileLookup found = lookUpInProfile(*content, section(), key);
  if (!found.sectionFound)
    return {RosterEntry::State::NoSection, {}};
  return {RosterEntry::State::Read, std::move(found.value)};
}

RosterTrouble checkRoster(platform::FileLayer &files, const std::string &runDirectory) {
  const std::string path = rosterPath(runDirectory);
  const std::optional<std::string> content = files.readWhole(path);
  if (!content)
    return RosterTrouble::Unreadable;
  if (content->empty() && !files.exists(path))
    return files.exists(path + ".txt") ? RosterTrouble::SavedAsTxt : RosterTrouble::Missing;
  // Key "1" only satisfies lookUp's need for a non-empty key: sectionFound is set whether or not
  // that key exists.
  if (lookUpInProfile(*content, section(), "1").sectionFound)
    return RosterTrouble::None;
  // The full-width header in each form the roster may be saved in: GBK, UTF-8, UTF-16 LE.
  for (const std::string_view header : {std::string_view("\xA1\xBE\xC3\xFB\xB5\xA5\xA1\xBF"),
                                        std::string_view("\xE3\x80\x90\xE5\x90\x8D\xE5\x8D\x95\xE3\x80\x91"),
                                        std::string_view("\x10\x30\x0D\x54\x55\x53\x11\x30", 8)})
    if (content->find(header) != std::string::npos)
      return RosterTrouble::FullWidthBrackets;
  return RosterTrouble::NoSection;
}

} // namespace draw
