#pragma once
// The gift window: the 50x50 floating gift box, its tray icon and the program menu.

#include "app/lifecycle.h"
#include "platform/window_system.h"
#include "ui/popup_menu.h"

#include <QImage>
#include <QPoint>

namespace ui {

class TrayIcon;
using platform::TrayEvent;

class GiftWindow : public app::ProgramWindow {
  Q_OBJECT
public:
  explicit GiftWindow(app::Lifecycle &lifecycle);

  TrayIcon *trayIcon() const { return m_tray; }
  const Menu &programMenu() const { return m_menu; }

  // Handlers of the window's events, one each.
  void onTrayEvent(TrayEvent type);
  void openDrawWindow();
  void closeProgram();

protected:
  void closeEvent(QCloseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  void fitToScreen();
  void showTrayIcon();

  Menu m_menu;
  TrayIcon *m_tray = nullptr;
  bool m_trayShown = false; // the tray icon is asked for once, after the box is first drawn
  QImage m_picture;         // decoded at the first paint, kept until the window goes or changes scale
  qreal m_pictureRatio = 0; // the scale m_picture was chosen for, 0 before the first paint
  qreal m_zoom = 1;         // below 1 on a screen too small for the stage, as every window there
  bool m_dragging = false;
  QPoint m_dragOffset;
};

} // namespace ui
