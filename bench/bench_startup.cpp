// Start-up and the draw window, each against a minimal frameless Qt window of the same size
// started the same way: child processes of this program, program and minimal alternately, many
// runs, medians; the start-up ratio is the median of the ratios of the pairs, each pair having
// run under much the same load.
//   start-up      from starting the child to the end of the gift window's first paint
//   draw window   from "打开程序" to the end of the draw window's first paint (the stage
//                 picture is decoded in it)
// Then, in one more child with the draw window open: the peak resident size (VmHWM), and how
// often the event loop wakes up, and for what timers, in 5 s while nothing rolls.
//
//   bench_startup [RUNS]      (default 15 runs of each child)
// Run it on the display the program would use; without a display it runs itself under xvfb-run.

#include "app/lifecycle.h"
#include "app/startup.h"
#include "child_runs.h"
#include "support/resident_size.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/program.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using support::statusKb;

// Runs `after` once the first paint of `widget` has been carried out whole.
class FirstPaint : public QObject {
public:
  FirstPaint(QWidget *widget, std::function<void()> after) : m_after(std::move(after)) {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Paint || !m_after)
      return false;
    watched->removeEventFilter(this);
    watched->event(event);
    const auto after = std::move(m_after);
    m_after = nullptr;
    after();
    return true;
  }

private:
  std::function<void()> m_after;
};

// Wake-ups of the event loop and the timer events delivered, while the loop is idle.
struct IdleCount {
  int wakeUps = 0;
  int blocks = 0;
  std::map<QString, int> timers; // class of the receiver -> timer events
};

class TimerCounter : public QObject {
public:
  explicit TimerCounter(IdleCount &count) : m_count(count) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Timer)
      ++m_count.timers[QString::fromLatin1(watched->metaObject()->className())];
    return false;
  }

private:
  IdleCount &m_count;
};

// The child that starts the program itself; mode "program" or "idle".
int programChild(int argc, char **argv, const std::string &mode, const std::string &runDirectory) {
  app::StartupOptions options = ui::programOptions();
  options.runDirectory = runDirectory;
  static IdleCount idle;
  options.beforeLoop = [mode](app::Lifecycle &lifecycle) {
    auto *gift = lifecycle.window<ui::GiftWindow>();
    new FirstPaint(gift, [mode, gift] {
      bench::report("shown", bench::steadyNs());
      const long long opened = bench::steadyNs();
      gift->openDrawWindow();
      QWidget *draw = gift->lifecycle().window<ui::DrawWindow>();
      new FirstPaint(draw, [mode, opened] {
        bench::report("draw", bench::steadyNs() - opened);
        if (mode == "program") {
          bench::report("hwm_kb", statusKb("VmHWM"));
          std::_Exit(0);
        }
        // Settle, then count for 5 s; the one timer that ends the count is left out.
        QTimer::singleShot(1000, [] {
          auto *dispatcher = QAbstractEventDispatcher::instance();
          QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { ++idle.wakeUps; });
          QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { ++idle.blocks; });
          qApp->installEventFilter(new TimerCounter(idle));
          QTimer::singleShot(5000, [] {
            bench::report("hwm_kb", statusKb("VmHWM"));
            // The timer that ends the count woke the loop once and delivered one event.
            bench::report("wakeups", idle.wakeUps - 1);
            bench::report("blocks", idle.blocks - 1);
            int timers = 0;
            for (const auto &[receiver, n] : idle.timers)
              timers += n;
            bench::report("timer_events", timers - 1);
            for (const auto &[receiver, n] : idle.timers)
              std::printf("timer %s %d\n", qPrintable(receiver), n);
            std::fflush(stdout);
            std::_Exit(0);
          });
        });
      });
    });
  };
  return app::startUp(argc, argv, options);
}

// The minimal window: a bare frameless window of the gift window's size, then one of the draw
// window's size, each timed to the end of its first paint.
int minimalChild(int argc, char **argv) {
  QApplication application(argc, argv);
  QWidget small(nullptr, Qt::FramelessWindowHint);
  small.resize(50, 50);
  QWidget large(nullptr, Qt::FramelessWindowHint);
  large.resize(1024, 768);
  long long opened = 0;
  FirstPaint first(&small, [&] {
    bench::report("shown", bench::steadyNs());
    opened = bench::steadyNs();
    new FirstPaint(&large, [&] {
      bench::report("draw", bench::steadyNs() - opened);
      bench::report("hwm_kb", statusKb("VmHWM"));
      std::_Exit(0);
    });
    large.show();
  });
  small.show();
  return application.exec();
}

// Milliseconds from starting the child to its gift window (or the small window) shown, and
// from "打开程序" (or showing the large window) to that window's first complete paint.
double startupMs(const bench::ChildRun &run) { return double(run.at("shown") - run.startedNs) / 1e6; }
double drawMs(const bench::ChildRun &run) { return double(run.at("draw")) / 1e6; }

} // namespace

int main(int argc, char **argv) {
  if (argc >= 4 && std::string(argv[1]) == "--child") {
    const std::string mode = argv[2];
    const std::string runDirectory = argv[3];
    int childArgc = 1;
    if (mode == "minimal")
      return minimalChild(childArgc, argv);
    return programChild(childArgc, argv, mode, runDirectory);
  }

  bench::runOnAnXServer(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  QCoreApplication application(argc, argv);
  QTemporaryDir runDirectory;
  const auto child = [&](const char *mode) {
    return QStringList{QStringLiteral("--child"), QString::fromLatin1(mode), runDirectory.path()};
  };
  constexpr int kTimeoutMs = 60000;

  std::vector<double> programStartup, programDraw, minimalStartup, minimalDraw, startupRatios;
  long long programHwm = 0, minimalHwm = 0;
  // One warm-up of each, so the first figures do not carry the disk cache filling.
  bench::runChild(child("program"), kTimeoutMs);
  bench::runChild(child("minimal"), kTimeoutMs);
  const auto onePair = [&](const bench::ChildRun &program, const bench::ChildRun &minimal) {
    for (const bench::ChildRun *run : {&program, &minimal})
      if (!run->has("shown") || !run->has("draw") || !run->has("hwm_kb"))
        return false;
    programStartup.push_back(startupMs(program));
    minimalStartup.push_back(startupMs(minimal));
    startupRatios.push_back(programStartup.back() / minimalStartup.back());
    programDraw.push_back(drawMs(program));
    minimalDraw.push_back(drawMs(minimal));
    programHwm = std::max(programHwm, program.at("hwm_kb"));
    minimalHwm = std::max(minimalHwm, minimal.at("hwm_kb"));
    return true;
  };
  const bool complete = bench::alternate(child("program"), child("minimal"), runs, kTimeoutMs, onePair);
  if (!complete) {
    std::fprintf(stderr, "a child did not report; is there a display?\n");
    return 1;
  }

  std::printf("runs: %d of each child, program and minimal alternately, medians\n", runs);
  std::printf("start-up to the gift window shown: %.1f ms; minimal window: %.1f ms\n", bench::median(programStartup),
              bench::median(minimalStartup));
  std::printf("start-up program/minimal: median of the pairs' ratios %.2f (goal <= 1.30; from %.2f to %.2f)\n",
              bench::median(startupRatios), *std::min_element(startupRatios.begin(), startupRatios.end()),
              *std::max_element(startupRatios.begin(), startupRatios.end()));
  std::printf("draw window to its first complete paint: %.1f ms (goal <= 30); minimal 1024x768 window: %.1f ms\n",
              bench::median(programDraw), bench::median(minimalDraw));
  std::printf("peak RSS with the draw window open: %.1f MB (goal <= 60); minimal windows: %.1f MB\n",
              double(programHwm) / 1024, double(minimalHwm) / 1024);

  const bench::ChildRun idle = bench::runChild(child("idle"), kTimeoutMs);
  const auto value = [&](const char *key) { return idle.has(key) ? idle.at(key) : -1; };
  std::printf("idle 5 s with the draw window open and not rolling: %lld event loop wake-ups (%lld times about to "
              "block), %lld timer events (the bench's own end timer left out), peak RSS %.1f MB\n",
              value("wakeups"), value("blocks"), value("timer_events"), double(value("hwm_kb")) / 1024);
  QStringList timers;
  for (const QString &line : idle.lines)
    if (line.startsWith(QStringLiteral("timer ")))
      timers << line.mid(6).replace(QLatin1Char(' '), QStringLiteral(": "));
  std::printf("timer events by receiver, the end timer included: %s\n", qPrintable(timers.join(", ")));
  return 0;
}
