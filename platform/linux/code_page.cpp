#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One converter per direction and thread, opened on first use and kept: iconv_open loads the
// code page tables and is far too slow to repeat for every label text.
class Converter {
public:
  Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1))
      iconv_close(m_cd);
  }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  bool run(std::string_view &in, std::string &out) {
    if (m_cd == reinterpret_cast<iconv_t>(-1))
      return in.empty();
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[4096];
    while (!in.empty()) {
      char *dst = buffer;
      size_t dstLeft = sizeof buffer;
      char *src = const_cast<char *>(in.data());
      size_t inLeft = in.size();
      errno = 0;
      const size_t r = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
      const int err = r == static_cast<size_t>(-1) ? errno : 0;
      in.remove_prefix(in.size() - inLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (err != 0 && err != E2BIG)
        return false;
    }
    return true;
  }

private:
  iconv_t m_cd;
};

} // namespace

bool gbkToUtf8Run(std::string_view &gbk, std::string &utf8) {
  thread_local Converter conv("UTF-8", "CP936");
  return conv.run(gbk, utf8);
}

bool utf8ToGbkRun(std::string_view &utf8, std::string &gbk) {
  thread_local Converter conv("CP936", "UTF-8");
  while (!utf8.empty()) {
    // Slices of about 1024 bytes, never ending inside a character: iconv reads its whole input
    // ahead before it reports a character it cannot write, and a text of many characters GBK
    // lacks would otherwise be read whole again after each of them.
    std::size_t size = std::min<std::size_t>(utf8.size(), 1024);
    while (size < utf8.size() && (static_cast<unsigned char>(utf8[size]) & 0xC0) == 0x80)
      ++size;
    const std::size_t gbkSize = gbk.size();
    std::string_view slice = utf8.substr(0, size);
    const bool whole = conv.run(slice, gbk);
    // glibc's converters drop the tag characters U+E0000-E007F (F3 A0 80 80 to F3 A0 81 BF)
    // without a word. The run stops before the first one instead, as before any other
    // character code page 936 lacks, so it fares as it does on Windows.
    const std::string_view converted = utf8.substr(0, size - slice.size());
    std::size_t tag = converted.find("\xF3\xA0");
    while (tag != std::string_view::npos &&
           (tag + 2 == converted.size() || (converted[tag + 2] != '\x80' && converted[tag + 2] != '\x81')))
      tag = converted.find("\xF3\xA0", tag + 1);
    if (tag != std::string_view::npos) {
      gbk.resize(gbkSize);
      std::string_view beforeTag = utf8.substr(0, tag);
      conv.run(beforeTag, gbk);
      utf8.remove_prefix(tag);
      return false;
    }
    utf8.remove_prefix(converted.size());
    if (!whole)
      return false;
  }
  return true;
}

} // namespace platform
