#pragma once
// The settings window: the small modal dialog in which the host sets the person count, the
// upper bound of the draw. Only the draw window's "设置" opens it, in dialog mode; it is made
// anew each time with an empty entry box. Esc, "退出" and the desktop's close command close it.

#include <QDialog>

class QPushButton;

namespace app {
class Lifecycle;
class PrizeDraw;
} // namespace app

namespace ui {

class EditBox;
class GroupBox;
class StaticLabel;
class TransparentLabel;

class SettingsWindow : public QDialog {
  Q_OBJECT
public:
  // Owned by the lifecycle's invisible owner, which keeps it off the taskbar.
  explicit SettingsWindow(app::Lifecycle &lifecycle);
  app::Lifecycle &lifecycle() const { return m_lifecycle; }

  // Handlers of the window's events, one each.
  void onConfirmClicked(); // confirmButton: take the person count from countEdit
  void onQuitClicked();    // quitButton: close the window

protected:
  void showEvent(QShowEvent *event) override;
  void moveEvent(QMoveEvent *event) override;

private:
  void fitOuterFrame();
  void fitToScreen();

  app::Lifecycle &m_lifecycle;
  qreal m_zoom = 1; // below 1 on a screen too small for the stage, as every window there

  // The controls, in the order they are made, which is also their tab order, each named here
  // by its role. The name after it is its object name: the tests and the test harness's
  // scenarios find the control by it, and nothing else reads it.
  GroupBox *peoplePanel;          // 分组框1 "人员设定"
  StaticLabel *countCaption;      // 标签1 "人数："
  EditBox *countEdit;             // 编辑框2: the person count the host types
  QPushButton *confirmButton;     // 按钮1 "确定"
  GroupBox *otherPanel;           // 分组框2 "其他待处理..."
  EditBox *placeholderEdit;       // 编辑框1 "功能待该进...": editable, never read
  QPushButton *placeholderButton; // 按钮2 "待设置", without a handler
  QPushButton *quitButton;        // 按钮3 "退出"
  TransparentLabel *dotsLabel;    // 透明标签1 "... ..."
};

} // namespace ui
