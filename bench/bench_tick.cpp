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
// It needs a real X server; without a display it runs itself under xvfb-run (1920x1080).
//
//   bench_tick --filled WxH [--dpi DPI] [ROUNDS] [TICKS]
//   bench_tick --screen WxH [--dpi DPI] [ROUNDS] [TICKS]
// run both children on an Xvfb of their own with a screen of W x H and, with --dpi, the
// desktop's Xft.dpi (144: scale 1.5). --filled fills the screen with the stage, as F11 does: the
// program's stage is opened, then filled; the plain program is a frameless window of the
// screen's size with the stage picture scaled once to the screen's height or width (4:3, black
// beyond it) and the number at 96 px times that zoom. QT_SCALE_FACTOR reaches both children.
//
// Measured 2026-12-13, 2 cores, Xvfb, 3 rounds of 1000 ticks, medians:
//   screen, scale                       program CPU/tick  plain CPU/tick  ratio  ticks/s
//   1920x1080 filled, 1 (zoom 1.406)          0.568 ms        1.051 ms    0.55   50.00 / 49.95
//   3840x2160 filled, 1 (zoom 2.813)          1.285 ms        2.176 ms    0.60   49.99 / 50.00
//   3840x2160 filled, Xft.dpi 192 (2, zoom 1.406)
//                                             1.365 ms        2.520 ms    0.52   50.00 / 50.00
//   1920x1080 Xft.dpi 144, not filled         0.543 ms        1.381 ms    0.40   50.00 / 50.00
// At Xft.dpi 144 the program fits its screens to the stage (scale 1.406, window 1440x1080)
// while the plain one is at 1.5 (1536x1152). Before the stage's background and the number's
// glyph images were kept in device pixels, that last case cost 0.826 ms a tick against the
// plain program's 1.401 (0.60): the 2x picture and the glyphs were rescaled on every tick.

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/startup.h"
#include "child_runs.h"
#include "ui/draw_window.h"
#include "ui/jpeg_image.h"
#include "ui/program.h"
#include "ui/window_timer.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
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

// Runs `then` once the window covers its whole screen; a window that does not in time ends the
// child without figures.
class WhenFillingTheScreen : public QObject {
public:
  WhenFillingTheScreen(QWidget *widget, std::function<void()> then)
      : QObject(widget), m_widget(widget), m_then(std::move(then)) {
    widget->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { check(); });
    QTimer::singleShot(kExposeTimeoutMs, this, [] {
      std::fprintf(stderr, "the window did not fill its screen within %d ms\n", kExposeTimeoutMs);
      std::_Exit(2);
    });
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
      QTimer::singleShot(0, this, [this] { check(); }); // after the window's own handling
    return false;
  }

private:
  void check() {
    if (m_done || m_widget->geometry() != m_widget->screen()->geometry())
      return;
    m_done = true;
    m_widget->removeEventFilter(this);
    m_then();
    deleteLater(); // and with it the timeout
  }
  QWidget *m_widget;
  std::function<void()> m_then;
  bool m_done = false;
};

// What the child shows the ticks on: its window in device pixels, the scale and the stage's zoom.
void reportSetUp(const QWidget *window, qreal zoom) {
  const qreal ratio = window->devicePixelRatio();
  bench::report("window_width", qRound(window->width() * ratio));
  bench::report("window_height", qRound(window->height() * ratio));
  bench::report("scale_permille", qRound(ratio * 1000));
  bench::report("zoom_permille", qRound(zoom * 1000));
}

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
// pressed once the window is exposed (and, filled, once it fills its screen), and a close
// request ends the program after the span.
int programChild(char **argv, int ticks, bool filled) {
  QTemporaryDir runDirectory;
  app::StartupOptions options = ui::programOptions();
  options.runDirectory = runDirectory.path().toStdString();
  options.openStartWindow = [](app::Lifecycle &lifecycle) { return lifecycle.open<ui::DrawWindow>(); };
  QPointer<ui::DrawWindow> stage;
  TickSpan span(ticks, [&stage] {
    if (stage)
      stage->close();
  });
  options.beforeLoop = [&span, &stage, filled](app::Lifecycle &lifecycle) {
    ui::DrawWindow *window = stage = lifecycle.window<ui::DrawWindow>();
    window->prizeDraw().setPersonCount(kPersonCount);
    QObject::connect(window->findChild<ui::WindowTimer *>(QStringLiteral("时钟1")), &ui::WindowTimer::elapsed,
                     [&span] { span.onTick(); });
    const auto start = [window] {
      reportSetUp(window, window->zoom());
      window->findChild<QPushButton *>(QStringLiteral("按钮1"))->click();
    };
    if (!filled) {
      new WhenExposed(window, start);
      return;
    }
    new WhenExposed(window, [window, start] {
      window->toggleFilling();
      new WhenFillingTheScreen(window, start);
    });
  };
  int argc = 1;
  return app::startUp(argc, argv, options);
}

// Filled, the stage picture is scaled once, in the window's device pixels, to the screen's
// height or width, the larger picture being the one scaled down.
int plainChild(char **argv, int ticks, bool filled) {
  int argc = 1;
  QApplication application(argc, argv);
  QLabel stage(nullptr, Qt::FramelessWindowHint);
  QRect geometry(0, 0, 1024, 768);
  qreal zoom = 1;
  QPoint offset;
  if (!filled) {
    stage.setPixmap(QPixmap::fromImage(ui::decodeJpegResource(QStringLiteral(":/assets/stage.jpg"))));
    stage.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  } else {
    const QScreen *screen = QGuiApplication::primaryScreen();
    geometry = screen->geometry();
    zoom = std::min(geometry.width() / 1024.0, geometry.height() / 768.0);
    const QSize picture(qRound(1024 * zoom), qRound(768 * zoom));
    offset = QPoint((geometry.width() - picture.width()) / 2, (geometry.height() - picture.height()) / 2);
    const qreal ratio = screen->devicePixelRatio();
    QPixmap scaled = QPixmap::fromImage(
        ui::decodeJpegResource(QStringLiteral(":/assets/stage@2x.jpg"))
            .scaled((QSizeF(picture) * ratio).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    stage.setPixmap(scaled);
    stage.setAlignment(Qt::AlignCenter);
    QPalette palette = stage.palette();
    palette.setColor(QPalette::Window, Qt::black);
    stage.setPalette(palette);
    stage.setAutoFillBackground(true);
  }
  if (filled)
    stage.setGeometry(geometry);
  stage.setFixedSize(geometry.size());
  QLabel number(&stage);
  // where the program's number stands
  number.setGeometry(
      QRect(offset + QPoint(qRound(24 * zoom), qRound(48 * zoom)), QSize(qRound(1024 * zoom), qRound(128 * zoom))));
  number.setAlignment(Qt::AlignCenter);
  QFont font = number.font();
  font.setPixelSize(qRound(96 * zoom));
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
  const auto start = [&] {
    reportSetUp(&stage, zoom);
    timer.start(kPeriodMs);
  };
  if (filled) {
    stage.showFullScreen();
    new WhenExposed(&stage, [&] { new WhenFillingTheScreen(&stage, start); });
  } else {
    stage.show();
    new WhenExposed(&stage, start);
  }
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
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--child") {
    const int ticks = std::atoi(argv[3]);
    const bool filled = argc == 5 && std::string(argv[4]) == "filled";
    return std::string(argv[2]) == "program" ? programChild(argv, ticks, filled) : plainChild(argv, ticks, filled);
  }
  bench::XServer server;
  bool filled = false;
  std::vector<std::string> counts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--filled" || argument == "--screen" || argument == "--dpi") && i + 1 < argc) {
      server.own = true;
      if (argument == "--dpi")
        server.dpi = std::atoi(argv[++i]);
      else
        server.screen = argv[++i];
      filled = filled || argument == "--filled";
    } else {
      counts.push_back(argument);
    }
  }
  bench::runOnAnXServer(argc, argv, server);
  const int rounds = counts.size() > 0 ? std::max(1, std::atoi(counts[0].c_str())) : 5;
  const int ticks = std::max(kLeastTicks, counts.size() > 1 ? std::atoi(counts[1].c_str()) : 0);
  QCoreApplication application(argc, argv);
  const int timeoutMs = 30000 + 3 * (kWarmUpTicks + ticks) * kPeriodMs;
  const QString count = QString::number(ticks);

  std::printf("%d rounds of the program, then the plain Qt program, each %d ticks at %d ms after %d to warm up, "
              "on X display %s\n",
              rounds, ticks, kPeriodMs, kWarmUpTicks, qPrintable(qEnvironmentVariable("DISPLAY")));
  if (server.own)
    std::printf("an Xvfb of its own, screen %s, Xft.dpi %s, QT_SCALE_FACTOR %s; the stage %s\n", server.screen.c_str(),
                server.dpi > 0 ? std::to_string(server.dpi).c_str() : "unset",
                qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qPrintable(qEnvironmentVariable("QT_SCALE_FACTOR"))
                                                             : "unset",
                filled ? "filling the screen" : "as it opens");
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
    if (server.own && ratios.empty())
      for (const auto &[name, run] : {std::pair{"program", &programRun}, std::pair{"plain  ", &plainRun}})
        if (run->has("window_width") && run->has("scale_permille") && run->has("zoom_permille"))
          std::printf("%s  window %lldx%lld device pixels, scale %.3f, stage zoom %.3f\n", name,
                      run->at("window_width"), run->at("window_height"), run->at("scale_permille") / 1000.0,
                      run->at("zoom_permille") / 1000.0);
    ratios.push_back(program.back().cpuMsPerTick / plain.back().cpuMsPerTick);
    std::printf("%5zu  %10.3f ms %8.2f/s  %10.3f ms %8.2f/s  %13.2f\n", ratios.size(), program.back().cpuMsPerTick,
                program.back().ticksPerSecond, plain.back().cpuMsPerTick, plain.back().ticksPerSecond, ratios.back());
    std::fflush(stdout);
    return true;
  };
  QStringList programArguments{QStringLiteral("--child"), QStringLiteral("program"), count};
  QStringList plainArguments{QStringLiteral("--child"), QStringLiteral("plain"), count};
  if (filled) {
    programArguments << QStringLiteral("filled");
    plainArguments << QStringLiteral("filled");
  }
  const bool complete = bench::alternate(programArguments, plainArguments, rounds, timeoutMs, oneRound);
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
