#include "ui/draw_window.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/screen_scale.h"
#include "draw/gbk.h"
#include "platform/window_system.h"
#include "ui/display_text.h"
#include "ui/fonts.h"
#include "ui/jpeg_image.h"
#include "ui/settings_window.h"
#include "ui/transparent_label.h"
#include "ui/window_timer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace ui {

namespace {

constexpr int kRollingPeriod = 20;

const std::string kInitialNumber = draw::gbk("0000");
const std::string kCloseMark = draw::gbk("×");
const std::string kCredit = draw::gbk("欢迎中大奖！       By：keldrun    持续更新中...      期待...");
const std::string kStart = draw::gbk("开始");
const std::string kStop = draw::gbk("暂停");
const std::string kSettings = draw::gbk("设置");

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

TransparentLabel *makeLabel(QWidget *window, const char *name, const QRect &place, const std::string &text,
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
QPushButton *makeButton(QWidget *window, const char *name, const QRect &place, const std::string &text) {
  auto *button = new QPushButton(displayText(text), window);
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

app::WindowSlot drawWindowSlot("draw", /*ownedByInvisibleOwner=*/false,
                               [](QWidget *owner) { return new DrawWindow(owner); });

DrawWindow::DrawWindow(QWidget *owner) : ProgramWindow(owner, Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("drawWindow"));
  setWindowTitle(QString());
  setAttribute(Qt::WA_OpaquePaintEvent); // the stage covers every pixel
  setGeometry(QRect(app::centredOnPrimaryScreen(kSize), kSize));
  setFixedSize(kSize);

  // Created bottom first, so the stacking order is the creation order.
  numberLabel = makeLabel(
      this, "透明标签1", {24, 48, 1024, 128}, kInitialNumber,
      {"宋体", 96, 700, kRed, TransparentLabel::Embossed, TransparentLabel::Centre, false, TransparentLabel::Middle});
  announcementLabel = makeLabel(this, "透明标签2", {24, 184, 1024, 80}, std::string(),
                                {"楷体_GB2312", 56, 400, kBlue, TransparentLabel::Engraved, TransparentLabel::Centre,
                                 false, TransparentLabel::Middle});
  rollTimer = new WindowTimer(this);
  rollTimer->setObjectName(QStringLiteral("时钟1"));
  startButton = makeButton(this, "按钮1", {240, 600, 88, 48}, kStart);
  stopButton = makeButton(this, "按钮2", {488, 600, 88, 48}, kStop);
  settingsButton = makeButton(this, "按钮3", {728, 600, 88, 48}, kSettings);
  closeMark = makeLabel(this, "透明标签3", {952, 8, 72, 56}, kCloseMark,
                        {"楷体_GB2312", 96, 700, kRed, TransparentLabel::Plain, TransparentLabel::Centre, false,
                         TransparentLabel::Middle});
  creditLabel = makeLabel(
      this, "透明标签4", {848, 688, 184, 80}, kCredit,
      {"楷体", 20, 700, kPink, TransparentLabel::Shadow, TransparentLabel::Left, true, TransparentLabel::Top});

  connect(startButton, &QPushButton::clicked, this, &DrawWindow::onStartClicked);
  connect(stopButton, &QPushButton::clicked, this, &DrawWindow::onStopClicked);
  connect(settingsButton, &QPushButton::clicked, this, &DrawWindow::onSettingsClicked);
  connect(closeMark, &TransparentLabel::leftButtonPressed, this, &DrawWindow::onCloseMarkPressed);
  connect(rollTimer, &WindowTimer::elapsed, this, &DrawWindow::onTimerElapsed);
}

// The taskbar button shows the program's icon and the empty title, not the program's name.
void DrawWindow::created() { platform::showEmptyTitle(this); }

void DrawWindow::onStartClicked() { rollTimer->setPeriod(kRollingPeriod); }

void DrawWindow::onStopClicked() {
  rollTimer->setPeriod(0);
  if (m_rollToRecord)
    m_rollToRecord = !app::announceAndRecord(*numberLabel, *announcementLabel);
}

// Waits in the settings window's nested loop; this window may be gone when the load returns,
// so nothing of it is touched afterwards.
void DrawWindow::onSettingsClicked() { app::lifecycle().load(settingsWindowSlot, /*dialogMode=*/true); }

// On the press itself; the destruction is queued, so the label is still there afterwards.
void DrawWindow::onCloseMarkPressed() { app::lifecycle().destroy(drawWindowSlot); }

void DrawWindow::onTimerElapsed() {
  app::rollNumber(*numberLabel);
  m_rollToRecord = true;
}

// The window's own key handler rather than a shortcut: the buttons leave these keys to their
// window, so they come here wherever the focus is on the stage, or with none; and a stage that
// the settings window has disabled receives no key at all, as it receives no click. A key held
// down repeats, but counts once.
void DrawWindow::keyPressEvent(QKeyEvent *event) {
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

void DrawWindow::paintEvent(QPaintEvent *event) {
  if (m_stageRatio != devicePixelRatio()) {
    m_stageRatio = devicePixelRatio();
    m_stage = decodePictureFor(QStringLiteral("stage"), m_stageRatio);
    // In the backing store's own format the per-tick redraw is a plain copy.
    if (!m_stage.isNull())
      m_stage = m_stage.convertToFormat(QImage::Format_RGB32);
  }
  QPainter painter(this);
  paintStage(painter, event->rect());
}

// The picture at its own size, repeated from the top-left corner; the button-face colour
// where no picture is.
void DrawWindow::paintStage(QPainter &painter, const QRect &area) {
  if (m_stage.isNull()) {
    painter.fillRect(area, QGuiApplication::palette().color(QPalette::Button));
    return;
  }
  // Tiles are laid out in logical pixels; the source rectangle is in the picture's own, twice
  // as many for the large picture of a screen at scale 2.
  const qreal ratio = m_stage.devicePixelRatio();
  const QSize size = m_stage.deviceIndependentSize().toSize();
  const int w = size.width();
  const int h = size.height();
  for (int y = area.top() / h * h; y <= area.bottom(); y += h)
    for (int x = area.left() / w * w; x <= area.right(); x += w) {
      const QRect tile = QRect(x, y, w, h) & area;
      const QRectF source(QPointF(tile.topLeft() - QPoint(x, y)) * ratio, QSizeF(tile.size()) * ratio);
      painter.drawImage(tile.topLeft(), m_stage, source);
    }
}

} // namespace ui
