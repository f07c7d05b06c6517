#include "app/startup.h"

#include "app/fatal_error.h"
#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/screen_scale.h"
#include "platform/system.h"
#include "platform/window_system.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace app {

namespace {

// While the application object connects to the display, Qt reports a display it cannot open
// as a fatal message, which aborts the process. Held back until the connection stands, its
// messages give way to one line and exit code 1 instead; on success they go out as usual.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QtMessageHandler g_qtHandler = nullptr;
std::vector<HeldMessage> g_held;

void holdWhileConnecting(QtMsgType type, const QMessageLogContext &context, const QString &text) {
  if (type == QtFatalMsg) {
    std::fputs(platform::displayFailedText(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  g_held.push_back({type, QByteArray(context.category), text});
}

void releaseHeldMessages() {
  qInstallMessageHandler(g_qtHandler);
  for (const HeldMessage &m : g_held)
    g_qtHandler(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
  g_held.clear();
}

} // namespace

bool prepareProcess() {
  platform::returnFreedMemoryAtOnce();
  // Qt stops making bold from a regular face above 64 px; the number and the "×" are 96 px
  // bold, and the Debian Song and Kai fonts have no bold face of their own.
  qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
  return platform::prepareWindowSystem();
}

int startUp(int argc, char **argv, const StartupOptions &options) {
  reserveMemoryForFatalError();
  if (!prepareProcess())
    return 1;
  g_qtHandler = qInstallMessageHandler(holdWhileConnecting);
  QApplication application(argc, argv);
  releaseHeldMessages();
  QApplication::setQuitOnLastWindowClosed(false); // the end rule decides, not Qt
  if (!options.largestWindow.isEmpty())
    fitScreensTo(options.largestWindow);
  if (options.prepareApplication)
    options.prepareApplication();

  // The run directory becomes the current directory.
  const std::string runDirectory = options.runDirectory.empty() ? platform::programDirectory() : options.runDirectory;
  platform::enterDirectory(runDirectory);
  // The prize draw, on the system's clock and files; its records look at the roster and the
  // folder once the loop runs and the tray can show what they find.
  draw::SteadyTickClock clock;
  PrizeDraw prizeDraw(clock, platform::systemFiles(), runDirectory);
  Records &records = prizeDraw.records();
  QTimer::singleShot(0, &records, [&records] { records.checkAtStart(); });
  // The windows, the invisible owner first.
  Lifecycle lifecycle(prizeDraw);
  if (options.beforeLoad)
    options.beforeLoad();
  if (!options.openStartWindow || !options.openStartWindow(lifecycle))
    fatalError(fatalMessage::kStartWindowFailed);
  // The end rule: the main loop ends, with exit code 0, once the last window has gone. The
  // request is queued, so the handler that closed that window returns first.
  QObject::connect(
      &lifecycle, &Lifecycle::allWindowsGone, &application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  if (options.beforeLoop)
    options.beforeLoop(lifecycle);
  int exitCode = 0;
  if (lifecycle.anyWindowOpen())
    exitCode = QApplication::exec();
  // Names that never reached the list are not dropped without a word.
  if (const QString word = records.finalWord(); !word.isEmpty() && options.tellAtEnd)
    options.tellAtEnd(word);
  // The normal end. A fatal error never gets here, so this runs at the normal end only.
  if (options.afterExitCleanUp)
    options.afterExitCleanUp();
  platform::settleBeforeExit();
  return exitCode;
}

} // namespace app
