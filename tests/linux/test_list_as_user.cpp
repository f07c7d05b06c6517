// The winner list on a real disk, recorded by an ordinary user (root ignores permissions, so
// nothing here would prove anything as root): folders the host cannot write, links, shared
// folders with another user in them, and a private list that must never have a more open
// copy. Run as "--record RUN_DIRECTORY UID GID UMASK" this program is the recording child: it
// becomes that user and presses "暂停" once with 1 on show. Run plainly it is the test; as root
// it plays two made-up users, as anyone else it is the host itself and skips what needs a
// second user.

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "support/record_fixtures.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using draw::gbk;
using support::kList;
using support::kRoster;

namespace {

using support::Bytes;

// Two local users with no other business on this machine: the host, who runs the program,
// and someone else who shares a folder with the host.
constexpr uid_t kHost = 47101;
constexpr uid_t kOther = 47102;

bool isRoot() { return ::geteuid() == 0; }

// What a child tells by its exit code: kRecorded, or kWaiting plus why the list refused.
constexpr int kRecorded = 0;
constexpr int kNotAnnounced = 4;
constexpr int kWaiting = 10;
constexpr int kMoved = 20;
constexpr int kNotMoved = 21;

int waitingFor(platform::FileLayer::WriteAccess why) { return kWaiting + int(why); }

// `action` is "--record" (one press of "暂停") or "--close" ("关闭程序").
int actAs(const std::string &action, const char *runDirectory, long uid, long gid, mode_t mask) {
  if (uid >= 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(gid), gid_t(gid), gid_t(gid)) != 0 ||
                   ::setresuid(uid_t(uid), uid_t(uid), uid_t(uid)) != 0))
    return 3;
  ::umask(mask);
  draw::WinnerList list(platform::systemFiles(), runDirectory);
  if (action == "--close")
    return list.archive("2026-12-13 21.05") == draw::WinnerList::Archived::Moved ? kMoved : kNotMoved;
  support::FakeLabel announcement;
  support::press(list, "1", announcement);
  if (announcement.labelText() != gbk("恭喜张三中奖了！"))
    return kNotAnnounced;
  return list.waiting().empty() ? kRecorded : waitingFor(list.whyWaiting());
}

// A folder tree of the test's own, which both users may enter.
class Tree {
public:
  Tree() {
    if (m_dir.isValid())
      ::chmod(root().c_str(), 0755);
  }
  // Folders made read-only are opened up again, so the tree can go.
  ~Tree() {
    QDirIterator it(m_dir.path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
      ::chmod(it.next().toLocal8Bit().constData(), 0755);
  }
  Tree(const Tree &) = delete;
  Tree &operator=(const Tree &) = delete;

  bool isValid() const { return m_dir.isValid(); }
  std::string root() const { return m_dir.path().toStdString(); }
  std::string path(const std::string &relative) const { return root() + "/" + relative; }

  // A folder with the given mode, belonging to `owner` (only root can give it away).
  std::string folder(const std::string &relative, mode_t mode, uid_t owner) const {
    const std::string p = path(relative);
    ::mkdir(p.c_str(), 0700);
    own(p, owner);
    ::chmod(p.c_str(), mode);
    return p;
  }
  void file(const std::string &relative, const std::string &bytes, mode_t mode, uid_t owner,
            gid_t group = gid_t(-1)) const {
    const std::string p = path(relative);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    own(p, owner, group);
    ::chmod(p.c_str(), mode);
  }
  static void own(const std::string &p, uid_t owner, gid_t group = gid_t(-1)) {
    if (isRoot()) [[maybe_unused]]
      const int r = ::lchown(p.c_str(), owner, group == gid_t(-1) ? owner : group);
  }

  std::set<std::string> entries(const std::string &relative) const {
    std::set<std::string> names;
    for (const QString &name : QDir(QString::fromStdString(path(relative)))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      names.insert(name.toStdString());
    return names;
  }
  Bytes read(const std::string &relative) const {
    if (!QFileInfo(QString::fromStdString(path(relative))).isFile())
      return std::nullopt;
    std::ifstream in(path(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/vostrel-user-XXXXXX")};
};

// The user the host is played by: a made-up one under root, oneself otherwise.
uid_t host() { return isRoot() ? kHost : ::geteuid(); }

QStringList recordArguments(const std::string &runDirectory, mode_t mask, const char *action = "--record") {
  const long uid = isRoot() ? long(kHost) : -1;
  return {QString::fromLatin1(action), QString::fromStdString(runDirectory), QString::number(uid), QString::number(uid),
          QString::number(mask)};
}

// One press of "暂停" (or "关闭程序") by the host in `runDirectory`; the child's exit code.
int pressAsHost(const std::string &runDirectory, mode_t mask = 022, const char *action = "--record") {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), recordArguments(runDirectory, mask, action));
  if (!child.waitForFinished(30000)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}

std::string roster() { return support::roster({"1=张三"}); }
const std::string kFormer = "\xBC\xD7";       // 甲
const std::string kName = "\xD5\xC5\xC8\xFD"; // 张三

} // namespace

class TestListAsUser : public QObject {
  Q_OBJECT

private slots:
  void recordsWhereAPlainOverwriteWould_data();
  void recordsWhereAPlainOverwriteWould();
  void othersFilesInASharedFolderNeitherStopNorSufferARecord();
  void privateListNeverHasAMoreOpenCopy_data();
  void privateListNeverHasAMoreOpenCopy();
  void folderThatRefusesTheListKeepsNamesWaiting_data();
  void folderThatRefusesTheListKeepsNamesWaiting();
  void closingInAFolderThatRefusesKeepsTheList();
};

// Wherever the host could overwrite the list by hand, a press records, even where no copy of
// it can be made beside it. Each row: the run folder "run" holds the roster and the list (or a
// link for it); what the row expects is where the names end up.
void TestListAsUser::recordsWhereAPlainOverwriteWould_data() {
  QTest::addColumn<std::string>("layout");
  QTest::newRow("run folder not writable, list writable") << std::string("read-only folder");
  QTest::newRow("list is a link to a writable file in a read-only folder") << std::string("link out");
  QTest::newRow("list is a link that leads nowhere yet") << std::string("dangling link");
  QTest::newRow("shared sticky folder, list of another user the host may write") << std::string("shared list");
}

void TestListAsUser::recordsWhereAPlainOverwriteWould() {
  QFETCH(std::string, layout);
  Tree tree;
  QVERIFY(tree.isValid());
  const uid_t me = host();
  // Where the names must end up, and what the run folder must hold afterwards.
  std::string listAt = "run/" + kList;
  std::set<std::string> runFolder{kRoster, kList};

  if (layout == "read-only folder") {
    tree.folder("run", 0755, me);
    tree.file("run/" + kRoster, roster(), 0644, me);
    tree.file(listAt, kFormer, 0644, me);
    ::chmod(tree.path("run").c_str(), 0555);
  } else if (layout == "link out") {
    tree.folder("run", 0755, me);
    tree.file("run/" + kRoster, roster(), 0644, me);
    tree.folder("locked", 0755, me);
    tree.file("locked/real.txt", kFormer, 0644, me);
    ::chmod(tree.path("locked").c_str(), 0555);
    QVERIFY(::symlink("../locked/real.txt", tree.path(listAt).c_str()) == 0);
    listAt = "locked/real.txt";
  } else if (layout == "dangling link") {
    tree.folder("run", 0755, me);
    tree.file("run/" + kRoster, roster(), 0644, me);
    tree.folder("elsewhere", 0755, me);
    QVERIFY(::symlink("../elsewhere/new.txt", tree.path(listAt).c_str()) == 0);
    Tree::own(tree.path(listAt), me);
    ::chmod(tree.path("run").c_str(), 0555);
    listAt = "elsewhere/new.txt";
  } else if (layout == "shared list") {
    if (!isRoot())
      QSKIP("needs root to play a second local user");
    tree.folder("run", 01777, 0);
    tree.file("run/" + kRoster, roster(), 0644, kOther);
    tree.file(listAt, kFormer, 0666, kOther);
  }

  QCOMPARE(pressAsHost(tree.path("run")), kRecorded);
  QCOMPARE(pressAsHost(tree.path("run")), kRecorded);

  const std::string expected =
      layout == "dangling link" ? kName + "\r\n" + kName : kFormer + "\r\n" + kName + "\r\n" + kName;
  QCOMPARE(tree.read(listAt), Bytes(expected));
  QCOMPARE(tree.entries("run"), runFolder);
  if (layout == "link out" || layout == "dangling link")
    QVERIFY(QFileInfo(QString::fromStdString(tree.path("run/" + kList))).isSymLink());
  if (layout == "link out")
    QCOMPARE(tree.entries("locked"), std::set<std::string>{"real.txt"});
  if (layout == "shared list") {
    struct stat st;
    QVERIFY(::stat(tree.path(listAt).c_str(), &st) == 0);
    QCOMPARE(st.st_uid, kOther);
    QCOMPARE(st.st_mode & 07777, 0666u);
  }
}

// Another user of a shared folder plants names where a copy of the list might go: files of
// the copies' pattern, a link of that pattern into the host's private file, a FIFO. The host's
// records go on, and nothing of the other user's is removed, followed or written.
void TestListAsUser::othersFilesInASharedFolderNeitherStopNorSufferARecord() {
  if (!isRoot())
    QSKIP("needs root to play a second local user");
  Tree tree;
  QVERIFY(tree.isValid());
  tree.folder("shared", 01777, 0);
  tree.folder("home", 0700, kHost);
  tree.file("home/secret.txt", "private", 0600, kHost);
  tree.file("shared/" + kRoster, roster(), 0644, kHost);
  tree.file("shared/" + kList, kFormer, 0644, kHost);
  std::set<std::string> planted;
  for (const char *middle : {"0", "1", "4711", "0123456789abcdef", "ffffffffffffffff"}) {
    const std::string name = "." + kList + "." + std::string(middle) + ".tmp";
    tree.file("shared/" + name, "planted", 0644, kOther);
    planted.insert(name);
  }
  const std::string link = "." + kList + ".00000000deadbeef.tmp";
  QVERIFY(::symlink(tree.path("home/secret.txt").c_str(), tree.path("shared/" + link).c_str()) == 0);
  Tree::own(tree.path("shared/" + link), kOther);
  const std::string fifo = "." + kList + ".0000000000000fff.tmp";
  QVERIFY(::mkfifo(tree.path("shared/" + fifo).c_str(), 0666) == 0);
  Tree::own(tree.path("shared/" + fifo), kOther);
  planted.insert(link);
  planted.insert(fifo);

  for (int i = 0; i < 3; ++i)
    QCOMPARE(pressAsHost(tree.path("shared")), kRecorded);

  QCOMPARE(tree.read("shared/" + kList), Bytes(kFormer + "\r\n" + kName + "\r\n" + kName + "\r\n" + kName));
  std::set<std::string> expected = planted;
  expected.insert(kList);
  expected.insert(kRoster);
  QCOMPARE(tree.entries("shared"), expected);
  QCOMPARE(tree.read("home/secret.txt"), Bytes("private"));
  for (const std::string &name : planted)
    if (name != link && name != fifo)
      QCOMPARE(tree.read("shared/" + name), Bytes("planted"));
}

// Every file the recording creates, watched as the kernel is asked to create it (the mode
// given to open, under a umask of 0, is the mode the file is born with) and at every later
// change of mode: a 0600 list never has a copy others could read for an instant. A new list
// is born as a plain create under the host's umask would make it.
void TestListAsUser::privateListNeverHasAMoreOpenCopy_data() {
  QTest::addColumn<int>("listMode");
  QTest::addColumn<int>("mask");
  QTest::addColumn<int>("mostOpen"); // the most open mode any file may have at any moment
  QTest::newRow("0600 list, umask 0") << 0600 << 0 << 0600;
  QTest::newRow("0640 list, umask 0") << 0640 << 0 << 0640;
  QTest::newRow("new list, umask 077") << -1 << 077 << 0600;
  QTest::newRow("new list, umask 022") << -1 << 022 << 0644;
}

void TestListAsUser::privateListNeverHasAMoreOpenCopy() {
  QFETCH(int, listMode);
  QFETCH(int, mask);
  QFETCH(int, mostOpen);
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty())
    QFAIL("strace is missing: scripts/setup.sh installs it for the tests");
  Tree tree;
  QVERIFY(tree.isValid());
  tree.folder("run", 0755, host());
  tree.file("run/" + kRoster, roster(), 0644, host());
  if (listMode >= 0)
    tree.file("run/" + kList, kFormer, mode_t(listMode), host());

  QProcess child;
  const QString log = QString::fromStdString(tree.path("strace.log"));
  QStringList arguments{QStringLiteral("-f"),
                        QStringLiteral("-qq"),
                        QStringLiteral("-s"),
                        QStringLiteral("4096"),
                        QStringLiteral("-o"),
                        log,
                        QStringLiteral("-e"),
                        QStringLiteral("trace=open,openat,creat,chmod,fchmod,fchmodat,rename"),
                        QCoreApplication::applicationFilePath()};
  arguments += recordArguments(tree.path("run"), mode_t(mask));
  child.start(strace, arguments);
  QVERIFY(child.waitForFinished(30000));
  if (child.exitCode() != 0 && child.readAllStandardError().contains("ptrace"))
    QSKIP("strace cannot trace here (ptrace is not allowed)");
  QCOMPARE(child.exitCode(), 0);

  QFile file(log);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString runFolder = QString::fromStdString(tree.path("run/"));
  static const QRegularExpression creation(
      QStringLiteral(R"re((?:open|openat|creat)\((?:AT_FDCWD, )?"([^"]*)",.*O_CREAT.*, (0[0-7]*)\) = \d+)re"));
  static const QRegularExpression modeChange(QStringLiteral(R"re((?:chmod|fchmod|fchmodat)\(.*, (0[0-7]*)\) = 0)re"));
  int created = 0;
  for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (const QRegularExpressionMatch m = creation.match(line); m.hasMatch() && m.captured(1).startsWith(runFolder)) {
      ++created;
      const int born = m.captured(2).toInt(nullptr, 8) & ~mask;
      QVERIFY2((born & ~mostOpen) == 0, qPrintable(line));
    }
    if (const QRegularExpressionMatch m = modeChange.match(line); m.hasMatch())
      QVERIFY2((m.captured(1).toInt(nullptr, 8) & 0777 & ~mostOpen) == 0, qPrintable(line));
  }
  QVERIFY2(created > 0, "no file creation in the run folder was seen");

  struct stat st;
  QVERIFY(::stat(tree.path("run/" + kList).c_str(), &st) == 0);
  QCOMPARE(int(st.st_mode & 0777), listMode >= 0 ? listMode : mostOpen);
  QCOMPARE(tree.read("run/" + kList), Bytes(listMode >= 0 ? kFormer + "\r\n" + kName : kName));
  QCOMPARE(tree.entries("run"), (std::set<std::string>{kList, kRoster}));
}

// The program unpacked where an ordinary user may not write (a system folder, a read-only
// share) or with a list made read-only: the name is announced and waits, the folder is left as
// it was, and the file layer says why, for the host to be told.
void TestListAsUser::folderThatRefusesTheListKeepsNamesWaiting_data() {
  QTest::addColumn<bool>("listThere");
  QTest::addColumn<int>("expected");
  using Access = platform::FileLayer::WriteAccess;
  QTest::newRow("read-only folder, no list yet") << false << waitingFor(Access::FolderRefused);
  QTest::newRow("read-only list") << true << waitingFor(Access::FileRefused);
}

void TestListAsUser::folderThatRefusesTheListKeepsNamesWaiting() {
  QFETCH(bool, listThere);
  QFETCH(int, expected);
  Tree tree;
  QVERIFY(tree.isValid());
  tree.folder("run", 0755, host());
  tree.file("run/" + kRoster, roster(), 0644, host());
  if (listThere)
    tree.file("run/" + kList, kFormer, 0444, host());
  ::chmod(tree.path("run").c_str(), listThere ? 0755 : 0555);

  QCOMPARE(pressAsHost(tree.path("run")), expected);

  QCOMPARE(tree.read("run/" + kList), listThere ? Bytes(kFormer) : Bytes());
  QCOMPARE(tree.entries("run"), listThere ? (std::set<std::string>{kList, kRoster}) : std::set<std::string>{kRoster});
}

// "关闭程序" where the list cannot leave its folder: it stays, whole, for the next run.
void TestListAsUser::closingInAFolderThatRefusesKeepsTheList() {
  Tree tree;
  QVERIFY(tree.isValid());
  tree.folder("run", 0755, host());
  tree.file("run/" + kRoster, roster(), 0644, host());
  tree.file("run/" + kList, kFormer, 0644, host());
  ::chmod(tree.path("run").c_str(), 0555);

  QCOMPARE(pressAsHost(tree.path("run"), 022, "--close"), kNotMoved);

  QCOMPARE(tree.read("run/" + kList), Bytes(kFormer));
  QCOMPARE(tree.entries("run"), (std::set<std::string>{kList, kRoster}));
}

int main(int argc, char **argv) {
  if (argc == 6 && (std::strcmp(argv[1], "--record") == 0 || std::strcmp(argv[1], "--close") == 0))
    return actAs(argv[1], argv[2], std::atol(argv[3]), std::atol(argv[4]), mode_t(std::atoi(argv[5])));
  QCoreApplication application(argc, argv);
  TestListAsUser test;
  return QTest::qExec(&test, argc, argv);
}

#include "platform/system.h"
#include "test_list_as_user.moc"
