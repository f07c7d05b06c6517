// The windows on a screen at scale 2: the gift box and the stage are painted from their
// twice-as-large pictures, pixel for pixel, not from the 1x pictures blown up; at scale 1
// nothing changes.
#include "support/scenarios.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class ScaleTest : public QObject {
  Q_OBJECT

private slots:
  void picturesComeAtTheScreenScale_data() {
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QStringList>("facts");
    QTest::newRow("scale 1") << "1"
                             << QStringList{"ratio 1", "gift from gift.jpg", "stage from stage.jpg", "exit-clean-up"};
    QTest::newRow("scale 2") << "2"
                             << QStringList{"ratio 2", "gift from gift@2x.jpg", "stage from stage@2x.jpg",
                                            "exit-clean-up"};
  }
  void picturesComeAtTheScreenScale() {
    QFETCH(QString, scale);
    QFETCH(QStringList, facts);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=" VOSTREL_SCREEN_DIR "/screen_1920x1080.json"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    QTemporaryDir runDirectory;
    const support::HarnessResult result = support::runHarnessIn(env, "picturesAtTheScreenScale", runDirectory.path());
    QVERIFY2(!result.crashed, qPrintable(result.errors));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.facts, facts);
  }
};

QTEST_GUILESS_MAIN(ScaleTest)
#include "test_scale.moc"
