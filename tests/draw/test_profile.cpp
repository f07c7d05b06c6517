// The INI reader: how it finds a value in the rosters hosts write by hand, and how it answers
// on what is not a roster at all.

#include "draw/gbk.h"
#include "draw/profile.h"
#include "draw/roster.h"
#include "support/fakes.h"

#include <QtTest>

#include <random>

using draw::gbk;
using support::MemoryFiles;

namespace {

// A roster as the program names it, in a run directory that lives in memory only.
const std::string kPath = draw::rosterPath("/run");

// Each call builds a fresh in-memory file set holding only this roster, so rows cannot affect each
// other.
std::string readValue(const std::string &content, const std::string &section, const std::string &key) {
  MemoryFiles files;
  files.files[kPath] = content;
  return draw::readProfileString(files, kPath, section, key);
}

// Writes the mark, then each UTF-16 code unit in the chosen byte order; QString holds characters
// beyond U+FFFF as two surrogate units, so they come out as four bytes.
std::string utf16(const char *utf8, bool bigEndian) {
  const QString text = QString::fromUtf8(utf8);
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const QChar c : text) {
    const char hi = char(c.unicode() >> 8);
    const char lo = char(c.unicode() & 0xFF);
    bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

} // namespace

class TestProfile : public QObject {
  Q_OBJECT

private slots:
  void findsValueByFileRules_data();
  void findsValueByFileRules();
  void unmarkedFileIsUtf8OnlyWhenValidThroughout_data();
  void unmarkedFileIsUtf8OnlyWhenValidThroughout();
  void namesBeyondGbkFromEveryEncoding_data();
  void namesBeyondGbkFromEveryEncoding();
  void argumentsAreTrimmedOrNothingIsRead_data();
  void argumentsAreTrimmedOrNothingIsRead();
  void missingOrUnreadableFileGivesEmpty();
  void randomBytesNeverCrash();
  void hugeRosterIsReadToTheEnd();
};

void TestProfile::findsValueByFileRules_data() {
  QTest::addColumn<std::string>("content");
  QTest::addColumn<std::string>("section");
  QTest::addColumn<std::string>("key");
  QTest::addColumn<std::string>("value");

  const std::string names = gbk("名单");
  const std::string zhang = gbk("张三");
  // Most rows look up key "1" in the section named by the GBK bytes of 名单; rows that need another
  // section or key call newRow directly.
  auto row = [&](const char *name, const std::string &content, const std::string &value, const std::string &key = "1") {
    QTest::newRow(name) << content << names << key << value;
  };

  row("CR LF lines", gbk("[名单]\r\n1=张三\r\n2=李四\r\n"), zhang);
  row("LF lines", gbk("[名单]\n2=李四\n1=张三\n"), zhang);
  // A lone CR also ends a line, so CR, LF and CR LF split lines alike.
  row("CR lines", gbk("[名单]\r2=李四\r1=张三\r"), zhang);
  row("last line without line end", gbk("[名单]\r\n1=张三"), zhang);
  row("blanks around header name", gbk(" \t[ 名单 \t] \r\n1=张三"), zhang);
  // The first header's name runs to its last "]", so it is "名单]x" and does not match; the lookup
  // finds the later section.
  row("header name runs to last ]", gbk("[名单]x]\r\n1=李四\r\n[名单]\r\n1=张三"), zhang);
  row("other sections ignored", gbk("1=甲\r\n[其他]\r\n1=李四\r\n[名单]\r\n1=张三\r\n[又一]\r\n1=王五"), zhang);
  // The search ends with the first matching section: key 1 is not in it, and the second section of
  // the same name is never read.
  row("repeated section never reached", gbk("[名单]\r\n2=李四\r\n[名单]\r\n1=张三"), "");
  QTest::newRow("section names ignore ASCII case")
      << gbk("[Names]\r\n1=张三") << std::string("NAMES") << std::string("1") << zhang;
  QTest::newRow("key names ignore ASCII case") << gbk("[名单]\r\nkey=张三") << names << std::string("KEY") << zhang;
  // Case folding touches ASCII bytes only; a trail byte that looks like a letter is not folded, so
  // the first section, which would match if its trail byte folded, is passed over.
  QTest::newRow("GBK trail byte is no letter") << std::string("[\x81\x61]\r\n1=x\r\n[\x81\x41]\r\n1=y")
                                               << std::string("\x81\x41") << std::string("1") << std::string("y");
  // A trail byte equal to "]" closes no header, so the second line is no header and key 2 still
  // belongs to the section.
  QTest::newRow("GBK trail byte is no ]") << std::string("[\x81\x5D]\r\n1=y\r\n[\x81\x5D\r\n2=z")
                                          << std::string("\x81\x5D") << std::string("2") << std::string("z");
  row("header without ] is no section", gbk("[名单\r\n1=张三"), "");
  row("line without ] stays in the section", gbk("[名单]\r\n[其他\r\n1=张三"), zhang);
  // Byte 1A is trimmed like a blank around header names, keys and values, yet kept inside a value.
  row("1A around header name and before [", gbk("\x1A [\x1A名单\x1A]\x1A\r\n1=张三"), zhang);
  row("1A around key and value",
      gbk("[名单]\r\n\x1A"
          "1\x1A=\x1A张三\x1A\x1A"),
      zhang);
  row("1A inside a value kept", gbk("[名单]\r\n1=张\x1A三"), gbk("张\x1A三"));
  // Only the first "=" splits key from value.
  row("key before first =", gbk("[名单]\r\n1=a=b"), "a=b");
  row("blanks around key and value", gbk("[名单]\r\n \t\v\f1 \t\v\f= \t\v\f张三 \t\v\f\r\n"), zhang);
  row("blanks inside value kept", gbk("[名单]\r\n1=张  三"), gbk("张  三"));
  // Keys compare as text, not as numbers.
  row("01 is not 1", gbk("[名单]\r\n01=李四\r\n1=张三"), zhang);
  row("10 is not 1", gbk("[名单]\r\n10=李四\r\n1=张三"), zhang);
  row("1 is not 01", gbk("[名单]\r\n1=张三"), "", "01");
  row("first matching entry wins", gbk("[名单]\r\n1=张三\r\n1=李四"), zhang);
  row("line without = is skipped", gbk("[名单]\r\n1\r\n1=张三"), zhang);
  row("double quotes removed", gbk("[名单]\r\n1= \"张三\" "), zhang);
  row("single quotes removed", gbk("[名单]\r\n1='张三'"), zhang);
  row("blanks inside quotes kept", gbk("[名单]\r\n1=\" 张三 \""), gbk(" 张三 "));
  // One pair only is stripped, and only when the value starts and ends with the same quote
  // character.
  row("only one pair of quotes removed", gbk("[名单]\r\n1=\"\"张三\"\""), gbk("\"张三\""));
  row("mismatched quotes kept", gbk("[名单]\r\n1=\"张三'"), gbk("\"张三'"));
  row("lone quote kept", gbk("[名单]\r\n1=\""), "\"");
  // A ";" after a value starts no comment and stays part of it.
  row("nothing after a value is a comment", gbk("[名单]\r\n1=张三 ;x"), gbk("张三 ;x"));
  row("comment line never matches", gbk("[名单]\r\n;1=李四\r\n  ;1=王五\r\n1=张三"), zhang);
  row("0 byte ends the value", gbk("[名单]\r\n1=张") + std::string("\0", 1) + gbk("三"), gbk("张"));
  // The first line with key 1 wins even when its value is empty.
  row("empty value", gbk("[名单]\r\n1=\r\n1=张三"), "");
  row("missing section", gbk("[其他]\r\n1=张三"), "");
  row("missing key", gbk("[名单]\r\n2=张三"), "");
  // The header here is the GBK form of the section name, which is not valid UTF-8, so the file is
  // GBK and the value's bytes come back unconverted.
  row("no mark is GBK", "[\xC3\xFB\xB5\xA5]\r\n1=\xE5\xBC\xA0", "\xE5\xBC\xA0");
  row("UTF-8 mark", "\xEF\xBB\xBF[名单]\r\n1=张三\r\n", zhang);
  // Characters GBK lacks come out as GB18030 four-byte sequences, while é, which GBK holds, keeps
  // its GBK form.
  row("UTF-8 mark, beyond GBK: GB18030", "\xEF\xBB\xBF[名单]\r\n1=张\xF0\x9F\x98\x80三éÀ",
      gbk("张") + "\x94\x39\xFC\x36" + gbk("三é") + "\x81\x30\x86\x38");
  row("UTF-16LE mark", utf16("[名单]\r\n1=张三\r\n", false), zhang);
  row("UTF-16BE mark", utf16("[名单]\r\n1=张三\r\n", true), zhang);
  row("UTF-16 mark, beyond GBK: GB18030", utf16("[名单]\r\n1=张😀À", false) + "\x00",
      gbk("张") + "\x94\x39\xFC\x36\x81\x30\x86\x38");

  // 6000 characters make 12000 GBK bytes after conversion from the marked UTF-8, well past the
  // limit.
  std::string longUtf8 = "\xEF\xBB\xBF[名单]\r\n1=";
  std::string longGbk;
  for (int i = 0; i < 6000; ++i) {
    longUtf8 += "张";
    longGbk += gbk("张");
  }
  row("UTF-8 mark, value cut to 10239 GBK bytes", longUtf8, longGbk.substr(0, 10239));

  const std::string longValue(10300, 'x');
  row("value cut to 10239 bytes", gbk("[名单]\r\n1=") + longValue, longValue.substr(0, 10239));
  row("10239 bytes kept whole", gbk("[名单]\r\n1=") + longValue.substr(0, 10239) + "\r\n", longValue.substr(0, 10239));
  // A four-byte character the limit would cut goes whole: cut, its digits would show.
  const std::string e = "\x81\x30\x8A\x35"; // ë in GB18030
  // 10237 bytes plus the four-byte character make 10241, past the 10239-byte limit.
  row("four-byte character across the limit goes whole", gbk("[名单]\r\n1=") + longValue.substr(0, 10237) + e,
      longValue.substr(0, 10237));
  // 10235 + 4 = 10239 bytes fit exactly; the x after them is cut.
  row("four-byte character ending at the limit kept", gbk("[名单]\r\n1=") + longValue.substr(0, 10235) + e + "x",
      longValue.substr(0, 10235) + e);
  // The UTF-8 ë becomes the same four-byte GB18030 sequence and meets the same cut.
  row("UTF-8 mark, four-byte character across the limit goes whole",
      "\xEF\xBB\xBF[名单]\r\n1=" + longValue.substr(0, 10237) + "ë", longValue.substr(0, 10237));
}

void TestProfile::findsValueByFileRules() {
  QFETCH(std::string, content);
  QFETCH(std::string, section);
  QFETCH(std::string, key);
  QFETCH(std::string, value);
  QCOMPARE(readValue(content, section, key), value);
}

void TestProfile::unmarkedFileIsUtf8OnlyWhenValidThroughout_data() {
  QTest::addColumn<std::string>("content");
  QTest::addColumn<std::string>("section");
  QTest::addColumn<std::string>("value");
  QTest::addColumn<bool>("utf8");

  const std::string names = gbk("名单");
  const std::string zhang = gbk("张三");
  QTest::newRow("UTF-8, CR LF") << std::string("[名单]\r\n2=李四\r\n1=张三\r\n") << names << zhang << true;
  QTest::newRow("UTF-8, LF") << std::string("[名单]\n2=李四\n1=张三\n") << names << zhang << true;
  QTest::newRow("UTF-8, another section first")
      << std::string("[其他]\r\n1=李四\r\n标题=年会抽奖\r\n[名单]\r\n1=张三\r\n") << names << zhang << true;
  QTest::newRow("UTF-8, three bytes for 喆, GBK 86 B4")
      << std::string("[名单]\r\n1=王喆\r\n") << names << gbk("王") + "\x86\xB4" << true;
  QTest::newRow("UTF-8, characters GBK lacks: GB18030")
      << std::string("[名单]\r\n1=赵😀六Àก\r\n") << names
      << gbk("赵") + "\x94\x39\xFC\x36" + gbk("六") + "\x81\x30\x86\x38\x81\x32\xCE\x39" << true;
  // The first and last character of each length and around the surrogates are all valid.
  QTest::newRow("UTF-8, every boundary of a valid sequence")
      << std::string("[名单]\r\n2=\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"
                     "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\r\n1=张三")
      << names << zhang << true;

  // GBK that is valid UTF-8 for longer than any look at the start of a file would take: only
  // the header "名单" (C3 FB B5 A5) breaks it.
  std::string gbkRoster = "[图片]\r\n";
  for (int i = 0; i < 10000; ++i)
    gbkRoster += std::to_string(i) + "=山水\r\n";
  // gbk is applied to the whole roster, header included, so every line is in GBK.
  gbkRoster = gbk(gbkRoster + "[名单]\r\n1=张三\r\n");
  QTest::newRow("GBK whose first lines are valid UTF-8") << gbkRoster << names << zhang << false;

  // With an ASCII section the reading shows: as GBK the value is the file's bytes as they stand.
  const std::string names8 = "[Names]\r\n1=张三\r\n2=";
  // asItStands holds the value exactly as the file has it; a file read as GBK returns it without
  // conversion.
  const std::string asItStands = "\xE5\xBC\xA0\xE4\xB8\x89";
  QTest::newRow("UTF-8, ASCII section") << names8 + "李四\r\n" << std::string("names") << zhang << true;
  // Each entry breaks UTF-8 in another way: a byte never allowed, a stray continuation, overlong
  // forms, a surrogate, a code point above U+10FFFF, a forbidden lead, or a sequence cut short.
  const std::pair<const char *, std::string> invalid[] = {
      {"byte FF", "\xFF"},
      {"lone trail byte", "\x80"},
      {"overlong two bytes", "\xC0\xAF"},
      {"overlong three bytes", "\xE0\x9F\xBF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF"},
      {"surrogate", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead byte F5", "\xF5\x80\x80\x80"},
      {"sequence cut by the line end", "\xE6\x9D\r\n3="},
  };
  // The bad bytes sit in key 2's value, after key 1's line, so the GBK answer only shows up if
  // validity is checked over the whole file.
  for (const auto &[name, bytes] : invalid)
    QTest::newRow((std::string("one invalid sequence, ") + name).c_str())
        << names8 + "李" + bytes + "四\r\n"
        << std::string("names") << asItStands << false;
  // A sequence cut off by the file's end also makes the file GBK.
  QTest::newRow("one invalid sequence, cut at the file's end")
      << names8 + "\xE6\x9D" << std::string("names") << asItStands << false;
}

// A file without a mark is read as UTF-8 when it is valid UTF-8 throughout and not ASCII
// alone, and then exactly as the same file with the UTF-8 mark; any other file is GBK.
void TestProfile::unmarkedFileIsUtf8OnlyWhenValidThroughout() {
  QFETCH(std::string, content);
  QFETCH(std::string, section);
  QFETCH(std::string, value);
  QFETCH(bool, utf8);
  QCOMPARE(readValue(content, section, "1"), value);
  // A file taken as UTF-8 must read the same once the mark is prefixed.
  if (utf8)
    QCOMPARE(readValue("\xEF\xBB\xBF" + content, section, "1"), value);
}

// Names GBK cannot hold, read from every kind of roster, come out in GB18030 as
// `iconv -t GB18030` writes them; a GBK name keeps its GBK bytes.
void TestProfile::namesBeyondGbkFromEveryEncoding_data() {
  QTest::addColumn<std::string>("content");

  const char *lines = "[名单]\r\n1=刘䶮\r\n2=王𠮷\r\n3=김민수\r\n4=Zoë\r\n5=张三\r\n";
  QTest::newRow("UTF-8 without a mark") << std::string(lines);
  QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + std::string(lines);
  QTest::newRow("UTF-16LE mark") << utf16(lines, false);
  QTest::newRow("UTF-16BE mark") << utf16(lines, true);
  // The names are already in GB18030 and the header is not valid UTF-8, so the file is GBK and the
  // bytes pass through as they stand.
  QTest::newRow("GB18030 without a mark")
      << gbk("[名单]\r\n1=刘") + "\xFE\x9F\r\n2=" + gbk("王") + "\x95\x34\xB2\x35\r\n3=" +
             "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31\r\n4=Zo\x81\x30\x8A\x35\r\n5=" + gbk("张三");
}

void TestProfile::namesBeyondGbkFromEveryEncoding() {
  QFETCH(std::string, content);
  const std::string names[] = {
      "\xC1\xF5\xFE\x9F",                                 // 刘䶮
      "\xCD\xF5\x95\x34\xB2\x35",                         // 王𠮷
      "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31", // 김민수
      "Zo\x81\x30\x8A\x35",                               // Zoë
      "\xD5\xC5\xC8\xFD",                                 // 张三
  };
  // Keys 1 to 5 each carry one name, and every encoding must give the same bytes for each.
  for (int i = 0; i < 5; ++i)
    QCOMPARE(readValue(content, gbk("名单"), std::to_string(i + 1)), names[i]);
}

void TestProfile::argumentsAreTrimmedOrNothingIsRead_data() {
  QTest::addColumn<std::string>("path");
  QTest::addColumn<std::string>("section");
  QTest::addColumn<std::string>("key");
  QTest::addColumn<bool>("read");
  QTest::addColumn<std::string>("value");

  const std::string names = gbk("名单");
  const std::string zhang = gbk("张三");
  // Bytes 01 to 20 are stripped from the front of each argument, and blanks from its end.
  QTest::newRow("leading 01-20 in path") << "\x01\x1F " + kPath << names << std::string("1") << true << zhang;
  QTest::newRow("leading 01-20 in section") << kPath << "\x05 \t" + names << std::string("1") << true << zhang;
  QTest::newRow("leading 01-20 in key") << kPath << names << std::string("\x10\r\n 1") << true << zhang;
  QTest::newRow("trailing blanks in section and key") << kPath << names + " \t" << std::string("1 \t") << true << zhang;
  // An argument that is empty after trimming means no file is read and the answer is empty.
  QTest::newRow("empty key") << kPath << names << std::string() << false << std::string();
  QTest::newRow("blank key") << kPath << names << std::string(" \x01\x20") << false << std::string();
  QTest::newRow("blank section") << kPath << std::string("\t ") << std::string("1") << false << std::string();
  QTest::newRow("blank path") << std::string("\x20\x02") << names << std::string("1") << false << std::string();
}

void TestProfile::argumentsAreTrimmedOrNothingIsRead() {
  QFETCH(std::string, path);
  QFETCH(std::string, section);
  QFETCH(std::string, key);
  QFETCH(bool, read);
  QFETCH(std::string, value);

  MemoryFiles files;
  files.files[kPath] = gbk("[名单]\r\n1=张三\r\n");
  QCOMPARE(draw::readProfileString(files, path, section, key), value);
  // reads counts file reads, so rows with read false prove the reader stopped before opening the
  // file.
  QCOMPARE(files.reads, read ? 1 : 0);
}

void TestProfile::missingOrUnreadableFileGivesEmpty() {
  MemoryFiles files;
  // The path has no entry at all.
  QCOMPARE(draw::readProfileString(files, kPath, gbk("名单"), "1"), std::string());
  // An entry with no content stands for a file that exists but cannot be read.
  files.files[kPath] = std::nullopt;
  QCOMPARE(draw::readProfileString(files, kPath, gbk("名单"), "1"), std::string());
}

// Whatever a "roster" holds, the reader answers with at most 10239 bytes and without a 0 byte.
void TestProfile::randomBytesNeverCrash() {
  // A fixed seed makes every run draw the same contents.
  std::mt19937 generator(20240521);
  const std::string prefixes[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  // The explicit length of 12 keeps the NUL in the alphabet.
  const std::string alphabet = std::string("[]=;\"' \t\r\n1\0", 12) + gbk("名单");
  for (int round = 0; round < 400; ++round) {
    // round % 4 cycles through no mark and the three marks.
    std::string content = prefixes[round % 4];
    const std::size_t size = generator() % 40000;
    for (std::size_t i = 0; i < size; ++i) {
      // Half the rounds from bytes that mean something to the reader, half from any byte.
      content += round % 2 ? alphabet[generator() % alphabet.size()] : char(generator());
    }
    const std::string value = readValue(content, gbk("名单"), "1");
    QVERIFY(value.size() <= draw::kProfileValueLimit);
    QVERIFY(value.find('\0') == std::string::npos);
  }
}

void TestProfile::hugeRosterIsReadToTheEnd() {
  std::string content = gbk("[名单]\r\n");
  const std::string line = gbk("2=一个很长的名字用来填满名单文件的一行\r\n");
  // Reserving the whole size at once avoids regrowing the string while it fills.
  content.reserve(50u << 20);
  // 50u << 20 is 50 MiB of filler lines, all with key 2.
  while (content.size() < (50u << 20))
    content += line;
  // Key 1 comes last and without a line end, so it is found only if the reader scans the whole
  // file and takes its final unterminated line.
  content += gbk("1=张三");
  QCOMPARE(readValue(content, gbk("名单"), "1"), gbk("张三"));
}

// Builds main without a QApplication object; the reader needs no event loop.
QTEST_APPLESS_MAIN(TestProfile)
#include "test_profile.moc"
