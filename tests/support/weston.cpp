/*
 * Runs weston on its headless backend with a temporary runtime folder of its own, and builds
 * environments that point child processes at it. The constructor makes the folder owner-only.
 * start launches weston in that folder and waits for its socket file to appear, and the destructor
 * stops weston. Both environment helpers strip any inherited display, so a child can reach only
 * this compositor.
 */
#include "support/weston.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace support {

namespace {
const QString kSocket = QStringLiteral("vostrel-test");
}

// m_runtime is declared before m_runtimePrivate, so the folder already exists when its permissions
// are set; a failed creation or chmod leaves the flag false, and start then refuses.
HeadlessWeston::HeadlessWeston()
    : m_runtimePrivate(m_runtime.isValid() &&
                       QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner)) {}

HeadlessWeston::~HeadlessWeston() {
  // A polite terminate first, then kill if weston is still running after 5 s.
  if (m_weston.state() != QProcess::NotRunning) {
    m_weston.terminate();
    if (!m_weston.waitForFinished(5000)) {
      m_weston.kill();
      m_weston.waitForFinished();
    }
  }
}

QProcessEnvironment HeadlessWeston::withoutDisplay() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without these removals, a child could choose the test's own X or Wayland display or QPA
  // platform instead of this compositor.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
  return env;
}

QProcessEnvironment HeadlessWeston::withWayland() const {
  QProcessEnvironment env = withoutDisplay();
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
  return env;
}

bool HeadlessWeston::start() {
  if (!m_runtimePrivate) {
    m_error = QStringLiteral("no private runtime folder");
    return false;
  }
  m_weston.setProcessEnvironment(withoutDisplay());
  m_weston.setProcessChannelMode(QProcess::MergedChannels);
  m_weston.start(QStringLiteral("weston"), {"--backend=headless-backend.so", "--socket=" + kSocket, "--idle-time=0",
                                            "--width=1920", "--height=1080"});
  if (!m_weston.waitForStarted()) {
    m_error = QStringLiteral("weston (Debian package weston) is not installed");
    return false;
  }
  const QString socket = QDir(m_runtime.path()).filePath(kSocket);
  QDeadlineTimer deadline(10000);
  // Checks every 20 ms for up to 10 s, and stops early if weston exits.
  while (!QFile::exists(socket) && m_weston.state() == QProcess::Running && !deadline.hasExpired())
    QThread::msleep(20);
  if (m_weston.state() != QProcess::Running || !QFile::exists(socket)) {
    // The short wait gives a dying weston time to finish writing, so its merged output can explain
    // the failure.
    m_weston.waitForFinished(1000);
    m_error = QStringLiteral("weston made no socket: ") + QString::fromLocal8Bit(m_weston.readAll());
    return false;
  }
  return true;
}

} // namespace support
