// Each person wins once when the roster asks for it, through the program's own steps as the
// stage takes them: "开始" (startRoll), the ticks, "暂停" (announceAndRecord), on a real run
// directory.

#include "app/prize_draw.h"
#include "app/records.h"
#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "support/record_fixtures.h"

#include <QTest>

#include <set>
#include <string>
#include <vector>

using draw::gbk;
using support::kList;
using support::kRoster;
using Lines = std::vector<std::string>;
using Names = std::set<std::string>;

namespace {

const std::string kOn = "[设置]\r\n每人只中一次=1\r\n";

std::string rosterOf(const std::string &settings, const Lines &lines) {
  std::string roster = settings + "[名单]\r\n";
  for (const std::string &line : lines)
    roster += line + "\r\n";
  return gbk(roster);
}

// What one press of "暂停" left: the announcement and whether the roll counts as settled.
struct Press {
  QString announcement;
  bool settled;
};

// The announcement on show for a name held in the code page.
QString shownAnnouncement(const std::string &gbkName) {
  return QString::fromStdString(draw::gbkToUtf8(support::announcementFor(gbkName)));
}

const QString kNobodyLeft = QStringLiteral("名单上的人都已中奖");

} // namespace

class EachWinsOnceTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;
  std::optional<support::RunDirectory> m_dir;
  std::optional<support::FailingFiles> m_files;

  // "开始", a few ticks 20 ms apart, "暂停".
  Press roll(int ticks = 3) {
    QString numberOnShow = QStringLiteral("0000");
    m_program.draw().startRoll();
    for (int i = 0; i < ticks; ++i) {
      m_program.clock.ms += 20;
      numberOnShow = m_program.draw().rollNumber();
    }
    QString announcement;
    const bool settled =
        m_program.draw().announceAndRecord(numberOnShow, [&announcement](const QString &text) { announcement = text; });
    return {announcement, settled};
  }

  Lines listNames() const {
    const std::optional<std::string> bytes = m_dir->read(kList);
    Lines names;
    if (!bytes)
      return names;
    for (const std::string_view name : draw::winnerNames(*bytes))
      names.push_back(draw::gbkToUtf8(name));
    return names;
  }

private slots:
  void init() {
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_program.reset(m_dir->path());
  }
  void cleanup() {
    m_program.end();
    m_files.reset();
    m_dir.reset();
  }

  void eachPersonWinsOnceThenNobodyIsLeft_data() {
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::string>("listBefore");
    QTest::addColumn<Names>("winners");

    const Lines five = {"1=甲", "2=乙", "3=丙", "4=丁", "5=戊"};
    QTest::newRow("five names, count 5") << five << 5 << std::string() << Names{"甲", "乙", "丙", "丁", "戊"};
    QTest::newRow("count below the roster") << five << 3 << std::string() << Names{"甲", "乙", "丙"};
    QTest::newRow("the list in the folder counts") << five << 5 << std::string("丙\r\n甲") << Names{"乙", "丁", "戊"};
    QTest::newRow("a name under two numbers is one person")
        << Lines{"1=甲", "2=乙", "3=甲", "4=丙", "5=乙"} << 5 << std::string() << Names{"甲", "乙", "丙"};
    QTest::newRow("empty and missing names are never drawn")
        << Lines{"1=甲", "2=", "4=乙", "5=\"\""} << 5 << std::string() << Names{"甲", "乙"};
  }

  // Every roll records someone new until the roster is used up; then "暂停" says so and
  // records nothing, roll after roll.
  void eachPersonWinsOnceThenNobodyIsLeft() {
    QFETCH(Lines, lines);
    QFETCH(int, count);
    QFETCH(std::string, listBefore);
    QFETCH(Names, winners);
    m_dir->write(kRoster, rosterOf(kOn, lines));
    if (!listBefore.empty())
      m_dir->write(kList, gbk(listBefore));
    m_program.draw().setPersonCount(count);

    const std::size_t before = listNames().size();
    for (std::size_t press = 1; press <= winners.size(); ++press) {
      const Press p = roll();
      QVERIFY(p.settled);
      const Lines names = listNames();
      QCOMPARE(names.size(), before + press);
      QCOMPARE(p.announcement, shownAnnouncement(gbk(names.back())));
    }
    const Lines names = listNames();
    QCOMPARE(Names(names.begin() + std::ptrdiff_t(before), names.end()), winners);
    const std::optional<std::string> full = m_dir->read(kList);
    for (int press = 0; press < 2; ++press) {
      const Press p = roll();
      QCOMPARE(p.announcement, kNobodyLeft);
      QVERIFY(p.settled);
      QCOMPARE(m_dir->read(kList), full);
    }
  }

  void withoutTheOptionRepeatsStillHappen_data() {
    QTest::addColumn<std::string>("settings");
    QTest::newRow("no section 设置") << std::string();
    QTest::newRow("no line") << std::string("[设置]\r\n");
    QTest::newRow("commented out") << std::string("[设置]\r\n;每人只中一次=1\r\n");
    for (const char *value : {"0", "2", "yes", "01"})
      QTest::addRow("value %s", value) << std::string("[设置]\r\n每人只中一次=") + value + "\r\n";
  }

  // Seven rolls among five names must record someone twice; none says that nobody is left.
  void withoutTheOptionRepeatsStillHappen() {
    QFETCH(std::string, settings);
    m_dir->write(kRoster, rosterOf(settings, {"1=甲", "2=乙", "3=丙", "4=丁", "5=戊"}));
    m_program.draw().setPersonCount(5);
    for (int press = 0; press < 7; ++press)
      QVERIFY(roll().announcement != kNobodyLeft);
    const Lines names = listNames();
    QCOMPARE(names.size(), std::size_t(7));
    QVERIFY(Names(names.begin(), names.end()).size() < 7);
  }

  // A name another program keeps out of the list waits in the program; it has won all the
  // same, and the next roll leaves it out.
  void aNameWaitingForTheListHasWon() {
    m_dir->write(kRoster, rosterOf(kOn, {"1=甲", "2=乙"}));
    m_files.emplace();
    m_files->writesFail = true;
    m_program.reset(m_dir->path(), &*m_files);
    m_program.draw().setPersonCount(2);

    const Press first = roll();
    QCOMPARE(m_program.draw().records().list().waiting().size(), std::size_t(1));
    const std::string waiting = m_program.draw().records().list().waiting().front();
    QCOMPARE(first.announcement, shownAnnouncement(waiting));
    const Press second = roll();
    QVERIFY(second.announcement != first.announcement);
    QCOMPARE(m_program.draw().records().list().waiting().size(), std::size_t(2));
    QCOMPARE(roll().announcement, kNobodyLeft);
    QCOMPARE(m_program.draw().records().list().waiting().size(), std::size_t(2));
  }

  // The roster is read at each "开始": an edit switches the option on from the next roll.
  void theRosterCountsFromTheNextRoll() {
    m_dir->write(kRoster, rosterOf(std::string(), {"1=甲"}));
    m_program.draw().setPersonCount(1);
    roll();
    roll();
    QCOMPARE(listNames(), (Lines{"甲", "甲"}));
    m_dir->write(kRoster, rosterOf(kOn, {"1=甲"}));
    QCOMPARE(roll().announcement, kNobodyLeft);
    QCOMPARE(listNames(), (Lines{"甲", "甲"}));
  }
};

VOSTREL_GUI_TEST_MAIN(EachWinsOnceTest)
#include "test_each_wins_once.moc"
