// Code-page texts (GBK, and GB18030 beyond it) to and from UTF-8 at the display's edge, and
// cutting such a text to a byte limit.

#include "draw/gbk.h"

#include <QtTest>

#include <algorithm>
#include <string>

using namespace std::string_literals;

namespace {

// Space-separated hex, so a failing comparison prints the exact bytes, including bytes that are
// not valid text.
QByteArray hex(const std::string &bytes) { return QByteArray::fromStdString(bytes).toHex(' '); }

} // namespace

// Each _data slot feeds rows to the slot of the same name, which runs once per row.
class TestGbk : public QObject {
  Q_OBJECT

private slots:
  void gbkToUtf8_data();
  void gbkToUtf8();
  void utf8ToGbk_data();
  void utf8ToGbk();
  void beyondGbkTakesGb18030Forms_data();
  void beyondGbkTakesGb18030Forms();
  void programTextsSurviveTheRoundTrip();
  void longTextsConvertWhole();
  void gbkPrefix_data();
  void gbkPrefix();
};

// Each row gives GBK or GB18030 bytes and the UTF-8 expected from them.
void TestGbk::gbkToUtf8_data() {
  QTest::addColumn<std::string>("gbk");
  QTest::addColumn<std::string>("utf8");

  // The mark that conversion puts out for bytes that stand for nothing.
  const std::string bad = "\xEF\xBF\xBD";
  QTest::newRow("empty") << ""s
                         << ""s;
  QTest::newRow("ASCII unchanged") << "Vostrel 0000\r\n"s
                                   << "Vostrel 0000\r\n"s;
  QTest::newRow("two Chinese characters") << "\xD5\xC5\xC8\xFD"s
                                          << "张三"s;
  QTest::newRow("0x80 is the euro sign") << "\x80"s
                                         << "\xE2\x82\xAC"s;
  QTest::newRow("ideographic space") << "\xA1\xA1"s
                                     << "\xE3\x80\x80"s;
  QTest::newRow("full-width digit") << "\xA3\xB5"s
                                    << "５"s;
  // Only the lead byte is marked. The byte after it is read again on its own, so the blank
  // survives.
  QTest::newRow("invalid trail keeps the blank") << "\x81\x20"s << bad + " ";
  // The lead byte is marked, 5 stays a digit, and the valid pair after it converts normally.
  QTest::newRow("invalid trail keeps the digit") << "\xD5\x35\xC8\xFD"s << bad + "5三";
  QTest::newRow("0x7F is no trail byte") << "\x81\x7F"s << bad + "\x7F";
  QTest::newRow("lead byte cut off at the end") << "A\xD5"s
                                                << "A" + bad;
  QTest::newRow("lone lead byte") << "\xD5"s << bad;
  QTest::newRow("0xFF stands for nothing") << "\xFF"
                                              "1"s
                                           << bad + "1";
  // Each bad byte gets its own mark; marks are not merged.
  QTest::newRow("two bad bytes, two marks") << "\xFF\xFF"s << bad + bad;
  // Four bytes in the pattern of a GB18030 form that stand for nothing: a mark per lead byte,
  // and the digits after them are digits.
  QTest::newRow("four bytes past U+10FFFF") << "\xE3\x32\x9A\x36"s << bad + "2" + bad + "6";
  QTest::newRow("four bytes between the planes") << "\x84\x31\xA5\x30"s << bad + "1" + bad + "0";
  QTest::newRow("four bytes in the last rows") << "\xFE\x39\xFE\x39"s << bad + "9" + bad + "9";
  // The lead byte gets a mark, 0 stays a digit, and the final lead byte, which has nothing after
  // it, gets a second mark.
  QTest::newRow("four-byte form cut off at the end") << "A\x81\x30\x81"s
                                                     << "A" + bad + "0" + bad;
}

void TestGbk::gbkToUtf8() {
  QFETCH(std::string, gbk);
  QFETCH(std::string, utf8);
  // Comparing in hex shows exactly which bytes differ when a row fails.
  QCOMPARE(hex(draw::gbkToUtf8(gbk)), hex(utf8));
}

// Each row gives UTF-8 input and the bytes expected out. Broken sequences and characters with no
// form become '?'.
void TestGbk::utf8ToGbk_data() {
  QTest::addColumn<std::string>("utf8");
  QTest::addColumn<std::string>("gbk");

  QTest::newRow("empty") << ""s
                         << ""s;
  QTest::newRow("ASCII unchanged") << "1,000 abc"s
                                   << "1,000 abc"s;
  QTest::newRow("two Chinese characters") << "张三"s
                                          << "\xD5\xC5\xC8\xFD"s;
  QTest::newRow("euro sign is 0x80") << "€"s
                                     << "\x80"s;
  QTest::newRow("full-width colon") << "："s
                                    << "\xA3\xBA"s;
  QTest::newRow("e acute is a pinyin letter") << "é"s
                                              << "\xA8\xA6"s;
  // A character with no two-byte form is written in a four-byte GB18030 form between the ASCII
  // bytes around it.
  QTest::newRow("A grave has no GBK form: GB18030's four bytes") << "xÀy"s
                                                                 << "x\x81\x30\x86\x38y"s;
  QTest::newRow("emoji has no GBK form: GB18030's four bytes") << "😀x"s
                                                               << "\x94\x39\xFC\x36x"s;
  // GB18030 gives these private-use characters no form here (its editions disagree on them).
  QTest::newRow("character with no form at all") << "x\uE78D\uE864y"s
                                                 << "x??y"s;
  // The lead byte is missing its continuation, so it becomes one '?'. The '(' after it is read as
  // a character of its own.
  QTest::newRow("lead without continuation keeps the next byte") << "\xC3(ab"s
                                                                 << "?(ab"s;
  QTest::newRow("three-byte sequence cut short") << "\xE5\xBC"
                                                    "A"s
                                                 << "?A"s;
  QTest::newRow("three-byte sequence cut off at the end") << "A\xE5\xBC"s
                                                          << "A?"s;
  QTest::newRow("lone continuation byte") << "\x80"
                                             "A"s
                                          << "?A"s;
  QTest::newRow("byte never used in UTF-8") << "\xFF"
                                               "1"s
                                            << "?1"s;
  // An incomplete four-byte sequence gives a single '?' for the whole run, not one per byte, and
  // the A after it survives.
  QTest::newRow("four-byte sequence cut short is one ?") << "\xF0\x9F\x98"
                                                            "A"s
                                                         << "?A"s;
  // The broken lead byte becomes '?', and the valid character after it still converts.
  QTest::newRow("broken then Chinese") << "\xE5"s + "张"
                                       << "?\xD5\xC5"s;
  // The three bytes that encode a surrogate give one '?'.
  QTest::newRow("surrogate is no character") << "\xED\xA0\x80x"s
                                             << "?x"s;
  QTest::newRow("four bytes past U+10FFFF: one ? per UTF-16 unit") << "\xF4\x90\x80\x80x"s
                                                                   << "??x"s;
}

void TestGbk::utf8ToGbk() {
  QFETCH(std::string, utf8);
  QFETCH(std::string, gbk);
  QCOMPARE(hex(draw::utf8ToGbk(utf8)), hex(gbk));
}

// A character GBK lacks is written in GB18030, as `iconv -t GB18030` writes it, and read back
// from those bytes; one GBK has keeps its GBK bytes. Rows marked read-only are other GB18030
// forms of a character that the program reads but writes in another form.
void TestGbk::beyondGbkTakesGb18030Forms_data() {
  // When written is false, only reading the bytes is checked.
  QTest::addColumn<std::string>("utf8");
  QTest::addColumn<std::string>("gbk");
  QTest::addColumn<bool>("written");

  // Rows added by this helper are checked in both directions.
  auto both = [](const char *name, const std::string &utf8, const std::string &gbk) {
    QTest::newRow(name) << utf8 << gbk << true;
  };
  both("GBK name keeps its bytes", "张三", "\xD5\xC5\xC8\xFD");
  both("Korean name, four bytes a character", "김민수", "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31");
  both("Latin letter GBK lacks among ASCII", "Zoë", "Zo\x81\x30\x8A\x35");
  both("character beyond the basic plane", "王𠮷", "\xCD\xF5\x95\x34\xB2\x35");
  both("two-byte code GBK leaves unassigned", "刘䶮", "\xC1\xF5\xFE\x9F");
  both("first four-byte form, U+0080", "\u0080", "\x81\x30\x81\x30");
  both("last of the basic plane, U+FFFF", "\uFFFF", "\x84\x31\xA4\x39");
  both("first beyond it, U+10000", "\U00010000", "\x90\x30\x81\x30");
  both("last character, U+10FFFF", "\U0010FFFF", "\xE3\x32\x9A\x35");
  both("the one character out of order, U+E7C7", "\uE7C7", "\x81\x35\xF4\x37");
  both("user-defined area", "\uE000\uE765", "\xAA\xA1\xA7\xA0");
  both("vertical comma", "\uFE10", "\xA6\xD9");
  both("tag character", "\U000E0041", "\xD3\x36\x9C\x33");
  both("euro sign stays GBK's 0x80", "€", "\x80");
  // Windows' code page 936 has these private-use characters as FE9F and byte FF; GB18030 gives
  // FE9F to 䶮, and the program writes them alike on every system.
  both("private-use character Windows puts at FE9F", "\uE863", "\x83\x36\xCF\x39");
  both("private-use character Windows writes as byte FF", "\uF8F5", "\x83\x39\xFE\x30");

  // Rows added by this helper are only read. When writing, the program uses the form given in the
  // matching row above: 0x80 for the euro sign, and the two bytes for the vertical comma.
  auto readOnly = [](const char *name, const std::string &utf8, const std::string &gbk) {
    QTest::newRow(name) << utf8 << gbk << false;
  };
  readOnly("GB18030's own euro sign", "€", "\xA2\xE3");
  readOnly("vertical comma in its four bytes of 2005", "\uFE10", "\x84\x31\x82\x36");
  readOnly("glibc's two bytes for U+20087", "\U00020087", "\xFE\x51");
}

void TestGbk::beyondGbkTakesGb18030Forms() {
  QFETCH(std::string, utf8);
  QFETCH(std::string, gbk);
  QFETCH(bool, written);
  // Reading is checked for every row; writing is checked only for rows where written is true.
  QCOMPARE(hex(draw::gbkToUtf8(gbk)), hex(utf8));
  if (written)
    QCOMPARE(hex(draw::utf8ToGbk(utf8)), hex(gbk));
}

// Each fixed text the program uses must convert to bytes with no '?', meaning every character has
// a form, and must convert back to the same UTF-8.
void TestGbk::programTextsSurviveTheRoundTrip() {
  for (const char *text : {"恭喜", "中奖了！", "配置.ini", "中奖名单.txt", "Vostrel    By：keldrun", "功能待该进..."}) {
    const std::string held = draw::gbk(text);
    QVERIFY(held.find('?') == std::string::npos);
    QCOMPARE(draw::gbkToUtf8(held), std::string(text));
  }
}

// Longer than one conversion buffer, with a bad byte on each side of the boundary.
void TestGbk::longTextsConvertWhole() {
  std::string gbk;
  std::string utf8;
  // 3000 characters make 6000 bytes. The two 0xFF bytes land at offsets 2730 and 2735, with two
  // characters between them, and each is expected to become one mark.
  for (int i = 0; i < 3000; ++i) {
    gbk += "\xD5\xC5";
    utf8 += "张";
    if (i == 1364 || i == 1366) {
      gbk += "\xFF";
      utf8 += "\xEF\xBF\xBD";
    }
  }
  QCOMPARE(draw::gbkToUtf8(gbk), utf8);
  std::string back = gbk;
  // Without the bad bytes, a round trip through UTF-8 must give back the input exactly.
  back.erase(std::remove(back.begin(), back.end(), '\xFF'), back.end());
  QCOMPARE(draw::utf8ToGbk(draw::gbkToUtf8(back)), back);

  // Characters GBK lacks all along, a tag character (which glibc would drop) and a broken
  // sequence far in: nothing is lost or doubled wherever a conversion takes its pieces.
  std::string mixedUtf8;
  std::string mixedGbk;
  std::string mixedBack;
  for (int i = 0; i < 3000; ++i) {
    // The piece at 2000 is the tag character; every other piece is a GBK character followed by ë,
    // which has only a four-byte form.
    const char *piece = i == 2000 ? "\U000E0041" : "张ë";
    // At 2500 a lone three-byte lead stands in place of the piece.
    mixedUtf8 += i == 2500 ? "\xE5" : piece;
    // Expected bytes: the tag character's four bytes, one '?' for the broken lead, and otherwise
    // two bytes plus four bytes per piece.
    mixedGbk += i == 2000 ? "\xD3\x36\x9C\x33" : i == 2500 ? "?" : "\xD5\xC5\x81\x30\x8A\x35";
    // Reading the expected bytes back gives the original text, with '?' where the broken byte was.
    mixedBack += i == 2500 ? "?" : piece;
  }
  QCOMPARE(hex(draw::utf8ToGbk(mixedUtf8)), hex(mixedGbk));
  QCOMPARE(hex(draw::gbkToUtf8(mixedGbk)), hex(mixedBack));
}

// The tray tip holds 62 bytes at most.
void TestGbk::gbkPrefix_data() {
  // Each row gives bytes, a byte limit, and the longest prefix that fits within the limit without
  // splitting a character.
  QTest::addColumn<std::string>("gbk");
  QTest::addColumn<int>("maxBytes");
  QTest::addColumn<std::string>("prefix");

  const std::string zhang = "\xD5\xC5";
  QTest::newRow("short tip whole") << "Vostrel"s << 62 << "Vostrel"s;
  QTest::newRow("62 ASCII bytes of 70") << std::string(70, 'a') << 62 << std::string(62, 'a');
  // 61 + 2 = 63 bytes is over the 62-byte limit, so the whole character is dropped.
  QTest::newRow("character across the limit dropped") << std::string(61, 'a') + zhang << 62 << std::string(61, 'a');
  // 60 + 2 = 62 bytes fits exactly, so the character is kept; only the b is dropped.
  QTest::newRow("character ending at the limit kept")
      << std::string(60, 'a') + zhang + "b" << 62 << std::string(60, 'a') + zhang;
  // Each character is 2 bytes. Two characters fit in 4 bytes, and a third would need 6, so two are
  // kept.
  QTest::newRow("Chinese only, odd limit") << draw::gbk("恭喜中奖") << 5 << draw::gbk("恭喜");
  QTest::newRow("limit 0") << "abc"s << 0 << ""s;
  // A lead byte with nothing after it is dropped, even though it is within the limit.
  QTest::newRow("dangling lead byte dropped") << "A\xD5"s << 62 << "A"s;
  // 0x80 is one byte, so limit 2 keeps it, while 1 + 2 = 3 bytes would be needed to keep the pair
  // after it.
  QTest::newRow("euro sign is one byte") << "\x80\xD5\xC5"s << 2 << "\x80"s;
  QTest::newRow("0xFF is one byte") << "\xFF\xD5\xC5"s << 2 << "\xFF"s;
  const std::string zoe = "\x81\x30\x8A\x35"; // ë
  // 60 + 4 = 64 bytes is over 62, so the four-byte character is dropped whole.
  QTest::newRow("four-byte character across the limit dropped")
      << std::string(60, 'a') + zoe << 62 << std::string(60, 'a');
  // 58 + 4 = 62 bytes fits exactly, so the four-byte character is kept and only the b is dropped.
  QTest::newRow("four-byte character ending at the limit kept")
      << std::string(58, 'a') + zoe + "b" << 62 << std::string(58, 'a') + zoe;
  // The second four-byte form is not split into a two-byte piece to fill the limit: 4 bytes are
  // kept out of a limit of 6.
  QTest::newRow("four-byte character is no two two-byte ones") << zoe + zoe << 6 << zoe;
}

void TestGbk::gbkPrefix() {
  QFETCH(std::string, gbk);
  QFETCH(int, maxBytes);
  QFETCH(std::string, prefix);
  QCOMPARE(hex(std::string(draw::gbkPrefix(gbk, static_cast<std::size_t>(maxBytes)))), hex(prefix));
}

// Builds main() without a Qt application object. The .moc include below supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_APPLESS_MAIN(TestGbk)
#include "test_gbk.moc"
