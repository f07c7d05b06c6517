// Memory running out under an address-space limit, a POSIX resource limit: Linux only.
#include "support/scenarios.h"

#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

using support::report;
using support::step;

// Memory running out the way a long run would meet it: many small requests, each of which
// fails only once the address space is full.
VOSTREL_SCENARIO(memoryExhaustedBySmallRequests) {
  support::answerMessageBoxes();
  step([] {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit limit{pages * std::size_t(::sysconf(_SC_PAGESIZE)) + (std::size_t{64} << 20), RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
      report(QStringLiteral("no address-space limit"));
      return;
    }
    // Kept where the optimiser must assume it is read, so no request can be left out.
    static void *volatile chain = nullptr;
    for (;;) {
      void **block = static_cast<void **>(::operator new(1000));
      *block = chain;
      chain = block;
    }
  });
}
