// The windows on an X11 desktop scaled through Xft.dpi, each row on an X server of its own
// size: the stage lies whole on the screen at the program's scale, in the server's own pixels.
#include "support/scenarios.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

class ScaledDesktopTest : public QObject {
  Q_OBJECT

  // Runs the scenario on the X server `launcher` starts, under xcb, with `settings` in the
  // environment, and expects `facts` in order.
  static void expectFacts(const char *scenario, const QStringList &launcher,
                          const QList<std::pair<QString, QString>> &settings, const QStringList &facts) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const auto &[name, value] : settings)
      env.insert(name, value);
    env.remove(QStringLiteral("DISPLAY"));
    QTemporaryDir runDirectory;
    const support::HarnessResult result = support::runHarnessIn(env, scenario, runDirectory.path(), 60000, launcher);
    QVERIFY2(!result.crashed, qPrintable(result.errors));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.facts, facts);
  }

private slots:
  void stageFitsTheScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("150% on 1920x1080") << "1920x1080" << 144 << QStringList{"ratio 1.40625",
                                                                            "stage 240 0 1440 1080",
                                                                            "gift 1779 70 70 70",
                                                                            "stage from stage@2x.jpg",
                                                                            "settings 714 412 491 256",
                                                                            "exit-clean-up"};
    QTest::newRow("125% on 1366x768") << "1366x768" << 120 << QStringList{"ratio 1",
                                                                          "stage 171 0 1024 768",
                                                                          "gift 1266 50 50 50",
                                                                          "stage from stage.jpg",
                                                                          "settings 508 293 349 182",
                                                                          "exit-clean-up"};
  }
  // A laptop and a projector on one X server, split by RandR monitors, under openbox: the gift
  // box dragged onto the projector opens the stage there, and the stage dragged between the
  // screens takes each one's scale whole. Openbox holds a window to the size limits it was
  // given in device pixels, so a stage that kept its old limits would stay cut off or small.
  void stageFollowsTheGiftBoxAcrossScreens_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("100%") << 96
                          << QStringList{"stage 1814 156 1024 768",
                                         "stage whole",
                                         "settings 508 293 349 182",
                                         "stage on the laptop 0 0 1024 768",
                                         "stage whole",
                                         "stage on the projector 1366 0 1024 768",
                                         "stage whole",
                                         "exit-clean-up"};
    QTest::newRow("150%") << 144
                          << QStringList{"stage 1606 0 1440 1080",
                                         "stage whole",
                                         "settings 508 293 349 182",
                                         "stage on the laptop 0 0 1024 768",
                                         "stage whole",
                                         "stage on the projector 1366 0 1440 1080",
                                         "stage whole",
                                         "exit-clean-up"};
  }
  void stageFollowsTheGiftBoxAcrossScreens() {
    QFETCH(int, dpi);
    QFETCH(QStringList, facts);
    const QStringList launcher{QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
                               QStringLiteral("-screen 0 3286x1080x24 -noreset"),
                               QStringLiteral(VOSTREL_SCREEN_DIR "/../x11/two_screens.sh")};
    expectFacts("stageFollowsTheGiftBox", launcher, {{QStringLiteral("VOSTREL_DPI"), QString::number(dpi)}}, facts);
  }

  void stageFitsTheScreen() {
    QFETCH(QString, screen);
    QFETCH(int, dpi);
    QFETCH(QStringList, facts);
    // The desktop's scale is the one its settings daemon publishes in the root window's
    // resources, set before the program connects; the server keeps them only if it does not
    // reset when the setting client leaves.
    const QString resources = QStringLiteral("Xft.dpi:\t%1\n").arg(dpi);
    const QStringList launcher{
        QStringLiteral("xvfb-run"),
        QStringLiteral("-a"),
        QStringLiteral("-s"),
        QStringLiteral("-screen 0 %1x24 -noreset").arg(screen),
        QStringLiteral("sh"),
        QStringLiteral("-c"),
        QStringLiteral(
            "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$VOSTREL_RESOURCES\" && exec \"$@\""),
        QStringLiteral("sh")};
    expectFacts("windowsOnAScaledScreen", launcher, {{QStringLiteral("VOSTREL_RESOURCES"), resources}}, facts);
  }
};

QTEST_GUILESS_MAIN(ScaledDesktopTest)
#include "test_scaled_desktop.moc"
