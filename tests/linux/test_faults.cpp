// The records on hostile ground: rosters that are huge, random or in another encoding, names
// that are not valid GBK, a run directory that goes away, a disk that is full. Nothing may
// crash, and a record that was on disk before a failure is still there after it.

#include "draw/gbk.h"
#include "draw/profile.h"
#include "draw/roster.h"
#include "draw/winner_list.h"
#include "support/record_fixtures.h"
#include "support/resident_size.h"

#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>

using draw::gbk;
using support::announcementFor;
using support::Bytes;
using support::FakeLabel;
using support::kList;
using support::kRoster;
using support::resetPeak;
using support::RunDirectory;
using support::statusKb;

namespace {

// One "暂停" on the real file layer, the first of a run.
draw::WinnerList::Press press(const std::string &runDirectory, const std::string &number, FakeLabel &announcement) {
  draw::WinnerList list(platform::systemFiles(), runDirectory);
  return support::press(list, number, announcement);
}

// A roster of at least `bytes` bytes: `head`, then filler entries, then `tail`; written in
// pieces so the test itself never holds it whole.
void writeLargeRoster(const std::string &path, const std::string &head, const std::string &filler, std::size_t bytes,
                      const std::string &tail) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block;
  while (block.size() < (1u << 20))
    block += filler;
  out << head;
  for (std::size_t written = head.size(); written < bytes; written += block.size())
    out << block;
  out << tail;
}

} // namespace

class TestFaults : public QObject {
  Q_OBJECT

private slots:
  void hugeRosterIsLookedUpInBoundedMemory_data();
  void hugeRosterIsLookedUpInBoundedMemory();
  void randomRosterAnnouncesAndRecordsTheSameBytes();
  void utf8RosterIsRecordedInGbk_data();
  void utf8RosterIsRecordedInGbk();
  void invalidGbkNameIsRecordedByteForByte_data();
  void invalidGbkNameIsRecordedByteForByte();
  void vanishedRunDirectoryFailsSilentlyAndRecovers();
  void fullDiskLosesNoRecord();
};

void TestFaults::hugeRosterIsLookedUpInBoundedMemory_data() {
  QTest::addColumn<QByteArray>("head");
  QTest::addColumn<QByteArray>("filler");
  QTest::addColumn<QByteArray>("tail");
  QTest::addColumn<QByteArray>("key");
  QTest::addColumn<QByteArray>("name");
  // The file is read whole once; the peak may hold it and a copy for a byte-order mark, no more.
  QTest::addColumn<double>("filesOfMemory");
  const QByteArray section = QByteArray::fromStdString(gbk("[名单]\r\n"));
  const QByteArray filler = QByteArray::fromStdString(gbk("2=一个很长的名字用来填满名单文件的一行\r\n"));
  const QByteArray last = QByteArray::fromStdString(gbk("1=张三"));
  QTest::newRow("GBK, entry at the end") << section << filler << last << QByteArray("1")
                                         << QByteArray::fromStdString(gbk("张三")) << 1.5;
  QTest::newRow("GBK, no such entry") << section << filler << QByteArray() << QByteArray("7") << QByteArray() << 1.5;
  QTest::newRow("one line without end") << QByteArray("x") << QByteArray(1 << 12, '=') << QByteArray()
                                        << QByteArray("1") << QByteArray() << 1.5;
  QTest::newRow("UTF-8 mark, entry at the end")
      << "\xEF\xBB\xBF" + QByteArray("[名单]\r\n") << QByteArray("2=一个很长的名字用来填满名单文件的一行\r\n")
      << QByteArray("1=张三") << QByteArray("1") << QByteArray::fromStdString(gbk("张三")) << 2.5;
  QTest::newRow("UTF-8 without mark, entry at the end")
      << QByteArray("[名单]\r\n") << QByteArray("2=一个很长的名字用来填满名单文件的一行\r\n") << QByteArray("1=张三")
      << QByteArray("1") << QByteArray::fromStdString(gbk("张三")) << 1.5;
}

// A roster above 50 MB still answers, and reading it takes memory in proportion to the file.
void TestFaults::hugeRosterIsLookedUpInBoundedMemory() {
  QFETCH(QByteArray, head);
  QFETCH(QByteArray, filler);
  QFETCH(QByteArray, tail);
  QFETCH(QByteArray, key);
  QFETCH(QByteArray, name);
  QFETCH(double, filesOfMemory);
  RunDirectory dir;
  QVERIFY(dir.isValid());
  const std::size_t size = std::size_t(51) << 20;
  writeLargeRoster(dir.file(kRoster), head.toStdString(), filler.toStdString(), size, tail.toStdString());

  if (!resetPeak())
    QSKIP("this kernel cannot reset the peak resident size");
  const long before = statusKb("VmRSS");
  const std::string found = draw::rosterEntry(platform::systemFiles(), dir.path(), key.toStdString()).name;
  const long grown = statusKb("VmHWM") - before;

  QCOMPARE(found, name.toStdString());
  QVERIFY2(grown <= long(filesOfMemory * double(size >> 10)),
           qPrintable(QStringLiteral("peak grew by %1 KiB for a roster of %2 KiB").arg(grown).arg(size >> 10)));
}

// Whatever the roster holds, the name announced is the name recorded, and a second record
// keeps the first one.
void TestFaults::randomRosterAnnouncesAndRecordsTheSameBytes() {
  std::mt19937 generator(7);
  const std::string marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  for (int round = 0; round < 40; ++round) {
    RunDirectory dir;
    QVERIFY(dir.isValid());
    std::string content = marks[round % 4];
    const std::size_t size = generator() % 200000;
    for (std::size_t i = 0; i < size; ++i)
      content += char(generator());
    // Half the rosters end in an entry, so some rounds find a name after the noise.
    if (round % 2)
      content += gbk("\r\n[名单]\r\n1=张三\r\n");
    dir.write(kRoster, content);
    FakeLabel announcement;

    // A roster without the section names nobody, and nothing is recorded.
    if (!press(dir.path(), "1", announcement).recorded) {
      QCOMPARE(announcement.labelText(), announcementFor(std::string()));
      QCOMPARE(dir.read(kList), Bytes());
      continue;
    }
    const Bytes first = dir.read(kList);
    QVERIFY(first);
    QVERIFY(first->size() <= draw::kProfileValueLimit);
    QCOMPARE(announcement.labelText(), announcementFor(*first));
    press(dir.path(), "1", announcement);
    // A list holding only an empty name is 0 bytes long, and a 0-byte list starts afresh.
    QCOMPARE(dir.read(kList), Bytes(first->empty() ? std::string() : *first + "\r\n" + *first));
  }
}

void TestFaults::utf8RosterIsRecordedInGbk_data() {
  QTest::addColumn<QByteArray>("roster");
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("CR LF") << QByteArray("\xEF\xBB\xBF[名单]\r\n1=张三\r\n2=李四\r\n")
                         << QByteArray::fromStdString(gbk("张三"));
  QTest::newRow("LF, blanks, quotes") << QByteArray("\xEF\xBB\xBF[ 名单 ]\n 1 = \"王 五\" \n")
                                      << QByteArray::fromStdString(gbk("王 五"));
  // GBK lacks the emoji: GB18030 writes it in four bytes.
  QTest::newRow("character GBK lacks") << QByteArray("\xEF\xBB\xBF[名单]\r\n1=赵\xF0\x9F\x98\x80六\r\n")
                                       << QByteArray::fromStdString(gbk("赵") + "\x94\x39\xFC\x36" + gbk("六"));
  QTest::newRow("mark only, no entry") << QByteArray("\xEF\xBB\xBF") << QByteArray();
  QTest::newRow("no mark, 喆 as GBK 86 B4")
      << QByteArray("[名单]\r\n1=王喆\r\n") << QByteArray::fromStdString(gbk("王") + "\x86\xB4");
  QTest::newRow("no mark, character GBK lacks")
      << QByteArray("[名单]\n1=赵\xF0\x9F\x98\x80六\n")
      << QByteArray::fromStdString(gbk("赵") + "\x94\x39\xFC\x36" + gbk("六"));
}

// A roster saved as UTF-8, with a byte-order mark or without, gives the same GBK name as one
// saved in GBK: the list file holds GBK, and GB18030 only for what GBK lacks.
void TestFaults::utf8RosterIsRecordedInGbk() {
  QFETCH(QByteArray, roster);
  QFETCH(QByteArray, name);
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, roster.toStdString());
  dir.write(kList, gbk("甲"));
  FakeLabel announcement;

  press(dir.path(), "1", announcement);

  QCOMPARE(announcement.labelText(), announcementFor(name.toStdString()));
  // A roster with no section 名单 names nobody and records nothing.
  QCOMPARE(dir.read(kList), Bytes(roster.contains("[") ? gbk("甲") + "\r\n" + name.toStdString() : gbk("甲")));
}

void TestFaults::invalidGbkNameIsRecordedByteForByte_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("shown");
  const QString bad = QString(QChar(0xFFFD));
  QTest::newRow("lead byte cut off at the line end")
      << QByteArray::fromStdString(gbk("张") + "\xD5") << QString::fromUtf8("张") + bad;
  QTest::newRow("byte FF between names") << QByteArray::fromStdString(gbk("张") + "\xFF" + gbk("三"))
                                         << QString::fromUtf8("张") + bad + QString::fromUtf8("三");
  QTest::newRow("trail byte out of range") << QByteArray("\x81\x7F"
                                                         "A")
                                           << bad + QChar(0x7F) + "A";
  QTest::newRow("lead byte before a blank") << QByteArray("\xB0 \xB0") << bad + " " + bad;
}

// A name that is not valid GBK goes into the list exactly as the roster holds it, and what
// the display makes of it marks each bad byte with U+FFFD and keeps the rest.
void TestFaults::invalidGbkNameIsRecordedByteForByte() {
  QFETCH(QByteArray, name);
  QFETCH(QString, shown);
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, gbk("[名单]\r\n1=") + name.toStdString() + "\r\n");
  FakeLabel announcement;

  press(dir.path(), "1", announcement);

  QCOMPARE(dir.read(kList), Bytes(name.toStdString()));
  QCOMPARE(announcement.labelText(), announcementFor(name.toStdString()));
  QCOMPARE(QString::fromStdString(draw::gbkToUtf8(name.toStdString())), shown);
}

// The run directory is removed while the program runs: with the roster gone there is no name
// to record, and nothing is left behind; once it is back, the next record works as the first
// of a run.
void TestFaults::vanishedRunDirectoryFailsSilentlyAndRecovers() {
  QTemporaryDir parent;
  QVERIFY(parent.isValid());
  const QString runDir = parent.path() + QStringLiteral("/run");
  QVERIFY(QDir().mkpath(runDir));
  const std::string run = runDir.toStdString();
  const auto writeFile = [&](const std::string &name, const std::string &bytes) {
    std::ofstream(run + "/" + name, std::ios::binary) << bytes;
  };
  writeFile(kRoster, support::roster({"1=张三"}));
  FakeLabel announcement;
  draw::WinnerList list(platform::systemFiles(), run);
  support::press(list, "1", announcement);

  QVERIFY(QDir(runDir).removeRecursively());
  QCOMPARE(support::press(list, "1", announcement).roster, draw::RosterEntry::State::Missing);
  QCOMPARE(announcement.labelText(), announcementFor(std::string()));
  QVERIFY(list.waiting().empty());
  QVERIFY(!QFileInfo::exists(runDir));
  QCOMPARE(list.archive("2026-12-13 21.05"), draw::WinnerList::Archived::NothingToMove);
  QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

  QVERIFY(QDir().mkpath(runDir));
  writeFile(kRoster, support::roster({"1=李四"}));
  support::press(list, "1", announcement);
  QCOMPARE(announcement.labelText(), announcementFor(gbk("李四")));
  std::ifstream in(run + "/" + kList, std::ios::binary);
  QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), gbk("李四"));
}

// On a disk with no room left a record fails, and the list keeps every name it had; where the
// list's last block still has room the name goes in without a copy, as a plain overwrite
// would put it; with room again the next record appends as usual. A real 64 KiB tmpfs is the
// disk, where a file takes whole pages.
void TestFaults::fullDiskLosesNoRecord() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  if (::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
    QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1)").arg(qt_error_string(errno))));
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir.path()};
  auto fillTheDisk = [&] {
    std::ofstream filler(dir.file("filler"), std::ios::binary | std::ios::app);
    const std::string block(512, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  };

  dir.write(kRoster, support::roster({"1=张三"}));
  // A list that fills its last page exactly: not one more byte fits anywhere.
  const std::size_t pageSize = std::size_t(::sysconf(_SC_PAGESIZE));
  std::string former = gbk("甲");
  for (int i = 0; former.size() + 40 < 4 * pageSize; ++i)
    former += "\r\n" + gbk("名字") + std::to_string(i);
  former += "\r\n" + std::string(4 * pageSize - former.size() - 2, 'x');
  dir.write(kList, former);
  QCOMPARE(dir.read(kList), Bytes(former));
  fillTheDisk();
  FakeLabel announcement;
  draw::WinnerList list(platform::systemFiles(), dir.path());

  for (int i = 0; i < 3; ++i)
    support::press(list, "1", announcement);
  QCOMPARE(announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(dir.read(kList), Bytes(former));
  QCOMPARE(list.waiting().size(), std::size_t(3));
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, kRoster, "filler"}));

  // With room again the three names that waited land, in order, before the fourth.
  QVERIFY(QFile::remove(QString::fromStdString(dir.file("filler"))));
  QCOMPARE(support::press(list, "1", announcement).landed, std::size_t(3));
  std::string four = former;
  for (int i = 0; i < 4; ++i)
    four += "\r\n" + gbk("张三");
  QCOMPARE(dir.read(kList), Bytes(four));

  // Full again, but the list's last page has room for one more name: no copy fits, the list
  // itself takes it.
  fillTheDisk();
  support::press(list, "1", announcement);
  QCOMPARE(dir.read(kList), Bytes(four + "\r\n" + gbk("张三")));
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, kRoster, "filler"}));
}

QTEST_APPLESS_MAIN(TestFaults)
#include "platform/system.h"
#include "test_faults.moc"
