// Announce and record, and winner list deletion, checked byte for byte on files in a temporary
// run directory. Every test starts in a fresh run directory whose roster has 1=张三.

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "support/record_fixtures.h"

#include <QtTest>

#include <filesystem>

using draw::gbk;
using support::announcementFor;
using support::FailingFiles;
using support::FakeLabel;
using support::kList;
using support::kRoster;
using support::RunDirectory;

namespace {

using Bytes = std::optional<std::string>;

const std::string kZhangSan = "\xD5\xC5\xC8\xFD"; // 张三 in GBK

} // namespace

class TestWinnerList : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void firstRecordWritesNameAloneAndAnnounces();
  void pressesBuildTheList_data();
  void pressesBuildTheList();
  void recordContinuesExistingList_data();
  void recordContinuesExistingList();
  void rosterEditedBetweenPressesTakesEffect();
  void fileAndLabelOperationsRunInFixedOrder();
  void recordedNameComesFromSecondRosterRead_data();
  void recordedNameComesFromSecondRosterRead();
  void unreadableListIsLeftUntouched_data();
  void unreadableListIsLeftUntouched();
  void failedWritesAndRemovalsLoseNothing();
  void deletionRemovesList();
  void deletionOfMissingOrUndeletableListChangesNothing();
  void namesBeyondGbkAreRecordedInGb18030_data();
  void namesBeyondGbkAreRecordedInGb18030();

private:
  // One press of "暂停" with `number` on show, on the real file layer unless `files` is given.
  void press(const std::string &number, platform::FileLayer &files = platform::systemFiles()) {
    support::press(files, m_dir->path(), number, m_announcement, m_winnerListText);
  }

  std::optional<RunDirectory> m_dir;
  FakeLabel m_announcement;
  std::optional<std::string> m_winnerListText;
};

void TestWinnerList::init() {
  m_dir.emplace();
  QVERIFY(m_dir->isValid());
  m_dir->write(kRoster, support::roster({"1=张三"}));
  m_announcement = FakeLabel();
  m_winnerListText.reset();
}

void TestWinnerList::cleanup() { m_dir.reset(); }

void TestWinnerList::firstRecordWritesNameAloneAndAnnounces() {
  m_winnerListText = std::string("stale");

  press("1");

  QCOMPARE(m_dir->read(kList), Bytes(kZhangSan));
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(m_winnerListText, std::optional<std::string>()); // no list before: the text is absent
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));
}

void TestWinnerList::pressesBuildTheList_data() {
  QTest::addColumn<Bytes>("rosterFile");
  QTest::addColumn<std::vector<std::string>>("numbers");
  QTest::addColumn<Bytes>("list");
  QTest::addColumn<std::string>("lastAnnouncement");

  const Bytes names = support::roster({"1=张三", "2=李四", "0=零号", "3="});
  QTest::newRow("second name after CR LF") << names << std::vector<std::string>{"1", "2"}
                                           << Bytes(kZhangSan + "\r\n" + gbk("李四")) << announcementFor(gbk("李四"));
  QTest::newRow("same number twice") << names << std::vector<std::string>{"1", "1"}
                                     << Bytes(kZhangSan + "\r\n" + kZhangSan) << announcementFor(gbk("张三"));
  QTest::newRow("empty name first leaves 0 bytes")
      << names << std::vector<std::string>{"3"} << Bytes("") << announcementFor("");
  QTest::newRow("name after empty first stands alone")
      << names << std::vector<std::string>{"3", "1"} << Bytes(kZhangSan) << announcementFor(gbk("张三"));
  QTest::newRow("empty name later adds bare CR LF")
      << names << std::vector<std::string>{"1", "9"} << Bytes(kZhangSan + "\r\n") << announcementFor("");
  QTest::newRow("name after empty later leaves empty line")
      << names << std::vector<std::string>{"1", "3", "2"} << Bytes(kZhangSan + "\r\n\r\n" + gbk("李四"))
      << announcementFor(gbk("李四"));
  QTest::newRow("key 0000 is not 0") << names << std::vector<std::string>{"0000"} << Bytes("") << announcementFor("");
  QTest::newRow("key 0000 with its own entry")
      << Bytes(support::roster({"0=零号", "0000=初始"})) << std::vector<std::string>{"0000"} << Bytes(gbk("初始"))
      << announcementFor(gbk("初始"));
  QTest::newRow("key 0") << names << std::vector<std::string>{"0"} << Bytes(gbk("零号"))
                         << announcementFor(gbk("零号"));
  QTest::newRow("no roster file: two empty names")
      << Bytes() << std::vector<std::string>{"1", "2"} << Bytes("") << announcementFor("");
  QTest::newRow("blank number reads nothing")
      << names << std::vector<std::string>{" \t"} << Bytes("") << announcementFor("");

  // 10300 bytes of 张张张...: the first 10239 are used, which ends in half a character.
  std::string longName;
  for (int i = 0; i < 5150; ++i)
    longName += gbk("张");
  const std::string cut = longName.substr(0, 10239);
  QTest::newRow("value cut to 10239 bytes")
      << Bytes(gbk("[名单]\r\n1=") + longName + "\r\n") << std::vector<std::string>{"1", "1"}
      << Bytes(cut + "\r\n" + cut) << gbk("恭喜") + cut + gbk("中奖了！");
}

void TestWinnerList::pressesBuildTheList() {
  QFETCH(Bytes, rosterFile);
  QFETCH(std::vector<std::string>, numbers);
  QFETCH(Bytes, list);
  QFETCH(std::string, lastAnnouncement);

  if (rosterFile)
    m_dir->write(kRoster, *rosterFile);
  else
    QVERIFY(QFile::remove(QString::fromStdString(m_dir->file(kRoster))));
  Bytes before;
  for (const std::string &number : numbers) {
    before = m_dir->read(kList);
    press(number);
  }

  QCOMPARE(m_dir->read(kList), list);
  QCOMPARE(m_announcement.labelText(), lastAnnouncement);
  // The program-wide text is the list as the last press found it.
  const std::optional<std::string> expectedText = before && !before->empty() ? before : std::optional<std::string>();
  QCOMPARE(m_winnerListText, expectedText);
}

void TestWinnerList::recordContinuesExistingList_data() {
  QTest::addColumn<std::string>("former");
  QTest::addColumn<std::string>("list");
  QTest::addColumn<std::optional<std::string>>("winnerListText");

  QTest::newRow("0-byte list counts as missing") << std::string() << kZhangSan << std::optional<std::string>();
  QTest::newRow("list of an earlier run")
      << gbk("甲\r\n乙") << gbk("甲\r\n乙\r\n") + kZhangSan << std::optional<std::string>(gbk("甲\r\n乙"));
  QTest::newRow("0 byte inside keeps every byte")
      << gbk("甲") + std::string("\0", 1) + gbk("乙") << gbk("甲") + std::string("\0", 1) + gbk("乙\r\n") + kZhangSan
      << std::optional<std::string>(gbk("甲"));
  QTest::newRow("0 byte first keeps every byte")
      << std::string("\0", 1) + gbk("甲") << std::string("\0", 1) + gbk("甲\r\n") + kZhangSan
      << std::optional<std::string>();
}

void TestWinnerList::recordContinuesExistingList() {
  QFETCH(std::string, former);
  QFETCH(std::string, list);
  QFETCH(std::optional<std::string>, winnerListText);
  m_dir->write(kList, former);

  press("1");

  QCOMPARE(m_dir->read(kList), Bytes(list));
  QCOMPARE(m_winnerListText, winnerListText);
}

void TestWinnerList::rosterEditedBetweenPressesTakesEffect() {
  press("1");
  m_dir->write(kRoster, support::roster({"1=王五"}));
  press("1");

  QCOMPARE(m_dir->read(kList), Bytes(kZhangSan + "\r\n" + gbk("王五")));
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("王五")));
}

void TestWinnerList::fileAndLabelOperationsRunInFixedOrder() {
  std::vector<std::string> log;
  FailingFiles files(&log);
  FakeLabel announcement(std::string(), &log);

  support::press(files, m_dir->path(), "1", announcement, m_winnerListText);

  const std::vector<std::string> expected{"read " + kRoster, "set " + announcementFor(gbk("张三")), "read " + kList,
                                          "read " + kRoster, "replace " + kList};
  QCOMPARE(log, expected);
}

// A roster edited in the instant between the two reads: the announcement shows the first
// read's name, the list gets the second's, whether it starts the list or is appended to it.
void TestWinnerList::recordedNameComesFromSecondRosterRead_data() {
  QTest::addColumn<Bytes>("formerList");
  QTest::addColumn<std::string>("expected");
  QTest::newRow("first record") << Bytes() << gbk("李四");
  QTest::newRow("appended record") << Bytes(gbk("甲")) << gbk("甲\r\n李四");
}

void TestWinnerList::recordedNameComesFromSecondRosterRead() {
  QFETCH(Bytes, formerList);
  QFETCH(std::string, expected);
  if (formerList)
    m_dir->write(kList, *formerList);

  class EditingFiles final : public platform::FileLayer {
  public:
    explicit EditingFiles(const RunDirectory &dir) : m_dir(dir) {}
    std::optional<std::string> readWhole(const std::string &path) override {
      auto bytes = platform::systemFiles().readWhole(path);
      if (path == m_dir.file(kList))
        m_dir.write(kRoster, support::roster({"1=李四"}));
      return bytes;
    }
    bool replaceWhole(const std::string &path, const std::string &bytes) override {
      return platform::systemFiles().replaceWhole(path, bytes);
    }
    bool remove(const std::string &path) override { return platform::systemFiles().remove(path); }

  private:
    const RunDirectory &m_dir;
  } files(*m_dir);

  press("1", files);

  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(m_dir->read(kList), Bytes(expected));
}

void TestWinnerList::unreadableListIsLeftUntouched_data() {
  QTest::addColumn<bool>("directoryInPlace");
  QTest::newRow("cannot be read (no permission, read error)") << false;
  QTest::newRow("directory of that name") << true;
}

void TestWinnerList::unreadableListIsLeftUntouched() {
  QFETCH(bool, directoryInPlace);
  const std::string former = gbk("甲\r\n乙");
  if (directoryInPlace) {
    QVERIFY(std::filesystem::create_directory(m_dir->native(kList)));
    m_dir->write(kList + "/inside", "kept");
  } else {
    m_dir->write(kList, former);
  }
  std::vector<std::string> log;
  FailingFiles files(&log);
  files.unreadable.insert(kList);
  m_winnerListText = std::string("stale");

  press("1", files);

  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(std::count(log.begin(), log.end(), "replace " + kList), 0);
  QCOMPARE(m_winnerListText, std::optional<std::string>());
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));
  if (directoryInPlace) {
    QVERIFY(QFileInfo(QString::fromStdString(m_dir->file(kList))).isDir());
    QCOMPARE(QDir(QString::fromStdString(m_dir->file(kList))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"inside"});
  } else {
    QCOMPARE(m_dir->read(kList), Bytes(former));
  }
}

// Writes and deletions that fail (the list held by another program, a disk gone read-only)
// change nothing and are not reported: the announcement stays, the list stays as it was.
void TestWinnerList::failedWritesAndRemovalsLoseNothing() {
  FailingFiles files;
  files.writesFail = true;
  files.removalsFail = true;

  press("1", files); // first record: nothing can be created
  QCOMPARE(m_dir->read(kList), Bytes());
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));

  m_dir->write(kList, gbk("甲"));
  press("1", files);
  draw::deleteWinnerList(files, m_dir->path());

  QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
  QCOMPARE(m_winnerListText, std::optional<std::string>(gbk("甲")));
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));
}

void TestWinnerList::deletionRemovesList() {
  press("1");
  QVERIFY(m_dir->read(kList));

  draw::deleteWinnerList(platform::systemFiles(), m_dir->path());

  QCOMPARE(m_dir->entries(), std::set<std::string>{kRoster});
  QCOMPARE(m_winnerListText, std::optional<std::string>()); // the text in memory is not touched by deletion
}

void TestWinnerList::deletionOfMissingOrUndeletableListChangesNothing() {
  draw::deleteWinnerList(platform::systemFiles(), m_dir->path());
  QCOMPARE(m_dir->entries(), std::set<std::string>{kRoster});

  QVERIFY(std::filesystem::create_directory(m_dir->native(kList)));
  draw::deleteWinnerList(platform::systemFiles(), m_dir->path());
  QVERIFY(QFileInfo(QString::fromStdString(m_dir->file(kList))).isDir());
}

// Names GBK lacks, from rosters in UTF-8, UTF-16 and GB18030: the list holds them as
// `iconv -t GB18030` writes them, and a GBK name in its GBK bytes.
void TestWinnerList::namesBeyondGbkAreRecordedInGb18030_data() {
  QTest::addColumn<std::string>("rosterFile");
  const QString lines = QStringLiteral("[名单]\r\n1=刘䶮\r\n2=王𠮷\r\n3=김민수\r\n4=Zoë\r\n5=张三\r\n");
  QTest::newRow("UTF-8") << lines.toStdString();
  QTest::newRow("UTF-16LE") << "\xFF\xFE" +
                                   std::string(reinterpret_cast<const char *>(lines.utf16()), 2 * lines.size());
  QTest::newRow("GB18030 without a mark")
      << gbk("[名单]\r\n1=刘") + "\xFE\x9F\r\n2=" + gbk("王") + "\x95\x34\xB2\x35\r\n3=" +
             "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31\r\n4=Zo\x81\x30\x8A\x35\r\n5=" + gbk("张三");
}

void TestWinnerList::namesBeyondGbkAreRecordedInGb18030() {
  QFETCH(std::string, rosterFile);
  m_dir->write(kRoster, rosterFile);
  const std::string names[] = {"\xC1\xF5\xFE\x9F", "\xCD\xF5\x95\x34\xB2\x35",
                               "\x82\x38\x8B\x31\x83\x30\xEE\x37\x83\x32\x8F\x31", "Zo\x81\x30\x8A\x35", kZhangSan};
  std::string list;
  for (int i = 0; i < 5; ++i) {
    press(std::to_string(i + 1));
    QCOMPARE(m_announcement.labelText(), announcementFor(names[i]));
    list += (i ? "\r\n" : "") + names[i];
  }
  QCOMPARE(m_dir->read(kList), Bytes(list));
}

QTEST_APPLESS_MAIN(TestWinnerList)
#include "test_winner_list.moc"
