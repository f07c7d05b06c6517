// The text operations on GBK byte strings: the absent and the empty text are one value, and a
// text ends at its first 0 byte.

#include "draw/text.h"

#include <QtTest>

#include <optional>
#include <string>

using draw::TextView;

namespace {
const std::optional<std::string> kAbsent;
const std::string kEmpty;
const std::string kWithNul("ab\0cd", 5);
} // namespace

class TestText : public QObject {
  Q_OBJECT

private slots:
  void joinSkipsAbsentPiecesAndStopsEachAtNul();
  void bytesToTextEndsAtFirstNul();
};

void TestText::joinSkipsAbsentPiecesAndStopsEachAtNul() {
  QCOMPARE(draw::textJoin(kAbsent, nullptr), std::string());
  QCOMPARE(draw::textJoin("\xB9\xA7\xCF\xB2", kAbsent, "!"), std::string("\xB9\xA7\xCF\xB2!"));
  QCOMPARE(draw::textJoin(kWithNul, "\r\n", kWithNul), std::string("ab\r\nab"));
  QCOMPARE(draw::textJoin(std::optional<std::string>("x"), kEmpty), std::string("x"));
}

void TestText::bytesToTextEndsAtFirstNul() {
  QCOMPARE(draw::bytesToText(""), std::optional<std::string>());
  QCOMPARE(draw::bytesToText(std::string_view("\0ab", 3)), std::optional<std::string>());
  QCOMPARE(draw::bytesToText(std::string_view("ab\0cd", 5)), std::optional<std::string>("ab"));
  QCOMPARE(draw::textToBytes(kAbsent), std::string());
  QCOMPARE(draw::textToBytes(kWithNul), std::string("ab"));
}

QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
