// The draw window's records on hostile ground, pressed as the host presses them: a name that
// is not valid GBK, a run directory that goes away and comes back, a disk that is full.

#include "app/lifecycle.h"
#include "app/startup.h"
#include "draw/gbk.h"
#include "draw/roster.h"
#include "draw/winner_list.h"
#include "support/gui_test_main.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/settings_window.h"
#include "ui/transparent_label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

using draw::gbk;
using support::control;

namespace {

void writeFile(const QString &path, const std::string &bytes) {
  std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> readFile(const QString &path) {
  if (!QFileInfo(path).isFile())
    return std::nullopt;
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The announcement on show for a name held in the code page.
QString announcementFor(const std::string &gbkName) {
  return QString::fromStdString(draw::gbkToUtf8(gbk("恭喜") + gbkName + gbk("中奖了！")));
}

} // namespace

class FaultsGuiTest : public QObject {
  Q_OBJECT

  support::ProgramFixture m_program;
  QTemporaryDir m_parent;
  QString m_run;

  QString list() const { return QString::fromStdString(draw::winnerListPath(m_run.toStdString())); }
  QString roster() const { return QString::fromStdString(draw::rosterPath(m_run.toStdString())); }
  void pressStop() {
    QTest::mouseClick(control<QPushButton>(support::window<ui::DrawWindow>(), "按钮2"), Qt::LeftButton);
  }
  // One tick of the roll: the program's first shows 0, and with no person count set every later
  // one shows 0 or 1.
  void roll() { support::window<ui::DrawWindow>()->onTimerElapsed(); }
  QString announcement() {
    return control<ui::TransparentLabel>(support::window<ui::DrawWindow>(), "透明标签2")->labelText();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_parent.isValid());
    m_run = m_parent.path() + QStringLiteral("/run");
  }

  void init() {
    QVERIFY(QDir().mkpath(m_run));
    QVERIFY(m_program.start(m_run.toStdString()));
    m_program.lifecycle().open<ui::DrawWindow>();
    QVERIFY(support::window<ui::DrawWindow>());
  }

  void cleanup() {
    m_program.end();
    ::umount2(m_run.toLocal8Bit().constData(), MNT_DETACH);
    QDir(m_run).removeRecursively();
  }

  // The first roll stops at 0; the name there is not valid GBK.
  void invalidGbkNameIsRecordedAsItStandsAndShownMarked() {
    const std::string name = gbk("张") + "\xFF" + gbk("三") + "\x81\x7F";
    writeFile(roster(), gbk("[名单]\r\n0=") + name + "\r\n");

    roll();
    pressStop();

    QCOMPARE(readFile(list()), std::optional<std::string>(name));
    const QString bad(QChar(0xFFFD));
    QCOMPARE(announcement(), QString::fromUtf8("恭喜张") + bad + QString::fromUtf8("三") + bad + QChar(0x7F) +
                                 QString::fromUtf8("中奖了！"));
  }

  // While the roll goes on the run directory is removed: "暂停" announces an empty name and
  // records nothing, the window keeps working, and once the directory is back "暂停" on the
  // same number records it, the first of a fresh list.
  void runDirectoryRemovedWhileRollingAndBroughtBack() {
    writeFile(roster(), gbk("[名单]\r\n0=甲\r\n1=甲\r\n"));
    roll();
    pressStop();
    QCOMPARE(readFile(list()), std::optional<std::string>(gbk("甲")));

    QTest::mouseClick(control<QPushButton>(support::window<ui::DrawWindow>(), "按钮1"), Qt::LeftButton);
    auto *w = support::window<ui::DrawWindow>();
    roll();
    QVERIFY(QDir(m_run).removeRecursively());
    pressStop();
    QCOMPARE(announcement(), announcementFor(std::string()));
    QVERIFY(!QFileInfo::exists(m_run));
    QVERIFY(w->isVisible());

    QVERIFY(QDir().mkpath(m_run));
    writeFile(roster(), gbk("[名单]\r\n0=乙\r\n1=乙\r\n"));
    pressStop();
    QCOMPARE(announcement(), announcementFor(gbk("乙")));
    QCOMPARE(readFile(list()), std::optional<std::string>(gbk("乙")));
  }

  // The run directory is a full 64 KiB disk and the list fills its last page exactly: the name
  // waits and the list keeps all its names; with room again the retry appends it, once.
  void fullDiskKeepsTheList() {
    if (::mount("tmpfs", m_run.toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0)
      QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here (%1)").arg(qt_error_string(errno))));
    writeFile(roster(), gbk("[名单]\r\n0=丙\r\n"));
    const std::size_t size = 4 * std::size_t(::sysconf(_SC_PAGESIZE));
    std::string former = gbk("甲");
    for (int i = 0; former.size() + 40 < size; ++i)
      former += "\r\n" + gbk("乙") + std::to_string(i);
    former += "\r\n" + std::string(size - former.size() - 2, 'x');
    writeFile(list(), former);
    {
      std::ofstream filler((m_run + "/filler").toStdString(), std::ios::binary);
      const std::string block(512, 'x');
      while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
      }
    }

    roll();
    pressStop();
    pressStop();
    QCOMPARE(announcement(), announcementFor(gbk("丙")));
    QCOMPARE(readFile(list()), std::optional<std::string>(former));

    QVERIFY(QFile::remove(m_run + "/filler"));
    QTRY_COMPARE_WITH_TIMEOUT(readFile(list()), std::optional<std::string>(former + "\r\n" + gbk("丙")),
                              20 * app::Records::kRetryMs);
  }
};

VOSTREL_GUI_TEST_MAIN(FaultsGuiTest)

#include "test_faults_gui.moc"
