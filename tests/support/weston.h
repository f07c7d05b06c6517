#pragma once
// A Wayland compositor for tests: Debian's weston on its headless backend, with a runtime
// folder of its own (where its socket lives), gone with the object.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace support {

class HeadlessWeston {
public:
  HeadlessWeston();
  ~HeadlessWeston();
  // Starts weston and waits for its socket; false (with the reason in error()) when it cannot.
  bool start();
  QString error() const { return m_error; }
  // The test's environment without any display or window-system choice, with this runtime
  // folder; withWayland() adds this compositor's display.
  QProcessEnvironment withoutDisplay() const;
  QProcessEnvironment withWayland() const;

private:
  QTemporaryDir m_runtime; // XDG_RUNTIME_DIR: private to the user, as Wayland and Qt want it
  bool m_runtimePrivate = false;
  QProcess m_weston;
  QString m_error;
};

} // namespace support
