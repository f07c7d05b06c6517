#include "ui/settings_window.h"

#include "app/lifecycle.h"
#include "app/prize_draw.h"
#include "app/screen_scale.h"
#include "platform/window_system.h"
#include "ui/control_theme.h"
#include "ui/edit_box.h"
#include "ui/fonts.h"
#include "ui/group_box.h"
#include "ui/static_label.h"
#include "ui/transparent_label.h"
#include "ui/window_zoom.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace ui {

namespace {

// The outer size, frame and title bar included.
constexpr int kWidth = 349;
constexpr int kHeight = 182;

const QColor kRed(255, 0, 0);
const QColor kPanel(236, 236, 236);
const QColor kGreen(0, 128, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

constexpr const char *kKai = "楷体_GB2312";

// The system's default GUI font, marked as set in full: a control inside a panel would
// otherwise inherit the panel's Kai caption font.
QFont defaultGuiFont() {
  QFont font = QGuiApplication::font();
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

template <class T> T *named(T *control, const char *objectName) {
  control->setObjectName(QString::fromUtf8(objectName));
  return control;
}

GroupBox *makePanel(QWidget *parent, const char *objectName, const QString &caption, const QRect &place) {
  auto *box = named(new GroupBox(parent), objectName);
  box->setTitle(caption);
  box->setFont(controlFont(kKai, 16, 400));
  box->setColours(kGreen, kPanel);
  box->setAlignment(Qt::AlignHCenter);
  box->setGeometry(place);
  return box;
}

// An ordinary push button: never the default one, so Enter clicks none of them.
QPushButton *makeButton(QWidget *parent, const char *objectName, const QString &text, const QRect &place) {
  auto *button = named(new QPushButton(text, parent), objectName);
  button->setFont(defaultGuiFont());
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setGeometry(place);
  return button;
}

} // namespace

SettingsWindow::SettingsWindow(app::Lifecycle &lifecycle)
    : QDialog(lifecycle.invisibleOwner(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_lifecycle(lifecycle) {
  setObjectName(QStringLiteral("settingsWindow"));
  setWindowTitle(QStringLiteral("Vostrel    By：keldrun"));
  QPalette p = palette();
  p.setColor(QPalette::Window, kRed);
  setPalette(p);
  setAutoFillBackground(true);

  peoplePanel = makePanel(this, "分组框1", QStringLiteral("人员设定"), QRect(0, 0, 168, 152));
  countCaption = named(new StaticLabel(peoplePanel), "标签1");
  countCaption->setLabelText(QStringLiteral("人数："));
  countCaption->setFont(controlFont(QGuiApplication::font().family().toUtf8().constData(), 15, 400));
  countCaption->setTextColour(kRed);
  countCaption->setBackgroundColour(kPanel);
  countCaption->setGeometry(8, 48, 48, 24);
  countEdit = named(new EditBox(EditBox::Sunken, peoplePanel), "编辑框2");
  countEdit->setFont(defaultGuiFont());
  countEdit->setColours(kBlack, kWhite);
  countEdit->setGeometry(56, 48, 88, 24);
  confirmButton = makeButton(peoplePanel, "按钮1", QStringLiteral("确定"), QRect(64, 96, 48, 24));

  otherPanel = makePanel(this, "分组框2", QStringLiteral("其他待处理..."), QRect(168, 0, 176, 152));
  placeholderEdit = named(new EditBox(EditBox::StaticEdge, otherPanel), "编辑框1");
  placeholderEdit->setBoxText(QStringLiteral("功能待该进..."));
  placeholderEdit->setFont(controlFont(kKai, 12, 400));
  placeholderEdit->setColours(kGreen, kWhite);
  placeholderEdit->setGeometry(16, 48, 80, 24);
  placeholderButton = makeButton(otherPanel, "按钮2", QStringLiteral("待设置"), QRect(112, 48, 56, 24));
  quitButton = makeButton(otherPanel, "按钮3", QStringLiteral("退出"), QRect(112, 80, 56, 24));
  dotsLabel = named(new TransparentLabel(otherPanel), "透明标签1");
  dotsLabel->setLabelText(QStringLiteral("... ..."));
  dotsLabel->setLabelFont(defaultGuiFont());
  dotsLabel->setTextColour(kGreen);
  dotsLabel->setEffect(TransparentLabel::Plain);
  dotsLabel->setHorizontalAlignment(TransparentLabel::Centre);
  dotsLabel->setWordWrap(true);
  // It reaches 8 px below the panel, which cuts that part off.
  dotsLabel->setGeometry(56, 112, 96, 48);

  connect(confirmButton, &QPushButton::clicked, this, &SettingsWindow::onConfirmClicked);
  connect(quitButton, &QPushButton::clicked, this, &SettingsWindow::onQuitClicked);
  // placeholderButton has no handler: a click does nothing.

  // On the host's own screen, the primary one, where the audience does not see the count typed.
  // Centred; move() places the outer frame.
  rememberDesign(this);
  m_zoom = zoomOn(QGuiApplication::primaryScreen());
  applyZoom(this, m_zoom);
  const QSize outer = zoomed(QSize(kWidth, kHeight), m_zoom);
  setFixedSize(outer);
  move(app::centredOn(nullptr, outer));
  winId();
  connect(windowHandle(), &QWindow::screenChanged, this, &SettingsWindow::fitToScreen, Qt::QueuedConnection);
}

// Moved to a screen of another size, it is laid out again at that screen's zoom.
void SettingsWindow::fitToScreen() {
  m_zoom = zoomOn(screen());
  applyZoom(this, m_zoom);
  setFixedSizeAnew(this, zoomed(QSize(kWidth, kHeight), m_zoom));
  fitOuterFrame();
}

void SettingsWindow::onConfirmClicked() {
  // The same scheme again changes nothing visible; it keeps every window themed should the
  // application's style have been replaced since start-up.
  applyControlTheme(OliveGreenScheme);
  m_lifecycle.prizeDraw().confirmPersonCount(countEdit->text());
}

void SettingsWindow::onQuitClicked() { m_lifecycle.closeLater(this); }

void SettingsWindow::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  fitOuterFrame();
}

void SettingsWindow::moveEvent(QMoveEvent *event) {
  QDialog::moveEvent(event);
  fitOuterFrame();
}

// The size is that of the outer frame. Where the desktop draws a frame, its margins are only
// known once the window is shown (a window manager reports them after mapping it), so the
// client area shrinks by them then; without a frame the client area keeps the full size.
// The margins are taken in the screen's own pixels: Qt rounds them to whole logical pixels,
// which at scale 2 makes a one-pixel border two and the frame one logical pixel too small.
void SettingsWindow::fitOuterFrame() {
  if (!isVisible())
    return;
  const qreal ratio = devicePixelRatio();
  const QMargins frame = platform::frameInDevicePixels(this);
  const QSize outer = zoomed(QSize(kWidth, kHeight), m_zoom);
  const QSize client(qRound((outer.width() * ratio - frame.left() - frame.right()) / ratio),
                     qRound((outer.height() * ratio - frame.top() - frame.bottom()) / ratio));
  if (size() != client)
    setFixedSize(client);
}

} // namespace ui
