// The program as a whole process: where its windows land, how the program ends and what it
// leaves behind, and the fatal error.
#include "draw/winner_list.h"
#include "support/scenarios.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

class ShellTest : public QObject {
  Q_OBJECT

private:
  static void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

private slots:
  // On screens of several sizes: the gift box 100 px left of the right edge and 50 px down,
  // the stage centred with the halves cut toward zero, frameless, so its outer edge is where it
  // is placed. On a screen smaller than the stage every window is zoomed to fit it, the stage
  // whole on the screen. Start-up leaves the person count and the number the next tick shows at 0.
  void windowsLandWhereTheScreenSizePutsThem_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("stage");
    QTest::newRow("800x600") << "800x600"
                             << "700,50 39x39"
                             << "0,0 800x600";
    QTest::newRow("1024x768") << "1024x768"
                              << "924,50 50x50"
                              << "0,0 1024x768";
    QTest::newRow("1280x720") << "1280x720"
                              << "1180,50 47x47"
                              << "160,0 960x720";
    QTest::newRow("1280x1024") << "1280x1024"
                               << "1180,50 50x50"
                               << "128,128 1024x768";
    QTest::newRow("1920x1080") << "1920x1080"
                               << "1820,50 50x50"
                               << "448,156 1024x768";
  }
  void windowsLandWhereTheScreenSizePutsThem() {
    QFETCH(QString, screen);
    QFETCH(QString, gift);
    QFETCH(QString, stage);
    QTemporaryDir dir;
    const support::HarnessResult r = support::runHarness("windowPlacement", dir.path(), screen);
    QVERIFY2(!r.crashed, qPrintable(r.errors));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.facts, (QStringList{"gift " + gift, "person-count 0 pending 0", "draw " + stage, "draw frame " + stage,
                                   "exit-clean-up"}));
  }

  // The ways out from the gift box: each ends the program normally, through the clean-up,
  // and only "关闭程序" takes the winner list with it.
  void waysOutFromTheGiftBox_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<bool>("listKept");
    QTest::newRow("Esc on the gift box alone ends the program")
        << "escOnGiftAlone" << QStringList{"exit-clean-up"} << true;
    QTest::newRow("Esc on the gift box leaves the program running while the draw window is open")
        << "escOnGiftWithDrawOpen" << QStringList{"gift-loaded 0 draw-loaded 1 open 1", "exit-clean-up"} << true;
    // The chosen item acts only after the handler that showed the menu has returned; then the
    // draw window goes before the gift window.
    QTest::newRow("关闭程序 destroys the draw window, then the gift window")
        << "closeProgramFromMenu"
        << QStringList{"menu-closed draw-loaded 1", "destroyed drawWindow", "destroyed giftWindow", "exit-clean-up"}
        << false;
  }
  void waysOutFromTheGiftBox() {
    QFETCH(QString, scenario);
    QFETCH(QStringList, facts);
    QFETCH(bool, listKept);
    QTemporaryDir dir;
    const QString list = QString::fromStdString(draw::winnerListPath(dir.path().toStdString()));
    const QByteArray names("\xD5\xC5\xC8\xFD"); // 张三 in GBK
    writeFile(list, names);
    const support::HarnessResult r = support::runHarness(scenario, dir.path());
    QVERIFY2(!r.crashed, qPrintable(r.errors));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.facts, facts);
    QCOMPARE(QFile::exists(list), listKept);
    if (listKept)
      QCOMPARE(readFile(list), names);
  }

  void fatalErrorShowsItsBoxAndExitsWithMinusOneWithoutTheCleanUp_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    QTest::newRow("destroying a window that is not loaded")
        << "fatalOnDestroyingUnloadedWindow" << QString::fromUtf8("指定窗口或窗口组件不存在或尚未载入");
    QTest::newRow("start window cannot be made") << "startWindowFails" << QString::fromUtf8("载入启动窗口失败");
    QTest::newRow("memory exhausted") << "memoryExhausted"
                                      << QString::fromUtf8("分配 4611686018427387904 字节内存失败!");
    QTest::newRow("memory exhausted by small requests")
        << "memoryExhaustedBySmallRequests" << QString::fromUtf8("分配 1000 字节内存失败!");
  }
  void fatalErrorShowsItsBoxAndExitsWithMinusOneWithoutTheCleanUp() {
    QFETCH(QString, scenario);
    QFETCH(QString, message);
#ifdef __SANITIZE_ADDRESS__
    if (scenario == "memoryExhaustedBySmallRequests")
      QSKIP("AddressSanitizer reserves terabytes of address space, so no address-space limit can be set under it");
#endif
    if (scenario == "memoryExhaustedBySmallRequests" && QSysInfo::productType() == QLatin1String("windows"))
      QSKIP("the address-space limit this scenario sets is a POSIX resource limit");
    QTemporaryDir dir;
    const support::HarnessResult r = support::runHarness(scenario, dir.path());
    QVERIFY2(!r.crashed, qPrintable(r.errors));
    QCOMPARE(r.exitCode & 0xFF, 255); // -1: 255 as POSIX reports it, -1 itself on Windows
    const QString box = QString::fromUtf8("message-box: 错误 | 运行时出错!\\r\\n\\r\\n错误信息：") + message + "\\r\\n";
    QCOMPARE(r.facts, QStringList{box});
  }
};

QTEST_GUILESS_MAIN(ShellTest)
#include "test_shell.moc"
