#include "platform/system.h"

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
  return conv.run(utf8, gbk);
}

} // namespace platform
