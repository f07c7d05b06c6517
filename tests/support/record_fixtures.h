#pragma once
// Fixtures for the roster and winner list tests: a temporary run directory of their own, a file
// layer that fails where a test says and logs what it was asked, and one press of "暂停".

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/fakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace support {

inline const std::string kRoster = "配置.ini";
inline const std::string kList = "中奖名单.txt";
// The name of roster({"1=张三"}) in GBK, spelt out byte for byte: what a record of 1 writes.
inline const std::string kZhangSan = "\xD5\xC5\xC8\xFD";

// A file's bytes, or nothing where there are none to read.
using Bytes = std::optional<std::string>;

// A fresh, empty run directory in the temporary folder, its name starting with `prefix`,
// removed with everything in it when the test ends. Files are named in it as the program names
// them (file()), or as the system's own calls take them (native()); std::filesystem reads and
// writes them, so a name outside the ANSI code page works on Windows too.
class RunDirectory {
public:
  explicit RunDirectory(const QString &prefix = QStringLiteral("vostrel-records"))
      : m_dir(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX")) {}

  bool isValid() const { return m_dir.isValid(); }
  // As the program names it: UTF-8 on Windows, "/" as the separator.
  std::string path() const { return m_dir.path().toStdString(); }
  std::string file(const std::string &name) const { return path() + "/" + name; }
  // As the system's own calls take it: wide on Windows, with its own separators.
  std::filesystem::path native(const std::string &name = std::string()) const {
    return nativeOf(name.empty() ? path() : file(name));
  }
  static std::filesystem::path nativeOf(const std::string &utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).make_preferred();
  }

  void write(const std::string &name, const std::string &bytes) const { writeAt(file(name), bytes); }
  // The same for a file named by its whole path, as the program names it.
  static void writeAt(const std::string &path, const std::string &bytes) {
    std::ofstream out(nativeOf(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    QVERIFY2(out.flush(), qPrintable(QString::fromStdString("cannot write " + path)));
  }
  static void remove(const std::string &path) {
    std::error_code error;
    std::filesystem::remove(nativeOf(path), error);
  }
  // The bytes of a regular file, or nothing when there is no such file.
  std::optional<std::string> read(const std::string &name) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(native(name), error))
      return std::nullopt;
    std::ifstream in(native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every entry of the directory, hidden ones included: stray copies of the list show here.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    std::error_code error;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(native(), error)) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace(name.begin(), name.end());
    }
    return names;
  }

private:
  QTemporaryDir m_dir;
};

// The real file layer underneath, with failures switched on by file name, and a log of every
// call ("read 配置.ini", "replace 中奖名单.txt", "remove 中奖名单.txt") in the order made.
class FailingFiles final : public OnSystemFiles {
public:
  explicit FailingFiles(std::vector<std::string> *log = nullptr) : m_log(log) {}

  std::set<std::string> unreadable;        // readWhole gives "cannot be read whole"
  bool writesFail = false;                 // replaceWhole and move fail and touch nothing...
  WriteAccess refusal = WriteAccess::Held; // ...and writeAccess says why
  bool removalsFail = false;

  std::optional<std::string> readWhole(const std::string &path) override {
    note("read", path);
    if (unreadable.count(baseName(path)))
      return std::nullopt;
    return OnSystemFiles::readWhole(path);
  }
  bool replaceWhole(const std::string &path, const std::string &bytes) override {
    note("replace", path);
    return !writesFail && OnSystemFiles::replaceWhole(path, bytes);
  }
  bool remove(const std::string &path) override {
    note("remove", path);
    return !removalsFail && OnSystemFiles::remove(path);
  }
  WriteAccess writeAccess(const std::string &path) override {
    return writesFail ? refusal : OnSystemFiles::writeAccess(path);
  }
  bool move(const std::string &from, const std::string &to) override {
    note("move", from);
    return !writesFail && OnSystemFiles::move(from, to);
  }

private:
  static std::string baseName(const std::string &path) { return path.substr(path.rfind('/') + 1); }
  void note(const char *what, const std::string &path) {
    if (m_log)
      m_log->push_back(std::string(what) + " " + baseName(path));
  }

  std::vector<std::string> *m_log;
};

// The announcement for a GBK name: "恭喜" + name + "中奖了！".
inline std::string announcementFor(const std::string &gbkName) {
  return draw::gbk("恭喜") + gbkName + draw::gbk("中奖了！");
}

// One press of "暂停" with `number` on show.
inline draw::WinnerList::Press press(draw::WinnerList &list, const std::string &number, FakeLabel &announcement) {
  const FakeLabel numberOnShow(number);
  return list.announceAndRecord(numberOnShow, announcement);
}

// Beside the list: copies a killed program left (".x.<hex digits>.tmp", random digits or a
// process id), which start-up, the next record and the deletion sweep away...
inline std::vector<std::string> leftoverCopies() {
  return {"." + kList + ".0123456789abcdef.tmp", "." + kList + ".4711.tmp"};
}
// ...and names close to that pattern that are not such copies and stay. The upper-case digits
// spell another number than any leftover, so they name another file on Windows too, where
// names ignore case.
inline std::vector<std::string> namesNotSwept() {
  return {"." + kList + ".ABCDEF0123456789.tmp",
          "." + kList + ".12345678901234567.tmp",
          "." + kList + "..tmp",
          "." + kList + ".tmp",
          kList + ".0123456789abcdef.tmp",
          ".other.txt.0123456789abcdef.tmp",
          "notes.txt"};
}

// A roster file's content: section "名单" with the given lines, CR LF line ends, in GBK.
inline std::string roster(std::initializer_list<const char *> utf8Lines) {
  std::string content = draw::gbk("[名单]") + "\r\n";
  for (const char *line : utf8Lines)
    content += draw::gbk(line) + "\r\n";
  return content;
}

// Byte strings in failure messages: printable ASCII as it is, every other byte as \xHH.
inline QByteArray shown(const std::string &bytes) {
  QByteArray out = "\"";
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
      out += char(c);
    else
      out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
  }
  return out + "\"";
}
} // namespace support

namespace QTest {
template <> inline char *toString(const std::string &bytes) { return qstrdup(support::shown(bytes).constData()); }
template <> inline char *toString(const std::optional<std::string> &bytes) {
  return qstrdup(bytes ? support::shown(*bytes).constData() : "(none)");
}
template <> inline char *toString(const std::vector<std::string> &items) {
  QByteArray out = "{";
  for (const std::string &item : items)
    out += support::shown(item) + " ";
  return qstrdup((out + "}").constData());
}
template <> inline char *toString(const std::set<std::string> &items) {
  QByteArray out = "{";
  for (const std::string &item : items)
    out += support::shown(item) + " ";
  return qstrdup((out + "}").constData());
}
} // namespace QTest
