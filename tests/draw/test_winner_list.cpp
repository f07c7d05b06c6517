// Announce and record, names that wait for the list, the roster's troubles and the move of the
// list into the past lists at closing, checked byte for byte on files in a temporary run
// directory. Every test starts in a fresh run directory whose roster has 1=张三.

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "support/record_fixtures.h"

#include <QtTest>

#include <filesystem>

using draw::gbk;
using support::announcementFor;
using support::Bytes;
using support::FailingFiles;
using support::FakeLabel;
using support::kList;
using support::kRoster;
using support::kZhangSan;
using support::RunDirectory;

namespace {

using Numbers = std::vector<std::string>;
using State = draw::RosterEntry::State;
using Access = platform::FileLayer::WriteAccess;
using Files = std::map<std::string, std::string>;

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
  void heldListKeepsNamesWaitingUntilItIsFree();
  void unreadableListIsLeftUntouched_data();
  void unreadableListIsLeftUntouched();
  void rosterWithoutNamesRecordsNothing_data();
  void rosterWithoutNamesRecordsNothing();
  void rosterTroubleNamesLikelyCause_data();
  void rosterTroubleNamesLikelyCause();
  void closingMovesListIntoPastLists();
  void closingWithoutNamesMovesNothing_data();
  void closingWithoutNamesMovesNothing();
  void listThatCannotBeMovedStays();
  void namesBeyondGbkAreRecordedInGb18030_data();
  void namesBeyondGbkAreRecordedInGb18030();

private:
  // One press of "暂停" with `number` on show, on the real file layer unless `files` is given.
  draw::WinnerList::Press press(const std::string &number, platform::FileLayer &files = platform::systemFiles()) {
    if (!m_list || &files != m_files) {
      m_files = &files;
      m_list.emplace(files, m_dir->path());
    }
    return support::press(*m_list, number, m_announcement);
  }
  draw::WinnerList &list() {
    if (!m_list)
      m_list.emplace(platform::systemFiles(), m_dir->path());
    return *m_list;
  }
  std::string pastList(const std::string &name) const { return draw::pastListsPath(m_dir->path()) + "/" + name; }

  std::optional<RunDirectory> m_dir;
  FakeLabel m_announcement;
  platform::FileLayer *m_files = nullptr;
  std::optional<draw::WinnerList> m_list;
};

void TestWinnerList::init() {
  m_dir.emplace();
  QVERIFY(m_dir->isValid());
  m_dir->write(kRoster, support::roster({"1=张三"}));
  m_announcement = FakeLabel();
  m_list.reset();
  m_files = nullptr;
}

void TestWinnerList::cleanup() {
  m_list.reset();
  m_dir.reset();
}

void TestWinnerList::firstRecordWritesNameAloneAndAnnounces() {
  const draw::WinnerList::Press result = press("1");

  QCOMPARE(m_dir->read(kList), Bytes(kZhangSan));
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QVERIFY(result.recorded);
  QCOMPARE(result.landed, std::size_t(0));
  QVERIFY(list().waiting().empty());
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));
}

// Each row runs twice: written at every press, and with the list held through every press and
// free only afterwards, when the names that waited must land exactly as single presses would
// have left them.
void TestWinnerList::pressesBuildTheList_data() {
  QTest::addColumn<Bytes>("rosterFile");
  QTest::addColumn<Numbers>("numbers");
  QTest::addColumn<Bytes>("list");
  QTest::addColumn<std::string>("lastAnnouncement");
  QTest::addColumn<bool>("held");

  const auto row = [](const char *name, const Bytes &rosterFile, const Numbers &numbers, const Bytes &list,
                      const std::string &lastAnnouncement) {
    for (const bool held : {false, true})
      QTest::addRow("%s%s", name, held ? ", list held" : "")
          << rosterFile << numbers << list << lastAnnouncement << held;
  };
  const Bytes names = support::roster({"1=张三", "2=李四", "0=零号", "3="});
  row("second name after CR LF", names, {"1", "2"}, kZhangSan + "\r\n" + gbk("李四"), announcementFor(gbk("李四")));
  row("same number twice", names, {"1", "1"}, kZhangSan + "\r\n" + kZhangSan, announcementFor(gbk("张三")));
  row("empty name first leaves 0 bytes", names, {"3"}, "", announcementFor(""));
  row("name after empty first stands alone", names, {"3", "1"}, kZhangSan, announcementFor(gbk("张三")));
  row("empty name later adds bare CR LF", names, {"1", "9"}, kZhangSan + "\r\n", announcementFor(""));
  row("name after empty later leaves empty line", names, {"1", "3", "2"}, kZhangSan + "\r\n\r\n" + gbk("李四"),
      announcementFor(gbk("李四")));
  row("key 0000 is not 0", names, {"0000"}, "", announcementFor(""));
  row("key 0000 with its own entry", support::roster({"0=零号", "0000=初始"}), {"0000"}, gbk("初始"),
      announcementFor(gbk("初始")));
  row("key 0", names, {"0"}, gbk("零号"), announcementFor(gbk("零号")));
  row("blank number reads nothing", names, {" \t"}, "", announcementFor(""));

  // 10300 bytes of 张张张...: the first 10239 are used, which ends in half a character.
  std::string longName;
  for (int i = 0; i < 5150; ++i)
    longName += gbk("张");
  const std::string cut = longName.substr(0, 10239);
  row("value cut to 10239 bytes", gbk("[名单]\r\n1=") + longName + "\r\n", {"1", "1"}, cut + "\r\n" + cut,
      gbk("恭喜") + cut + gbk("中奖了！"));
}

void TestWinnerList::pressesBuildTheList() {
  QFETCH(Bytes, rosterFile);
  QFETCH(Numbers, numbers);
  QFETCH(Bytes, list);
  QFETCH(std::string, lastAnnouncement);
  QFETCH(bool, held);

  m_dir->write(kRoster, *rosterFile);
  FailingFiles files;
  files.writesFail = held;
  for (const std::string &number : numbers)
    QVERIFY(press(number, files).recorded);
  if (held) {
    QCOMPARE(m_dir->read(kList), Bytes());
    QCOMPARE(m_list->waiting().size(), numbers.size());
    files.writesFail = false;
    QCOMPARE(m_list->writeWaiting(), numbers.size());
  }

  QCOMPARE(m_dir->read(kList), list);
  QCOMPARE(m_announcement.labelText(), lastAnnouncement);
  QVERIFY(m_list->waiting().empty());
}

void TestWinnerList::recordContinuesExistingList_data() {
  QTest::addColumn<std::string>("former");
  QTest::addColumn<std::string>("list");

  QTest::newRow("0-byte list counts as missing") << std::string() << kZhangSan;
  QTest::newRow("list of an earlier run") << gbk("甲\r\n乙") << gbk("甲\r\n乙\r\n") + kZhangSan;
  QTest::newRow("0 byte inside keeps every byte")
      << gbk("甲") + std::string("\0", 1) + gbk("乙") << gbk("甲") + std::string("\0", 1) + gbk("乙\r\n") + kZhangSan;
  QTest::newRow("0 byte first keeps every byte")
      << std::string("\0", 1) + gbk("甲") << std::string("\0", 1) + gbk("甲\r\n") + kZhangSan;
}

void TestWinnerList::recordContinuesExistingList() {
  QFETCH(std::string, former);
  QFETCH(std::string, list);
  m_dir->write(kList, former);

  press("1");

  QCOMPARE(m_dir->read(kList), Bytes(list));
}

void TestWinnerList::rosterEditedBetweenPressesTakesEffect() {
  press("1");
  m_dir->write(kRoster, support::roster({"1=王五"}));
  press("1");

  QCOMPARE(m_dir->read(kList), Bytes(kZhangSan + "\r\n" + gbk("王五")));
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("王五")));
}

// The announcement is on the screen before the list is touched: whatever the list makes the
// program wait for, the audience never sees the new number beside the old congratulation.
void TestWinnerList::fileAndLabelOperationsRunInFixedOrder() {
  std::vector<std::string> log;
  FailingFiles files(&log);
  FakeLabel announcement(std::string(), &log);
  draw::WinnerList winners(files, m_dir->path());

  support::press(winners, "1", announcement);

  const std::vector<std::string> expected{"read " + kRoster, "set " + announcementFor(gbk("张三")), "read " + kList,
                                          "read " + kRoster, "replace " + kList};
  QCOMPARE(log, expected);
}

// A roster edited in the instant between the two reads: the announcement shows the first
// read's name, the list gets the second's, whether it starts the list or is appended to it. A
// roster taken away in that instant leaves the name announced.
void TestWinnerList::recordedNameComesFromSecondRosterRead_data() {
  QTest::addColumn<Bytes>("formerList");
  QTest::addColumn<Bytes>("rosterInBetween");
  QTest::addColumn<std::string>("expected");
  QTest::newRow("first record") << Bytes() << Bytes(support::roster({"1=李四"})) << gbk("李四");
  QTest::newRow("appended record") << Bytes(gbk("甲")) << Bytes(support::roster({"1=李四"})) << gbk("甲\r\n李四");
  QTest::newRow("roster gone in between") << Bytes() << Bytes() << kZhangSan;
}

void TestWinnerList::recordedNameComesFromSecondRosterRead() {
  QFETCH(Bytes, formerList);
  QFETCH(Bytes, rosterInBetween);
  QFETCH(std::string, expected);
  if (formerList)
    m_dir->write(kList, *formerList);

  class EditingFiles final : public support::OnSystemFiles {
  public:
    EditingFiles(const RunDirectory &dir, Bytes roster) : m_dir(dir), m_roster(std::move(roster)) {}
    std::optional<std::string> readWhole(const std::string &path) override {
      auto bytes = OnSystemFiles::readWhole(path);
      if (path == m_dir.file(kList)) {
        if (m_roster)
          m_dir.write(kRoster, *m_roster);
        else
          std::filesystem::remove(m_dir.native(kRoster));
      }
      return bytes;
    }

  private:
    const RunDirectory &m_dir;
    Bytes m_roster;
  } files(*m_dir, rosterInBetween);

  QVERIFY(press("1", files).recorded);

  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(m_dir->read(kList), Bytes(expected));
}

// Excel holds the list through two presses: the names wait, in order, and the list stays as it
// was; the press after Excel lets go writes all three behind the former names.
void TestWinnerList::heldListKeepsNamesWaitingUntilItIsFree() {
  m_dir->write(kRoster, support::roster({"1=张三", "2=李四", "3=王五"}));
  m_dir->write(kList, gbk("甲"));
  FailingFiles files;
  files.writesFail = true;

  QVERIFY(press("1", files).recorded);
  QVERIFY(press("2", files).recorded);
  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("李四")));
  QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
  QCOMPARE(m_list->waiting(), (std::deque<std::string>{kZhangSan, gbk("李四")}));
  QCOMPARE(m_list->whyWaiting(), Access::Held);
  QCOMPARE(m_list->writeWaiting(), std::size_t(0)); // a retry while still held
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));

  files.writesFail = false;
  const draw::WinnerList::Press third = press("3", files);

  QCOMPARE(third.landed, std::size_t(2));
  QCOMPARE(m_dir->read(kList), Bytes(gbk("甲\r\n张三\r\n李四\r\n王五")));
  QVERIFY(m_list->waiting().empty());
  QCOMPARE(m_list->whyWaiting(), Access::Writable);
}

void TestWinnerList::unreadableListIsLeftUntouched_data() {
  QTest::addColumn<bool>("directoryInPlace");
  QTest::newRow("cannot be read (no permission, read error)") << false;
  QTest::newRow("directory of that name") << true;
}

// Writing the name alone over a list that cannot be read would lose every winner in it: the
// name waits instead, and lands once the list reads again.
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

  QVERIFY(press("1", files).recorded);

  QCOMPARE(m_announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(std::count(log.begin(), log.end(), "replace " + kList), 0);
  QCOMPARE(m_list->waiting(), std::deque<std::string>{kZhangSan});
  QVERIFY(m_list->listUnreadable());
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, kRoster}));
  if (directoryInPlace) {
    QVERIFY(QFileInfo(QString::fromStdString(m_dir->file(kList))).isDir());
    QCOMPARE(QDir(QString::fromStdString(m_dir->file(kList))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"inside"});
    return;
  }
  QCOMPARE(m_dir->read(kList), Bytes(former));
  files.unreadable.clear();
  QCOMPARE(m_list->writeWaiting(), std::size_t(1));
  QCOMPARE(m_dir->read(kList), Bytes(former + "\r\n" + kZhangSan));
}

// A roster that is not there, is held by another program, or has no section 名单 names nobody:
// the stage says "恭喜中奖了！" as for any roll, but no blank line goes into the list.
void TestWinnerList::rosterWithoutNamesRecordsNothing_data() {
  QTest::addColumn<Bytes>("rosterFile");
  QTest::addColumn<bool>("unreadable");
  QTest::addColumn<State>("state");

  QTest::newRow("missing") << Bytes() << false << State::Missing;
  QTest::newRow("held by another program") << Bytes(support::roster({"1=张三"})) << true << State::Unreadable;
  QTest::newRow("no section") << Bytes(gbk("1=张三\r\n")) << false << State::NoSection;
  QTest::newRow("full-width brackets") << Bytes(gbk("【名单】\r\n1=张三\r\n")) << false << State::NoSection;
  QTest::newRow("0 bytes") << Bytes("") << false << State::NoSection;
}

void TestWinnerList::rosterWithoutNamesRecordsNothing() {
  QFETCH(Bytes, rosterFile);
  QFETCH(bool, unreadable);
  QFETCH(State, state);
  if (rosterFile)
    m_dir->write(kRoster, *rosterFile);
  else
    std::filesystem::remove(m_dir->native(kRoster));
  FailingFiles files;
  if (unreadable)
    files.unreadable.insert(kRoster);

  const draw::WinnerList::Press result = press("1", files);
  press("1", files);

  QCOMPARE(result.roster, state);
  QVERIFY(!result.recorded);
  QCOMPARE(m_announcement.labelText(), announcementFor(""));
  QVERIFY(m_list->waiting().empty());
  QCOMPARE(m_dir->read(kList), Bytes());
}

void TestWinnerList::rosterTroubleNamesLikelyCause_data() {
  QTest::addColumn<Files>("files");
  QTest::addColumn<bool>("unreadable");
  QTest::addColumn<draw::RosterTrouble>("trouble");
  using T = draw::RosterTrouble;
  const std::string utf8Roster = "[名单]\r\n1=张三\r\n";

  QTest::newRow("GBK") << Files{{kRoster, support::roster({"1=张三"})}} << false << T::None;
  QTest::newRow("UTF-8") << Files{{kRoster, utf8Roster}} << false << T::None;
  QTest::newRow("section without names") << Files{{kRoster, gbk("[名单]\r\n")}} << false << T::None;
  QTest::newRow("missing") << Files{} << false << T::Missing;
  QTest::newRow("saved as .txt") << Files{{kRoster + ".txt", utf8Roster}} << false << T::SavedAsTxt;
  QTest::newRow("held") << Files{{kRoster, utf8Roster}} << true << T::Unreadable;
  QTest::newRow("0 bytes") << Files{{kRoster, ""}} << false << T::NoSection;
  QTest::newRow("names without section") << Files{{kRoster, gbk("1=张三\r\n")}} << false << T::NoSection;
  QTest::newRow("another section") << Files{{kRoster, gbk("[名字]\r\n1=张三\r\n")}} << false << T::NoSection;
  QTest::newRow("【名单】 in GBK") << Files{{kRoster, gbk("【名单】\r\n1=张三\r\n")}} << false << T::FullWidthBrackets;
  QTest::newRow("【名单】 in UTF-8") << Files{{kRoster, "\xEF\xBB\xBF【名单】\r\n1=张三\r\n"}} << false
                                     << T::FullWidthBrackets;
  QTest::newRow("【名单】 in UTF-16") << Files{{kRoster,
                                                std::string("\xFF\xFE\x10\x30\x0D\x54\x55\x53\x11\x30\r\0\n\0", 14)}}
                                      << false << T::FullWidthBrackets;
}

void TestWinnerList::rosterTroubleNamesLikelyCause() {
  QFETCH(Files, files);
  QFETCH(bool, unreadable);
  QFETCH(draw::RosterTrouble, trouble);
  std::filesystem::remove(m_dir->native(kRoster));
  for (const auto &[name, bytes] : files)
    m_dir->write(name, bytes);
  FailingFiles layer;
  if (unreadable)
    layer.unreadable.insert(kRoster);

  QCOMPARE(draw::checkRoster(layer, m_dir->path()), trouble);
}

// "关闭程序" twice in one minute: each list goes into the past lists under its own name, and
// the folder holds no list afterwards, so the next run starts a fresh one.
void TestWinnerList::closingMovesListIntoPastLists() {
  press("1");
  std::string movedTo;
  QCOMPARE(list().archive("2026-12-13 21.05", &movedTo), draw::WinnerList::Archived::Moved);
  QCOMPARE(movedTo, pastList("中奖名单 2026-12-13 21.05.txt"));

  press("1");
  press("1");
  QCOMPARE(list().archive("2026-12-13 21.05", &movedTo), draw::WinnerList::Archived::Moved);
  QCOMPARE(movedTo, pastList("中奖名单 2026-12-13 21.05 (2).txt"));

  QCOMPARE(m_dir->entries(), (std::set<std::string>{kRoster, "往届中奖名单"}));
  QCOMPARE(m_dir->read("往届中奖名单/中奖名单 2026-12-13 21.05.txt"), Bytes(kZhangSan));
  QCOMPARE(m_dir->read("往届中奖名单/中奖名单 2026-12-13 21.05 (2).txt"), Bytes(kZhangSan + "\r\n" + kZhangSan));
}

void TestWinnerList::closingWithoutNamesMovesNothing_data() {
  QTest::addColumn<Bytes>("listFile");
  QTest::newRow("no list") << Bytes();
  QTest::newRow("0-byte list") << Bytes("");
}

void TestWinnerList::closingWithoutNamesMovesNothing() {
  QFETCH(Bytes, listFile);
  if (listFile)
    m_dir->write(kList, *listFile);

  QCOMPARE(list().archive("2026-12-13 21.05"), draw::WinnerList::Archived::NothingToMove);

  QCOMPARE(m_dir->entries(), std::set<std::string>{kRoster});
}

// Held by another program, the list cannot move: it stays as it is, and the next run goes on
// with it.
void TestWinnerList::listThatCannotBeMovedStays() {
  m_dir->write(kList, gbk("甲"));
  FailingFiles files;
  files.writesFail = true;
  draw::WinnerList winners(files, m_dir->path());

  QCOMPARE(winners.archive("2026-12-13 21.05"), draw::WinnerList::Archived::NotMoved);

  QCOMPARE(m_dir->read(kList), Bytes(gbk("甲")));
  QVERIFY(!m_dir->read("往届中奖名单/中奖名单 2026-12-13 21.05.txt"));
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
