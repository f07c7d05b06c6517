/*
 * Runs this bench binary again as child processes and reads what they print. Each child's stdout
 * lines of the form "key integer" become a ChildRun's values. Pairs of children are run
 * alternately, in a fixed order. The median helper summarises the rounds. runOnAnXServer replaces
 * the process with itself under xvfb-run, passing on every argument.
 */
#include "child_runs.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace bench {

long long steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void report(const char *key, long long value) {
  std::printf("%s %lld\n", key, value);
  std::fflush(stdout);
}

ChildRun runChild(const QStringList &arguments, int timeoutMs) {
  QProcess child;
  // Only stdout is captured for parsing; the child's stderr goes straight to the bench's own
  // stderr.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ChildRun run;
  run.startedNs = steadyNs();
  child.start(QCoreApplication::applicationFilePath(), arguments);
  // On a timeout the child is killed and waited for. Lines it printed before then are still
  // parsed, so a run cut short has missing keys rather than none at all.
  if (!child.waitForFinished(timeoutMs)) {
    std::fprintf(stderr, "child %s did not end within %d ms\n", qPrintable(arguments.join(' ')), timeoutMs);
    child.kill();
    child.waitForFinished();
  }
  for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
    run.lines << QString::fromUtf8(line);
    const QList<QByteArray> parts = line.split(' ');
    bool number = false;
    // Only lines of exactly two space-separated parts with an integer second part are kept. For
    // example "ticks 1000" sets values["ticks"] = 1000, while "ready" lands only in lines. A
    // repeated key keeps its last value.
    const long long value = parts.size() == 2 ? parts[1].toLongLong(&number) : 0;
    if (number)
      run.values[parts[0].toStdString()] = value;
  }
  return run;
}

bool alternate(const QStringList &a, const QStringList &b, int rounds, int timeoutMs,
               const std::function<bool(const ChildRun &a, const ChildRun &b)> &eachPair) {
  for (int i = 0; i < rounds; ++i) {
    // Named first so that a runs before b; in a single call expression the order of evaluating the
    // two arguments would be unspecified.
    const ChildRun first = runChild(a, timeoutMs);
    if (!eachPair(first, runChild(b, timeoutMs)))
      return false;
  }
  return true;
}

double median(std::vector<double> values) {
  if (values.empty())
    return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // For example, {3,1,2} sorts to {1,2,3} and gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void runOnAnXServer(int argc, char **argv, const XServer &server) {
  // Set in the bench started again, so it does not start itself once more.
  static const char kOnItsOwn[] = "VOSTREL_BENCH_OWN_X_SERVER";
  if (!qEnvironmentVariableIsEmpty(kOnItsOwn))
    return;
  if (!server.own && (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
    return;
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  // For example, screen "1920x1080" with dpi 144 gives "-screen 0 1920x1080x24 -noreset".
  const std::string screen = "-screen 0 " + server.screen + "x24" + (server.dpi > 0 ? " -noreset" : "");
  std::vector<std::string> command = {"xvfb-run", "-a", "-s", screen};
  if (server.dpi > 0) {
    // The server keeps the resources only if it does not reset when the setting client leaves.
    const std::string resources = "Xft.dpi:\t" + std::to_string(server.dpi) + "\n";
    ::setenv("VOSTREL_BENCH_RESOURCES", resources.c_str(), 1);
    // The final "sh" becomes $0, so the bench path and arguments pushed after it arrive as "$@"
    // and are run in place of the shell once xprop succeeds.
    command.insert(command.end(),
                   {"sh", "-c",
                    "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$VOSTREL_BENCH_RESOURCES\" && "
                    "exec \"$@\"",
                    "sh"});
  }
  command.push_back(self);
  command.insert(command.end(), argv + 1, argv + argc);
  std::vector<char *> arguments;
  for (std::string &argument : command)
    arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  ::setenv(kOnItsOwn, "1", 1);
  if (server.own)
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::execvp(arguments[0], arguments.data());
  // Reached only if execvp failed.
  std::fprintf(stderr, "%s needs an X display; run it as: xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0],
               argv[0]);
  std::exit(1);
}

} // namespace bench
