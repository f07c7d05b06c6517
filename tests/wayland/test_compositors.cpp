// The settings window on Wayland compositors: a click on the stage it disables brings it back
// on top with the keyboard focus, and the host goes on typing into it. Each compositor runs
// headless, on a seat without input devices: a virtual pointer and keyboard stand in for the
// host's (vostrel_wayland_input). sway refuses to run as root, so under root the compositor,
// the program and the input all run as a made-up ordinary user, with a runtime folder and a
// run folder of its own.
#include "support/scenarios.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <grp.h>
#include <unistd.h>

namespace {

// A local user with no other business on this machine, who plays the host under root.
constexpr uid_t kHost = 47103;
constexpr int kWidth = 1920, kHeight = 1080;

// The process runs as the host: under root, a child drops to the made-up user first.
void runAsHost(QProcess &process) {
  if (::geteuid() != 0)
    return;
  process.setChildProcessModifier([] {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kHost, kHost, kHost) != 0 || ::setresuid(kHost, kHost, kHost) != 0)
      ::_exit(126);
  });
}

// A folder of the host's own, private to it.
bool ownFolder(const QString &path) {
  if (::geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), kHost, kHost) != 0)
    return false;
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Waits for `done`, spinning the event loop, until the deadline; whether it came.
bool waitFor(const std::function<bool()> &done, int ms) { return QTest::qWaitFor(done, ms); }

// A child process of the host's whose output is kept, line by line.
class Child {
public:
  Child() {
    runAsHost(m_process);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
  }
  ~Child() { stop(); }
  void start(const QProcessEnvironment &env, const QString &program, const QStringList &arguments) {
    m_process.setProcessEnvironment(env);
    m_process.start(program, arguments);
  }
  void stop() {
    if (m_process.state() == QProcess::NotRunning)
      return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
      m_process.kill();
      m_process.waitForFinished();
    }
  }
  QProcess &process() { return m_process; }
  // Everything it said so far.
  QStringList lines() {
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  bool said(const QString &line) { return lines().contains(line); }

private:
  QProcess m_process;
  QString m_output;
};

} // namespace

class CompositorsTest : public QObject {
  Q_OBJECT
  QTemporaryDir m_home; // the host's runtime folder and home, and the run folder below it
  QString m_runtime, m_runDirectory;
  // New for every test: what they said is that test's alone.
  std::unique_ptr<Child> m_compositor, m_input, m_program;
  QString m_display; // XWayland's, when the compositor has one
  QString m_waylandDisplay;
  QString m_swaySocket;

  QProcessEnvironment hostEnvironment() const {
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    for (const char *name : {"LANG", "LC_ALL", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (qEnvironmentVariableIsSet(name))
        env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    return env;
  }
  // The compositor's clients see what its session gives them: its Wayland display, and its
  // X display and sway's socket where there are.
  QProcessEnvironment clientEnvironment() const {
    QProcessEnvironment env = hostEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    if (!m_display.isEmpty())
      env.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_swaySocket.isEmpty())
      env.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    return env;
  }

  // The first Wayland socket the compositor made in the runtime folder.
  QString waylandSocket() const {
    const QStringList sockets = QDir(m_runtime).entryList({QStringLiteral("wayland-*"), QStringLiteral("kwin-test")},
                                                          QDir::System | QDir::Files);
    for (const QString &s : sockets)
      if (!s.endsWith(QLatin1String(".lock")))
        return s;
    return QString();
  }

  bool startSway(bool xwayland) {
    const QString config = QDir(m_home.path()).filePath(QStringLiteral("sway.config"));
    const QString displayFile = QDir(m_runtime).filePath(QStringLiteral("display"));
    QFile::remove(displayFile);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    file.write(QStringLiteral("output HEADLESS-1 resolution %1x%2\n").arg(kWidth).arg(kHeight).toUtf8());
    // "force" starts XWayland at once; its display is the first free one, which sway puts in
    // the environment of what it runs.
    file.write(xwayland ? "xwayland force\n" : "xwayland disable\n");
    if (xwayland)
      file.write(QStringLiteral("exec printenv DISPLAY > %1\n").arg(displayFile).toUtf8());
    file.close();
    m_swaySocket = QDir(m_runtime).filePath(QStringLiteral("sway-ipc.sock"));
    QProcessEnvironment env = hostEnvironment();
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    env.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    if (xwayland) {
      // XWayland as sway starts it, on sockets handed to it, lets no local client in on this
      // machine (an Xvfb started alone does): it is started here with access control off.
      const QString wrapper = QDir(m_home.path()).filePath(QStringLiteral("xwayland"));
      QFile script(wrapper);
      if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\nexec Xwayland \"$@\" -ac\n") < 0)
        return false;
      script.close();
      script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                            QFileDevice::ExeOther);
      env.insert(QStringLiteral("WLR_XWAYLAND"), wrapper);
    }
    m_compositor->start(env, QStringLiteral("sway"), {QStringLiteral("-c"), config});
    if (!waitFor([&] { return QFile::exists(m_swaySocket) && !waylandSocket().isEmpty(); }, 20000))
      return false;
    m_waylandDisplay = waylandSocket();
    if (!xwayland)
      return true;
    if (!waitFor([&] { return QFile(displayFile).size() > 0; }, 20000))
      return false;
    QFile display(displayFile);
    if (!display.open(QIODevice::ReadOnly))
      return false;
    m_display = QString::fromUtf8(display.readAll()).trimmed();
    const QString xSocket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
    return waitFor([&] { return QFile::exists(xSocket); }, 20000);
  }

  // KWin with a virtual output. Its program file carries a capability this machine cannot grant
  // (the kernel refuses to start it for an ordinary user): a copy without it runs. Fake input is
  // for trusted programs only; KWin's own switch lets the test's input client in.
  bool startKWin() {
    const QString copy = QDir(m_home.path()).filePath(QStringLiteral("kwin_wayland"));
    QFile::remove(copy);
    if (!QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), copy))
      return false;
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    QProcessEnvironment env = hostEnvironment();
    env.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    m_compositor->start(env, copy,
                        {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                         QStringLiteral("--no-global-shortcuts"), QStringLiteral("--socket"),
                         QStringLiteral("kwin-test"), QStringLiteral("--width"), QString::number(kWidth),
                         QStringLiteral("--height"), QString::number(kHeight)});
    if (!waitFor([&] { return !waylandSocket().isEmpty(); }, 30000))
      return false;
    m_waylandDisplay = waylandSocket();
    return true;
  }

  // The compositor's tree, as sway tells it; empty when sway does not answer.
  QJsonObject swayTree() {
    QProcess swaymsg;
    runAsHost(swaymsg);
    swaymsg.setProcessEnvironment(clientEnvironment());
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(10000))
      return {};
    return QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
  }

  // The floating windows of the workspace that holds the settings window, bottom to top, and
  // the settings window among them, by its title.
  static void floatingWindows(const QJsonObject &node, QJsonArray &found) {
    for (const QJsonValue &child : node.value(QStringLiteral("nodes")).toArray())
      floatingWindows(child.toObject(), found);
    if (node.value(QStringLiteral("type")).toString() == QLatin1String("workspace"))
      for (const QJsonValue &f : node.value(QStringLiteral("floating_nodes")).toArray())
        found.append(f);
  }

  // "settings on top with focus", or what sway shows instead.
  QString swayStacking() {
    QJsonArray floating;
    floatingWindows(swayTree(), floating);
    QStringList seen;
    for (const QJsonValue &v : floating) {
      const QJsonObject o = v.toObject();
      seen << QStringLiteral("%1 %2x%3%4")
                  .arg(o.value(QStringLiteral("name")).toString())
                  .arg(o.value(QStringLiteral("window_rect")).toObject().value(QStringLiteral("width")).toInt())
                  .arg(o.value(QStringLiteral("window_rect")).toObject().value(QStringLiteral("height")).toInt())
                  .arg(o.value(QStringLiteral("focused")).toBool() ? QStringLiteral(" (focused)") : QString());
    }
    const QJsonObject top = floating.isEmpty() ? QJsonObject() : floating.last().toObject();
    if (top.value(QStringLiteral("name")).toString().startsWith(QLatin1String("Vostrel")) &&
        top.value(QStringLiteral("focused")).toBool())
      return QStringLiteral("settings on top with focus");
    return QStringLiteral("bottom to top: ") + seen.join(QStringLiteral(", "));
  }

  // Where sway shows the stage (the one window of its size), in the output's pixels.
  QRect swayStage() {
    QJsonArray floating;
    floatingWindows(swayTree(), floating);
    for (const QJsonValue &v : floating) {
      const QJsonObject rect = v.toObject().value(QStringLiteral("rect")).toObject();
      const QJsonObject window = v.toObject().value(QStringLiteral("window_rect")).toObject();
      if (window.value(QStringLiteral("width")).toInt() == 1024 &&
          window.value(QStringLiteral("height")).toInt() == 768)
        return QRect(rect.value(QStringLiteral("x")).toInt() + window.value(QStringLiteral("x")).toInt(),
                     rect.value(QStringLiteral("y")).toInt() + window.value(QStringLiteral("y")).toInt(), 1024, 768);
    }
    return QRect();
  }

  bool startInput() {
    m_input->start(clientEnvironment(), QStringLiteral(VOSTREL_WAYLAND_INPUT),
                   {QString::number(kWidth), QString::number(kHeight)});
    return waitFor(
               [&] { return m_input->said(QStringLiteral("ready")) || !m_input->lines().filter("error").isEmpty(); },
               10000) &&
           m_input->said(QStringLiteral("ready"));
  }
  // One command to the virtual devices, answered once the compositor has it.
  bool input(const QString &command) {
    const qsizetype before = m_input->lines().count(QStringLiteral("ok"));
    m_input->process().write((command + QLatin1Char('\n')).toUtf8());
    return waitFor([&] { return m_input->lines().count(QStringLiteral("ok")) > before; }, 10000);
  }

  bool programSaid(const QString &fact) { return m_program->said(fact); }
  QStringList focusFacts() { return m_program->lines().filter(QRegularExpression(QStringLiteral("^focus "))); }
  QString lastFocus() {
    const QStringList f = focusFacts();
    return f.isEmpty() ? QString() : f.last();
  }
  QString programFacts() { return m_program->lines().join(QStringLiteral(" | ")); }

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    m_runtime = QDir(m_home.path()).filePath(QStringLiteral("runtime"));
    m_runDirectory = QDir(m_home.path()).filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(m_runtime) && QDir().mkpath(m_runDirectory));
    QVERIFY(ownFolder(m_home.path()) && ownFolder(m_runtime) && ownFolder(m_runDirectory));
  }
  void init() {
    // No socket or display of an earlier compositor is left for this one's clients to find.
    QDir runtime(m_runtime);
    for (const QString &name : runtime.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
      runtime.remove(name);
    m_compositor = std::make_unique<Child>();
    m_input = std::make_unique<Child>();
    m_program = std::make_unique<Child>();
  }
  void cleanup() {
    if (QTest::currentTestFailed()) {
      qInfo().noquote() << "the program reported:" << programFacts();
      qInfo().noquote() << "the compositor said, last lines:" << m_compositor->lines().mid(-40).join('\n');
    }
    m_program.reset();
    m_input.reset();
    m_compositor.reset();
    m_display.clear();
    m_waylandDisplay.clear();
    m_swaySocket.clear();
  }

  // A click on the stage, away from the settings window, reaches the stage (the compositor makes
  // it active, or the program sees its focus go); then the settings window is on top with the
  // focus, the digits typed after it reach the count, and "确定", reached by Tab and Space,
  // stores it. Where the compositor tells its stacking (sway), the settings window is its top
  // window; KWin's stacking is not read, and a click on its stage goes to a place both of its
  // placements (centred, or from the top left) give the stage.
  void clickOnStageLeavesSettingsOnTopWithFocus_data() {
    QTest::addColumn<QString>("compositor");
    QTest::newRow("sway") << "sway";
    QTest::newRow("sway with XWayland") << "sway-xwayland";
    QTest::newRow("KWin") << "kwin";
  }
  void clickOnStageLeavesSettingsOnTopWithFocus() {
    QFETCH(QString, compositor);
    const bool sway = compositor.startsWith(QLatin1String("sway"));
    QVERIFY2(sway ? startSway(compositor.endsWith(QLatin1String("xwayland"))) : startKWin(),
             qPrintable(m_compositor->lines().join('\n')));
    QVERIFY2(startInput(), qPrintable(m_input->lines().join('\n')));

    m_program->start(clientEnvironment(), QStringLiteral(VOSTREL_HARNESS), {"settingsOverTheStage", m_runDirectory});
    QVERIFY2(waitFor([&] { return programSaid("settings shown"); }, 30000), qPrintable(programFacts()));
    QTRY_COMPARE_WITH_TIMEOUT(lastFocus(), QStringLiteral("focus settings"), 10000);
    if (sway)
      QTRY_COMPARE_WITH_TIMEOUT(swayStacking(), QStringLiteral("settings on top with focus"), 10000);

    // KWin's stage is not looked up: this point is on it whether KWin centres it or puts it at
    // the top left, and off the settings window either way.
    const QPoint onStage = sway ? swayStage().topLeft() + QPoint(50, 50) : QPoint(498, 206);
    QVERIFY(onStage != QPoint(50, 50));
    const qsizetype focusChanges = focusFacts().size();
    QVERIFY(input(QStringLiteral("move %1 %2").arg(onStage.x()).arg(onStage.y())));
    QVERIFY(input(QStringLiteral("click")));
    QTRY_VERIFY2_WITH_TIMEOUT(focusFacts().size() > focusChanges, "the click moved no focus", 10000);
    QTRY_COMPARE_WITH_TIMEOUT(lastFocus(), QStringLiteral("focus settings"), 10000);
    if (sway)
      QTRY_COMPARE_WITH_TIMEOUT(swayStacking(), QStringLiteral("settings on top with focus"), 10000);

    QVERIFY(input(QStringLiteral("type 37")));
    QTRY_VERIFY2_WITH_TIMEOUT(programSaid("typed 37"), qPrintable(programFacts()), 10000);
    QVERIFY(input(QStringLiteral("key tab")));
    QVERIFY(input(QStringLiteral("key space")));
    QTRY_VERIFY2_WITH_TIMEOUT(programSaid("count 37"), qPrintable(programFacts()), 10000);
    // The program's normal end: the exit clean-up, then the process ends with code 0.
    QTRY_COMPARE_WITH_TIMEOUT(m_program->process().state(), QProcess::NotRunning, 20000);
    QCOMPARE(m_program->process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->process().exitCode(), 0);
    QVERIFY2(programSaid("exit-clean-up"), qPrintable(programFacts()));
  }
};

QTEST_GUILESS_MAIN(CompositorsTest)
#include "test_compositors.moc"
