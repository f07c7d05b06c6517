#include "ui/draw_window.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/screen_scale.h"
#include "platform/window_system.h"
#include "ui/fonts.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"
#include "ui/settings_window.h"
#include "ui/transparent_label.h"
#include "ui/window_timer.h"
#include "ui/window_zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace ui {

namespace {

constexpr int kRollingPeriod = 20;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kPink(255, 168, 255);

struct LabelLook {
  const char *face;
  int pixelHeight;
  int weight;
  QColor colour;
  TransparentLabel::Effect effect;
  TransparentLabel::HorizontalAlignment horizontal;
  bool wordWrap;
  TransparentLabel::VerticalAlignment vertical;
};

TransparentLabel *makeLabel(QWidget *window, const char *name, const QRect &place, const QString &text,
                            const LabelLook &look) {
  auto *label = new TransparentLabel(window);
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(place);
  label->setLabelFont(controlFont(look.face, look.pixelHeight, look.weight));
  label->setTextColour(look.colour);
  label->setEffect(look.effect);
  label->setHorizontalAlignment(look.horizontal);
  label->setWordWrap(look.wordWrap);
  label->setVerticalAlignment(look.vertical);
  label->setLabelText(text);
  return label;
}

// An ordinary push button with a tab stop; never a default button, so Enter clicks none.
QPushButton *makeButton(QWidget *window, const char *name, const QRect &place, const QString &text) {
  auto *button = new QPushButton(text, window);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(place);
  button->setFont(controlFont("华文行楷", 27, 700));
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// Page Down or Page Up with no Ctrl, Alt, Shift or Meta; the keypad's own keys count too.
bool isClickerKey(const QKeyEvent &event) {
  const bool pageKey = event.key() == Qt::Key_PageDown || event.key() == Qt::Key_PageUp;
  return pageKey && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

DrawWindow::DrawWindow(app::Lifecycle &lifecycle) : ProgramWindow(lifecycle, Taskbar::Button, Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("drawWindow"));
  setWindowTitle(QString());
  setAttribute(Qt::WA_OpaquePaintEvent); // the background covers every pixel

  // Created bottom first, so the stacking order is the creation order.
  numberLabel = makeLabel(
      this, "透明标签1", {24, 48, 1024, 128}, QStringLiteral("0000"),
      {"宋体", 96, 700, kRed, TransparentLabel::Embossed, TransparentLabel::Centre, false, TransparentLabel::Middle});
  announcementLabel = makeLabel(this, "透明标签2", {24, 184, 1024, 80}, QString(),
                                {"楷体_GB2312", 56, 400, kBlue, TransparentLabel::Engraved, TransparentLabel::Centre,
                                 false, TransparentLabel::Middle});
  rollTimer = new WindowTimer(this);
  rollTimer->setObjectName(QStringLiteral("时钟1"));
  startButton = makeButton(this, "按钮1", {240, 600, 88, 48}, QStringLiteral("开始"));
  stopButton = makeButton(this, "按钮2", {488, 600, 88, 48}, QStringLiteral("暂停"));
  settingsButton = makeButton(this, "按钮3", {728, 600, 88, 48}, QStringLiteral("设置"));
  closeMark = makeLabel(this, "透明标签3", {952, 8, 72, 56}, QStringLiteral("×"),
                        {"楷体_GB2312", 96, 700, kRed, TransparentLabel::Plain, TransparentLabel::Centre, false,
                         TransparentLabel::Middle});
  creditLabel = makeLabel(
      this, "透明标签4", {848, 688, 184, 80},
      QStringLiteral("欢迎中大奖！       By：keldrun    持续更新中...      期待..."),
      {"楷体", 20, 700, kPink, TransparentLabel::Shadow, TransparentLabel::Left, true, TransparentLabel::Top});

  connect(startButton, &QPushButton::clicked, this, &DrawWindow::onStartClicked);
  connect(stopButton, &QPushButton::clicked, this, &DrawWindow::onStopClicked);
  connect(settingsButton, &QPushButton::clicked, this, &DrawWindow::onSettingsClicked);
  connect(closeMark, &TransparentLabel::leftButtonPressed, this, &DrawWindow::onCloseMarkPressed);
  connect(rollTimer, &WindowTimer::elapsed, this, &DrawWindow::onTimerElapsed);

  // It opens where the gift box is: a host who has dragged the box onto the projector, where
  // the audience looks, double-clicks it there.
  rememberDesign(this);
  const GiftWindow *gift = lifecycle.window<GiftWindow>();
  QScreen *screen = gift && gift->screen() ? gift->screen() : QGuiApplication::primaryScreen();
  const QSize size = zoomed(kSize, zoomOn(screen));
  setGeometry(QRect(app::centredOn(screen, size), size));
  setFixedSize(size);
  // The taskbar button shows the program's icon and the empty title, not the program's name.
  winId();
  platform::showEmptyTitle(this);
  connect(windowHandle(), &QWindow::screenChanged, this, &DrawWindow::fitToScreen, Qt::QueuedConnection);
}

// On a screen of another scale or size the stage takes the size that fits there. Qt keeps the
// window's pixels on some window systems and changes its size in the program's units instead,
// so the size is set again even where it seems unchanged.
void DrawWindow::fitToScreen() {
  if (m_filling)
    return; // the window system gives it the new screen's size
  setFixedSizeAnew(this, zoomed(kSize, zoomOn(screen())));
}

void DrawWindow::toggleFilling() {
  if (!m_filling) {
    m_filling = true;
    m_placeBefore = pos();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(screen()->geometry()); // for a desktop that takes no full-screen request
    showFullScreen();
  } else {
    m_filling = false;
    showNormal();
    setFixedSize(zoomed(kSize, zoomOn(screen())));
    move(m_placeBefore);
  }
}

void DrawWindow::resizeEvent(QResizeEvent *event) {
  ProgramWindow::resizeEvent(event);
  layOut();
}

// The stage takes whatever size it is given whole, centred, at the zoom that fits it: its
// own size on most screens, a smaller one on a small screen, the screen when filling it.
void DrawWindow::layOut() {
  m_zoom = app::fillingZoom(size(), kSize);
  const QSize stage = zoomed(kSize, m_zoom);
  m_stageOffset = QPoint((width() - stage.width()) / 2, (height() - stage.height()) / 2);
  applyZoom(this, m_zoom, m_stageOffset);
  m_background = QImage();
  update();
}

// A stopped roll starts anew: the draw learns who may still win (with each person winning once).
void DrawWindow::onStartClicked() {
  if (rollTimer->period() == 0)
    prizeDraw().startRoll();
  rollTimer->setPeriod(kRollingPeriod);
}

void DrawWindow::onStopClicked() {
  rollTimer->setPeriod(0);
  if (!m_rollToRecord)
    return;
  m_rollToRecord = !prizeDraw().announceAndRecord(
      numberLabel->labelText(), [this](const QString &announcement) { announcementLabel->setLabelText(announcement); });
}

// Waits until the settings window is gone; this window may have been closed meanwhile, so
// nothing of it is touched afterwards.
void DrawWindow::onSettingsClicked() { lifecycle().runDialog(new SettingsWindow(lifecycle()), this); }

// On the press itself; the close is queued, so the label is still there afterwards.
void DrawWindow::onCloseMarkPressed() { lifecycle().closeLater(this); }

// A stage closed while its "设置" still waits lives on hidden until the wait is over: its roll
// stops with the close, so no number is drawn for a stage that is gone.
void DrawWindow::closeEvent(QCloseEvent *event) {
  rollTimer->setPeriod(0);
  ProgramWindow::closeEvent(event);
}

void DrawWindow::onTimerElapsed() {
  numberLabel->setLabelText(prizeDraw().rollNumber());
  m_rollToRecord = true;
}

// The window's own key handler rather than a shortcut: the buttons leave these keys to their
// window, so they come here wherever the focus is on the stage, or with none; and a stage that
// the settings window has disabled receives no key at all, as it receives no click. A key held
// down repeats, but counts once.
void DrawWindow::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
    if (!event->isAutoRepeat())
      toggleFilling();
    return;
  }
  if (!isClickerKey(*event)) {
    ProgramWindow::keyPressEvent(event);
    return;
  }
  if (event->isAutoRepeat())
    return;
  if (rollTimer->period() > 0)
    onStopClicked();
  else
    onStartClicked();
}

// The window's size in its screen's pixels, a part-pixel rounded up.
QSize DrawWindow::deviceSize() const {
  const qreal ratio = devicePixelRatio();
  return QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
}

// The background is kept in the window's own device pixels and copied as it is: drawn through
// Qt's scale instead, a scale that is no whole number would resample it on every tick.
void DrawWindow::paintEvent(QPaintEvent *) {
  const qreal ratio = devicePixelRatio();
  if (m_background.size() != deviceSize() || m_backgroundRatio != ratio) {
    m_background = paintedStage();
    m_backgroundRatio = ratio;
  }
  QPainter painter(this);
  painter.scale(1 / ratio, 1 / ratio);
  painter.drawImage(0, 0, m_background);
}

// Black, with the stage picture zoomed over the stage's place: the picture at its own size,
// repeated from the stage's top-left corner; the button-face colour where no picture is. The
// twice-as-large picture serves every scale above 1. The pixels come out as device pixels,
// with a ratio of 1.
QImage DrawWindow::paintedStage() const {
  const qreal ratio = devicePixelRatio();
  QImage background(deviceSize(), QImage::Format_RGB32);
  background.fill(Qt::black);
  background.setDevicePixelRatio(ratio);
  QPainter painter(&background);
  const QRect stage(m_stageOffset, zoomed(kSize, m_zoom));
  const QImage picture = decodePictureFor(QStringLiteral("stage"), ratio * m_zoom);
  if (picture.isNull()) {
    painter.fillRect(stage, QGuiApplication::palette().color(QPalette::Button));
  } else {
    painter.setClipRect(stage);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(m_stageOffset);
    painter.scale(m_zoom, m_zoom);
    const QSizeF tile = picture.deviceIndependentSize();
    for (qreal y = 0; y < kSize.height(); y += tile.height())
      for (qreal x = 0; x < kSize.width(); x += tile.width())
        painter.drawImage(QPointF(x, y), picture);
  }
  painter.end();
  background.setDevicePixelRatio(1);
  return background;
}

} // namespace ui
