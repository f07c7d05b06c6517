#pragma once
// What the program needs of the operating system beyond Qt: its files, the folder of the program
// file, and the GBK code page. One implementation per system (linux/, windows/), picked in
// platform/CMakeLists.txt; nothing else in the program makes these system calls. No Qt here: the
// draw core and its tests use it without a display.

#include "platform/files.h"

#include <string>
#include <string_view>

namespace platform {

// The real file system. Paths are native: the file system's own bytes on POSIX, UTF-8 on
// Windows (every call there goes through the wide API, so any folder name works).
FileLayer &systemFiles();

// The directory of the running program file, without a trailing separator, as a native path
// with "/" between its parts ("C:" alone for a program in the root of a drive).
std::string programDirectory();

// Big blocks of memory go back to the system as soon as they are freed, for the whole run: a
// roster of a million names read whole once must not leave the program that much larger.
// Called once, at start-up, before anything big is allocated.
void returnFreedMemoryAtOnce();

// Makes `path` the current directory; a directory that cannot be entered is left alone.
void enterDirectory(const std::string &path);

// The longest convertible start of `gbk` (code page 936) as UTF-8, appended to `utf8` and
// taken off `gbk`. True when all of it was converted; false when `gbk` now starts with a byte
// that begins no character of code page 936 (or a character cut off at the end). The GB18030
// forms beyond code page 936 are no concern of the system's: the caller converts those.
bool gbkToUtf8Run(std::string_view &gbk, std::string &utf8);

// The same the other way: false when `utf8` now starts with a character code page 936 lacks or
// a broken sequence. No character is dropped silently.
bool utf8ToGbkRun(std::string_view &utf8, std::string &gbk);

} // namespace platform
