#pragma once
// The draw's steps as the program takes them, on its own state (program_state.h): its file
// layer, clock, random source and run directory. The windows call these on their controls'
// events; only app/ hands the draw core the program's variables.

#include "draw/text_label.h"

#include <string>

namespace app {

// "开始" on a stopped roll, before the first tick: the roster says whether each person wins
// once. If so, who is still to win is taken from the roster and the winner list as they stand
// now, and the number the first tick shows is drawn afresh among them, so no number of this
// roll belongs to someone who has won; if nobody is left, the roll shows 0. Otherwise the roll
// draws from 1 to the person count.
void startRoll();

// A tick of the rolling number: the number drawn last goes on show, the next one is drawn.
void rollNumber(draw::TextLabel &numberOnShow);

// "暂停" once the roll has stopped: the name for the number on show is announced and recorded.
// False when the roster gave no name, so nothing was recorded for this roll. When each person
// wins once and nobody was left to draw, the stage says "名单上的人都已中奖", nothing is
// recorded, and the roll counts as settled (true).
bool announceAndRecord(const draw::TextLabel &numberOnShow, draw::TextLabel &announcement);

// "关闭程序": the winner list moves into the folder of past lists, stamped with the time now.
void closeWinnerList();

// "确定": the typed text, read as a number and truncated, becomes the person count.
void confirmPersonCount(const std::string &typed);

} // namespace app
