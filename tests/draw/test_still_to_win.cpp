// Each person wins once when the roster asks for it: which rosters ask, who is still to win
// after the winner list, and that the roll draws among them evenly and shows 0 when nobody is
// left.

#include "draw/gbk.h"
#include "draw/rolling_draw.h"
#include "draw/still_to_win.h"
#include "draw/winner_list.h"

#include "support/fakes.h"

#include <QtTest>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using draw::gbk;
using Numbers = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

namespace {

const std::string kOn = "[设置]\r\n每人只中一次=1\r\n";

// A roster in UTF-8 from its lines, then in the encoding a host may save it in.
enum class Saved { Gbk, Utf8, Utf8WithMark, Utf16 };

std::string saved(const std::string &utf8, Saved as) {
  switch (as) {
  case Saved::Gbk:
    return gbk(utf8);
  case Saved::Utf8:
    return utf8;
  case Saved::Utf8WithMark:
    return "\xEF\xBB\xBF" + utf8;
  case Saved::Utf16: {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : QString::fromStdString(utf8).toStdU16String())
      bytes += {char(c & 0xFF), char(c >> 8)};
    return bytes;
  }
  }
  return utf8;
}

std::string rosterOf(const std::string &settings, const Lines &lines) {
  std::string roster = settings + "[名单]\r\n";
  for (const std::string &line : lines)
    roster += line + "\r\n";
  return roster;
}

Numbers stillToWin(const std::string &rosterBytes, const std::string &gbkList, std::int32_t count) {
  return draw::stillToWin(rosterBytes, draw::winnerNames(gbkList), count).numbers;
}

} // namespace

Q_DECLARE_METATYPE(Saved)

class TestStillToWin : public QObject {
  Q_OBJECT

private slots:
  void onlyTheValueOneSwitchesItOn_data();
  void onlyTheValueOneSwitchesItOn();
  void drawsAmongThoseNotInTheList_data();
  void drawsAmongThoseNotInTheList();
  void aWinnerIsKnownInEveryEncoding_data();
  void aWinnerIsKnownInEveryEncoding();
  void nobodyLeftShowsZero();
  void remainingNumbersAreEquallyLikely();
};

void TestStillToWin::onlyTheValueOneSwitchesItOn_data() {
  QTest::addColumn<std::string>("roster");
  QTest::addColumn<bool>("on");

  const Lines names = {"1=甲", "2=乙"};
  QTest::newRow("1") << rosterOf(kOn, names) << true;
  QTest::newRow("blanks around 1") << rosterOf("[设置]\r\n每人只中一次 =  1 \r\n", names) << true;
  QTest::newRow("quoted 1") << rosterOf("[设置]\r\n每人只中一次=\"1\"\r\n", names) << true;
  QTest::newRow("after the names") << rosterOf("", names) + kOn << true;
  QTest::newRow("no line") << rosterOf("", names) << false;
  QTest::newRow("commented out") << rosterOf("[设置]\r\n;每人只中一次=1\r\n", names) << false;
  QTest::newRow("whole section commented out") << rosterOf(";[设置]\r\n;每人只中一次=1\r\n", names) << false;
  for (const char *value : {"0", "2", "01", "1.0", "yes", "true", "１", "", "1 ;on"})
    QTest::addRow("value \"%s\"", value) << rosterOf(std::string("[设置]\r\n每人只中一次=") + value + "\r\n", names)
                                         << false;
  QTest::newRow("in section 名单") << rosterOf("", {"1=甲", "每人只中一次=1"}) << false;
  QTest::newRow("second section 设置") << rosterOf("[设置]\r\n", names) + kOn << false;
}

// With the option off a roll draws from 1 to the person count: nothing is worked out, whoever
// has won.
void TestStillToWin::onlyTheValueOneSwitchesItOn() {
  QFETCH(std::string, roster);
  QFETCH(bool, on);
  for (const Saved as : {Saved::Gbk, Saved::Utf8}) {
    const draw::StillToWin still = draw::stillToWin(saved(roster, as), draw::winnerNames(gbk("甲")), 2);
    QCOMPARE(still.eachWinsOnce, on);
    QCOMPARE(still.numbers, on ? Numbers{2} : Numbers{});
  }
}

void TestStillToWin::drawsAmongThoseNotInTheList_data() {
  QTest::addColumn<Lines>("lines");
  QTest::addColumn<std::string>("list");
  QTest::addColumn<int>("count");
  QTest::addColumn<Numbers>("numbers");

  const Lines five = {"1=甲", "2=乙", "3=丙", "4=丁", "5=戊"};
  QTest::newRow("no list yet") << five << std::string("") << 5 << Numbers{1, 2, 3, 4, 5};
  QTest::newRow("two have won") << five << std::string("乙\r\n丁") << 5 << Numbers{1, 3, 5};
  QTest::newRow("everyone has won") << five << std::string("戊\r\n甲\r\n乙\r\n丁\r\n丙") << 5 << Numbers{};
  QTest::newRow("a name not on the roster") << five << std::string("张三") << 5 << Numbers{1, 2, 3, 4, 5};
  QTest::newRow("list by hand: LF, blanks, empty lines")
      << five << std::string("\n 乙\t\n\n丁\r\n") << 5 << Numbers{1, 3, 5};
  QTest::newRow("a name within a name is another") << five << std::string("甲乙") << 5 << Numbers{1, 2, 3, 4, 5};
  QTest::newRow("up to the count") << five << std::string("甲") << 3 << Numbers{2, 3};
  QTest::newRow("count 0") << five << std::string("") << 0 << Numbers{};
  QTest::newRow("count negative") << five << std::string("") << -5 << Numbers{};
  QTest::newRow("count beyond the roster") << five << std::string("") << 1000 << Numbers{1, 2, 3, 4, 5};
  QTest::newRow("a name under two numbers is one person")
      << Lines{"1=甲", "2=乙", "3=甲", "4=丙"} << std::string("") << 4 << Numbers{1, 2, 4};
  QTest::newRow("...and won under either") << Lines{"1=甲", "2=乙", "3=甲"} << std::string("甲") << 3 << Numbers{2};
  QTest::newRow("...its first number within the count")
      << Lines{"4=甲", "2=乙", "3=甲", "1=丙"} << std::string("") << 3 << Numbers{1, 2, 3};
  QTest::newRow("blanks and quotes do not make another person")
      << Lines{"1=甲", "2 =  甲 ", "3=\"甲\"", "4=乙"} << std::string("") << 4 << Numbers{1, 4};
  QTest::newRow("empty and missing names are never drawn")
      << Lines{"1=甲", "2=", "3=\"\"", "5=乙", "6=  "} << std::string("") << 6 << Numbers{1, 5};
  QTest::newRow("the first line of a number counts")
      << Lines{"1=甲", "2=", "2=乙", "3=丙", "3=丁"} << std::string("") << 3 << Numbers{1, 3};
  QTest::newRow("the first line of a number counts, lines out of order")
      << Lines{"3=丙", "1=甲", "3=丁", "2=乙", "1="} << std::string("丁") << 3 << Numbers{1, 2, 3};
  QTest::newRow("keys the stage never shows")
      << Lines{"0=甲", "01=乙", "+2=丙", "2a=丁", "-1=戊", "3=己"} << std::string("") << 3 << Numbers{3};
  QTest::newRow("keys beyond 32 bits") << Lines{"2147483647=甲", "2147483648=乙", "99999999999=丙"} << std::string("")
                                       << 2147483647 << Numbers{2147483647};
}

void TestStillToWin::drawsAmongThoseNotInTheList() {
  QFETCH(Lines, lines);
  QFETCH(std::string, list);
  QFETCH(int, count);
  QFETCH(Numbers, numbers);
  QCOMPARE(stillToWin(gbk(rosterOf(kOn, lines)), gbk(list), count), numbers);
}

void TestStillToWin::aWinnerIsKnownInEveryEncoding_data() {
  QTest::addColumn<Saved>("as");
  QTest::newRow("GBK") << Saved::Gbk;
  QTest::newRow("UTF-8") << Saved::Utf8;
  QTest::newRow("UTF-8 with mark") << Saved::Utf8WithMark;
  QTest::newRow("UTF-16") << Saved::Utf16;
}

// The list holds code-page bytes whatever the roster is saved in: GBK, GB18030 for characters
// GBK lacks, and "?" for the few the code page has no form for, so two private-use names it
// writes alike are one person.
void TestStillToWin::aWinnerIsKnownInEveryEncoding() {
  QFETCH(Saved, as);
  const Lines lines = {"1=张三", "2=𠮷田", "3=김민준", "4=a\xEE\x9E\x8D", "5=a\xEE\x9E\x8E", "6=a?", "7=李四", "8=Zoë"};
  const std::string roster = saved(rosterOf(kOn, lines), as);
  QCOMPARE(stillToWin(roster, "", 8), (Numbers{1, 2, 3, 4, 7, 8}));
  const std::string list =
      gbk("张三") + "\r\n" + gbk("𠮷田") + "\r\n" + gbk("김민준") + "\r\n" + gbk("Zoë") + "\r\n" + gbk("a\xEE\x9E\x8D");
  QCOMPARE(stillToWin(roster, list, 8), Numbers{7});
}

// The roll shows only numbers of those still to win, and 0 once nobody is left.
void TestStillToWin::nobodyLeftShowsZero() {
  draw::RandomSource random;
  const support::FixedTickClock clock;
  support::FakeLabel label("0000");
  std::int32_t pending = 3;
  const draw::StillToWin still = draw::stillToWin(gbk(rosterOf(kOn, {"1=甲", "2=乙", "3=丙"})), {}, 3);
  const draw::StillToWin nobody = draw::stillToWin(gbk(rosterOf(kOn, {"1=甲"})), draw::winnerNames(gbk("甲")), 3);

  draw::drawTick(random, clock, pending, 3, still, label);
  QCOMPARE(label.labelText(), std::string("3"));
  draw::drawTick(random, clock, pending, 0, still, label); // the count lowered while rolling
  draw::drawTick(random, clock, pending, 0, still, label);
  QCOMPARE(label.labelText(), std::string("0"));
  QCOMPARE(pending, 0);
  pending = 1;
  draw::drawTick(random, clock, pending, 3, nobody, label);
  draw::drawTick(random, clock, pending, 3, nobody, label);
  QCOMPARE(label.history.size(), std::size_t(5));
  QCOMPARE(label.history[3], std::string("1")); // drawn before the last winner was recorded
  QCOMPARE(label.labelText(), std::string("0"));
}

// 100,000 ticks among the 10 of 30 people not yet in the list, the clock 20 ms on at each
// tick as the roll runs: the counts pass Pearson's chi-square test at 99% (9 degrees of
// freedom: below 21.666). Every generator output here comes from a fixed seed and a fixed
// clock, so the figure is the same at every run.
void TestStillToWin::remainingNumbersAreEquallyLikely() {
  Lines lines;
  std::string list;
  for (int n = 1; n <= 30; ++n) {
    lines.push_back(std::to_string(n) + "=选手" + std::to_string(n));
    if (n % 3 != 0)
      list += gbk("选手" + std::to_string(n)) + "\r\n";
  }
  const draw::StillToWin still = draw::stillToWin(gbk(rosterOf(kOn, lines)), draw::winnerNames(list), 30);
  QCOMPARE(still.numbers, (Numbers{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));

  draw::RandomSource random;
  support::FixedTickClock clock(123456);
  support::FakeLabel label;
  std::int32_t pending = 0;
  constexpr int kDraws = 100000;
  std::array<int, 31> counts{};
  for (int i = 0; i < kDraws; ++i) {
    clock.ms += 20;
    draw::drawTick(random, clock, pending, 30, still, label);
    QVERIFY2(pending > 0 && pending % 3 == 0, qPrintable(QString::number(pending)));
    ++counts[static_cast<std::size_t>(pending)];
  }
  const double expected = kDraws / 10.0;
  double chiSquare = 0;
  for (const std::int32_t n : still.numbers)
    chiSquare += (counts[std::size_t(n)] - expected) * (counts[std::size_t(n)] - expected) / expected;
  QVERIFY2(chiSquare < 21.666, qPrintable(QStringLiteral("chi-square %1").arg(chiSquare)));
}

QTEST_APPLESS_MAIN(TestStillToWin)
#include "test_still_to_win.moc"
