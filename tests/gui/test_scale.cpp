// The windows on scaled screens. The program's scale is the desktop's, lowered only as far as
// the 1024x768 stage needs to fit the screen: the stage lies whole on a laptop's 1920x1080
// screen at 150%, and on a projector of 800x600, and the pictures come from the twice-as-large
// ones above scale 1. The stage opens on the gift box's screen and fills it on F11.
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

  // Below scale 1 every window is zoomed alike: on 800x600 the stage is the screen, with its
  // buttons and close mark inside it (at scale 1 it would hang 112 px off the left, 84 px off
  // the top, the close mark off the screen), the gift box and the settings window smaller too.
  void windowsShrinkOnASmallScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("800x600") << "screen_800x600"
                             << QStringList{"ratio 1",      "stage 0 0 800 600", "gift 700 50 39 39",
                                            "stage whole",  "button font 21 px", "settings 263 229 273 142",
                                            "exit-clean-up"};
    QTest::newRow("1280x720") << "screen_1280x720"
                              << QStringList{"ratio 1",      "stage 160 0 960 720", "gift 1180 50 47 47",
                                             "stage whole",  "button font 25 px",   "settings 476 274 327 171",
                                             "exit-clean-up"};
  }
  void windowsShrinkOnASmallScreen() { expectFacts(QStringLiteral("windowsOnASmallScreen")); }

  // A laptop (primary, 1366x768) and a projector (1920x1080) to its right. The gift box dragged
  // onto the projector opens the stage centred there; the settings window stays on the laptop;
  // the stage dragged between them takes each screen's scale whole. At 150% the laptop's scale
  // is lowered to 1 and the projector's to 1.40625.
  void stageOpensOnTheGiftBoxScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("100%") << "screen_two_screens"
                          << QStringList{"stage 1814 156 1024 768",
                                         "stage whole",
                                         "settings 508 293 349 182",
                                         "stage on the laptop 0 0 1024 768",
                                         "stage whole",
                                         "stage on the projector 1366 0 1024 768",
                                         "stage whole",
                                         "exit-clean-up"};
    QTest::newRow("150%") << "screen_two_screens_150"
                          << QStringList{"stage 1606 0 1440 1080",
                                         "stage whole",
                                         "settings 508 293 349 182",
                                         "stage on the laptop 0 0 1024 768",
                                         "stage whole",
                                         "stage on the projector 1366 0 1440 1080",
                                         "stage whole",
                                         "exit-clean-up"};
  }
  void stageOpensOnTheGiftBoxScreen() { expectFacts(QStringLiteral("stageFollowsTheGiftBox")); }

  // F11 fills the screen, keeping the stage's shape, black beside it; F11 again gives it back
  // where it was; Esc still closes it.
  void stageFillsTheScreenOnF11_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("facts");
    const auto facts = [](const char *filled, const char *zoom, const char *font, const char *back) {
      return QStringList{
          filled, zoom,          "stage whole",  font,           "beside the stage black", "stage from stage@2x.jpg",
          back,   "stage whole", "stage closed", "exit-clean-up"};
    };
    QTest::newRow("1920x1080") << "screen_1920x1080"
                               << facts("filled 0 0 1920 1080", "zoom 1.40625", "button font 38 px",
                                        "back 448 156 1024 768");
    QTest::newRow("1920x1080 at 150%") << "screen_1920x1080_150"
                                       << facts("filled 0 0 1920 1080", "zoom 1", "button font 27 px",
                                                "back 240 0 1440 1080");
    QTest::newRow("3840x2160 at 200%") << "screen_3840x2160_200"
                                       << facts("filled 0 0 3840 2160", "zoom 1.40625", "button font 38 px",
                                                "back 896 312 2048 1536");
  }
  void stageFillsTheScreenOnF11() { expectFacts(QStringLiteral("stageFillsTheScreen")); }
};

QTEST_GUILESS_MAIN(ScaleTest)
#include "test_scale.moc"
