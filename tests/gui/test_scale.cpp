// The windows on scaled screens. The program's scale is the desktop's, lowered only as far as
// the 1024x768 stage needs to fit the screen, never below 1: the stage lies whole on a laptop's
// 1920x1080 screen at 150%, and the pictures come from the twice-as-large ones above scale 1.
#include "support/scenarios.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class ScaleTest : public QObject {
  Q_OBJECT

  // Runs the scenario on the data row's screen and expects the row's facts, in order.
  static void expectFacts(const QString &scenario) {
    QFETCH(QString, screen);
    QFETCH(QStringList, facts);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=" VOSTREL_SCREEN_DIR "/") + screen + QStringLiteral(".json"));
    QTemporaryDir runDirectory;
    const support::HarnessResult result = support::runHarnessIn(env, scenario, runDirectory.path());
    QVERIFY2(!result.crashed, qPrintable(result.errors));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.facts, facts);
  }

private slots:
  // Pixel for pixel at the whole-number scales.
  void picturesComeAtTheScreenScale_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("scale 1") << "screen_1920x1080"
                             << QStringList{"ratio 1", "gift from gift.jpg", "stage from stage.jpg", "exit-clean-up"};
    QTest::newRow("scale 2") << "screen_3840x2160_200"
                             << QStringList{"ratio 2", "gift from gift@2x.jpg", "stage from stage@2x.jpg",
                                            "exit-clean-up"};
  }
  void picturesComeAtTheScreenScale() { expectFacts(QStringLiteral("picturesAtTheScreenScale")); }

  // Places in the screen's own pixels. At 150% on 1920x1080 the desktop's scale would make the
  // stage 1536x1152 at (192, -36), its top and bottom off the screen; at 125% on 1366x768 it
  // would hang 96 px over the top.
  void stageFitsTheScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("150% on 1920x1080") << "screen_1920x1080_150" << QStringList{"ratio 1.40625",
                                                                                "stage 240 0 1440 1080",
                                                                                "gift 1779 70 70 70",
                                                                                "stage from stage@2x.jpg",
                                                                                "settings 714 411 491 256",
                                                                                "exit-clean-up"};
    QTest::newRow("125% on 1366x768") << "screen_1366x768_125" << QStringList{"ratio 1",
                                                                              "stage 171 0 1024 768",
                                                                              "gift 1266 50 50 50",
                                                                              "stage from stage.jpg",
                                                                              "settings 508 293 349 182",
                                                                              "exit-clean-up"};
    QTest::newRow("200% on 3840x2160") << "screen_3840x2160_200"
                                       << QStringList{"ratio 2",
                                                      "stage 896 312 2048 1536",
                                                      "gift 3640 100 100 100",
                                                      "stage from stage@2x.jpg",
                                                      "settings 1572 898 698 364",
                                                      "exit-clean-up"};
  }
  void stageFitsTheScreen() { expectFacts(QStringLiteral("windowsOnAScaledScreen")); }
};

QTEST_GUILESS_MAIN(ScaleTest)
#include "test_scale.moc"
