// Start-up and the display: no display at all, or one that does not answer, ends the program
// with one line and exit code 1 (never Qt's abort); a Wayland display without X is used
// natively, here under weston's headless backend.
#include "support/scenarios.h"
#include "support/weston.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class DisplayTest : public QObject {
  Q_OBJECT
  support::HeadlessWeston m_weston; // started by the one test that needs it; its runtime folder for all

  QProcessEnvironment withoutDisplay() const { return m_weston.withoutDisplay(); }

private slots:
  void startWithoutAUsableDisplayEndsWithOneLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("line");
    const QString none = QStringLiteral("no display to show its windows on");
    const QString failed = QStringLiteral("cannot open the display");
    QTest::newRow("no display at all") << QString() << QString() << none;
    QTest::newRow("X display that does not answer") << ":9731" << QString() << failed;
    QTest::newRow("Wayland display that does not answer") << QString() << "vostrel-no-compositor" << failed;
    QTest::newRow("neither answers") << ":9731"
                                     << "vostrel-no-compositor" << failed;
  }
  void startWithoutAUsableDisplayEndsWithOneLine() {
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, line);
    QProcessEnvironment env = withoutDisplay();
    if (!display.isEmpty())
      env.insert(QStringLiteral("DISPLAY"), display);
    if (!waylandDisplay.isEmpty())
      env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VOSTREL_EXECUTABLE), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QStringList errors =
        QString::fromUtf8(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("vostrel: ") + line), qPrintable(errors.first()));
    QVERIFY(errors.first().contains(QStringLiteral("(DISPLAY)")));
    QVERIFY(errors.first().contains(QStringLiteral("(WAYLAND_DISPLAY")));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
  }

  // With a Wayland display and no X server the program runs on Wayland itself: both windows
  // reach the compositor's screen without loading a GPU driver, and the program ends normally.
  void startsOnWaylandWithoutX() {
    QVERIFY2(m_weston.start(), qPrintable(m_weston.error()));
    QTemporaryDir runDirectory;
    const support::HarnessResult result =
        support::runHarnessIn(m_weston.withWayland(), "windowsReachTheDisplay", runDirectory.path(), 30000);
    QVERIFY2(!result.crashed, qPrintable(result.facts.join(" | ") + " | " + result.errors));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.facts,
             QStringList({"platform wayland", "gift shown", "draw shown", "GPU drivers none", "exit-clean-up"}));
  }
};

QTEST_GUILESS_MAIN(DisplayTest)
#include "test_display.moc"
