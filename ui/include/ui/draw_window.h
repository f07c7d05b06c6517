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

class DrawWindow : public app::ProgramWindow {
  Q_OBJECT
public:
  // The stage's size, the largest of the program's windows.
  static constexpr QSize kSize{1024, 768};

  explicit DrawWindow(app::Lifecycle &lifecycle);

  // The stage fills its screen, keeping its shape, with black beyond it; or, when it fills it
  // already, goes back to its own size. F11 on the stage.
  void toggleFilling();
  bool fillsScreen() const { return m_filling; }
  qreal zoom() const { return m_zoom; }

  // Handlers of the window's control events, one each.
  void onStartClicked();
  void onStopClicked();
  void onSettingsClicked();
  void onCloseMarkPressed();
  void onTimerElapsed();

protected:
  void paintEvent(QPaintEvent *event) override;
  // Page Down and Page Up, the keys a presenter's clicker sends: they start a stopped roll and
  // stop a rolling one as "暂停" does. Every other key goes on to the window's own (Esc).
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void fitToScreen();
  void layOut();
  QSize deviceSize() const;
  QImage paintedStage() const;

  // The controls, bottom of the stacking order first, each named here by its role. The name
  // after it is its object name: the tests, the test harness's scenarios and the benches find
  // the control by it, and nothing else reads it. The m_ members below are the window's own
  // state, not controls.
  TransparentLabel *numberLabel;       // 透明标签1: the rolling number
  TransparentLabel *announcementLabel; // 透明标签2: the name announced for the number
  WindowTimer *rollTimer;              // 时钟1: its ticks roll the number
  QPushButton *startButton;            // 按钮1 "开始"
  QPushButton *stopButton;             // 按钮2 "暂停"
  QPushButton *settingsButton;         // 按钮3 "设置"
  TransparentLabel *closeMark;         // 透明标签3 "×"
  TransparentLabel *creditLabel;       // 透明标签4

  // The window's whole background in its own device pixels, the stage picture already scaled
  // into it: made again only when the size or scale changes, so a tick's repaint is a copy.
  QImage m_background;
  qreal m_backgroundRatio = 0; // the device pixel ratio m_background was made for
  qreal m_zoom = 1;            // the stage's design size and controls times this fill the stage
  QPoint m_stageOffset;        // where the zoomed stage lies in the window: beside black bars when filling
  bool m_filling = false;      // F11: the stage fills its screen
  QPoint m_placeBefore;        // where the stage was before it filled the screen
  // A number has rolled since the stage opened and "暂停" has not yet recorded it: a roll
  // ends in one record, however often "暂停" is pressed, and a stage that never rolled
  // announces nobody.
  bool m_rollToRecord = false;
};

} // namespace ui
