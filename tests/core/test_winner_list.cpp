// Announce and record, winner list deletion and the real file layer beneath them, checked
// byte for byte on files in a temporary run directory.

#include "draw/files.h"
#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "support/record_fixtures.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using draw::gbk;
using fixtures::announcementFor;
using fixtures::FailingFiles;
using fixtures::FakeLabel;
using fixtures::kList;
using fixtures::kRoster;
using fixtures::press;
using fixtures::RunDirectory;

namespace {

using Bytes = std::optional<std::string>;

// The GBK bytes for the one roster entry most tests use, written out as raw bytes so that
// comparisons against it do not pass through gbk().
const std::string kZhangSan = "\xD5\xC5\xC8\xFD"; // 张三 in GBK

} // namespace

// QtTest runs each private slot as a test in the order declared. A slot ending in _data supplies
// the rows for the slot of the same name, which then runs once per row and takes its values with
// QFETCH.
class TestWinnerList : public QObject {
  Q_OBJECT

private slots:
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

  // The tests from here call platform::systemFiles() directly, the same FileLayer that press() and
  // deleteWinnerList() are given elsewhere in this suite.
  void fileLayerReadsWhatIsThere();
  void fileLayerKeepsPermissions();
  void fileLayerNewListTakesUmask();
  void fileLayerFailedWriteKeepsFormerFileAndLeavesNoTemporary();
  void fileLayerWriteIntoMissingDirectoryFails();
  void fileLayerReplacesTargetOfLink();
  void fileLayerSweepsOnlyItsOwnLeftovers_data();
  void fileLayerSweepsOnlyItsOwnLeftovers();
};

// Pressing a number with no list file present creates the list holding only the name, with no line
// break before or after it. It also sets the announcement and resets the program-wide list text.
void TestWinnerList::firstRecordWritesNameAloneAndAnnounces() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  FakeLabel announcement;
  // Starts with a value so the check below shows that press() clears it when it finds no list,
  // rather than leaving it as it was.
  std::optional<std::string> winnerListText = std::string("stale");

  press(platform::systemFiles(), dir.path(), "1", announcement, winnerListText);

  QCOMPARE(dir.read(kList), Bytes(kZhangSan));
  QCOMPARE(announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(winnerListText, std::optional<std::string>()); // no list before: the text is absent
  // Only the roster and the list remain, so no temporary file from the write is left beside them.
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, kRoster}));
}

// Each row gives the roster file's bytes, the numbers pressed in order, the list bytes expected
// afterwards and the text of the last announcement.
void TestWinnerList::pressesBuildTheList_data() {
  QTest::addColumn<std::string>("rosterFile");
  QTest::addColumn<std::vector<std::string>>("numbers");
  QTest::addColumn<Bytes>("list");
  QTest::addColumn<std::string>("lastAnnouncement");

  // Key 3 has an empty value. Numbers absent from the roster, such as 9, also give an empty name.
  // Key 0 is there so that 0000 can be shown not to match it.
  const std::string names = fixtures::roster({"1=张三", "2=李四", "0=零号", "3="});
  QTest::newRow("second name after CR LF") << names << std::vector<std::string>{"1", "2"}
                                           << Bytes(kZhangSan + "\r\n" + gbk("李四")) << announcementFor(gbk("李四"));
  QTest::newRow("same number twice") << names << std::vector<std::string>{"1", "1"}
                                     << Bytes(kZhangSan + "\r\n" + kZhangSan) << announcementFor(gbk("张三"));
  // An empty name creates the list as a 0-byte file. The next row shows that a 0-byte list counts
  // as no list, so the following name gets no CR LF in front of it.
  QTest::newRow("empty name first leaves 0 bytes")
      << names << std::vector<std::string>{"3"} << Bytes("") << announcementFor("");
  QTest::newRow("name after empty first stands alone")
      << names << std::vector<std::string>{"3", "1"} << Bytes(kZhangSan) << announcementFor(gbk("张三"));
  // Number 9 has no entry, so its empty name adds only the separator: the list becomes the first
  // name followed by CR LF.
  QTest::newRow("empty name later adds bare CR LF")
      << names << std::vector<std::string>{"1", "9"} << Bytes(kZhangSan + "\r\n") << announcementFor("");
  QTest::newRow("name after empty later leaves empty line")
      << names << std::vector<std::string>{"1", "3", "2"} << Bytes(kZhangSan + "\r\n\r\n" + gbk("李四"))
      << announcementFor(gbk("李四"));
  // Keys are matched as text, so 0000 does not find the entry 0. The result is an empty name and a
  // 0-byte list.
  QTest::newRow("key 0000 is not 0") << names << std::vector<std::string>{"0000"} << Bytes("") << announcementFor("");
  QTest::newRow("key 0000 with its own entry")
      << fixtures::roster({"0=零号", "0000=初始"}) << std::vector<std::string>{"0000"} << Bytes(gbk("初始"))
      << announcementFor(gbk("初始"));
  QTest::newRow("key 0") << names << std::vector<std::string>{"0"} << Bytes(gbk("零号"))
                         << announcementFor(gbk("零号"));
  // An empty rosterFile means no roster file is written at all. Both presses get empty names. The
  // second finds a 0-byte list, which counts as missing, so it adds no CR LF and the list stays at
  // 0 bytes.
  QTest::newRow("no roster file: two empty names")
      << std::string() << std::vector<std::string>{"1", "2"} << Bytes("") << announcementFor("");
  QTest::newRow("blank number reads nothing")
      << names << std::vector<std::string>{" \t"} << Bytes("") << announcementFor("");

  // 10300 bytes of 张张张...: the first 10239 are used, which ends in half a character.
  std::string longName;
  // 5150 two-byte characters make 10300 bytes, which is more than the limit that is read.
  for (int i = 0; i < 5150; ++i)
    longName += gbk("张");
  // 10239 is odd, so cut holds 5119 whole characters (10238 bytes) followed by one lone lead byte.
  // The expected list and the expected label both keep that byte as it is.
  const std::string cut = longName.substr(0, 10239);
  // The expected label is built by hand as the two fixed texts with the cut value between them.
  // Both presses record the same cut value, joined by CR LF.
  QTest::newRow("value cut to 10239 bytes")
      << gbk("[名单]\r\n1=") + longName + "\r\n"
      << std::vector<std::string>{"1", "1"} << Bytes(cut + "\r\n" + cut) << gbk("恭喜") + cut + gbk("中奖了！");
}

// Presses every number of the row in turn against real files, then compares the final list, the
// last label text and the program-wide text.
void TestWinnerList::pressesBuildTheList() {
  QFETCH(std::string, rosterFile);
  QFETCH(std::vector<std::string>, numbers);
  QFETCH(Bytes, list);
  QFETCH(std::string, lastAnnouncement);

  RunDirectory dir;
  QVERIFY(dir.isValid());
  if (!rosterFile.empty())
    dir.write(kRoster, rosterFile);
  FakeLabel announcement;
  std::optional<std::string> winnerListText;
  // The list is read again before each press, so after the loop this holds the list exactly as the
  // last press found it.
  Bytes before;
  for (const std::string &number : numbers) {
    before = dir.read(kList);
    press(platform::systemFiles(), dir.path(), number, announcement, winnerListText);
  }

  QCOMPARE(dir.read(kList), list);
  QCOMPARE(announcement.labelText(), lastAnnouncement);
  // The program-wide text is the list as the last press found it.
  const std::optional<std::string> expectedText = before && !before->empty() ? before : std::optional<std::string>();
  QCOMPARE(winnerListText, expectedText);
}

// Each row gives a list already on disk, the list expected after pressing 1, and the program-wide
// text expected afterwards.
void TestWinnerList::recordContinuesExistingList_data() {
  QTest::addColumn<std::string>("former");
  QTest::addColumn<std::string>("list");
  QTest::addColumn<std::optional<std::string>>("winnerListText");

  // An empty former list is written as a 0-byte file. The name is then written alone, with no CR
  // LF, and the text stays absent.
  QTest::newRow("0-byte list counts as missing") << std::string() << kZhangSan << std::optional<std::string>();
  QTest::newRow("list of an earlier run")
      << gbk("甲\r\n乙") << gbk("甲\r\n乙\r\n") + kZhangSan << std::optional<std::string>(gbk("甲\r\n乙"));
  // The file keeps all its bytes and gains the new line. The program-wide text, however, ends at
  // the 0 byte and holds only the part before it.
  QTest::newRow("0 byte inside keeps every byte")
      << gbk("甲") + std::string("\0", 1) + gbk("乙") << gbk("甲") + std::string("\0", 1) + gbk("乙\r\n") + kZhangSan
      << std::optional<std::string>(gbk("甲"));
  // With the 0 byte first, the text before it is empty, so the program-wide text is absent even
  // though the file is appended to.
  QTest::newRow("0 byte first keeps every byte")
      << std::string("\0", 1) + gbk("甲") << std::string("\0", 1) + gbk("甲\r\n") + kZhangSan
      << std::optional<std::string>();
}

void TestWinnerList::recordContinuesExistingList() {
  QFETCH(std::string, former);
  QFETCH(std::string, list);
  QFETCH(std::optional<std::string>, winnerListText);

  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  dir.write(kList, former);
  FakeLabel announcement;
  std::optional<std::string> text;

  press(platform::systemFiles(), dir.path(), "1", announcement, text);

  QCOMPARE(dir.read(kList), Bytes(list));
  QCOMPARE(text, winnerListText);
}

// The roster is read again at each press, so an edit made between presses changes the name
// recorded and announced by the next press.
void TestWinnerList::rosterEditedBetweenPressesTakesEffect() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  FakeLabel announcement;
  std::optional<std::string> text;

  press(platform::systemFiles(), dir.path(), "1", announcement, text);
  dir.write(kRoster, fixtures::roster({"1=王五"}));
  press(platform::systemFiles(), dir.path(), "1", announcement, text);

  QCOMPARE(dir.read(kList), Bytes(kZhangSan + "\r\n" + gbk("王五")));
  QCOMPARE(announcement.labelText(), announcementFor(gbk("王五")));
}

// Both fakes append to one shared log, so the order of the file calls and the label update can be
// checked together.
void TestWinnerList::fileAndLabelOperationsRunInFixedOrder() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  std::vector<std::string> log;
  FailingFiles files(&log);
  FakeLabel announcement(std::string(), &log);
  std::optional<std::string> text;

  press(files, dir.path(), "1", announcement, text);

  // The roster is read twice in one press: once for the announcement, which is set before the list
  // is touched, and once more just before the list is replaced.
  const std::vector<std::string> expected{"read " + kRoster, "set " + announcementFor(gbk("张三")), "read " + kList,
                                          "read " + kRoster, "replace " + kList};
  QCOMPARE(log, expected);
}

// A roster edited in the instant between the two reads: the announcement shows the first
// read's name, the list gets the second's, whether it starts the list or is appended to it.
void TestWinnerList::recordedNameComesFromSecondRosterRead_data() {
  // An absent formerList means no list file exists when the press starts.
  QTest::addColumn<Bytes>("formerList");
  QTest::addColumn<std::string>("expected");
  QTest::newRow("first record") << Bytes() << gbk("李四");
  QTest::newRow("appended record") << Bytes(gbk("甲")) << gbk("甲\r\n李四");
}

void TestWinnerList::recordedNameComesFromSecondRosterRead() {
  QFETCH(Bytes, formerList);
  QFETCH(std::string, expected);
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  if (formerList)
    dir.write(kList, *formerList);

  // Passes every call on to the system files. Right after the list is read, it rewrites the roster
  // so that 1 maps to 李四.
  class EditingFiles final : public draw::FileLayer {
  public:
    explicit EditingFiles(const RunDirectory &dir) : m_dir(dir) {}
    std::optional<std::string> readWhole(const std::string &path) override {
      auto bytes = platform::systemFiles().readWhole(path);
      // The list is read between the two roster reads (see the order test above), so this edit
      // lands exactly between them.
      if (path == m_dir.file(kList))
        m_dir.write(kRoster, fixtures::roster({"1=李四"}));
      return bytes;
    }
    bool replaceWhole(const std::string &path, const std::string &bytes) override {
      return platform::systemFiles().replaceWhole(path, bytes);
    }
    bool remove(const std::string &path) override { return platform::systemFiles().remove(path); }

  private:
    // A reference to a RunDirectory declared earlier in the same function, so it stays valid for
    // as long as files is used.
    const RunDirectory &m_dir;
  } files(dir);
  FakeLabel announcement;
  std::optional<std::string> text;

  press(files, dir.path(), "1", announcement, text);

  QCOMPARE(announcement.labelText(), announcementFor(gbk("张三")));
  QCOMPARE(dir.read(kList), Bytes(expected));
}

// Row false puts an ordinary list in place and has the fake report it unreadable. Row true puts a
// directory at the list's name, with a file inside it.
void TestWinnerList::unreadableListIsLeftUntouched_data() {
  QTest::addColumn<bool>("directoryInPlace");
  QTest::newRow("cannot be read (no permission, read error)") << false;
  QTest::newRow("directory of that name") << true;
}

void TestWinnerList::unreadableListIsLeftUntouched() {
  QFETCH(bool, directoryInPlace);

  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  const std::string former = gbk("甲\r\n乙");
  if (directoryInPlace) {
    QVERIFY(::mkdir(dir.file(kList).c_str(), 0755) == 0);
    std::ofstream(dir.file(kList) + "/inside") << "kept";
  } else {
    dir.write(kList, former);
  }
  std::vector<std::string> log;
  FailingFiles files(&log);
  // Makes the fake's read of the list fail, whatever is actually on disk.
  files.unreadable.insert(kList);
  FakeLabel announcement;
  // Begins as "stale" so the check below shows that an unreadable list resets the text to absent.
  std::optional<std::string> text = std::string("stale");

  press(files, dir.path(), "1", announcement, text);

  QCOMPARE(announcement.labelText(), announcementFor(gbk("张三")));
  // The label is still set, but no replace call is logged, so an unreadable list is never written
  // over.
  QCOMPARE(std::count(log.begin(), log.end(), "replace " + kList), 0);
  QCOMPARE(text, std::optional<std::string>());
  // Nothing new appears in the run directory: neither a temporary file nor a list created in a
  // different place.
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, kRoster}));
  if (directoryInPlace) {
    QVERIFY(QFileInfo(QString::fromStdString(dir.file(kList))).isDir());
    QCOMPARE(QDir(QString::fromStdString(dir.file(kList))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"inside"});
  } else {
    QCOMPARE(dir.read(kList), Bytes(former));
  }
}

// Writes and deletions that fail (the list held by another program, a disk gone read-only)
// change nothing and are not reported: the announcement stays, the list stays as it was.
void TestWinnerList::failedWritesAndRemovalsLoseNothing() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  // Both writes and removals fail through this fake, while reads go to the real files.
  FailingFiles files;
  files.writesFail = true;
  files.removalsFail = true;
  FakeLabel announcement;
  std::optional<std::string> text;

  press(files, dir.path(), "1", announcement, text); // first record: nothing can be created
  // An empty optional here means that no list file exists.
  QCOMPARE(dir.read(kList), Bytes());
  QCOMPARE(announcement.labelText(), announcementFor(gbk("张三")));

  // Written directly through dir, outside the failing fake, so that there is a list for the next
  // press and the deletion to fail on.
  dir.write(kList, gbk("甲"));
  press(files, dir.path(), "1", announcement, text);
  draw::deleteWinnerList(files, dir.path());

  QCOMPARE(dir.read(kList), Bytes(gbk("甲")));
  // The text is the list as the second press found it, even though that press's own write failed.
  QCOMPARE(text, std::optional<std::string>(gbk("甲")));
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, kRoster}));
}

// The list created by one press is removed by deletion, and only the roster is left.
void TestWinnerList::deletionRemovesList() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  FakeLabel announcement;
  std::optional<std::string> text;
  press(platform::systemFiles(), dir.path(), "1", announcement, text);
  // Checks that the press really created the list before it is deleted.
  QVERIFY(dir.read(kList));

  draw::deleteWinnerList(platform::systemFiles(), dir.path());

  QCOMPARE(dir.entries(), std::set<std::string>{kRoster});
  QCOMPARE(text, std::optional<std::string>()); // the text in memory is not touched by deletion
}

// Deleting a list that does not exist changes nothing. A directory at the list's name cannot be
// removed and is left in place.
void TestWinnerList::deletionOfMissingOrUndeletableListChangesNothing() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kRoster, fixtures::roster({"1=张三"}));
  draw::deleteWinnerList(platform::systemFiles(), dir.path());
  QCOMPARE(dir.entries(), std::set<std::string>{kRoster});

  QVERIFY(::mkdir(dir.file(kList).c_str(), 0755) == 0);
  draw::deleteWinnerList(platform::systemFiles(), dir.path());
  QVERIFY(QFileInfo(QString::fromStdString(dir.file(kList))).isDir());
}

// readWhole gives three kinds of result. A regular file gives all its bytes, including 0, CR LF
// and 0xFF. A missing path, or a path under a file, gives an empty string, the same as a 0-byte
// file. A directory or a FIFO gives an empty optional.
void TestWinnerList::fileLayerReadsWhatIsThere() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  draw::FileLayer &files = platform::systemFiles();
  const std::string bytes = std::string("a\0\r\n\xFF", 5);
  dir.write("f", bytes);
  QVERIFY(::mkdir(dir.file("d").c_str(), 0755) == 0);
  // The named pipe has no writer. A blocking open of it for reading would wait for a writer to
  // appear.
  QVERIFY(::mkfifo(dir.file("p").c_str(), 0644) == 0);

  QCOMPARE(files.readWhole(dir.file("f")), Bytes(bytes));
  QCOMPARE(files.readWhole(dir.file("missing")), Bytes(""));
  QCOMPARE(files.readWhole(dir.file("f") + "/under-a-file"), Bytes(""));
  QCOMPARE(files.readWhole(dir.file("d")), Bytes());
  QCOMPARE(files.readWhole(dir.file("p")), Bytes()); // a FIFO nobody writes must not hang the draw
}

// Replacing an existing list keeps the mode it had, 0640 here, and leaves no temporary file beside
// it.
void TestWinnerList::fileLayerKeepsPermissions() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kList, "old");
  QVERIFY(::chmod(dir.file(kList).c_str(), 0640) == 0);

  QVERIFY(platform::systemFiles().replaceWhole(dir.file(kList), "new"));

  struct stat st;
  QVERIFY(::stat(dir.file(kList).c_str(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, 0640u);
  QCOMPARE(dir.read(kList), Bytes("new"));
  QCOMPARE(dir.entries(), std::set<std::string>{kList});
}

void TestWinnerList::fileLayerNewListTakesUmask() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  // With umask 027 the new file is expected to have mode 0640: group write and all access for
  // others are masked off.
  const mode_t previous = ::umask(027);
  const bool written = platform::systemFiles().replaceWhole(dir.file(kList), "new");
  ::umask(previous);
  QVERIFY(written);

  struct stat st;
  QVERIFY(::stat(dir.file(kList).c_str(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, 0640u);
}

// A file size limit makes the write itself fail, even for root: the half-written temporary
// file must go and the former list must stay whole.
void TestWinnerList::fileLayerFailedWriteKeepsFormerFileAndLeavesNoTemporary() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kList, gbk("甲\r\n乙"));
  // With SIGXFSZ left at its default action, a write past RLIMIT_FSIZE would end the process.
  // Ignoring the signal makes the write fail instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous;
  QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
  rlimit limited = previous;
  // The 4096-byte limit is below the 10000 bytes written below, so the write cannot complete.
  limited.rlim_cur = 4096;
  QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);

  const bool written = platform::systemFiles().replaceWhole(dir.file(kList), std::string(10000, 'x'));

  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  QVERIFY(!written);
  QCOMPARE(dir.read(kList), Bytes(gbk("甲\r\n乙")));
  QCOMPARE(dir.entries(), std::set<std::string>{kList});
}

// Both a path in a directory that does not exist and a path that is the run directory itself fail
// to write, and nothing is created.
void TestWinnerList::fileLayerWriteIntoMissingDirectoryFails() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  QVERIFY(!platform::systemFiles().replaceWhole(dir.file("gone") + "/" + kList, "x"));
  QVERIFY(!platform::systemFiles().replaceWhole(dir.path(), "x")); // the directory itself
  QCOMPARE(dir.entries(), std::set<std::string>{});
}

// Replacing a symbolic link writes new content into its target. The link itself stays a link, and
// no temporary file is left.
void TestWinnerList::fileLayerReplacesTargetOfLink() {
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write("real.txt", "old");
  QVERIFY(::symlink("real.txt", dir.file(kList).c_str()) == 0);

  QVERIFY(platform::systemFiles().replaceWhole(dir.file(kList), "new"));

  QVERIFY(QFileInfo(QString::fromStdString(dir.file(kList))).isSymLink());
  QCOMPARE(dir.read("real.txt"), Bytes("new"));
  QCOMPARE(dir.entries(), (std::set<std::string>{kList, "real.txt"}));
}

// Copies of the list left by a killed program go at the next record and at deletion. Only
// names of the copies' own pattern go, and never a copy whose writer (another running
// program) still holds it.
void TestWinnerList::fileLayerSweepsOnlyItsOwnLeftovers_data() {
  QTest::addColumn<bool>("deleting");
  QTest::newRow("at a record") << false;
  QTest::newRow("at deletion") << true;
}

void TestWinnerList::fileLayerSweepsOnlyItsOwnLeftovers() {
  QFETCH(bool, deleting);
  RunDirectory dir;
  QVERIFY(dir.isValid());
  dir.write(kList, gbk("甲"));
  // Both names are removed: the dot-prefixed list name followed by 16 lowercase hex characters or
  // by 4 digits, then .tmp.
  const std::string leftovers[] = {"." + kList + ".0123456789abcdef.tmp", "." + kList + ".4711.tmp"};
  // All of these are kept: uppercase hex, 17 characters, an empty or missing middle, no leading
  // dot, another file's name, and an unrelated file.
  const std::string others[] = {"." + kList + ".0123456789ABCDEF.tmp",
                                "." + kList + ".12345678901234567.tmp",
                                "." + kList + "..tmp",
                                "." + kList + ".tmp",
                                kList + ".0123456789abcdef.tmp",
                                ".other.txt.0123456789abcdef.tmp",
                                "notes.txt"};
  for (const std::string &name : leftovers)
    dir.write(name, gbk("旧"));
  for (const std::string &name : others)
    dir.write(name, "kept");
  // This name has the leftover pattern but stays, because it is locked. flock locks belong to each
  // open file description, so the layer's own open conflicts with this lock even within the same
  // process.
  const std::string inUse = "." + kList + ".fedcba9876543210.tmp";
  dir.write(inUse, "being written");
  const int held = ::open(dir.file(inUse).c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

  if (deleting)
    draw::deleteWinnerList(platform::systemFiles(), dir.path());
  else
    QVERIFY(platform::systemFiles().replaceWhole(dir.file(kList), gbk("甲\r\n乙")));
  ::close(held);

  // Every other name and the locked copy remain, and the leftovers are gone. The list itself
  // remains only at a record, because deletion removes it.
  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert(inUse);
  if (!deleting)
    expected.insert(kList);
  QCOMPARE(dir.entries(), expected);
}

// Builds main() without creating a Qt application object. The .moc include that follows supplies
// the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_APPLESS_MAIN(TestWinnerList)
#include "platform/system.h"
#include "test_winner_list.moc"
