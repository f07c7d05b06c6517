#pragma once
// Stand-ins for the screen, the disk and the clock, for tests, benchmarks and fuzz targets
// alike: plain C++, no Qt.

#include "draw/random.h"
#include "draw/text_label.h"
#include "platform/files.h"
#include "platform/system.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace support {

// A label on no screen. Every text set into it is kept in `history`, and also logged as
// "set <text>" into a shared log when one is given, beside what a file layer logs there.
class FakeLabel final : public draw::TextLabel {
public:
  explicit FakeLabel(std::string gbkText = std::string(), std::vector<std::string> *log = nullptr)
      : m_text(std::move(gbkText)), m_log(log) {}

  std::string labelText() const override { return m_text; }
  void setLabelText(const std::string &gbkText) override {
    m_text = gbkText;
    history.push_back(gbkText);
    if (m_log)
      m_log->push_back("set " + gbkText);
  }

  std::vector<std::string> history;

private:
  std::string m_text;
  std::vector<std::string> *m_log;
};

// Files held in memory: a path not given is missing, one given as nothing is there but cannot
// be read whole. Reads are counted.
class MemoryFiles final : public platform::FileLayer {
public:
  std::map<std::string, std::optional<std::string>> files;
  int reads = 0;

  std::optional<std::string> readWhole(const std::string &path) override {
    ++reads;
    const auto it = files.find(path);
    return it == files.end() ? std::optional<std::string>(std::string()) : it->second;
  }
  bool replaceWhole(const std::string &path, const std::string &bytes) override {
    files[path] = bytes;
    return true;
  }
  bool remove(const std::string &path) override { return files.erase(path) > 0; }
  WriteAccess writeAccess(const std::string &) override { return WriteAccess::Writable; }
  bool exists(const std::string &path) override { return files.count(path) > 0 || folders.count(path) > 0; }
  bool makeFolder(const std::string &path) override {
    folders.insert(path);
    return true;
  }
  bool move(const std::string &from, const std::string &to) override {
    const auto it = files.find(from);
    if (it == files.end() || exists(to))
      return false;
    files[to] = it->second;
    files.erase(from);
    return true;
  }
  void removeLeftovers(const std::string &) override {}

  std::set<std::string> folders;
};

// The real file system's layer, each call handed on: the base of stand-ins that change one or
// two of its answers.
class OnSystemFiles : public platform::FileLayer {
public:
  std::optional<std::string> readWhole(const std::string &path) override {
    return platform::systemFiles().readWhole(path);
  }
  bool replaceWhole(const std::string &path, const std::string &bytes) override {
    return platform::systemFiles().replaceWhole(path, bytes);
  }
  bool remove(const std::string &path) override { return platform::systemFiles().remove(path); }
  WriteAccess writeAccess(const std::string &path) override { return platform::systemFiles().writeAccess(path); }
  bool exists(const std::string &path) override { return platform::systemFiles().exists(path); }
  bool makeFolder(const std::string &path) override { return platform::systemFiles().makeFolder(path); }
  bool move(const std::string &from, const std::string &to) override { return platform::systemFiles().move(from, to); }
  void removeLeftovers(const std::string &listPath) override { platform::systemFiles().removeLeftovers(listPath); }
};

// A millisecond counter that stands still until the test moves it.
class FixedTickClock final : public draw::TickClock {
public:
  explicit FixedTickClock(std::uint32_t start = 1000) : ms(start) {}
  std::uint32_t ms;
  std::uint32_t milliseconds() const override { return ms; }
};

} // namespace support
