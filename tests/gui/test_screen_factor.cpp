// A screen's scale set through Qt's private per-screen factor, as the program leans on it: the
// factor asked for a screen is at once the one of its geometry and of a window made on it, and
// the other screen keeps its own. Two screens at the desktop's 150%: a laptop of 1366x768 and a
// projector of 1920x1080 to its right. The rows run in order in one process, and the first asks
// for a factor of 1 before any other factor was set: that is where Qt takes per-screen factors
// into use only when switched on by another value first. A new Qt that keeps its factors in
// another way fails here.
#include "platform/window_system.h"
#include "support/gui_test_main.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWindow>

class ScreenFactorTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    for (const QScreen *screen : QGuiApplication::screens())
      QCOMPARE(screen->devicePixelRatio(), 1.5);
  }

  void screenTakesTheFactorAsked_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("laptop to 1, the first factor set") << 0 << qreal(1) << QRect(0, 0, 1366, 768);
    QTest::newRow("projector to 1.40625") << 1 << qreal(1.40625) << QRect(1366, 0, 1365, 768);
  }
  void screenTakesTheFactorAsked() {
    QFETCH(int, index);
    QFETCH(qreal, factor);
    QFETCH(QRect, geometry);
    QScreen *screen = QGuiApplication::screens().at(index);
    const QScreen *other = QGuiApplication::screens().at(1 - index);
    const qreal otherRatio = other->devicePixelRatio();

    platform::setScreenFactor(screen, factor);

    QCOMPARE(screen->devicePixelRatio(), factor);
    QCOMPARE(platform::screenFactor(screen), factor);
    QCOMPARE(screen->geometry(), geometry);
    QWindow window(screen);
    window.setGeometry(QRect(geometry.topLeft() + QPoint(10, 10), QSize(100, 100)));
    window.create();
    QCOMPARE(window.devicePixelRatio(), factor);
    QCOMPARE(other->devicePixelRatio(), otherRatio);
  }
};

VOSTREL_GUI_TEST_MAIN(ScreenFactorTest)
#include "test_screen_factor.moc"
