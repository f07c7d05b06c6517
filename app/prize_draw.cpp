#include "app/prize_draw.h"

#include "app/code_page_text.h"
#include "draw/number.h"
#include "draw/rolling_draw.h"
#include "draw/text_label.h"
#include "draw/winner_list.h"

#include <QDateTime>

#include <utility>

namespace app {

namespace {

// What the draw core sets into a label, as it sets it: code-page bytes; each text set is also
// handed on at once, as the windows show it, when someone asked for it.
class CodePageText final : public draw::TextLabel {
public:
  explicit CodePageText(std::string bytes = std::string(), std::function<void(const std::string &)> onSet = {})
      : m_bytes(std::move(bytes)), m_onSet(std::move(onSet)) {}
  std::string labelText() const override { return m_bytes; }
  void setLabelText(const std::string &bytes) override {
    m_bytes = bytes;
    if (m_onSet)
      m_onSet(m_bytes);
  }

private:
  std::string m_bytes;
  std::function<void(const std::string &)> m_onSet;
};

} // namespace

PrizeDraw::PrizeDraw(draw::TickClock &clock, platform::FileLayer &files, std::string runDirectory)
    : m_clock(clock), m_runDirectory(std::move(runDirectory)), m_records(files, m_runDirectory) {}

void PrizeDraw::startRoll() {
  m_stillToWin = m_records.stillToWin(m_personCount);
  if (!m_stillToWin.eachWinsOnce)
    return;
  // The number left pending by the last roll may be that roll's winner.
  m_random.reseed(m_clock.milliseconds());
  m_pending = m_stillToWin.draw(m_random, m_personCount);
}

QString PrizeDraw::rollNumber() {
  CodePageText numberOnShow;
  draw::drawTick(m_random, m_clock, m_pending, m_personCount, m_stillToWin, numberOnShow);
  return fromCodePage(numberOnShow.labelText());
}

bool PrizeDraw::announceAndRecord(const QString &numberOnShow, const Announce &announce) {
  const CodePageText number(toCodePage(numberOnShow));
  CodePageText announcement(std::string(), [&announce](const std::string &bytes) {
    if (announce)
      announce(fromCodePage(bytes));
  });
  // Drawing among those still to win, the roll gives 0 only when nobody is left.
  if (m_stillToWin.eachWinsOnce && number.labelText() == "0") {
    draw::WinnerList::announceNobodyLeft(announcement);
    return true;
  }
  return m_records.announceAndRecord(number, announcement);
}

void PrizeDraw::closeWinnerList() {
  m_records.closeProgram(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm")).toStdString());
}

void PrizeDraw::confirmPersonCount(const QString &typed) {
  m_personCount = draw::truncateToInteger(draw::textToNumber(toCodePage(typed)));
}

} // namespace app
