#pragma once
// The roster "配置.ini" in the run directory: section "名单", key = the number on show,
// value = the person's name. The host edits it beforehand; the program only reads it, and
// reads it afresh at every lookup so an edit takes effect at the next press of "暂停".

#include "platform/files.h"

#include <string>

namespace draw {

// The path of the roster in a run directory (UTF-8 file name).
std::string rosterPath(const std::string &runDirectory);

// What a look into the roster found. A number the roster has no line for is a roster read
// (an empty name, as the host wrote it); a roster that is not there or cannot be read, or has
// no section 名单 at all, gives no name for any number.
struct RosterEntry {
  enum class State { Read, Missing, Unreadable, NoSection } state = State::Read;
  std::string name; // code-page bytes; empty when the roster has none for the key
};

RosterEntry rosterEntry(platform::FileLayer &files, const std::string &runDirectory, const std::string &key);

// What is wrong with the roster before any number is drawn, with the likely cause where one
// is known: Windows' hidden extensions turn "配置.ini" into "配置.ini.txt", and a Chinese input
// method types the header's brackets as "【名单】".
enum class RosterTrouble { None, Missing, SavedAsTxt, Unreadable, NoSection, FullWidthBrackets };

RosterTrouble checkRoster(platform::FileLayer &files, const std::string &runDirectory);

} // namespace draw
