// The Windows file layer on real files: folders named outside any ANSI code page, lists other
// programs hold open (a scanner for a moment, Excel for long), the read-only attribute, a
// folder that takes no new file, what writeAccess tells of each, moving and making folders,
// and the copies a killed program leaves behind. Built for Windows only; this project runs it
// under Wine, and where Wine behaves otherwise than Windows the test says so.

#include "draw/gbk.h"
#include "draw/winner_list.h"
#include "platform/files.h"
#include "support/record_fixtures.h"

#include <QElapsedTimer>
#include <QtTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <sddl.h>
#include <thread>
#include <winioctl.h>

using draw::gbk;
using support::announcementFor;
using support::Bytes;
using support::kList;
using support::kRoster;
using support::kZhangSan;
using support::press;
using support::RunDirectory;

namespace {

bool underWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A handle another program holds on a file: opened with the given access and sharing, and
// let go of when this ends or when release() is called.
class Hold {
public:
  Hold(const std::wstring &path, DWORD access, DWORD share)
      : m_handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
        m_finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Hold() {
    finished();
    if (m_thread.joinable())
      m_thread.join();
    ::CloseHandle(m_finished);
    release();
  }
  Hold(const Hold &) = delete;
  Hold &operator=(const Hold &) = delete;

  bool isValid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return m_handle; }

  // Locks bytes from `offset` on against every other handle, as a database or an editor may.
  bool lockFrom(DWORD offset) {
    OVERLAPPED at{};
    at.Offset = offset;
    return ::LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1u << 20, 0, &at);
  }
  // Lets go from another thread, as a scanner done with the file would, once `milliseconds`
  // have passed without finished(): a call that waits for the hold to end gets past it then.
  void releaseUnlessFinishedWithin(DWORD milliseconds) {
    m_thread = std::thread([this, milliseconds] {
      if (::WaitForSingleObject(m_finished, milliseconds) == WAIT_TIMEOUT)
        release();
    });
  }
  void finished() { ::SetEvent(m_finished); }
  void release() {
    if (m_handle != INVALID_HANDLE_VALUE && !m_released.exchange(true))
      ::CloseHandle(m_handle);
  }

private:
  HANDLE m_handle;
  HANDLE m_finished;
  std::atomic<bool> m_released{false};
  std::thread m_thread;
};

// Whether a byte-range lock keeps another handle's writes out. It does on Windows; Wine takes
// the lock but lets writes through, so what a lock does to a record cannot be seen there.
bool locksStopWrites(const RunDirectory &folder) {
  const std::wstring path = folder.native("lock-probe");
  const HANDLE locker =
      ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (locker == INVALID_HANDLE_VALUE)
    return false;
  OVERLAPPED at{};
  bool stopped = false;
  if (::LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const HANDLE writer =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    stopped = writer != INVALID_HANDLE_VALUE && !::WriteFile(writer, "x", 1, &written, &at) &&
              ::GetLastError() == ERROR_LOCK_VIOLATION;
    ::CloseHandle(writer);
  }
  ::CloseHandle(locker);
  return stopped;
}

// What opens a file: the file system's own number for it, which a rename keeps and a new
// file does not.
std::optional<ULONGLONG> fileNumber(const std::wstring &path) {
  const HANDLE file =
      ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  return ok ? std::optional<ULONGLONG>((ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow) : std::nullopt;
}

// A file's access control list in SDDL form ("D:P(A;;FA;;;S-1-5-...)").
QString accessRights(const std::wstring &path) {
  DWORD size = 0;
  ::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<BYTE> descriptor(size);
  LPWSTR text = nullptr;
  if (size == 0 || !::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size) ||
      !::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, nullptr))
    return QString();
  const QString rights = QString::fromWCharArray(text);
  ::LocalFree(text);
  return rights;
}

bool setAccessRights(const std::wstring &path, const std::wstring &sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return false;
  const bool set = ::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
  ::LocalFree(descriptor);
  return set;
}

// Our own user, as SDDL names it.
std::wstring ourUser() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return std::wstring();
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  LPWSTR text = nullptr;
  std::wstring sid;
  if (size && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, &text)) {
    sid = text;
    ::LocalFree(text);
  }
  ::CloseHandle(token);
  return sid;
}

// The folder takes no new file while this lives (no right to add files, as an administrator
// may set it); the files already in it stay writable. Its former rights come back at the end.
class NoNewFiles {
public:
  explicit NoNewFiles(const std::wstring &folder) : m_folder(folder) {
    DWORD size = 0;
    ::GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    m_former.resize(size);
    if (size == 0 || !::GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, m_former.data(), size, &size))
      return;
    // Everyone may list and enter the folder, and do anything to the files in it.
    PSECURITY_DESCRIPTOR rights = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;0x1200a9;;;WD)(A;OIIO;FA;;;WD)",
                                                                SDDL_REVISION_1, &rights, nullptr))
      return;
    m_applied = ::SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, rights);
    ::LocalFree(rights);
  }
  ~NoNewFiles() {
    if (m_applied)
      ::SetFileSecurityW(m_folder.c_str(), DACL_SECURITY_INFORMATION, m_former.data());
  }
  NoNewFiles(const NoNewFiles &) = delete;
  NoNewFiles &operator=(const NoNewFiles &) = delete;

  // Whether the folder now refuses a new file. Wine running as root does not: it leaves
  // rights to the Unix permissions, which root passes.
  bool refusesNewFiles() const {
    const HANDLE probe = ::CreateFileW((m_folder + L"\\probe").c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                       FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
      return m_applied;
    ::CloseHandle(probe);
    return false;
  }

private:
  std::wstring m_folder;
  std::vector<BYTE> m_former;
  bool m_applied = false;
};

// The current folder is `path` while this lives.
class CurrentFolder {
public:
  explicit CurrentFolder(const QString &path) : m_former(QDir::currentPath()) { QDir::setCurrent(path); }
  ~CurrentFolder() { QDir::setCurrent(m_former); }

private:
  QString m_former;
};

// Whether this file system keeps the hidden attribute on a file not named with a leading dot.
// Wine keeps attributes in extended attributes of the Unix file, which not every file system
// takes (and shows every dot name hidden whatever its attributes).
bool keepsHiddenAttribute(const RunDirectory &folder) {
  folder.write("hidden-probe", "");
  const std::wstring probe = folder.native("hidden-probe");
  const bool kept = ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_HIDDEN) &&
                    (::GetFileAttributesW(probe.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(probe.c_str());
  return kept;
}

enum class Operation { Record, Remove, Read, Sweep };

// How another program holds the list: its handle's access and sharing, and what it does with
// the handle.
struct Holder {
  DWORD access = GENERIC_READ;
  DWORD share = 0;
  bool lockTail = false; // the bytes after the list's end locked against every other handle
  bool deletes = false;  // the list deleted through the handle: it goes once the handle closes
};

// Held open for reading with the given sharing, and nothing more.
Holder openSharing(DWORD share) { return Holder{GENERIC_READ, share, false, false}; }

// What keeps a copy from taking the list's place.
enum class Obstacle { HeldOpen, SecondName, FolderTakesNoNewFile };

// What is where the list goes, for writeAccess.
enum class Place {
  List,                    // a plain list
  NoList,                  // nothing yet
  ListViewed,              // a list another program has open sharing everything (a viewer)
  ReadOnlyList,            // the host set the read-only attribute
  ListWeMayOnlyRead,       // its rights let us read it, not write it
  FolderOfTheListsName,    // a folder where the list would be
  NoFolder,                // the run directory is gone
  NoListNoNewFiles,        // nothing yet, and the folder takes no new file
  ListFolderTakesNoNewFile // a list, in a folder that takes no new file
};

using WriteAccess = platform::FileLayer::WriteAccess;

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Obstacle)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(WriteAccess)

class TestFilesWindows : public QObject {
  Q_OBJECT

private slots:
  void recordsExactBytesUnderAnyFolderName_data();
  void recordsExactBytesUnderAnyFolderName();
  void unheldListIsReplacedByWholeCopy_data();
  void unheldListIsReplacedByWholeCopy();
  void listNoCopyCanReplaceIsRewrittenInPlace_data();
  void listNoCopyCanReplaceIsRewrittenInPlace();
  void linkedListIsWrittenWhereTheLinkLeads();
  void readOnlyListIsNeitherWrittenNorDeleted();
  void heldListFailsAtOnceLeavingItAsItWas_data();
  void heldListFailsAtOnceLeavingItAsItWas();
  void writeAccessTellsWhatARecordMeets_data();
  void writeAccessTellsWhatARecordMeets();
  void moveNeverTakesAnotherFilesPlace_data();
  void moveNeverTakesAnotherFilesPlace();
  void makeFolderLeavesAFolderThere_data();
  void makeFolderLeavesAFolderThere();
  void sweepsOnlyItsOwnLeftovers_data();
  void sweepsOnlyItsOwnLeftovers();
  void readsWhatIsThere();
  void removeReportsWhatHappened_data();
  void removeReportsWhatHappened();
};

// Presses of "暂停" in a run directory named in Chinese, outside GBK and the ANSI code page
// alike, or given relative to the current folder: every byte lands, and no copy stays.
void TestFilesWindows::recordsExactBytesUnderAnyFolderName_data() {
  QTest::addColumn<QString>("folderName");
  QTest::addColumn<bool>("relative");
  QTest::addColumn<Bytes>("former");
  QTest::addColumn<std::string>("list");

  QTest::newRow("plain folder, first record") << QStringLiteral("vostrel") << false << Bytes() << kZhangSan;
  QTest::newRow("Chinese folder, list continued")
      << QStringLiteral("活动 抽奖") << false << Bytes(gbk("甲\r\n乙")) << gbk("甲\r\n乙\r\n") + kZhangSan;
  QTest::newRow("folder outside GBK and ANSI, first record") << QStringLiteral("Ω😀") << false << Bytes() << kZhangSan;
  QTest::newRow("folder outside GBK and ANSI, list continued")
      << QStringLiteral("Ω😀") << false << Bytes(gbk("甲")) << gbk("甲\r\n") + kZhangSan;
  QTest::newRow("relative run directory, list continued")
      << QStringLiteral("相对") << true << Bytes(gbk("甲")) << gbk("甲\r\n") + kZhangSan;
}

void TestFilesWindows::recordsExactBytesUnderAnyFolderName() {
  QFETCH(QString, folderName);
  QFETCH(bool, relative);
  QFETCH(Bytes, former);
  QFETCH(std::string, list);

  RunDirectory folder(folderName);
  QVERIFY(folder.isValid());
  folder.write(kRoster, support::roster({"1=张三"}));
  if (former)
    folder.write(kList, *former);
  std::optional<CurrentFolder> current;
  if (relative)
    current.emplace(QString::fromStdString(folder.path()));
  draw::WinnerList winners(platform::systemFiles(), relative ? "." : folder.path());
  support::FakeLabel announcement;

  QVERIFY(press(winners, "1", announcement).recorded);

  QCOMPARE(announcement.labelText(), announcementFor(kZhangSan));
  QVERIFY(winners.waiting().empty());
  QCOMPARE(folder.read(kList), Bytes(list));
  QCOMPARE(platform::systemFiles().readWhole(folder.file(kList)), Bytes(list));
  QCOMPARE(folder.entries(), (std::set<std::string>{kList, kRoster}));
}

// Where nothing stands in the way, the list is replaced by a complete copy (a new file takes
// its name), so a crash at any moment leaves the former list or the new one. The copy is the
// list's equal: its attributes, and its rights from the first byte on, so a list the host
// made private is never more open. The copy is hidden while it is one, and that does not stay
// with the list it becomes: a list shows as it did, a new one shows.
void TestFilesWindows::unheldListIsReplacedByWholeCopy_data() {
  QTest::addColumn<Bytes>("former");
  QTest::addColumn<bool>("hidden"); // the host hid the list

  QTest::newRow("new list") << Bytes() << false;
  QTest::newRow("list continued") << Bytes(gbk("甲")) << false;
  QTest::newRow("hidden list continued") << Bytes(gbk("甲")) << true;
}

void TestFilesWindows::unheldListIsReplacedByWholeCopy() {
  QFETCH(Bytes, former);
  QFETCH(bool, hidden);
  RunDirectory folder;
  QVERIFY(folder.isValid());
  // Where the file system keeps no hidden attribute, no list can be left hidden either.
  const bool attributesKept = keepsHiddenAttribute(folder);
  QString rights;
  std::optional<ULONGLONG> before;
  if (former) {
    folder.write(kList, *former);
    const std::wstring user = ourUser();
    QVERIFY(!user.empty());
    QVERIFY(setAccessRights(folder.native(kList), L"D:P(A;;FA;;;" + user + L")"));
    rights = accessRights(folder.native(kList));
    QVERIFY(rights.contains(QString::fromStdWString(user)));
    if (hidden)
      QVERIFY(::SetFileAttributesW(folder.native(kList).c_str(), FILE_ATTRIBUTE_HIDDEN));
    before = fileNumber(folder.native(kList));
    QVERIFY(before);
  }

  QVERIFY(platform::systemFiles().replaceWhole(folder.file(kList), gbk("甲\r\n乙")));

  QCOMPARE(folder.read(kList), Bytes(gbk("甲\r\n乙")));
  if (former) {
    QVERIFY(fileNumber(folder.native(kList)) != before);
    QCOMPARE(accessRights(folder.native(kList)), rights);
  }
  const DWORD attributes = ::GetFileAttributesW(folder.native(kList).c_str());
  QVERIFY(attributes != INVALID_FILE_ATTRIBUTES);
  QCOMPARE(bool(attributes & FILE_ATTRIBUTE_HIDDEN), hidden && attributesKept);
  QCOMPARE(folder.entries(), std::set<std::string>{kList});
}

// Where no copy can take the list's place, the list is rewritten in place, so the record
// succeeds wherever a plain overwrite would.
void TestFilesWindows::listNoCopyCanReplaceIsRewrittenInPlace_data() {
  QTest::addColumn<Obstacle>("obstacle");
  // Wine, and Windows without POSIX rename semantics, refuse to rename over a file another
  // handle holds open, whatever that handle shares: a viewer keeping the list open.
  QTest::newRow("held open with every kind of sharing") << Obstacle::HeldOpen;
  // A rename would leave the other name with the former list.
  QTest::newRow("list with a second name") << Obstacle::SecondName;
  QTest::newRow("folder takes no new file") << Obstacle::FolderTakesNoNewFile;
}

void TestFilesWindows::listNoCopyCanReplaceIsRewrittenInPlace() {
  QFETCH(Obstacle, obstacle);
  RunDirectory folder;
  QVERIFY(folder.isValid());
  folder.write(kList, gbk("甲"));
  std::optional<Hold> viewer;
  std::optional<NoNewFiles> locked;
  const std::string secondName = "副本.txt";
  if (obstacle == Obstacle::HeldOpen) {
    viewer.emplace(folder.native(kList), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    QVERIFY(viewer->isValid());
  } else if (obstacle == Obstacle::SecondName) {
    QVERIFY(::CreateHardLinkW(folder.native(secondName).c_str(), folder.native(kList).c_str(), nullptr));
  } else {
    locked.emplace(folder.native());
    if (!locked->refusesNewFiles())
      QSKIP("the folder still takes new files: Wine running as root passes every folder's rights");
  }

  QVERIFY(platform::systemFiles().replaceWhole(folder.file(kList), gbk("甲\r\n乙")));

  QCOMPARE(folder.read(kList), Bytes(gbk("甲\r\n乙")));
  std::set<std::string> expected{kList};
  if (obstacle == Obstacle::SecondName) {
    QCOMPARE(folder.read(secondName), Bytes(gbk("甲\r\n乙")));
    expected.insert(secondName);
  }
  locked.reset();
  QCOMPARE(folder.entries(), expected);
}

// A list that is a symbolic link is written where the link leads, as a plain open would write
// it, and the link stays. Making a link takes a privilege (or developer mode) on Windows, and
// Wine makes none at all.
void TestFilesWindows::linkedListIsWrittenWhereTheLinkLeads() {
  RunDirectory folder;
  QVERIFY(folder.isValid());
  folder.write("real.txt", gbk("甲"));
  ::CreateSymbolicLinkW(folder.native(kList).c_str(), L"real.txt", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = ::GetFileAttributesW(folder.native(kList).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    QSKIP("no symbolic link can be made here: Wine makes none, Windows needs the privilege or developer mode");

  QVERIFY(platform::systemFiles().replaceWhole(folder.file(kList), gbk("甲\r\n乙")));

  QVERIFY(::GetFileAttributesW(folder.native(kList).c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
  QCOMPARE(folder.read("real.txt"), Bytes(gbk("甲\r\n乙")));
  QCOMPARE(folder.entries(), (std::set<std::string>{kList, "real.txt"}));
}

// The read-only attribute is the host's "leave this list alone": a plain overwrite or deletion
// is refused, and so is ours, and the name that waits is told to wait for that. Wine running
// as root would let the file be written, so this shows the attribute itself is honoured.
void TestFilesWindows::readOnlyListIsNeitherWrittenNorDeleted() {
  RunDirectory folder;
  QVERIFY(folder.isValid());
  folder.write(kRoster, support::roster({"1=张三"}));
  folder.write(kList, gbk("甲"));
  QVERIFY(::SetFileAttributesW(folder.native(kList).c_str(), FILE_ATTRIBUTE_READONLY));
  draw::WinnerList winners(platform::systemFiles(), folder.path());
  support::FakeLabel announcement;

  press(winners, "1", announcement);
  const bool replaced = platform::systemFiles().replaceWhole(folder.file(kList), "x");
  const bool removed = platform::systemFiles().remove(folder.file(kList));

  ::SetFileAttributesW(folder.native(kList).c_str(), FILE_ATTRIBUTE_NORMAL);
  QCOMPARE(announcement.labelText(), announcementFor(kZhangSan));
  QCOMPARE(winners.whyWaiting(), WriteAccess::FileRefused);
  QVERIFY(!replaced);
  QVERIFY(!removed);
  QCOMPARE(folder.read(kList), Bytes(gbk("甲")));
  QCOMPARE(folder.entries(), (std::set<std::string>{kList, kRoster}));
}

// Excel keeps a list it has open locked against writes (or any sharing) until the workbook is
// closed; a scanner or an indexer may hold a file for a moment. Either way a record, a deletion
// or a read fails at once instead of waiting for the hold to end (the program tries again
// later by itself): the list stays as the holder and the disk have it, no copy is left behind,
// and writeAccess tells beforehand what a record meets. The hold ends half a second into the
// call, so a call that waited for it would get past it. Once it has ended, the next record
// goes through.
void TestFilesWindows::heldListFailsAtOnceLeavingItAsItWas_data() {
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<Holder>("holder");
  QTest::addColumn<WriteAccess>("access"); // what writeAccess tells while the hold lasts
  QTest::addColumn<Bytes>("after");        // the list once the hold has ended

  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const Bytes kept(gbk("甲"));
  QTest::newRow("record, list open in Excel (no write sharing)")
      << Operation::Record << openSharing(FILE_SHARE_READ) << WriteAccess::Held << kept;
  QTest::newRow("record, list held sharing nothing")
      << Operation::Record << openSharing(0) << WriteAccess::Held << kept;
  // The list can be looked at and a copy made, but neither renamed over it nor rewritten in
  // place.
  QTest::newRow("record, list held sharing no reads")
      << Operation::Record << openSharing(FILE_SHARE_WRITE | FILE_SHARE_DELETE) << WriteAccess::Held << kept;
  // Held open with every kind of sharing, so the list is rewritten in place, and the bytes
  // after its end locked: the appended name cannot go in.
  QTest::newRow("record, bytes after the end locked")
      << Operation::Record << Holder{GENERIC_READ, all, true, false} << WriteAccess::Held << kept;
  // Deleted by a program that still holds it open, the list is on its way out: Windows refuses
  // every open of it until that program lets go, and then it is gone, so the next record
  // starts it afresh. Wine opens and writes such a file until it goes: not seen there.
  QTest::newRow("record, list being deleted")
      << Operation::Record << Holder{DELETE, all, false, true} << WriteAccess::Held << Bytes();
  QTest::newRow("deletion, list held sharing nothing")
      << Operation::Remove << openSharing(0) << WriteAccess::Held << kept;
  // A record would get through here, in place.
  QTest::newRow("deletion, list held sharing no deletion")
      << Operation::Remove << openSharing(FILE_SHARE_READ | FILE_SHARE_WRITE) << WriteAccess::Writable << kept;
  QTest::newRow("reading, list held sharing nothing") << Operation::Read << openSharing(0) << WriteAccess::Held << kept;
}

void TestFilesWindows::heldListFailsAtOnceLeavingItAsItWas() {
  QFETCH(Operation, operation);
  QFETCH(Holder, holder);
  QFETCH(WriteAccess, access);
  QFETCH(Bytes, after);
  if (holder.deletes && underWine())
    QSKIP("Wine opens a file whose deletion is pending; Windows refuses it until it is gone");
  RunDirectory folder(QStringLiteral("占用"));
  QVERIFY(folder.isValid());
  folder.write(kList, gbk("甲"));
  if (holder.lockTail && !locksStopWrites(folder))
    QSKIP("a byte-range lock does not stop another handle's writes here (Wine)");
  platform::FileLayer &files = platform::systemFiles();
  Hold hold(folder.native(kList), holder.access, holder.share);
  QVERIFY(hold.isValid());
  if (holder.lockTail)
    QVERIFY(hold.lockFrom(DWORD(gbk("甲").size())));
  if (holder.deletes) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    QVERIFY(::SetFileInformationByHandle(hold.handle(), FileDispositionInfo, &disposition, sizeof disposition));
  }

  QCOMPARE(files.writeAccess(folder.file(kList)), access);
  QElapsedTimer timer;
  timer.start();
  hold.releaseUnlessFinishedWithin(500);
  bool done = false;
  if (operation == Operation::Record)
    done = files.replaceWhole(folder.file(kList), gbk("甲\r\n") + kZhangSan);
  else if (operation == Operation::Remove)
    done = files.remove(folder.file(kList));
  else
    done = files.readWhole(folder.file(kList)).has_value();
  hold.finished();

  QVERIFY2(
      !done,
      qPrintable(QStringLiteral("got past the hold after %1 ms: it waited for the hold to end").arg(timer.elapsed())));
  hold.release(); // so the list can be read here
  QCOMPARE(folder.read(kList), after);
  QCOMPARE(folder.entries(), after ? std::set<std::string>{kList} : std::set<std::string>{});
  QCOMPARE(files.writeAccess(folder.file(kList)), WriteAccess::Writable);
  const std::string next = after ? *after + "\r\n" + kZhangSan : kZhangSan;
  QVERIFY(files.replaceWhole(folder.file(kList), next));
  QCOMPARE(folder.read(kList), Bytes(next));
  QCOMPARE(folder.entries(), std::set<std::string>{kList});
}

// What writeAccess tells of the place where the list goes, and that a record then does what it
// told: where it told Writable the list is written, elsewhere it stays as it was. Nothing is
// left beside it either way.
void TestFilesWindows::writeAccessTellsWhatARecordMeets_data() {
  QTest::addColumn<Place>("place");
  QTest::addColumn<WriteAccess>("access");

  QTest::newRow("list") << Place::List << WriteAccess::Writable;
  QTest::newRow("no list yet") << Place::NoList << WriteAccess::Writable;
  QTest::newRow("list open in a viewer sharing everything") << Place::ListViewed << WriteAccess::Writable;
  QTest::newRow("read-only list") << Place::ReadOnlyList << WriteAccess::FileRefused;
  QTest::newRow("list we may only read") << Place::ListWeMayOnlyRead << WriteAccess::FileRefused;
  QTest::newRow("folder of the list's name") << Place::FolderOfTheListsName << WriteAccess::FileRefused;
  QTest::newRow("run directory gone") << Place::NoFolder << WriteAccess::FolderRefused;
  QTest::newRow("no list, folder takes no new file") << Place::NoListNoNewFiles << WriteAccess::FolderRefused;
  // The list is rewritten in place.
  QTest::newRow("list in a folder that takes no new file") << Place::ListFolderTakesNoNewFile << WriteAccess::Writable;
}

void TestFilesWindows::writeAccessTellsWhatARecordMeets() {
  QFETCH(Place, place);
  QFETCH(WriteAccess, access);
  RunDirectory folder(QStringLiteral("可写"));
  QVERIFY(folder.isValid());
  platform::FileLayer &files = platform::systemFiles();
  const bool listThere = place != Place::NoList && place != Place::NoFolder && place != Place::NoListNoNewFiles;
  if (place == Place::FolderOfTheListsName)
    QVERIFY(std::filesystem::create_directory(folder.native(kList)));
  else if (listThere)
    folder.write(kList, gbk("甲"));
  const std::string list = place == Place::NoFolder ? folder.file("不在/" + kList) : folder.file(kList);
  std::optional<Hold> viewer;
  std::optional<NoNewFiles> locked;
  const std::wstring formerRights = accessRights(folder.native(kList)).toStdWString();
  if (place == Place::ListViewed) {
    viewer.emplace(folder.native(kList), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    QVERIFY(viewer->isValid());
  } else if (place == Place::ReadOnlyList) {
    QVERIFY(::SetFileAttributesW(folder.native(kList).c_str(), FILE_ATTRIBUTE_READONLY));
  } else if (place == Place::ListWeMayOnlyRead) {
    QVERIFY(setAccessRights(folder.native(kList), L"D:P(A;;FR;;;" + ourUser() + L")"));
    Hold writer(folder.native(kList), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (writer.isValid()) {
      setAccessRights(folder.native(kList), formerRights);
      QSKIP("the list still opens for writing: Wine running as root passes every file's rights");
    }
  } else if (place == Place::NoListNoNewFiles || place == Place::ListFolderTakesNoNewFile) {
    locked.emplace(folder.native());
    // Wine keeps a folder's rights as its Unix permissions, which root passes.
    if (!locked->refusesNewFiles())
      QSKIP("the folder still takes new files: Wine running as root passes every folder's rights");
  }

  const WriteAccess told = files.writeAccess(list);
  const bool written = files.replaceWhole(list, gbk("甲\r\n乙"));
  viewer.reset();
  locked.reset();
  if (place == Place::ReadOnlyList)
    ::SetFileAttributesW(folder.native(kList).c_str(), FILE_ATTRIBUTE_NORMAL);
  if (place == Place::ListWeMayOnlyRead)
    setAccessRights(folder.native(kList), formerRights);

  QCOMPARE(told, access);
  QCOMPARE(written, access == WriteAccess::Writable);
  const Bytes former = listThere && place != Place::FolderOfTheListsName ? Bytes(gbk("甲")) : Bytes();
  QCOMPARE(folder.read(kList), written ? Bytes(gbk("甲\r\n乙")) : former);
  QCOMPARE(folder.entries(), listThere || written ? std::set<std::string>{kList} : std::set<std::string>{});
}

// A move gives a file a new name, in another folder too, and never takes the place of anything
// already there; a file another program holds against deletion (Excel) stays where it was.
void TestFilesWindows::moveNeverTakesAnotherFilesPlace_data() {
  QTest::addColumn<std::string>("to");
  QTest::addColumn<bool>("fromThere");
  QTest::addColumn<DWORD>("heldSharing"); // the sharing of another program's handle on it, or ~0 for none
  QTest::addColumn<bool>("moved");

  const DWORD none = ~DWORD(0);
  QTest::newRow("new name, same folder") << std::string("旧名单.txt") << true << none << true;
  QTest::newRow("new name, other folder") << std::string("存档/旧名单.txt") << true << none << true;
  QTest::newRow("onto a file there") << std::string("已有.txt") << true << none << false;
  QTest::newRow("onto a folder there") << std::string("存档") << true << none << false;
  QTest::newRow("into a folder that is not there") << std::string("不在/旧名单.txt") << true << none << false;
  QTest::newRow("nothing to move") << std::string("旧名单.txt") << false << none << false;
  QTest::newRow("list open in Excel (no deletion sharing)")
      << std::string("旧名单.txt") << true << DWORD(FILE_SHARE_READ) << false;
  QTest::newRow("list open in a viewer sharing everything")
      << std::string("旧名单.txt") << true << DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE) << true;
}

void TestFilesWindows::moveNeverTakesAnotherFilesPlace() {
  QFETCH(std::string, to);
  QFETCH(bool, fromThere);
  QFETCH(DWORD, heldSharing);
  QFETCH(bool, moved);
  RunDirectory folder(QStringLiteral("移动"));
  QVERIFY(folder.isValid());
  platform::FileLayer &files = platform::systemFiles();
  if (fromThere)
    folder.write(kList, gbk("甲"));
  folder.write("已有.txt", "there");
  QVERIFY(std::filesystem::create_directory(folder.native("存档")));
  std::optional<Hold> holder;
  if (heldSharing != ~DWORD(0)) {
    holder.emplace(folder.native(kList), GENERIC_READ, heldSharing);
    QVERIFY(holder->isValid());
  }
  const Bytes before = folder.read(to);

  QCOMPARE(files.move(folder.file(kList), folder.file(to)), moved);

  holder.reset();
  QCOMPARE(files.exists(folder.file(kList)), fromThere && !moved);
  QCOMPARE(folder.read(kList), fromThere && !moved ? Bytes(gbk("甲")) : Bytes());
  QCOMPARE(folder.read(to), moved ? Bytes(gbk("甲")) : before);
  QCOMPARE(folder.read("已有.txt"), Bytes("there"));
}

// makeFolder makes the one folder asked for, or finds it there, and says whether a folder is
// there afterwards; exists sees a file or a folder of that name.
void TestFilesWindows::makeFolderLeavesAFolderThere_data() {
  QTest::addColumn<std::string>("name");
  QTest::addColumn<QString>("there"); // what is there before: "file", "folder" or nothing
  QTest::addColumn<bool>("made");

  QTest::newRow("new folder") << std::string("存档") << QString() << true;
  QTest::newRow("folder there") << std::string("存档") << QStringLiteral("folder") << true;
  QTest::newRow("file of that name") << std::string("存档") << QStringLiteral("file") << false;
  QTest::newRow("in a folder that is not there") << std::string("不在/存档") << QString() << false;
}

void TestFilesWindows::makeFolderLeavesAFolderThere() {
  QFETCH(std::string, name);
  QFETCH(QString, there);
  QFETCH(bool, made);
  RunDirectory folder(QStringLiteral("文件夹Ω"));
  QVERIFY(folder.isValid());
  platform::FileLayer &files = platform::systemFiles();
  if (there == QLatin1String("file"))
    folder.write(name, "kept");
  else if (there == QLatin1String("folder"))
    QVERIFY(std::filesystem::create_directory(folder.native(name)));

  QCOMPARE(files.exists(folder.file(name)), !there.isEmpty());
  QCOMPARE(files.makeFolder(folder.file(name)), made);

  QCOMPARE(files.exists(folder.file(name)), made || !there.isEmpty());
  std::error_code error;
  QCOMPARE(std::filesystem::is_directory(folder.native(name), error), made);
  if (there == QLatin1String("file"))
    QCOMPARE(folder.read(name), Bytes("kept"));
}

// Copies of the list left by a killed program go at the next record, at deletion and when the
// program starts, hidden as they are made now or not, as an older program left them. Only
// files of the copies' own name pattern go: not a folder of such a name, and never a copy
// another handle holds open (another running program writing it).
void TestFilesWindows::sweepsOnlyItsOwnLeftovers_data() {
  QTest::addColumn<Operation>("operation");
  QTest::newRow("at a record") << Operation::Record;
  QTest::newRow("at deletion") << Operation::Remove;
  QTest::newRow("at start") << Operation::Sweep;
}

void TestFilesWindows::sweepsOnlyItsOwnLeftovers() {
  QFETCH(Operation, operation);
  RunDirectory folder(QStringLiteral("残留"));
  QVERIFY(folder.isValid());
  folder.write(kList, gbk("甲"));
  const std::vector<std::string> leftovers = support::leftoverCopies();
  const std::vector<std::string> others = support::namesNotSwept();
  for (const std::string &name : leftovers)
    folder.write(name, gbk("旧"));
  QVERIFY(::SetFileAttributesW(folder.native(leftovers.front()).c_str(), FILE_ATTRIBUTE_HIDDEN));
  for (const std::string &name : others)
    folder.write(name, "kept");
  const std::string folderOfThatName = "." + kList + ".00000000000000aa.tmp";
  QVERIFY(std::filesystem::create_directory(folder.native(folderOfThatName)));
  const std::string inUse = "." + kList + ".fedcba9876543210.tmp";
  folder.write(inUse, "being written");
  QVERIFY(::SetFileAttributesW(folder.native(inUse).c_str(), FILE_ATTRIBUTE_HIDDEN));
  {
    Hold writer(folder.native(inUse), GENERIC_WRITE | DELETE, 0);
    QVERIFY(writer.isValid());

    if (operation == Operation::Remove)
      QVERIFY(platform::systemFiles().remove(folder.file(kList)));
    else if (operation == Operation::Record)
      QVERIFY(platform::systemFiles().replaceWhole(folder.file(kList), gbk("甲\r\n乙")));
    else
      platform::systemFiles().removeLeftovers(folder.file(kList));
  }

  std::set<std::string> expected(std::begin(others), std::end(others));
  expected.insert({inUse, folderOfThatName});
  if (operation != Operation::Remove)
    expected.insert(kList);
  QCOMPARE(folder.entries(), expected);
  if (operation == Operation::Sweep)
    QCOMPARE(folder.read(kList), Bytes(gbk("甲")));
}

void TestFilesWindows::readsWhatIsThere() {
  RunDirectory folder(QStringLiteral("读取Ω"));
  QVERIFY(folder.isValid());
  platform::FileLayer &files = platform::systemFiles();
  const std::string bytes = std::string("a\0\r\n\xFF", 5);
  folder.write("f", bytes);
  QVERIFY(std::filesystem::create_directory(folder.native("d")));
  // A list beyond 1 GiB is not taken into memory; sparse, so it costs no disk.
  {
    const HANDLE big = ::CreateFileW(folder.native("big").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(big != INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    ::DeviceIoControl(big, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = (LONGLONG(1) << 30) + 1;
    const bool sized = ::SetFilePointerEx(big, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(big);
    ::CloseHandle(big);
    QVERIFY(sized);
  }

  QCOMPARE(files.readWhole(folder.file("f")), Bytes(bytes));
  QCOMPARE(files.readWhole(folder.file("missing")), Bytes(""));
  QCOMPARE(files.readWhole(folder.file("gone/missing")), Bytes(""));
  QCOMPARE(files.readWhole(folder.file("f") + "/under-a-file"), Bytes(""));
  QCOMPARE(files.readWhole(folder.file("d")), Bytes());
  QCOMPARE(files.readWhole(folder.file("big")), Bytes());
}

void TestFilesWindows::removeReportsWhatHappened_data() {
  QTest::addColumn<QString>("entry"); // what is there under the list's name: "file", "folder" or nothing
  QTest::newRow("list there") << QStringLiteral("file");
  QTest::newRow("no list") << QString();
  QTest::newRow("folder of that name") << QStringLiteral("folder");
}

void TestFilesWindows::removeReportsWhatHappened() {
  QFETCH(QString, entry);
  RunDirectory folder;
  QVERIFY(folder.isValid());
  if (entry == QLatin1String("file"))
    folder.write(kList, gbk("甲"));
  else if (entry == QLatin1String("folder"))
    QVERIFY(std::filesystem::create_directory(folder.native(kList)));

  QCOMPARE(platform::systemFiles().remove(folder.file(kList)), entry == QLatin1String("file"));

  QCOMPARE(folder.entries(), entry == QLatin1String("folder") ? std::set<std::string>{kList} : std::set<std::string>{});
}

QTEST_APPLESS_MAIN(TestFilesWindows)
#include "test_files_windows.moc"
