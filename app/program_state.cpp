/*
 * Defines the program-wide variables; the tick clock starts on a file-local steady clock and the
 * file layer on the system's files.
 */
#include "app/program_state.h"

#include "platform/system.h"

namespace app {

std::unique_ptr<DrawSlots> drawSlots;
std::int32_t personCount = 0;
draw::StillToWin stillToWin;
std::unique_ptr<Records> records;
draw::RandomSource randomSource;
namespace {
draw::SteadyTickClock steadyClock;
}
draw::TickClock *tickClock = &steadyClock;
platform::FileLayer *files = &platform::systemFiles();
std::string runDirectory;

} // namespace app
