// The gift window inside one process: the ways that open the draw window, the program menu
// and its two placements, dragging, and the tray icon's tip.
#include "app/lifecycle.h"
#include "app/startup.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

ui::GiftWindow *gift() { return support::window<ui::GiftWindow>(); }

// Runs `inspect` on the pop-up menu that the next event loop turn finds open, then closes it.
void inspectPopup(std::function<void(QMenu *)> inspect, bool *seen) {
  QTimer::singleShot(0, [inspect, seen] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    *seen = menu != nullptr;
    if (menu) {
      inspect(menu);
      menu->close();
    }
  });
}

using support::flushQueue;

} // namespace

class GiftWindowTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;

private slots:
  void init() { QVERIFY(m_program.start()); }
  void cleanup() { m_program.end(); }

  void createdEventPlacesTheBoxBeforeItIsShown() {
    QCOMPARE(gift()->geometry(), QRect(1820, 50, 50, 50));
    QVERIFY(gift()->isVisible());
    QVERIFY(gift()->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(gift()->parentWidget(), m_program.lifecycle().invisibleOwner());
  }

  void everyWayToOpenGivesTheSameDrawWindowAndRestoresIt_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("double-click on the box") << 0;
    QTest::newRow("tray double-click") << 1;
    QTest::newRow("打开程序") << 2;
  }
  void everyWayToOpenGivesTheSameDrawWindowAndRestoresIt() {
    QFETCH(int, way);
    auto open = [way] {
      if (way == 0)
        QTest::mouseDClick(gift(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
      else if (way == 1)
        gift()->onTrayEvent(ui::TrayEvent::LeftDoubleClick);
      else {
        bool seen = false;
        inspectPopup(
            [](QMenu *menu) {
              for (QAction *a : menu->actions())
                if (a->text() == QString::fromUtf8("打开程序"))
                  a->trigger();
            },
            &seen);
        QTest::mouseClick(gift(), Qt::RightButton, Qt::NoModifier, QPoint(25, 25));
        QVERIFY(seen);
        QCoreApplication::sendPostedEvents(); // the chosen item acts through the queue
      }
    };
    open();
    QVERIFY(support::window<ui::DrawWindow>());
    app::ProgramWindow *first = support::window<ui::DrawWindow>();
    first->showMinimized();
    open();
    QCOMPARE(support::window<ui::DrawWindow>(), first);
    QVERIFY(!first->isMinimized());
  }

  void singleTrayClickAndOtherTypesDoNothing() {
    for (int type : {int(ui::TrayEvent::LeftRelease), 0, 4, -1})
      gift()->onTrayEvent(static_cast<ui::TrayEvent>(type));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!support::window<ui::DrawWindow>());
    QVERIFY(!QApplication::activePopupWidget());
  }

  void rightClickShowsTheMenuThreePixelsRightAndBelowThePointer() {
    QRect where;
    QStringList items;
    bool seen = false;
    inspectPopup(
        [&](QMenu *menu) {
          where = menu->geometry();
          for (QAction *a : menu->actions())
            items << a->text();
        },
        &seen);
    gift()->move(500, 300); // away from the screen edge, which would push the menu back
    QTest::mouseClick(gift(), Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
    QVERIFY(seen);
    QCOMPARE(where.topLeft(), QPoint(500 + 10 + 3, 300 + 20 + 3));
    QCOMPARE(items, (QStringList{QString::fromUtf8("打开程序"), QString::fromUtf8("关闭程序")}));
    // Nothing was chosen: closing the menu does nothing.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!support::window<ui::DrawWindow>());
  }

  void trayMenuOpensLeftOfThePointer() {
    const QPoint pointer(900, 500);
    QCursor::setPos(pointer);
    QRect where;
    bool seen = false;
    inspectPopup([&](QMenu *menu) { where = menu->geometry(); }, &seen);
    gift()->onTrayEvent(ui::TrayEvent::RightRelease);
    QVERIFY(seen);
    // Its top-right corner is 5 px left of and 5 px above the pointer.
    QCOMPARE(where.x() + where.width(), pointer.x() - 5);
    QCOMPARE(where.y(), pointer.y() - 5);
  }

  void dragAnywhereMovesTheBox() {
    QTest::mousePress(gift(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), gift()->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gift(), &move);
    QTest::mouseRelease(gift(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QCOMPARE(gift()->pos(), QPoint(1820 + 30, 50 + 20));
    QVERIFY(!support::window<ui::DrawWindow>()); // a press raises nothing of its own
  }

  void theBoxShowsTheGiftPictureAtItsOwnSize() {
    const QImage picture = ui::decodeJpegResource(QStringLiteral(":/assets/gift.jpg"));
    QCOMPARE(picture.size(), QSize(50, 53));
    const QImage shown = gift()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = picture.convertToFormat(QImage::Format_RGB32).copy(0, 0, 50, 50);
    QCOMPARE(shown.size(), QSize(50, 50));
    QCOMPARE(shown, expected);
  }

  // Counted in the code page's bytes: "张" and "三" take two each, "𠮷" four.
  void tipIsCutTo62BytesWithoutHalfACharacter_data() {
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("shown");
    const QString a61(61, u'a');
    QTest::newRow("short") << QStringLiteral("Vostrel") << QStringLiteral("Vostrel");
    QTest::newRow("exactly 62") << QString(62, u'a') << QString(62, u'a');
    QTest::newRow("70 ASCII") << QString(70, u'a') << QString(62, u'a');
    // 61 ASCII bytes and then a two-byte character that would straddle the cut.
    QTest::newRow("character across the cut") << a61 + QStringLiteral("张") << a61;
    QTest::newRow("character ending at the cut")
        << QString(60, u'a') + QStringLiteral("张三") << QString(60, u'a') + QStringLiteral("张");
    QTest::newRow("four-byte character across the cut") << a61 + QStringLiteral("𠮷") << a61;
    QTest::newRow("absent") << QString() << QString();
  }
  void tipIsCutTo62BytesWithoutHalfACharacter() {
    QFETCH(QString, tip);
    QFETCH(QString, shown);
    QCOMPARE(ui::TrayIcon::cutTip(tip), shown);
  }

  void noNotificationAreaMeansNoIconAndNoError() {
    // The offscreen platform has no notification area.
    QVERIFY(!gift()->trayIcon()->shown());
    QVERIFY(gift()->isVisible());
  }
};

VOSTREL_GUI_TEST_MAIN(GiftWindowTest)

#include "test_gift_window.moc"
