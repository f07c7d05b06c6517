// Text to number and truncate to integer: what "确定" stores for a typed text.

#include "draw/gbk.h"
#include "draw/number.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace std::string_literals;

class TestNumber : public QObject {
  Q_OBJECT

private slots:
  void personCountFromText_data();
  void personCountFromText();
  void valueFollowsGrammarAndRoundsCorrectly_data();
  void valueFollowsGrammarAndRoundsCorrectly();
  void overflowAndUnderflow();
  void truncate_data();
  void truncate();
  void decimalPointIgnoresProcessLocale();
};

// Texts as the edit box hands them over: GBK bytes. Full-width forms and the ideographic
// space are written as bytes, since those bytes are what the grammar reads.
void TestNumber::personCountFromText_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<std::int32_t>("count");

  // Texts with no number give 0; otherwise the count is the value read, cut toward zero: "3.9"
  // reads 3.9 and becomes 3, "-3.9" becomes -3.
  QTest::newRow("empty") << ""s << 0;
  QTest::newRow("abc") << "abc"s << 0;
  QTest::newRow("50") << "50"s << 50;
  QTest::newRow("3.9") << "3.9"s << 3;
  QTest::newRow("-3.9") << "-3.9"s << -3;
  QTest::newRow("-5") << "-5"s << -5;
  QTest::newRow("blanks around 12 then a Chinese character") << "  12 "s + draw::gbk("人") << 12;
  QTest::newRow("+7") << "+7"s << 7;
  // ".5" reads 0.5, which cuts to 0.
  QTest::newRow(".5") << ".5"s << 0;
  QTest::newRow("1e3") << "1e3"s << 1000;
  // "d" and "D" act as exponent letters like "e": "2d2" is 2 × 10² = 200.
  QTest::newRow("2d2") << "2d2"s << 200;
  // An exponent letter with no digits after it is left unread, so "5e" is 5.
  QTest::newRow("5e") << "5e"s << 5;
  // Hexadecimal is outside the grammar: the reader takes "0" and stops at "x".
  QTest::newRow("0x1F") << "0x1F"s << 0;
  // A comma is no group separator; it ends the number after "1".
  QTest::newRow("1,000") << "1,000"s << 1;
  QTest::newRow("full-width 50") << "\xA3\xB5\xA3\xB0"s << 50;
  QTest::newRow("ideographic space then 50") << "\xA1\xA1"
                                                "50"s
                                             << 50;
  QTest::newRow("2147483647") << "2147483647"s << 2147483647;
  // 2147483648 is 2^31; keeping its low 32 bits as a signed count gives -2^31.
  QTest::newRow("2147483648") << "2147483648"s << std::numeric_limits<std::int32_t>::min();
  // 3000000000 − 4294967296 = −1294967296, the low 32 bits read as signed.
  QTest::newRow("3000000000") << "3000000000"s << -1294967296;
  // 2^32 has all of its low 32 bits zero.
  QTest::newRow("4294967296") << "4294967296"s << 0;
  // 10000000000 − 2 × 4294967296 = 1410065408.
  QTest::newRow("10000000000") << "10000000000"s << 1410065408;
  // 1e19 lies above 2^63 (about 9.22e18), beyond what truncation accepts, so the count is 0, as
  // for the infinity "1e999" reads as.
  QTest::newRow("1e19") << "1e19"s << 0;
  QTest::newRow("1e999") << "1e999"s << 0;
}

void TestNumber::personCountFromText() {
  QFETCH(std::string, text);
  QFETCH(std::int32_t, count);
  // The count is the two calls chained: text to double, then that double to a 32-bit integer.
  QCOMPARE(draw::truncateToInteger(draw::textToNumber(text)), count);
}

// The value read, exactly: the corners of the grammar, then texts that need correct rounding.
void TestNumber::valueFollowsGrammarAndRoundsCorrectly_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<double>("value");

  // A lead byte with nothing after it is no character, so reading stops after the 7.
  QTest::newRow("lead byte at the end ends the text") << "7\xA3"s << 7.0;
  QTest::newRow("full-width lead byte alone") << "\xA3"s << 0.0;
  QTest::newRow("exponent sign without digits") << "1e+"s << 1.0;
  QTest::newRow("exponent minus without digits") << "4E-x"s << 4.0;
  // "3D-1" is 3 × 10⁻¹: the D exponent takes a sign like e does.
  QTest::newRow("capital D exponent with sign") << "3D-1"s << 0.3;
  QTest::newRow("negative fraction with negative exponent") << "-.5e-3"s << -0.0005;
  QTest::newRow("digits then a point") << "5."s << 5.0;
  // A point with no digit on either side is no number, so the exponent after it is never reached.
  QTest::newRow("point then exponent needs a digit") << ".e5"s << 0.0;
  QTest::newRow("lone point") << "."s << 0.0;
  QTest::newRow("lone plus") << "+"s << 0.0;
  QTest::newRow("lone minus with blank before") << " -"s << 0.0;
  QTest::newRow("second point ends the number") << "1.2.3"s << 1.2;
  // Only one sign is taken, and it must touch the digits; "--5" and "- 5" read nothing.
  QTest::newRow("two signs") << "--5"s << 0.0;
  QTest::newRow("sign then blank") << "- 5"s << 0.0;
  QTest::newRow("all white space kinds") << " \t\n\v\f\r8"s << 8.0;
  // Full-width signs, points, digits and exponent letters read as their ASCII forms do.
  QTest::newRow("full-width minus and five") << "\xA3\xAD\xA3\xB5"s << -5.0;
  QTest::newRow("full-width point and e") << "\xA3\xB1\xA3\xAE\xA3\xB5\xA3\xE5\xA3\xB2"s << 150.0;
  QTest::newRow("full-width D exponent") << "2\xA3\xC4"
                                            "3"s
                                         << 2000.0;
  QTest::newRow("full-width comma ends the number") << "1\xA3\xAC"
                                                       "5"s
                                                    << 1.0;
  QTest::newRow("mixed ideographic and ASCII blanks") << " \xA1\xA1\t9"s << 9.0;
  QTest::newRow("two-byte character before digits") << draw::gbk("人") + "12"s << 0.0;
  // A digit byte after a lead byte is that character's trail byte, not a digit, so nothing is
  // read.
  QTest::newRow("digit as a trail byte is no digit") << "\x81"
                                                        "5"s
                                                     << 0.0;
  QTest::newRow("two-byte character ends the number") << "12"s + draw::gbk("人") + "3"s << 12.0;
  QTest::newRow("full-width lead with a low trail byte") << "\xA3"
                                                            "5"s
                                                         << 0.0;
  // The std::string literal keeps the bytes after the NUL, and reading still stops at it.
  QTest::newRow("NUL ends the text") << "1\0"
                                        "2"s
                                     << 1.0;
  QTest::newRow("hex prefix reads the zero") << "0x10"s << 0.0;
  // Words for infinity and NaN are outside the grammar and give 0.
  QTest::newRow("infinity word") << "inf"s << 0.0;
  QTest::newRow("infinity word with sign") << "-infinity"s << 0.0;
  QTest::newRow("nan word") << "nan"s << 0.0;
  QTest::newRow("leading zeros") << "007"s << 7.0;
  QTest::newRow("exponent with leading zeros") << "1e0002"s << 100.0;

  // Each text sits just beside a halfway point between two doubles or needs all its digits;
  // a value gathered digit by digit in floating point gets these wrong.
  QTest::newRow("2^53 + 1 rounds to even") << "9007199254740993"s << 9007199254740992.0;
  // The digits past the halfway point push the text above it, so it rounds up to 2^53 + 2.
  QTest::newRow("2^53 + 1 and a little rounds up") << "9007199254740993.0000000001"s << 9007199254740994.0;
  // 2^53 + 3 sits halfway between 2^53 + 2 and 2^53 + 4; the even significand belongs to 2^53 + 4.
  QTest::newRow("2^53 + 3 rounds to even upward") << "9007199254740995"s << 9007199254740996.0;
  QTest::newRow("0.1") << "0.1"s << 0.1;
  QTest::newRow("many digits of 1/3") << "0.333333333333333333333333333333"s << 1.0 / 3.0;
  // The expected double is the literal the compiler rounds from the same digits, so both sides
  // must round the 30 digits alike.
  QTest::newRow("d exponent rounds like e") << "123456789012345678901234567890d-10"s << 12345678901234567890.1234567890;
  QTest::newRow("largest double") << "1.7976931348623157e308"s << std::numeric_limits<double>::max();
  QTest::newRow("smallest normal") << "2.2250738585072014e-308"s << std::numeric_limits<double>::min();
}

void TestNumber::valueFollowsGrammarAndRoundsCorrectly() {
  QFETCH(std::string, text);
  QFETCH(double, value);
  const double got = draw::textToNumber(text);
  // QCOMPARE on doubles allows a small tolerance, so == demands the exact double; on failure the
  // value read is shown to 17 significant digits, enough to tell any two doubles apart.
  QVERIFY2(got == value, qPrintable(QString::number(got, 'g', 17)));
}

void TestNumber::overflowAndUnderflow() {
  // Overflow gives infinity with the text's sign, not the largest double.
  QCOMPARE(draw::textToNumber("1e999"), std::numeric_limits<double>::infinity());
  QCOMPARE(draw::textToNumber("-1e999"), -std::numeric_limits<double>::infinity());
  // 1.8e308 is past the largest double (about 1.797e308), so it too reads as infinity.
  QCOMPARE(draw::textToNumber("1.8e308"), std::numeric_limits<double>::infinity());
  // An exponent with more digits than any integer holds must still give infinity and not wrap to a
  // small or negative exponent.
  QCOMPARE(draw::textToNumber("1e99999999999999999999"), std::numeric_limits<double>::infinity());

  const double tiny = draw::textToNumber("1e-400");
  QCOMPARE(tiny, 0.0);
  // 0.0 == -0.0, so the sign is checked on its own: underflow keeps the text's sign.
  QVERIFY(!std::signbit(tiny));
  QVERIFY(std::signbit(draw::textToNumber("-1e-400")));
  // The smallest subnormal is still reached, not flushed to zero.
  QCOMPARE(draw::textToNumber("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
  QCOMPARE(draw::textToNumber("1e-99999999999999999999"), 0.0);
}

void TestNumber::truncate_data() {
  QTest::addColumn<double>("x");
  QTest::addColumn<std::int32_t>("count");

  const double inf = std::numeric_limits<double>::infinity();
  QTest::newRow("fraction cut toward zero") << 3.9 << 3;
  QTest::newRow("negative fraction cut toward zero") << -3.9 << -3;
  QTest::newRow("just below one") << 0.999999 << 0;
  QTest::newRow("negative zero") << -0.0 << 0;
  // The expected counts match cutting toward zero to a 64-bit integer and keeping its low 32 bits;
  // -2^31 fits unchanged.
  QTest::newRow("int32 minimum") << -2147483648.0 << std::numeric_limits<std::int32_t>::min();
  // −2147483649 + 4294967296 = 2147483647.
  QTest::newRow("below int32 minimum wraps") << -2147483649.0 << 2147483647;
  QTest::newRow("2^32 + 5 keeps the low bits") << 4294967301.0 << 5;
  // 2^63 − 1024 has low 32 bits 2^32 − 1024, which read as signed are −1024.
  QTest::newRow("largest double below 2^63 is in range") << 9223372036854774784.0 << -1024;
  // This literal rounds to the double 2^63, the first value out of range, which gives 0.
  QTest::newRow("9223372036854775807 reads as 2^63, out of range") << 9223372036854775807.0 << 0;
  // −2^63 is the lowest value in range; its low 32 bits are all zero.
  QTest::newRow("-2^63 is in range") << -9223372036854775808.0 << 0;
  QTest::newRow("-2^63 + 2^10 is in range") << -9223372036854774784.0 << 1024;
  // The next double below −2^63 is out of range and gives 0.
  QTest::newRow("below -2^63") << -9223372036854777856.0 << 0;
  // Infinities, NaN and the largest double are all out of range and give 0.
  QTest::newRow("infinity") << inf << 0;
  QTest::newRow("minus infinity") << -inf << 0;
  QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
  QTest::newRow("largest double") << std::numeric_limits<double>::max() << 0;
}

void TestNumber::truncate() {
  QFETCH(double, x);
  QFETCH(std::int32_t, count);
  QCOMPARE(draw::truncateToInteger(x), count);
}

// A Qt program takes the user's locale at start, and in some locales the decimal point
// is a comma; the edit box's grammar stays the same.
// A process whose locale writes decimals with a comma still reads "3.75" as the program
// does. Windows has German built in; on Linux the comma locale is compiled for the test into
// a folder of its own.
void TestNumber::decimalPointIgnoresProcessLocale() {
  // On Linux the compiled locale goes into this directory, which is removed when the test ends.
  QTemporaryDir locales;
  QVERIFY(locales.isValid());
  // The Windows name for a German locale; when the C library knows it, no locale needs building.
  if (!std::setlocale(LC_NUMERIC, "German_Germany.1252")) {
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    // localedef gets a minute; a nonzero exit means the de_DE source or the UTF-8 charmap is not
    // installed.
    QVERIFY2(localedef.waitForFinished(60000) && localedef.exitCode() == 0,
             "localedef could not make de_DE.UTF-8: scripts/setup.sh installs Debian's locales for the tests");
    // glibc looks up locales in the LOCPATH folder, so the next setlocale finds the one just
    // built.
    qputenv("LOCPATH", locales.path().toLocal8Bit());
    QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
  }
  // Without a comma decimal point the test would prove nothing, so it stops here first.
  QCOMPARE(std::string(std::localeconv()->decimal_point), std::string(","));
  const double point = draw::textToNumber("3.75");
  const double comma = draw::textToNumber("3,75");
  // Both results are taken before the locale is restored, so a failing comparison, which returns
  // from the test, cannot leave LC_NUMERIC or LOCPATH changed.
  std::setlocale(LC_NUMERIC, "C");
  qunsetenv("LOCPATH");
  QCOMPARE(point, 3.75);
  // Under a comma locale "3,75" still reads as 3: the comma ends the number.
  QCOMPARE(comma, 3.0);
}

// Builds main without a QApplication object; these tests need no event loop.
QTEST_APPLESS_MAIN(TestNumber)
#include "test_number.moc"
