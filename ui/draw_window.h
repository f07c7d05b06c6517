#pragma once
// The draw window: the stage picture with the rolling number, the announcement, the close
// mark, the credit line and the three buttons that start, stop and configure the draw.

#include "app/lifecycle.h"

#include <QImage>
#include <QSize>

class QPushButton;

namespace ui {

class TransparentLabel;
class WindowTimer;

extern app::WindowSlot drawWindowSlot;

class DrawWindow : public app::ProgramWindow {
  Q_OBJECT
public:
  // The stage's size, the largest of the program's windows.
  static constexpr QSize kSize{1024, 768};

  explicit DrawWindow(QWidget *owner);

  void created() override;

  // Handlers of the window's control events, one each.
  void onStartClicked();
  void onStopClicked();
  static void onSettingsClicked();
  static void onCloseMarkPressed();
  void onTimerElapsed();

protected:
  void paintEvent(QPaintEvent *event) override;
  // Page Down and Page Up, the keys a presenter's clicker sends: they start a stopped roll and
  // stop a rolling one as "暂停" does. Every other key goes to the lifecycle's handler (Esc).
  void keyPressEvent(QKeyEvent *event) override;

private:
  void paintStage(QPainter &painter, const QRect &area);

  // The controls, bottom of the stacking order first. Each is named here by its role and
  // carries its designer name as object name, by which the tests and benches find it; the
  // m_ members below are the window's own state, not controls.
  TransparentLabel *numberLabel;       // 透明标签1: the rolling number
  TransparentLabel *announcementLabel; // 透明标签2: the name announced for the number
  WindowTimer *rollTimer;              // 时钟1: its ticks roll the number
  QPushButton *startButton;            // 按钮1 "开始"
  QPushButton *stopButton;             // 按钮2 "暂停"
  QPushButton *settingsButton;         // 按钮3 "设置"
  TransparentLabel *closeMark;         // 透明标签3 "×"
  TransparentLabel *creditLabel;       // 透明标签4

  QImage m_stage;         // decoded at the first paint, kept until the window goes or changes scale
  qreal m_stageRatio = 0; // the device pixel ratio m_stage was chosen for, 0 before the first paint
  // A number has rolled since the stage opened and "暂停" has not yet recorded it: a roll
  // ends in one record, however often "暂停" is pressed, and a stage that never rolled
  // announces nobody.
  bool m_rollToRecord = false;
};

} // namespace ui
