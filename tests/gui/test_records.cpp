// The records as the host meets them through the draw window: one roll ends in one record,
// a name the list cannot take waits and lands by itself, a roster that names nobody records
// nothing, and every trouble is told to the host once, on the host's own screen.

#include "app/host_notices.h"
#include "app/lifecycle.h"
#include "app/records.h"
#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "support/record_fixtures.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/transparent_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <optional>

using draw::gbk;
using support::Bytes;
using support::control;
using support::FailingFiles;
using support::kList;
using support::kRoster;
using Files = std::map<std::string, std::string>;

namespace {

// What a test does to the stage between opening it and looking at the list.
using Steps = std::function<void()>;

QPushButton *button(const char *name) { return control<QPushButton>(support::window<ui::DrawWindow>(), name); }
ui::TransparentLabel *label(const char *name) {
  return control<ui::TransparentLabel>(support::window<ui::DrawWindow>(), name);
}

// Runs `onPaint` at each paint of the watched widget, before the widget paints.
class PaintWatch : public QObject {
public:
  PaintWatch(QWidget *watched, std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      m_onPaint();
    return false;
  }

private:
  std::function<void()> m_onPaint;
};
void tick() { support::window<ui::DrawWindow>()->onTimerElapsed(); }
void clickStop() { QTest::mouseClick(button("按钮2"), Qt::LeftButton); }

// What the stage announces for a name: "恭喜" + name + "中奖了！".
QString announcedOnStage(const QString &name) { return QStringLiteral("恭喜") + name + QStringLiteral("中奖了！"); }

// A double-click as Qt delivers one from the window system: press, release, press, the
// double-click event, release.
void doubleClick(QWidget *widget) {
  const QPointF centre = QRectF(widget->rect()).center();
  QTest::mouseClick(widget, Qt::LeftButton);
  QTest::mousePress(widget, Qt::LeftButton);
  QMouseEvent second(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(widget, &second);
  QTest::mouseRelease(widget, Qt::LeftButton);
}

// The notices given so far, by their words.
QStringList noticesIn(const QSignalSpy &spy) {
  QStringList texts;
  for (const QList<QVariant> &arguments : spy)
    texts << arguments.at(1).toString();
  return texts;
}

QString textOf(app::Notice notice, const std::string &folder) {
  return app::noticeText(notice, QString::fromStdString(folder)).text;
}

} // namespace

class RecordsTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;
  std::optional<support::RunDirectory> m_dir;
  std::optional<FailingFiles> m_files;

  // The program started again, with the draw window, on files that fail where the test says; a
  // spy on what the host hears.
  std::unique_ptr<QSignalSpy> recordsOnFailingFiles() {
    m_program.end();
    m_files.emplace();
    startWithDrawWindow(&*m_files);
    return std::make_unique<QSignalSpy>(&m_program.draw().records(), &app::Records::notice);
  }

  // The first tick of the program shows 0, every later one 1 (a person count of 1).
  void startWithDrawWindow(platform::FileLayer *files = nullptr) {
    QVERIFY(m_program.start(m_dir->path(), files));
    m_program.draw().setPersonCount(1);
    m_program.lifecycle().open<ui::DrawWindow>();
    QVERIFY(support::window<ui::DrawWindow>());
  }

private slots:
  void init() {
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_dir->write(kRoster, support::roster({"0=甲", "1=乙", "0000=初始"}));
    startWithDrawWindow();
  }
  void cleanup() {
    m_program.end();
    m_files.reset();
    m_dir.reset();
  }

  void aRollEndsInOneRecord_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Bytes>("list");
    QTest::addColumn<QString>("announcement");

    QTest::newRow("stop on a fresh stage") << Steps([] { clickStop(); }) << Bytes() << QString();
    QTest::newRow("double-click on 暂停") << Steps([] {
      tick();
      doubleClick(button("按钮2"));
    }) << Bytes(gbk("甲")) << announcedOnStage(QStringLiteral("甲"));
    QTest::newRow("20 quick clicks") << Steps([] {
      tick();
      for (int i = 0; i < 20; ++i)
        clickStop();
    }) << Bytes(gbk("甲")) << announcedOnStage(QStringLiteral("甲"));
    QTest::newRow("two rolls, two records") << Steps([] {
      tick();
      clickStop();
      clickStop();
      tick();
      clickStop();
    }) << Bytes(gbk("甲\r\n乙")) << announcedOnStage(QStringLiteral("乙"));
    QTest::newRow("a stage opened again starts without a roll") << Steps([] {
      tick();
      support::closeLater<ui::DrawWindow>();
      support::flushQueue();
      support::window<ui::GiftWindow>()->openDrawWindow();
      clickStop();
    }) << Bytes() << QString();
  }

  void aRollEndsInOneRecord() {
    QFETCH(Steps, steps);
    QFETCH(Bytes, list);
    QFETCH(QString, announcement);

    steps();

    QCOMPARE(m_dir->read(kList), list);
    QCOMPARE(label("透明标签2")->labelText(), announcement);
  }

  // The name is painted on the stage before the list is written: however slow the disk, the
  // audience does not wait for it.
  void theNameIsOnTheStageBeforeTheListIsWritten() {
    ui::TransparentLabel *announcement = label("透明标签2");
    QVERIFY(QTest::qWaitForWindowExposed(support::window<ui::DrawWindow>()));
    std::optional<Bytes> listAtFirstPaint;
    // The stage paints its labels itself.
    const PaintWatch watch(support::window<ui::DrawWindow>(), [&] {
      if (!listAtFirstPaint && !announcement->labelText().isEmpty())
        listAtFirstPaint = m_dir->read(kList);
    });
    tick();
    clickStop();
    QCOMPARE(announcement->labelText(), announcedOnStage(QStringLiteral("甲")));
    QVERIFY(listAtFirstPaint);
    QCOMPARE(*listAtFirstPaint, Bytes());
    QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
  }

  // Excel holds the list through two draws: both are announced at once, the host is told once,
  // and when Excel lets go the retry writes both, in draw order, with no press needed.
  void heldListNamesLandInOrderWhenItIsFree() {
    m_dir->write(kList, gbk("前"));
    const auto spy = recordsOnFailingFiles();
    m_files->writesFail = true;

    tick();
    clickStop();
    QCOMPARE(label("透明标签2")->labelText(), announcedOnStage(QStringLiteral("甲")));
    tick();
    clickStop();
    QCOMPARE(label("透明标签2")->labelText(), announcedOnStage(QStringLiteral("乙")));
    QCOMPARE(m_dir->read(kList), Bytes(gbk("前")));
    QCOMPARE(noticesIn(*spy), QStringList{textOf(app::Notice::ListHeld, m_dir->path())});

    m_files->writesFail = false;
    QTRY_COMPARE_WITH_TIMEOUT(m_dir->read(kList), Bytes(gbk("前\r\n甲\r\n乙")), 20 * app::Records::kRetryMs);
    QCOMPARE(spy->size(), 2);
    QVERIFY2(spy->at(1).at(1).toString().contains(QStringLiteral(" 2 ")), qPrintable(spy->at(1).at(1).toString()));
    QVERIFY(m_program.draw().records().list().waiting().empty());
  }

  // WPS holds the roster: "暂停" shows the congratulation without a name at once, records no
  // blank line, and tells the host once; with the roster free, "暂停" on the same number names
  // and records the winner.
  void heldRosterRecordsNothingUntilItReads() {
    const auto spy = recordsOnFailingFiles();
    m_files->unreadable.insert(kRoster);

    tick();
    clickStop();
    clickStop();
    QCOMPARE(label("透明标签2")->labelText(), announcedOnStage(QString()));
    QCOMPARE(m_dir->read(kList), Bytes());
    QCOMPARE(noticesIn(*spy), QStringList{textOf(app::Notice::RosterUnreadable, m_dir->path())});

    m_files->unreadable.clear();
    clickStop();
    QCOMPARE(label("透明标签2")->labelText(), announcedOnStage(QStringLiteral("甲")));
    QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
    clickStop();
    QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
  }

  // At start the host hears what stands in the way of the draw, with the likely cause.
  void startTellsWhatStandsInTheWay_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<bool>("folderRefuses");
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QList<app::Notice>>("notices");
    using N = app::Notice;
    const std::string fine = support::roster({"1=甲"});

    QTest::newRow("all well") << Files{{kRoster, fine}} << false << QString() << QList<N>{};
    QTest::newRow("no roster") << Files{} << false << QString() << QList<N>{N::RosterMissing};
    QTest::newRow("roster saved as .txt")
        << Files{{kRoster + ".txt", fine}} << false << QString() << QList<N>{N::RosterSavedAsTxt};
    QTest::newRow("【名单】") << Files{{kRoster, gbk("【名单】\r\n1=甲\r\n")}} << false << QString()
                              << QList<N>{N::RosterFullWidthBrackets};
    QTest::newRow("no section") << Files{{kRoster, gbk("1=甲\r\n")}} << false << QString()
                                << QList<N>{N::RosterNoSection};
    QTest::newRow("folder not writable") << Files{{kRoster, fine}} << true << QString() << QList<N>{N::FolderRefused};
    QTest::newRow("opened inside a zip by Explorer")
        << Files{{kRoster, fine}} << false << QStringLiteral("Temp1_vostrel-1.0.0-Windows-x86_64.zip")
        << QList<N>{N::RunFromArchive};
  }

  void startTellsWhatStandsInTheWay() {
    QFETCH(Files, files);
    QFETCH(bool, folderRefuses);
    QFETCH(QString, folderName);
    QFETCH(QList<app::Notice>, notices);
    std::string folder = m_dir->path();
    if (!folderName.isEmpty()) {
      folder += "/" + folderName.toStdString();
      QVERIFY(QDir().mkpath(QString::fromStdString(folder)));
    }
    support::RunDirectory::remove(folder + "/" + kRoster);
    for (const auto &[name, bytes] : files)
      support::RunDirectory::writeAt(folder + "/" + name, bytes);
    FailingFiles failing;
    failing.writesFail = folderRefuses;
    failing.refusal = platform::FileLayer::WriteAccess::FolderRefused;
    app::Records records(failing, folder);
    QSignalSpy spy(&records, &app::Records::notice);

    records.checkAtStart();

    QStringList expected;
    for (const app::Notice n : notices)
      expected << textOf(n, folder);
    QCOMPARE(noticesIn(spy), expected);
  }

  // Names that never reached the list are said at the end, each of them, in order.
  void namesStillWaitingAreSaidAtTheEnd() {
    const auto spy = recordsOnFailingFiles();
    m_files->writesFail = true;
    m_files->refusal = platform::FileLayer::WriteAccess::FolderRefused;
    tick();
    clickStop();
    tick();
    clickStop();

    const QString word = m_program.draw().records().finalWord();

    QVERIFY2(word.contains(QStringLiteral("1. 甲")) && word.contains(QStringLiteral("2. 乙")), qPrintable(word));
    QCOMPARE(m_dir->read(kList), Bytes());
  }
};

VOSTREL_GUI_TEST_MAIN(RecordsTest)

#include "test_records.moc"
