#include "ui/gift_window.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "ui/control_theme.h"
#include "ui/draw_window.h"
#include "ui/jpeg_image.h"
#include "ui/program_icon.h"
#include "ui/tray_icon.h"
#include "ui/window_zoom.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace ui {

namespace {
constexpr QStringView kFile = u"文件";
constexpr QSize kBoxSize(50, 50);
} // namespace

GiftWindow::GiftWindow(app::Lifecycle &lifecycle)
    : ProgramWindow(lifecycle, Taskbar::NoButton, Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("giftWindow"));
  setWindowTitle(QString());
  setGeometry(QRect(QPoint(50, 50), kBoxSize));
  setFixedSize(kBoxSize);
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_menu = {
      {0, kFile.toString(), /*hidden=*/true, true, false, nullptr, {}},
      {1, QStringLiteral("打开程序"), false, true, false, nullptr, [this] { openDrawWindow(); }},
      {1, QStringLiteral("关闭程序"), false, true, false, nullptr, [this] { closeProgram(); }},
  };
  applyControlTheme(OliveGreenScheme);
  m_tray = new TrayIcon(this, [this](TrayEvent type) { onTrayEvent(type); });
  m_tray->setMenu(buildPopup(this, m_menu, kFile)); // what a StatusNotifier host shows
  // The icon itself comes once the box is drawn: asking the notification area for it is a
  // round trip to another program (some 30 ms under Wine) that the host need not wait for to
  // see the box. A box that is never drawn (a screen that never shows it) still gets its icon,
  // and with it what the program has to tell, within a second.
  QTimer::singleShot(1000, this, &GiftWindow::showTrayIcon);
  // What the program tells the host goes to the host's screen, never to the stage.
  connect(&prizeDraw().records(), &app::Records::notice, m_tray, &TrayIcon::showMessage);
  const QScreen *screen = QGuiApplication::primaryScreen();
  move((screen ? screen->geometry().width() : 0) - 100, y());
  winId();
  connect(windowHandle(), &QWindow::screenChanged, this, &GiftWindow::fitToScreen, Qt::QueuedConnection);
  fitToScreen();
}

void GiftWindow::showTrayIcon() {
  if (std::exchange(m_trayShown, true))
    return;
  m_tray->set(trayPictureBytes(), QStringLiteral("Vostrel"), trayImage2x());
}

void GiftWindow::fitToScreen() {
  m_zoom = zoomOn(screen());
  setFixedSizeAnew(this, zoomed(kBoxSize, m_zoom));
  update();
}

void GiftWindow::closeEvent(QCloseEvent *event) {
  m_trayShown = true; // a window on its way out asks for no icon
  m_tray->remove();
  ProgramWindow::closeEvent(event);
}

void GiftWindow::onTrayEvent(TrayEvent type) {
  if (type == TrayEvent::LeftDoubleClick)
    openDrawWindow();
  else if (type == TrayEvent::RightRelease)
    trayPopupMenu(this, m_menu, kFile, QCursor::pos());
}

void GiftWindow::openDrawWindow() { lifecycle().open<DrawWindow>(); }

void GiftWindow::closeProgram() {
  // The list goes first, then the windows: the draw window, if open, before the gift window.
  prizeDraw().closeWinnerList();
  if (DrawWindow *stage = lifecycle().window<DrawWindow>())
    lifecycle().closeLater(stage);
  lifecycle().closeLater(this);
}

void GiftWindow::paintEvent(QPaintEvent *) {
  if (m_pictureRatio != devicePixelRatio() * m_zoom) {
    m_pictureRatio = devicePixelRatio() * m_zoom;
    m_picture = decodePictureFor(QStringLiteral("gift"), m_pictureRatio);
  }
  if (!m_trayShown)
    QMetaObject::invokeMethod(this, &GiftWindow::showTrayIcon, Qt::QueuedConnection);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(m_zoom, m_zoom);
  painter.fillRect(QRect(QPoint(), kBoxSize), QColor(255, 0, 0));
  if (!m_picture.isNull())
    painter.drawImage(QPoint(0, 0), m_picture); // at its own size: the bottom 3 rows fall outside
}

void GiftWindow::mousePressEvent(QMouseEvent *event) {
  // Drag-anywhere moving: a left press anywhere holds the box, as a title bar would.
  if (event->button() == Qt::LeftButton) {
    m_dragging = true;
    // Where the box was taken, in its own pixels: the press says that exactly, while pos() can
    // lag behind a busy window manager that placed the box after Qt last asked.
    m_dragOffset = event->position().toPoint();
  }
}

void GiftWindow::mouseMoveEvent(QMouseEvent *event) {
  if (m_dragging && (event->buttons() & Qt::LeftButton))
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void GiftWindow::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    m_dragging = false;
  else if (event->button() == Qt::RightButton)
    popupMenu(this, m_menu, kFile, event->globalPosition().toPoint());
}

void GiftWindow::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    openDrawWindow();
}

} // namespace ui
