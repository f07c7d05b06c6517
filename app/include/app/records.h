#pragma once
// The winner list as the program keeps it for the host: every name announced reaches the list
// or is held until it can, and whatever stands in the way is told to the host once per cause.

#include "app/host_notices.h"
#include "draw/roster.h"
#include "draw/still_to_win.h"
#include "draw/text_label.h"
#include "draw/winner_list.h"
#include "platform/files.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <set>
#include <string>

namespace app {

class Records : public QObject {
  Q_OBJECT
public:
  // How often names that wait are tried again while nothing else writes the list.
  static constexpr int kRetryMs = 1000;

  Records(platform::FileLayer &files, std::string runDirectory, QObject *parent = nullptr);

  // Start-up: the copies a killed program left are swept, and the host hears of a roster the
  // draw cannot use and of a folder the list cannot be written in.
  void checkAtStart();

  // "暂停" after a roll: announced and recorded. True when the roll's name is settled (in the
  // list or waiting for it); false when the roster gave no name, so that a later "暂停" on the
  // same number may try again.
  bool announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement);

  // "关闭程序": names still waiting get one more try, then the list moves into the past lists.
  // Nothing is written after this.
  void closeProgram(const std::string &stamp);

  // What the host must still hear when the program ends: the names that never reached the list
  // and a list that could not be moved; empty when all is well.
  QString finalWord();

  const draw::WinnerList &list() const { return m_list; }

  // Whom a roll may stop on when each person wins once: the roster and the list as they stand
  // now, with the names waiting for the list counted as won.
  draw::StillToWin stillToWin(std::int32_t personCount);

signals:
  // For the host's own screen; the same words are in the log already.
  void notice(const QString &title, const QString &text, bool warning);

private:
  void tell(Notice which, qsizetype count = 0, const QString &where = {});
  void afterWrite(std::size_t landed);
  void tellRosterTrouble();

  platform::FileLayer &m_files;
  std::string m_runDirectory;
  QString m_folder;
  draw::WinnerList m_list;
  QTimer m_retry;
  std::set<Notice> m_told; // told once; forgotten when the cause goes away
  bool m_closed = false;
  bool m_pastListNotMoved = false;
};

} // namespace app
