// Start-up on whatever display the environment names: which window system Qt took, and
// whether the windows reach the screen there.
#include "support/scenarios.h"

#include "app/lifecycle.h"
#include "support/program_fixture.h"
#include "ui/draw_window.h"
#include "ui/gift_window.h"
#include "ui/jpeg_image.h"
#include "ui/settings_window.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <functional>

namespace {

using support::report;
using support::reportWhenShown;
using support::step;

// The GPU driver libraries mapped into this process, by file name, or "none" (Linux).
QString gpuDriversLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly))
    return QStringLiteral("unknown");
  QStringList found;
  for (const QByteArray &line : maps.readAll().split('\n')) {
    const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf('/') + 1));
    if ((file.startsWith(QLatin1String("libEGL_")) || file.contains(QLatin1String("_dri.so")) ||
         file.startsWith(QLatin1String("libLLVM"))) &&
        !found.contains(file))
      found << file;
  }
  return found.isEmpty() ? QStringLiteral("none") : found.join(QLatin1Char(' '));
}

} // namespace

VOSTREL_SCENARIO(windowsReachTheDisplay) {
  report(QStringLiteral("platform ") + QGuiApplication::platformName());
  reportWhenShown("gift", support::window<ui::GiftWindow>(), [](bool) {
    support::window<ui::GiftWindow>()->openDrawWindow();
    reportWhenShown("draw", support::window<ui::DrawWindow>(), [](bool) {
      // The windows paint in software: on Wayland no GPU driver (Mesa's EGL, its DRI driver and
      // LLVM, some 50 MB) has any business in the process.
      if (QGuiApplication::platformName() == QLatin1String("wayland"))
        report(QStringLiteral("GPU drivers ") + gpuDriversLoaded());
      support::window<ui::GiftWindow>()->closeProgram();
    });
  });
}

namespace {

// Whether `area` (logical) of the window, as painted, equals the same place of `picture`
// pixel for pixel, the picture taken at its own pixel size.
bool paintedFrom(QWidget *w, const QRect &area, const QString &picture) {
  const QImage shown = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage source = ui::decodeJpegResource(picture);
  const QRect place(area.topLeft() * shown.devicePixelRatio(), shown.size());
  return source.rect().contains(place) && source.copy(place).convertToFormat(QImage::Format_RGB32) == shown;
}

// The picture among `pictures` that the window's area is painted from, or "none".
QString paintedFromWhich(QWidget *w, const QRect &area, const QStringList &pictures) {
  for (const QString &p : pictures)
    if (paintedFrom(w, area, p))
      return p.section(QLatin1Char('/'), -1);
  return QStringLiteral("none");
}

} // namespace

// The gift box and a bare part of the stage, as painted at the screen's scale: which of the
// compiled-in pictures each is painted from, pixel for pixel.
VOSTREL_SCENARIO(picturesAtTheScreenScale) {
  step([] {
    QWidget *gift = support::window<ui::GiftWindow>();
    support::window<ui::GiftWindow>()->openDrawWindow();
    QWidget *stage = support::window<ui::DrawWindow>();
    report(QStringLiteral("ratio %1").arg(stage->devicePixelRatio()));
    const QRect bare(0, 270, 230, 320); // no control of the stage lies here
    report(QStringLiteral("gift from ") +
           paintedFromWhich(gift, gift->rect(), {":/assets/gift.jpg", ":/assets/gift@2x.jpg"}));
    report(QStringLiteral("stage from ") +
           paintedFromWhich(stage, bare, {":/assets/stage.jpg", ":/assets/stage@2x.jpg"}));
    support::window<ui::GiftWindow>()->closeProgram();
  });
}

namespace {

// The picture among `pictures` nearest to what the window's area shows, each taken at the
// area's place and brought to the size shown: at a scale that is no whole number neither
// matches pixel for pixel, but the one painted from stays far nearer than the other.
// `stage` is where the whole picture is shown, the window itself unless given.
QString nearestPicture(QWidget *w, const QRect &area, const QStringList &pictures, QRect stage = {}) {
  if (stage.isNull())
    stage = w->rect();
  const QImage shown = w->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  QString nearest = QStringLiteral("none");
  qint64 least = -1;
  for (const QString &p : pictures) {
    const QImage source = ui::decodeJpegResource(p);
    const qreal ratio = qreal(source.width()) / stage.width();
    const QRect place((area.topLeft() - stage.topLeft()) * ratio, area.size() * ratio);
    const QImage seen = source.copy(place)
                            .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    qint64 difference = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = seen.pixel(x, y);
        difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
      }
    if (least < 0 || difference < least) {
      least = difference;
      nearest = p.section(QLatin1Char('/'), -1);
    }
  }
  return nearest;
}

// A window's outer frame as the window system has it, in the screen's own pixels.
QString nativeGeometry(const char *name, QWidget *w) {
  const QPlatformWindow *native = w->windowHandle()->handle();
  const QRect g = native->geometry().marginsAdded(native->frameMargins());
  return QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// "设置" on the stage: the settings window's place is reported from inside its nested loop,
// "退出" closes it, and `then` runs once the stage is back.
void reportSettingsWindow(std::function<void()> then) {
  step([then] {
    report(nativeGeometry("settings", support::window<ui::SettingsWindow>()));
    QTest::mouseClick(support::control<QPushButton>(support::window<ui::SettingsWindow>(), "按钮3"), Qt::LeftButton);
    step(then);
  });
  QTest::mouseClick(support::control<QPushButton>(support::window<ui::DrawWindow>(), "按钮3"), Qt::LeftButton);
}

} // namespace

// The windows on a scaled screen, in its own pixels: the program's scale, the stage and the
// settings window centred, the gift box at the right, and the picture the stage is painted from.
VOSTREL_SCENARIO(windowsOnAScaledScreen) {
  step([] {
    QWidget *gift = support::window<ui::GiftWindow>();
    support::window<ui::GiftWindow>()->openDrawWindow();
    QWidget *stage = support::window<ui::DrawWindow>();
    report(QStringLiteral("ratio %1").arg(stage->devicePixelRatio()));
    report(nativeGeometry("stage", stage));
    report(nativeGeometry("gift", gift));
    report(QStringLiteral("stage from ") +
           nearestPicture(stage, QRect(0, 270, 230, 320), {":/assets/stage.jpg", ":/assets/stage@2x.jpg"}));
    reportSettingsWindow([] { support::window<ui::GiftWindow>()->closeProgram(); });
  });
}

namespace {

// Runs `next` once `settled` holds, looking every 20 ms for up to ten seconds; then `next` runs
// all the same, and the facts it reports show what did not settle.
void whenSettled(std::function<bool()> settled, std::function<void()> next, int triesLeft = 500) {
  if (settled() || triesLeft == 0) {
    next();
    return;
  }
  step([=] { whenSettled(settled, next, triesLeft - 1); }, 20);
}

QWidget *stageControl(const char *name) {
  return support::window<ui::DrawWindow>()->findChild<QWidget *>(QString::fromUtf8(name));
}

// Whether the stage, as painted, shows its controls whole: the buttons and the close mark lie
// inside the stage, and the red close mark and the rolling number have their red ink there
// (the number's label reaches past the stage's right edge by design).
QString stageShownWhole() {
  QWidget *stage = support::window<ui::DrawWindow>();
  const QImage shot = stage->grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  QStringList missing;
  for (const char *name : {"按钮1", "按钮2", "按钮3", "透明标签3", "透明标签1"}) {
    const QRect place = stageControl(name)->geometry() & stage->rect();
    if (place != stageControl(name)->geometry() && QByteArray(name) != "透明标签1") {
      missing << QString::fromUtf8(name);
      continue;
    }
    if (QByteArray(name).startsWith("透明标签")) {
      const QRect device(place.topLeft() * ratio, place.size() * ratio);
      int red = 0;
      for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
          const QRgb p = shot.pixel(x, y);
          red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
        }
      if (red < 100)
        missing << QString::fromUtf8(name) + QStringLiteral(" unpainted");
    }
  }
  return missing.isEmpty() ? QStringLiteral("stage whole") : QStringLiteral("stage lacks ") + missing.join(' ');
}

// Moves the window as the desktop does when the host drags it (Alt+drag, a title bar): on X11
// through the window manager, which Qt learns of only afterwards; elsewhere through Qt.
void moveAsTheHostDoes(QWidget *w, QPoint place) {
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(w->winId()),
                                                  QString::number(place.x()), QString::number(place.y())});
  else
    w->move(place);
}

QString buttonFont() { return QStringLiteral("button font %1 px").arg(stageControl("按钮1")->font().pixelSize()); }

} // namespace

// On a screen smaller than the stage at scale 1: every window zoomed below 1 alike, the stage
// whole on the screen with its buttons and close mark, and its texts at the zoomed size.
VOSTREL_SCENARIO(windowsOnASmallScreen) {
  step([] {
    QWidget *gift = support::window<ui::GiftWindow>();
    support::window<ui::GiftWindow>()->openDrawWindow();
    QWidget *stage = support::window<ui::DrawWindow>();
    report(QStringLiteral("ratio %1").arg(stage->devicePixelRatio()));
    report(nativeGeometry("stage", stage));
    report(nativeGeometry("gift", gift));
    report(stageShownWhole());
    report(buttonFont());
    reportSettingsWindow([] { support::window<ui::GiftWindow>()->closeProgram(); });
  });
}

// Two screens side by side, the laptop (primary) on the left and the projector on the right.
// The gift box dragged onto the projector opens the stage there, centred; the settings window
// stays on the laptop, the host's own. The stage then dragged back to the laptop takes that
// screen's scale whole, and dragged again to the projector takes the projector's.
VOSTREL_SCENARIO(stageFollowsTheGiftBox) {
  step([] {
    QWidget *gift = support::window<ui::GiftWindow>();
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *projector = screens.value(1);
    gift->move(projector->geometry().topLeft() + QPoint(100, 50));
    whenSettled([=] { return gift->screen() == projector; },
                [=] {
                  support::window<ui::GiftWindow>()->openDrawWindow();
                  QWidget *stage = support::window<ui::DrawWindow>();
                  report(nativeGeometry("stage", stage));
                  report(stageShownWhole());
                  reportSettingsWindow([projector] {
                    QWidget *stage = support::window<ui::DrawWindow>();
                    QScreen *laptop = QGuiApplication::primaryScreen();
                    moveAsTheHostDoes(stage, laptop->geometry().topLeft());
                    whenSettled([=] { return stage->screen() == laptop; },
                                [=] {
                                  report(nativeGeometry("stage on the laptop", stage));
                                  report(stageShownWhole());
                                  moveAsTheHostDoes(stage, projector->geometry().topLeft());
                                  whenSettled([=] { return stage->screen() == projector; },
                                              [=] {
                                                report(nativeGeometry("stage on the projector", stage));
                                                report(stageShownWhole());
                                                support::window<ui::GiftWindow>()->closeProgram();
                                              });
                                });
                  });
                });
  });
}

// F11 on the stage: it fills its screen, the stage picture and its controls zoomed to the
// screen's height, black beside it, painted from the twice-as-large picture; F11 again gives
// the stage back at its own size and place. Esc still closes it.
VOSTREL_SCENARIO(stageFillsTheScreen) {
  step([] {
    support::window<ui::GiftWindow>()->openDrawWindow();
    auto *stage = support::window<ui::DrawWindow>();
    const QRect before = stage->geometry();
    QTest::keyClick(stage, Qt::Key_F11);
    const QRect whole = stage->screen()->geometry();
    whenSettled(
        [=] { return stage->geometry() == whole; },
        [=] {
          report(nativeGeometry("filled", stage));
          report(QStringLiteral("zoom %1").arg(stage->zoom()));
          report(stageShownWhole());
          report(buttonFont());
          const QImage shot = stage->grab().toImage();
          const QRgb left = shot.pixel(shot.width() / 20, shot.height() / 2);
          const QRgb right = shot.pixel(shot.width() - shot.width() / 20, shot.height() / 2);
          report(QStringLiteral("beside the stage %1")
                     .arg(left == qRgb(0, 0, 0) && right == qRgb(0, 0, 0) ? "black" : "not black"));
          const QSize shown = QSizeF(ui::DrawWindow::kSize * stage->zoom()).toSize();
          const QRect place(QPoint((stage->width() - shown.width()) / 2, (stage->height() - shown.height()) / 2),
                            shown);
          report(QStringLiteral("stage from ") +
                 nearestPicture(stage, QRect(place.topLeft() + QPoint(0, 380), QSize(320, 440)),
                                {":/assets/stage.jpg", ":/assets/stage@2x.jpg"}, place));
          QTest::keyClick(stage, Qt::Key_F11);
          whenSettled([=] { return stage->geometry() == before; },
                      [=] {
                        report(nativeGeometry("back", stage));
                        report(stageShownWhole());
                        QTest::keyClick(stage, Qt::Key_Escape);
                        step([] {
                          report(QStringLiteral("stage %1").arg(support::window<ui::DrawWindow>() ? "open" : "closed"));
                          support::window<ui::GiftWindow>()->closeProgram();
                        });
                      });
        });
  });
}
