/*
 * Keeps a name-keyed registry of scenarios, filled by static registrations, and runs one of them
 * as the harness child process. runScenario picks the scenario by argv[1], puts its function in
 * the start-up options to run before the main loop, and hands control to the program's start-up.
 * Scenarios then drive the program through step, which queues work on the event loop, and write
 * what they see with report. reportWhenShown and answerMessageBoxes poll every 20 ms. On the test
 * side, runHarness and runHarnessIn start the harness binary, wait for it, and split its stdout
 * into facts.
 */
#include "support/scenarios.h"

#include "app/startup.h"
#include "ui/program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <map>
#include <string>

namespace support {

namespace {
struct Scenario {
  ScenarioFn run;
  ConfigureFn configure;
};
// A function-local static is built on first use, so registrations from static objects in any
// translation unit find the map constructed, whatever order they are initialised in.
std::map<std::string, Scenario> &scenarios() {
  static std::map<std::string, Scenario> all;
  return all;
}
} // namespace

ScenarioRegistration::ScenarioRegistration(const char *name, ScenarioFn fn, ConfigureFn configure) {
  // A second registration under the same name replaces the first.
  scenarios()[name] = {std::move(fn), std::move(configure)};
}

void step(std::function<void()> fn, int delayMs) { QTimer::singleShot(delayMs, qApp, std::move(fn)); }

void report(const QString &fact) {
  // Flushing after every line gets each fact out of the buffer at once, so a child that is later
  // killed has still written what it reported.
  std::fputs(fact.toUtf8().constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void reportWhenShown(const char *name, QWidget *w, std::function<void(bool shown)> next) {
  // The timer belongs to qApp and deletes itself once it reports; the 20-second deadline counts
  // from this call, not from the first tick.
  auto *poll = new QTimer(qApp);
  const QDeadlineTimer deadline(20000);
  QObject::connect(poll, &QTimer::timeout, [=] {
    const bool shown = w->windowHandle() && w->windowHandle()->isExposed();
    // Keeps polling while the window is not exposed and time remains; the first tick where it is
    // exposed, or where the deadline has passed, stops the polling and reports.
    if (!shown && !deadline.hasExpired())
      return;
    poll->deleteLater();
    report(QString::fromLatin1(name) + (shown ? QStringLiteral(" shown") : QStringLiteral(" never shown")));
    next(shown);
  });
  poll->start(20);
}

void answerMessageBoxes() {
  // This timer is never stopped, so every message box that is visible at a tick is answered for
  // the rest of the run.
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
        // A CR LF in the text is written as the four characters \r\n, so the fact stays on one
        // line.
        report(QStringLiteral("message-box: ") + box->windowTitle() + QStringLiteral(" | ") +
               box->text().replace(QLatin1String("\r\n"), QLatin1String("\\r\\n")));
        box->accept();
      }
  });
  poll->start(20);
}

int runScenario(int argc, char **argv) {
  // Both a usage error and an unknown scenario end with exit code 2, before any start-up.
  if (argc < 3) {
    std::fputs("usage: vostrel_harness SCENARIO RUN_DIRECTORY\n", stderr);
    return 2;
  }
  auto it = scenarios().find(argv[1]);
  if (it == scenarios().end()) {
    std::fprintf(stderr, "no scenario %s\n", argv[1]);
    return 2;
  }
  app::StartupOptions options = ui::programOptions();
  options.runDirectory = argv[2];
  options.afterExitCleanUp = [] { report(QStringLiteral("exit-clean-up")); };
  options.beforeLoop = it->second.run;
  // configure runs after the harness has set its own options, so it can override any of them.
  if (it->second.configure)
    it->second.configure(options);
  // Only the program name is passed on to Qt, so the scenario and run directory are never read as
  // Qt arguments.
  int qtArgc = 1;
  return app::startUp(qtArgc, argv, options);
}

HarnessResult runHarness(const QString &scenario, const QString &runDirectory, const QString &screen, int timeoutMs) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The screen picks a JSON file from VOSTREL_SCREEN_DIR: "1024x768" gives
  // .../screen_1024x768.json.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") +
                                                    QStringLiteral(VOSTREL_SCREEN_DIR) + QStringLiteral("/screen_") +
                                                    screen + QStringLiteral(".json"));
  return runHarnessIn(env, scenario, runDirectory, timeoutMs);
}

HarnessResult runHarnessIn(const QProcessEnvironment &env, const QString &scenario, const QString &runDirectory,
                           int timeoutMs, const QStringList &launcher) {
  QProcess child;
  child.setProcessEnvironment(env);
  // With a launcher such as {"xvfb-run"}, the command is xvfb-run HARNESS scenario runDir, and the
  // first word is the program started.
  const QStringList command = launcher + QStringList{QStringLiteral(VOSTREL_HARNESS), scenario, runDirectory};
  child.start(command.first(), command.mid(1));
  HarnessResult result;
  // On timeout the child is killed and reaped, and the run counts as crashed.
  if (!child.waitForFinished(timeoutMs)) {
    child.kill();
    child.waitForFinished();
    result.crashed = true;
  }
  result.crashed = result.crashed || child.exitStatus() == QProcess::CrashExit;
  result.exitCode = child.exitCode();
  // A Windows program's standard output ends its lines with CR LF.
  const QString out = QString::fromUtf8(child.readAllStandardOutput()).remove(QLatin1Char('\r'));
  // SkipEmptyParts drops blank lines, including the empty piece after the final newline.
  result.facts = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  result.errors = QString::fromUtf8(child.readAllStandardError());
  return result;
}

} // namespace support
