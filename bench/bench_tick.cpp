// The rolling draw as a host feels it: the CPU time the whole process spends per 20 ms tick
// (the timer, the event loop, the new number, the repaint, the flush to the X server and what
// comes back), against the plainest Qt program that does the same: a frameless 1024x768 window
// with the stage picture and a QLabel whose 96 px bold red number is set anew every 20 ms.
// Both run as child processes of this bench, program and plain alternately, so each one's
// getrusage is its own; each waits until its window is exposed, lets the timer run 50 ticks,
// then measures the given number of ticks. Printed: CPU per tick, ticks delivered per second
// and the median of the program/plain ratios of the rounds; and, before and after the rounds,
// what this machine itself delivers to a thread that sleeps to the same 20 ms deadlines and,
// like the program's timer, never catches up on a late one: no program can deliver more here.
//
//   bench_tick [ROUNDS] [TICKS]      (default 5 rounds of each child, 1000 ticks each, the least)
// It needs a real X server; without a display it runs itself under xvfb-run.

#include "app/lifecycle.h"
#include "app/program_state.h"
#include "app/startup.h"
#include "bench/child_runs.h"
#include "ui/draw_window.h"
#include "ui/jpeg_image.h"
#include "ui/program.h"
#include "ui/window_timer.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kPeriodMs = 20;
constexpr int kWarmUpTicks = 50;
constexpr int kLeastTicks = 1000; // 20 s of rolling: short stalls average out
constexpr int kExposeTimeoutMs = 5000;
constexpr int kPersonCount = 10000; // a roster of 10000 names; both show numbers up to it

// Runs `then` once the window is exposed on the X server, so no tick is measured on a window
// that is not drawn yet; a window not exposed in time ends the child without figures.
class WhenExposed : public QObject {
public:
  WhenExposed(QWidget *widget, std::function<void()> then) : QObject(widget), m_then(std::move(then)) {
    QWindow *window = widget->windowHandle();
    if (window->isExposed()) {
      QTimer::singleShot(0, this, [this] { run(); });
      return;
    }
    window->installEventFilter(this);
    QTimer::singleShot(kExposeTimeoutMs, this, [] {
      std::fprintf(stderr, "the window was not exposed within %d ms\n", kExposeTimeoutMs);
      std::_Exit(2);
    });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      // After the expose event's own paint.
      QTimer::singleShot(0, this, [this] { run(); });
    }
    return false;
  }

private:
  void run() {
    m_then();
    deleteLater(); // and with it the timeout
  }
  std::function<void()> m_then;
};

// Counts the ticks and, after the warm-up, measures `ticks` of them: the CPU time of the whole
// process (every thread, Qt's X connection thread too) and the wall time.
class TickSpan {
public:
  TickSpan(int ticks, std::function<void()> done) : m_ticks(ticks), m_done(std::move(done)) {}

  void onTick() {
    ++m_seen;
    if (m_seen == kWarmUpTicks) {
      ::getrusage(RUSAGE_SELF, &m_start);
      m_startNs = bench::steadyNs();
    } else if (m_seen == kWarmUpTicks + m_ticks) {
      const long long wallNs = bench::steadyNs() - m_startNs;
      rusage end{};
      ::getrusage(RUSAGE_SELF, &end);
      bench::report("ticks", m_ticks);
      bench::report("wall_us", wallNs / 1000);
      bench::report("user_us", microseconds(end.ru_utime) - microseconds(m_start.ru_utime));
      bench::report("sys_us", microseconds(end.ru_stime) - microseconds(m_start.ru_stime));
      m_done();
    }
  }

private:
  static long long microseconds(const timeval &t) { return t.tv_sec * 1000000LL + t.tv_usec; }

  int m_ticks;
  std::function<void()> m_done;
  int m_seen = 0;
  rusage m_start{};
  long long m_startNs = 0;
};

// The program as a host starts it, with the draw window as its first window; "开始" is
// pressed once the window is exposed, and a close request ends the program after the span.
int programChild(char **argv, int ticks) {
  QTemporaryDir runDirectory;
  app::StartupOptions options = ui::programOptions();
  options.runDirectory = runDirectory.path().toStdString();
  options.startWindow = &ui::drawWindowSlot;
  TickSpan span(ticks, [] { app::lifecycle().closeRequest(ui::drawWindowSlot); });
  options.beforeLoop = [&span] {
    app::personCount = kPersonCount;
    auto *window = ui::drawWindowSlot.as<ui::DrawWindow>();
    QObject::connect(window->findChild<ui::WindowTimer *>(QStringLiteral("时钟1")), &ui::WindowTimer::elapsed,
                     [&span] { span.onTick(); });
    new WhenExposed(window, [window] { window->findChild<QPushButton *>(QStringLiteral("按钮1"))->click(); });
  };
  int argc = 1;
  return app::startUp(argc, argv, options);
}

int plainChild(char **argv, int ticks) {
  int argc = 1;
  QApplication application(argc, argv);
  QLabel stage(nullptr, Qt::FramelessWindowHint);
  stage.setPixmap(QPixmap::fromImage(ui::decodeJpegResource(QStringLiteral(":/assets/stage.jpg"))));
  stage.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  stage.setFixedSize(1024, 768);
  QLabel number(&stage);
  number.setGeometry(24, 48, 1024, 128); // where the program's number stands
  number.setAlignment(Qt::AlignCenter);
  QFont font = number.font();
  font.setPixelSize(96);
  font.setBold(true);
  number.setFont(font);
  QPalette palette = number.palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  number.setPalette(palette);

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer); // as the program's timer, so both are woken alike
  TickSpan span(ticks, &QCoreApplication::quit);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    number.setText(QString::number(QRandomGenerator::global()->bounded(1, kPersonCount + 1)));
    span.onTick();
  });
  stage.show();
  new WhenExposed(&stage, [&timer] { timer.start(kPeriodMs); });
  return application.exec();
}

// Sleeps to deadlines kPeriodMs apart, `ticks` times; a wake-up later than the next deadline
// starts the schedule anew from the wake-up, as a timer that is not repeated to catch up does.
// Returns the wake-ups per second and counts those more than half a period late.
double deadlinesPerSecond(int ticks, int *lateWakeUps) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(kPeriodMs);
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start + period;
  *lateWakeUps = 0;
  for (int i = 0; i < ticks; ++i) {
    std::this_thread::sleep_until(next);
    const Clock::time_point now = Clock::now();
    if (now - next > period / 2)
      ++*lateWakeUps;
    next += period;
    if (next < now)
      next = now + period;
  }
  return ticks / std::chrono::duration<double>(Clock::now() - start).count();
}

void printMachineCeiling(const char *when, int ticks) {
  int late = 0;
  const double perSecond = deadlinesPerSecond(ticks, &late);
  std::printf("this machine %s: %d sleeps to 20 ms deadlines woke %.2f times per second, %d of them over 10 ms "
              "late\n",
              when, ticks, perSecond, late);
  std::fflush(stdout);
}

struct Figures {
  bool complete = false;
  double cpuMsPerTick = 0;
  double userMsPerTick = 0;
  double sysMsPerTick = 0;
  double ticksPerSecond = 0;
};

Figures figuresOf(const bench::ChildRun &run) {
  Figures f;
  f.complete = run.has("ticks") && run.has("wall_us") && run.has("user_us") && run.has("sys_us");
  if (!f.complete)
    return f;
  const double ticks = double(run.at("ticks"));
  f.userMsPerTick = double(run.at("user_us")) / 1000 / ticks;
  f.sysMsPerTick = double(run.at("sys_us")) / 1000 / ticks;
  f.cpuMsPerTick = f.userMsPerTick + f.sysMsPerTick;
  f.ticksPerSecond = ticks / (double(run.at("wall_us")) / 1e6);
  return f;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") {
    const int ticks = std::atoi(argv[3]);
    return std::string(argv[2]) == "program" ? programChild(argv, ticks) : plainChild(argv, ticks);
  }
  bench::runOnAnXServer(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int ticks = std::max(kLeastTicks, argc > 2 ? std::atoi(argv[2]) : 0);
  QCoreApplication application(argc, argv);
  const int timeoutMs = 30000 + 3 * (kWarmUpTicks + ticks) * kPeriodMs;
  const QString count = QString::number(ticks);

  std::printf("%d rounds of the program, then the plain Qt program, each %d ticks at %d ms after %d to warm up, "
              "on X display %s\n",
              rounds, ticks, kPeriodMs, kWarmUpTicks, qPrintable(qEnvironmentVariable("DISPLAY")));
  printMachineCeiling("before the rounds", ticks);
  std::printf("%5s  %24s  %24s  %13s\n", "round", "program CPU/tick, ticks/s", "plain CPU/tick, ticks/s",
              "program/plain");
  std::fflush(stdout);
  std::vector<Figures> program, plain;
  std::vector<double> ratios;
  const auto oneRound = [&](const bench::ChildRun &programRun, const bench::ChildRun &plainRun) {
    program.push_back(figuresOf(programRun));
    plain.push_back(figuresOf(plainRun));
    if (!program.back().complete || !plain.back().complete)
      return false;
    ratios.push_back(program.back().cpuMsPerTick / plain.back().cpuMsPerTick);
    std::printf("%5zu  %10.3f ms %8.2f/s  %10.3f ms %8.2f/s  %13.2f\n", ratios.size(), program.back().cpuMsPerTick,
                program.back().ticksPerSecond, plain.back().cpuMsPerTick, plain.back().ticksPerSecond, ratios.back());
    std::fflush(stdout);
    return true;
  };
  const bool complete =
      bench::alternate({QStringLiteral("--child"), QStringLiteral("program"), count},
                       {QStringLiteral("--child"), QStringLiteral("plain"), count}, rounds, timeoutMs, oneRound);
  if (!complete) {
    std::fprintf(stderr, "a child did not report its figures\n");
    return 1;
  }

  printMachineCeiling("after the rounds ", ticks);

  const auto medianOf = [](const std::vector<Figures> &runs, double Figures::*field) {
    std::vector<double> values;
    for (const Figures &f : runs)
      values.push_back(f.*field);
    return bench::median(values);
  };
  for (const auto &[name, runs] : {std::pair{"program", &program}, std::pair{"plain  ", &plain}})
    std::printf("%s  CPU per tick median %.3f ms (user %.3f, system %.3f); ticks delivered median %.2f per second\n",
                name, medianOf(*runs, &Figures::cpuMsPerTick), medianOf(*runs, &Figures::userMsPerTick),
                medianOf(*runs, &Figures::sysMsPerTick), medianOf(*runs, &Figures::ticksPerSecond));
  std::printf("program/plain CPU per tick: median of the rounds' ratios %.2f (from %.2f to %.2f)\n",
              bench::median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
