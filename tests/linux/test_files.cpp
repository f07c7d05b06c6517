// The file layer of a POSIX system (platform::systemFiles()) on real files in a temporary
// folder: what it reads, the permissions and links it keeps, a write that fails half-way, and
// the copies of the list a killed program leaves behind. Every test starts in a fresh folder.

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "support/record_fixtures.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using draw::gbk;
using support::Bytes;
using support::kList;
using support::RunDirectory;

class TestFiles : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void readsWhatIsThere();
  void keepsPermissions();
  void newListTakesUmask();
  void failedWriteKeepsFormerFileAndLeavesNoTemporary();
  void writeIntoMissingDirectoryFails();
  void replacesTargetOfLink();
  void sweepsOnlyItsOwnLeftovers_data();
  void sweepsOnlyItsOwnLeftovers();

private:
  std::optional<RunDirectory> m_dir;
};

void TestFiles::init() {
  m_dir.emplace();
  QVERIFY(m_dir->isValid());
}

void TestFiles::cleanup() { m_dir.reset(); }

void TestFiles::readsWhatIsThere() {
  platform::FileLayer &files = platform::systemFiles();
  const std::string bytes = std::string("a\0\r\n\xFF", 5);
  m_dir->write("f", bytes);
  QVERIFY(::mkdir(m_dir->file("d").c_str(), 0755) == 0);
  QVERIFY(::mkfifo(m_dir->file("p").c_str(), 0644) == 0);

  QCOMPARE(files.readWhole(m_dir->file("f")), Bytes(bytes));
  QCOMPARE(files.readWhole(m_dir->file("missing")), Bytes(""));
  QCOMPARE(files.readWhole(m_dir->file("f") + "/under-a-file"), Bytes(""));
  QCOMPARE(files.readWhole(m_dir->file("d")), Bytes());
  QCOMPARE(files.readWhole(m_dir->file("p")), Bytes()); // a FIFO nobody writes must not hang the draw
}

void TestFiles::keepsPermissions() {
  m_dir->write(kList, "old");
  QVERIFY(::chmod(m_dir->file(kList).c_str(), 0640) == 0);

  QVERIFY(platform::systemFiles().replaceWhole(m_dir->file(kList), "new"));

  struct stat st;
  QVERIFY(::stat(m_dir->file(kList).c_str(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, 0640u);
  QCOMPARE(m_dir->read(kList), Bytes("new"));
  QCOMPARE(m_dir->entries(), std::set<std::string>{kList});
}

void TestFiles::newListTakesUmask() {
  const mode_t previous = ::umask(027);
  const bool written = platform::systemFiles().replaceWhole(m_dir->file(kList), "new");
  ::umask(previous);
  QVERIFY(written);

  struct stat st;
  QVERIFY(::stat(m_dir->file(kList).c_str(), &st) == 0);
  QCOMPARE(st.st_mode & 07777, 0640u);
}

// A file size limit makes the write itself fail, even for root: the half-written temporary
// file must go and the former list must stay whole.
void TestFiles::failedWriteKeepsFormerFileAndLeavesNoTemporary() {
  m_dir->write(kList, gbk("甲\r\n乙"));
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous;
  QVERIFY(::getrlimit(RLIMIT_FSIZE, &previous) == 0);
  rlimit limited = previous;
  limited.rlim_cur = 4096;
  QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);

  const bool written = platform::systemFiles().replaceWhole(m_dir->file(kList), std::string(10000, 'x'));

  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  QVERIFY(!written);
  QCOMPARE(m_dir->read(kList), Bytes(gbk("甲\r\n乙")));
  QCOMPARE(m_dir->entries(), std::set<std::string>{kList});
}

void TestFiles::writeIntoMissingDirectoryFails() {
  QVERIFY(!platform::systemFiles().replaceWhole(m_dir->file("gone") + "/" + kList, "x"));
  QVERIFY(!platform::systemFiles().replaceWhole(m_dir->path(), "x")); // the directory itself
  QCOMPARE(m_dir->entries(), std::set<std::string>{});
}

void TestFiles::replacesTargetOfLink() {
  m_dir->write("real.txt", "old");
  QVERIFY(::symlink("real.txt", m_dir->file(kList).c_str()) == 0);

  QVERIFY(platform::systemFiles().replaceWhole(m_dir->file(kList), "new"));

  QVERIFY(QFileInfo(QString::fromStdString(m_dir->file(kList))).isSymLink());
  QCOMPARE(m_dir->read("real.txt"), Bytes("new"));
  QCOMPARE(m_dir->entries(), (std::set<std::string>{kList, "real.txt"}));
}

// Copies of the list left by a killed program go at start-up and at the next record. Only
// names of the copies' own pattern go, and never a copy whose writer (another running
// program) still holds it.
void TestFiles::sweepsOnlyItsOwnLeftovers_data() {
  QTest::addColumn<bool>("atStart");
  QTest::newRow("at a record") << false;
  QTest::newRow("at start-up") << true;
}

void TestFiles::sweepsOnlyItsOwnLeftovers() {
  QFETCH(bool, atStart);
  m_dir->write(kList, gbk("甲"));
  const std::vector<std::string> leftovers = support::leftoverCopies();
  const std::vector<std::string> others = support::namesNotSwept();
  for (const std::string &name : leftovers)
    m_dir->write(name, gbk("旧"));
  for (const std::string &name : others)
    m_dir->write(name, "kept");
  const std::string inUse = "." + kList + ".fedcba9876543210.tmp";
  m_dir->write(inUse, "being written");
  const int held = ::open(m_dir->file(inUse).c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);

  if (atStart)
    platform::systemFiles().removeLeftovers(m_dir->file(kList));
  else
    QVERIFY(platform::systemFiles().replaceWhole(m_dir->file(kList), gbk("甲\r\n乙")));
  ::close(held);

  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert(inUse);
  expected.insert(kList);
  QCOMPARE(m_dir->entries(), expected);
}

QTEST_APPLESS_MAIN(TestFiles)
#include "test_files.moc"
