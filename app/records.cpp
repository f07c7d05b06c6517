/*
 * Keeps the winner list for the draw and tells the host what goes wrong with it or with the
 * roster, as notices each told once until its cause clears. A press announces and records through
 * the list. Names a write could not land stay waiting, and a retry timer rewrites them until none
 * wait. checkAtStart runs once the loop runs. closeProgram writes any waiting names one last time
 * and archives the list, and after it presses return false. finalWord then reports names that
 * never landed and a list that was not moved.
 */
#include "app/records.h"

#include "app/code_page_text.h"

#include <QStringList>

namespace app {

namespace {

using Access = platform::FileLayer::WriteAccess;

// Forgotten once a press reads the roster, so a trouble that comes back is told again.
constexpr Notice kRosterNotices[] = {Notice::RosterMissing, Notice::RosterSavedAsTxt, Notice::RosterUnreadable,
                                     Notice::RosterNoSection, Notice::RosterFullWidthBrackets};
// Forgotten once no names wait, so a later failure is told again.
constexpr Notice kListNotices[] = {Notice::ListHeld, Notice::ListRefused, Notice::FolderRefused,
                                   Notice::ListUnreadable};

std::optional<Notice> rosterNotice(draw::RosterTrouble trouble) {
  switch (trouble) {
  case draw::RosterTrouble::None:
    return std::nullopt;
  case draw::RosterTrouble::Missing:
    return Notice::RosterMissing;
  case draw::RosterTrouble::SavedAsTxt:
    return Notice::RosterSavedAsTxt;
  case draw::RosterTrouble::Unreadable:
    return Notice::RosterUnreadable;
  case draw::RosterTrouble::NoSection:
    return Notice::RosterNoSection;
  case draw::RosterTrouble::FullWidthBrackets:
    return Notice::RosterFullWidthBrackets;
  }
  // Reached only by a value outside the listed cases, which gives no notice.
  return std::nullopt;
}

std::optional<Notice> accessNotice(Access access) {
  switch (access) {
  case Access::Writable:
    return std::nullopt;
  case Access::Held:
    return Notice::ListHeld;
  case Access::FileRefused:
    return Notice::ListRefused;
  case Access::FolderRefused:
    return Notice::FolderRefused;
  }
  return std::nullopt;
}

} // namespace

Records::Records(platform::FileLayer &files, std::string runDirectory, QObject *parent)
    : QObject(parent), m_files(files), m_runDirectory(std::move(runDirectory)),
      m_folder(QString::fromStdString(m_runDirectory)), m_list(files, m_runDirectory) {
  m_retry.setInterval(kRetryMs);
  // Each tick retries the waiting names, and afterWrite stops the timer once none are left.
  connect(&m_retry, &QTimer::timeout, this, [this] { afterWrite(m_list.writeWaiting()); });
}

void Records::checkAtStart() {
  m_files.removeLeftovers(draw::winnerListPath(m_runDirectory));
  if (runsFromArchiveCopy(m_folder))
    tell(Notice::RunFromArchive);
  tellRosterTrouble();
  if (const std::optional<Notice> n = accessNotice(m_files.writeAccess(draw::winnerListPath(m_runDirectory))))
    tell(*n);
}

bool Records::announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement) {
  if (m_closed)
    return false;
  const draw::WinnerList::Press press = m_list.announceAndRecord(numberOnShow, announcement);
  // Roster notices are cleared only when the roster was read, so an unread roster keeps them from
  // repeating.
  if (press.roster != draw::RosterEntry::State::Read) {
    tellRosterTrouble();
    return false;
  }
  for (const Notice n : kRosterNotices)
    m_told.erase(n);
  afterWrite(press.landed);
  return press.recorded;
}

draw::StillToWin Records::stillToWin(std::int32_t personCount) {
  return draw::stillToWin(m_files, m_runDirectory, m_list.waiting(), personCount);
}

// For example, with 3 names landed and none waiting, the timer stops and NamesLanded is told with
// 3. With names still waiting, the timer keeps going and one reason is told: the file's access
// first, then an unreadable list, else a refused write.
void Records::afterWrite(std::size_t landed) {
  if (m_list.waiting().empty()) {
    m_retry.stop();
    for (const Notice n : kListNotices)
      m_told.erase(n);
    if (landed > 0)
      tell(Notice::NamesLanded, static_cast<qsizetype>(landed));
    return;
  }
  if (!m_retry.isActive())
    m_retry.start();
  if (const std::optional<Notice> n = accessNotice(m_list.whyWaiting()))
    tell(*n);
  else if (m_list.listUnreadable())
    tell(Notice::ListUnreadable);
  else
    tell(Notice::ListRefused); // the write failed though the file looked writable: a full disk, a lost stick
}

void Records::tellRosterTrouble() {
  if (const std::optional<Notice> n = rosterNotice(draw::checkRoster(m_files, m_runDirectory)))
    tell(*n);
}

void Records::closeProgram(const std::string &stamp) {
  if (m_closed)
    return;
  if (!m_list.waiting().empty())
    m_list.writeWaiting();
  // Set before archiving, so presses from here on return false and nothing writes to the list
  // again.
  m_closed = true;
  m_retry.stop();
  std::string movedTo;
  switch (m_list.archive(stamp, &movedTo)) {
  case draw::WinnerList::Archived::Moved:
    qCInfo(lcVostrel).noquote() << noticeText(Notice::PastListMoved, m_folder, 0, QString::fromStdString(movedTo)).text;
    break;
  case draw::WinnerList::Archived::NothingToMove:
    break;
  case draw::WinnerList::Archived::NotMoved:
    m_pastListNotMoved = true;
    qCWarning(lcVostrel).noquote() << noticeText(Notice::PastListNotMoved, m_folder).text;
    break;
  }
}

QString Records::finalWord() {
  // After closeProgram, its own last attempt stands, so no second write is made.
  if (!m_closed && !m_list.waiting().empty())
    m_list.writeWaiting();
  m_retry.stop();
  QStringList parts;
  if (!m_list.waiting().empty()) {
    QStringList names;
    for (const std::string &name : m_list.waiting())
      names << fromCodePage(name);
    parts << namesNotRecordedText(names, m_folder);
    qCWarning(lcVostrel).noquote() << parts.back();
  }
  if (m_pastListNotMoved)
    parts << noticeText(Notice::PastListNotMoved, m_folder).text;
  return parts.join(QStringLiteral("\n\n"));
}

void Records::tell(Notice which, qsizetype count, const QString &where) {
  // NamesLanded is told every time; any other notice is told only once until it is erased from
  // m_told.
  if (which != Notice::NamesLanded && !m_told.insert(which).second)
    return;
  const NoticeText t = noticeText(which, m_folder, count, where);
  if (t.warning)
    qCWarning(lcVostrel).noquote() << t.text;
  else
    qCInfo(lcVostrel).noquote() << t.text;
  emit notice(t.title, t.text, t.warning);
}

} // namespace app
