#pragma once
// The resident size of this process as Linux reports it in /proc/self/status, for the tests
// and benches that measure memory. Plain C++, no Qt: tests without the program (test_faults) and the
// benches include it alike.

#include <fstream>
#include <string>

namespace support {

// Kilobytes of a field of /proc/self/status: "VmRSS" the resident size now, "VmHWM" its peak;
// -1 where the field is not there.
inline long statusKb(const char *field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0)
      return std::stol(line.substr(prefix.size()));
  return -1;
}

// Starts the peak (VmHWM) afresh from the present resident size; false where the kernel cannot.
inline bool resetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return bool(out);
}

} // namespace support
