#pragma once
// The prize draw as the program runs it: the number the next tick shows, the person count,
// who is still to win, the random source and the records of the winners, on the clock and the
// files it is given. Start-up makes one for the program; a test makes its own.
// Toward the windows it speaks QString; the roster, the number grammar and the winner list
// work on the program's code page, and the texts are converted here, once, between the two.

#include "app/records.h"
#include "draw/random.h"
#include "draw/still_to_win.h"
#include "platform/files.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace app {

class PrizeDraw {
public:
  // The run directory is where the roster and the winner list are, without a trailing
  // separator.
  PrizeDraw(draw::TickClock &clock, platform::FileLayer &files, std::string runDirectory);
  PrizeDraw(const PrizeDraw &) = delete;
  PrizeDraw &operator=(const PrizeDraw &) = delete;

  // "开始" on a stopped roll, before the first tick: the roster says whether each person wins
  // once. If so, who is still to win is taken from the roster and the winner list as they
  // stand now, and the number the first tick shows is drawn afresh among them, so no number of
  // this roll belongs to someone who has won; if nobody is left, the roll shows 0. Otherwise
  // the roll draws from 1 to the person count.
  void startRoll();

  // A tick of the rolling number: the number drawn last, to put on show; the next one is drawn.
  QString rollNumber();

  // "暂停" once the roll has stopped: the name for the number on show is announced, through
  // `announce`, and then recorded, so the stage shows it before the list is written (however
  // slow the disk). False when the roster gave no name, so nothing was recorded for this roll.
  // When each person wins once and nobody was left to draw, the stage says "名单上的人都已中奖",
  // nothing is recorded, and the roll counts as settled (true). Once the program is closing
  // nothing is announced.
  using Announce = std::function<void(const QString &announcement)>;
  bool announceAndRecord(const QString &numberOnShow, const Announce &announce);

  // "关闭程序": the winner list moves into the folder of past lists, stamped with the time now.
  void closeWinnerList();

  // "确定": the typed text, read as a number and truncated, becomes the person count.
  void confirmPersonCount(const QString &typed);

  std::int32_t personCount() const { return m_personCount; }
  void setPersonCount(std::int32_t count) { m_personCount = count; }
  // The number the next tick puts on show; 0 before the first roll.
  std::int32_t pendingNumber() const { return m_pending; }
  const std::string &runDirectory() const { return m_runDirectory; }
  Records &records() { return m_records; }

private:
  draw::TickClock &m_clock;
  std::string m_runDirectory;
  std::int32_t m_pending = 0;
  std::int32_t m_personCount = 0; // 0 at start; "确定" sets it
  // Whom a roll may stop on when the roster asks that each person win once; "开始" makes it
  // anew from the roster and the winner list, so edits to either count from the next roll.
  draw::StillToWin m_stillToWin;
  draw::RandomSource m_random;
  Records m_records;
};

} // namespace app
