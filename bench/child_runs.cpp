#include "bench/child_runs.h"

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
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  ChildRun run;
  run.startedNs = steadyNs();
  child.start(QCoreApplication::applicationFilePath(), arguments);
  if (!child.waitForFinished(timeoutMs)) {
    std::fprintf(stderr, "child %s did not end within %d ms\n", qPrintable(arguments.join(' ')), timeoutMs);
    child.kill();
    child.waitForFinished();
  }
  for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
    run.lines << QString::fromUtf8(line);
    const QList<QByteArray> parts = line.split(' ');
    bool number = false;
    const long long value = parts.size() == 2 ? parts[1].toLongLong(&number) : 0;
    if (number)
      run.values[parts[0].toStdString()] = value;
  }
  return run;
}

bool alternate(const QStringList &a, const QStringList &b, int rounds, int timeoutMs,
               const std::function<bool(const ChildRun &a, const ChildRun &b)> &eachPair) {
  for (int i = 0; i < rounds; ++i) {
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
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void runOnAnXServer(int argc, char **argv) {
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    return;
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<char *> command = {const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                                 const_cast<char *>("-screen 0 1920x1080x24"), const_cast<char *>(self.c_str())};
  command.insert(command.end(), argv + 1, argv + argc);
  command.push_back(nullptr);
  ::execvp(command[0], command.data());
  std::fprintf(stderr, "%s needs an X display; run it as: xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0],
               argv[0]);
  std::exit(1);
}

} // namespace bench
