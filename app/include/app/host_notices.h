#pragma once
// What the program tells the host about its files: on the host's own screen (the notification
// area's message, never the stage the audience watches) and as a line in the program's log.
// Each text names the file, what is wrong and what to do.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace app {

// The program's diagnostics. Warnings reach the terminal where there is one, so a desktop
// without a notification area still shows the host every notice.
Q_DECLARE_LOGGING_CATEGORY(lcVostrel)

enum class Notice {
  RosterMissing,
  RosterSavedAsTxt,
  RosterUnreadable,
  RosterNoSection,
  RosterFullWidthBrackets,
  ListHeld,
  ListRefused,
  FolderRefused,
  ListUnreadable,
  RunFromArchive,
  NamesLanded,
  PastListNotMoved,
  PastListMoved,
};

// The title and text of a notice. `folder` is the run directory as the host sees it; `count`
// and `where` fill the notices that name them.
struct NoticeText {
  QString title;
  QString text;
  bool warning = true;
};
NoticeText noticeText(Notice notice, const QString &folder, qsizetype count = 0, const QString &where = {});

// The caption of every notice and of the box at the end.
QString noticeTitle();

// The words for names that never reached the list, said when the program ends.
QString namesNotRecordedText(const QStringList &names, const QString &folder);

// Whether the program runs from the copy that Windows' Explorer (or an archiver) unpacks into
// the temporary folder when a program inside a zip is opened without extracting it: a list
// written there is lost with that folder.
bool runsFromArchiveCopy(const QString &runDirectory);

} // namespace app
