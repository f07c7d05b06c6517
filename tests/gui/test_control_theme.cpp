// The control theme on grabbed widgets: exact pixels of push buttons, edit boxes and group
// boxes in every state, the controls it leaves alone, and taking it off again.

#include "support/gui_test_main.h"
#include "ui/control_theme.h"
#include "ui/transparent_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QtTest>

#include <cstdlib>

namespace {

// The olive-green theme as a correct render shows it on the offscreen platform, whose palette
// is Fusion's: each pixel value read once from a grab and written down with the part of the
// control it belongs to.
namespace look {
// The desktop's button face: around a button's border, and inside a disabled or read-only edit
// box's frame.
const QString face = QStringLiteral("#efefef");
const QString buttonBorder = QStringLiteral("#376206"); // a button's border, a check box's frame
const QString editBorder = QStringLiteral("#a4b97f");   // an edit box's, combo box's and spin box's frame
// A disabled button's border and a disabled edit box's frame: a grey darker than the face.
const QString disabledBorder = QStringLiteral("#cfcfcf");
// A button at rest: the 2-pixel face ring white at the top, beige at the bottom, and inside it
// the centre, near white at the top and sand-coloured near the bottom.
const QString faceTop = QStringLiteral("#ffffff");
const QString faceBottom = QStringLiteral("#e2dfd6");
const QString centreTop = QStringLiteral("#fcfcfb");
const QString centreNearBottom = QStringLiteral("#ece1c9");
// The ring of a button under the mouse, focused or the default: pale orange at the top, deep
// orange at the bottom.
const QString hotTop = QStringLiteral("#fff0cf");
const QString hotBottom = QStringLiteral("#e59700");
const QString pressedFace = QStringLiteral("#efe3ce");  // a pressed button: one flat colour inside the border
const QString disabledFace = QStringLiteral("#f5f4ea"); // a disabled button: one flat, paler colour
const QString disabledText = QStringLiteral("#a5a294"); // a disabled button's caption, greyed
const QString groupFrame = QStringLiteral("#bfb8bf");   // a group box's frame, the same in every scheme
} // namespace look

// Returns the pixel as a lower-case "#rrggbb" name, the same form as the `look` strings. QCOMPARE
// then compares text, and a failure prints both colours readably. Alpha is dropped.
QString at(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)).name(); }

// `grab()` paints the widget and its children anew into a pixmap. A grab taken right after a state
// change such as `setEnabled(false)` therefore needs no wait for a repaint. RGB32 makes every
// pixel opaque, so two grabs compare equal as images only when every pixel matches.
QImage grabOf(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Without antialiasing every glyph pixel has exactly the text colour.
QFont crispFont(int pixels) {
  // A fixed pixel size keeps glyph extents free of the screen's DPI, so ink boxes measured in
  // different grabs can be compared by size and position.
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Finds the smallest rectangle holding every pixel that exactly equals `colour`, searching `area`
// or the whole image when `area` is null. With no match the result stays a null QRect, which tests
// read as "no text in this colour". Matches at (3,4) and (5,7) give QRect(3,4,3,4), because `|=`
// with a null rectangle yields the other one.
QRect inkBox(const QImage &image, const QColor &colour, const QRect &area = QRect()) {
  const QRect scan = area.isNull() ? image.rect() : area;
  QRect box;
  for (int y = scan.top(); y <= scan.bottom(); ++y)
    for (int x = scan.left(); x <= scan.right(); ++x)
      if (QColor(image.pixel(x, y)) == colour)
        box |= QRect(x, y, 1, 1);
  return box;
}

// Each colour channel becomes 255 minus itself, and alpha is not carried over. For example #376206
// becomes #c89df9. The focus test expects the dots of the focus rectangle to be exactly this
// inverse of what lies beneath them.
QColor inverted(const QColor &colour) { return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue()); }

// A window of its own for each control under test, shown and exposed like the program's windows.
struct Window {
  // Top-level window that owns every control given to `add`; its destructor deletes them at the
  // end of each test.
  QWidget widget;
  Window() {
    // Fixed size and place, so the free point (300,250) used for parking the mouse and sampling
    // the background lies inside the window and clear of every control.
    widget.resize(400, 300);
    widget.move(100, 100);
  }
  // Reparents `child` to the window, handing over ownership, and sets its geometry in window
  // coordinates. The pointer comes back typed as T for further setup. Children added to a window
  // that is already shown stay hidden, so everything is added before `show()`.
  template <class T> T *add(T *child, const QRect &geometry) {
    child->setParent(&widget);
    child->setGeometry(geometry);
    return child;
  }
  // Returns false if the window is not exposed within QTest's timeout. Tests wrap the call in
  // QVERIFY, so no grab is taken from an unexposed window.
  bool show() {
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
  }
  // Needed only where a test gives keyboard focus, because `hasFocus()` turns true only in the
  // active window.
  bool activate() {
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
  }
};

// The 88×48 size matches `kW` and `kH`, so button tests can address pixels through those
// constants. NoFocus keeps the orange focus ring out of tests that do not ask for it; the focus
// tests switch StrongFocus back on.
QPushButton *plainButton(Window &window, const QString &text = QStringLiteral("Go"), int x = 10) {
  auto *button = window.add(new QPushButton(text), QRect(x, 10, 88, 48));
  button->setFont(crispFont(16));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// A panel like the settings window's: a filled group box holding an edit box and a button.
struct Panel : Window {
  // This default member initializer runs after the Window base is built, so `widget` exists when
  // `add` reparents the box. It also runs before the constructor body that sets up the box.
  QGroupBox *group = add(new QGroupBox(QStringLiteral("人员设定")), QRect(0, 0, 168, 152));
  QLineEdit *edit = nullptr;
  QPushButton *button = nullptr;
  // The fill (236,236,236) and the caption colour (0,128,0) are the values the group box tests
  // compare against. Auto-fill makes the box paint its own fill, so that fill differs from the
  // window's.
  Panel() {
    group->setFont(crispFont(16));
    QPalette palette = group->palette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    group->setPalette(palette);
    group->setAutoFillBackground(true);
    // The edit box and button are children of the group box, so their geometry is in its
    // coordinates and they lie inside its frame.
    edit = new QLineEdit(QStringLiteral("12"), group);
    edit->setGeometry(56, 48, 88, 24);
    button = new QPushButton(QStringLiteral("OK"), group);
    button->setGeometry(64, 96, 48, 24);
  }
};

// These must stay equal to plainButton's size, since every button test derives its coordinates
// from them. For example kW/2 = 44 is the middle column and kH - 3 = 45 is the bottom row of the
// face ring.
constexpr int kW = 88;
constexpr int kH = 48;

} // namespace

// Every private slot is a QtTest test function. `init` and `cleanup` run around each of them, and
// around each data row separately.
class TestControlTheme : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void buttonNormalLook();
  void buttonKeepsItsOwnFont();
  void buttonRingTurnsOrange_data();
  void buttonRingTurnsOrange();
  void focusAddsDottedRectangleOnly();
  void pressedButtonIsFlatAndTextMoves();
  void disabledButtonLook();
  void editBoxFrame_data();
  void editBoxFrame();
  void groupBoxFrameAndCutCorners();
  void groupBoxCaptionGap_data();
  void groupBoxCaptionGap();
  void otherKindsTakeSchemeBorders_data();
  void otherKindsTakeSchemeBorders();
  void unthemedControlsKeepTheirLook_data();
  void unthemedControlsKeepTheirLook();
  void schemeBordersOnExistingAndLaterWindows_data();
  void schemeBordersOnExistingAndLaterWindows();
  void reapplyingLeavesLookUnchanged();
  void removalRestoresFormerLook_data();
  void removalRestoresFormerLook();
  void removalRestoresOtherPlatformStyle();
};

// Every expected pixel is a Fusion render, so a test stops at once if an earlier one left another
// style in place.
void TestControlTheme::init() { QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion")); }

// Runs even after a test failed and returned early, so the theme never leaks into the next test.
// Fusion is then restored for the one test that switches to the Windows style.
void TestControlTheme::cleanup() {
  ui::applyControlTheme(ui::NoScheme);
  if (QApplication::style()->name().toLower() != QStringLiteral("fusion"))
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// The theme goes on before `show()`, so the first paint already uses it.
void TestControlTheme::buttonNormalLook() {
  Window window;
  QPushButton *button = plainButton(window);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  const QImage image = grabOf(button);

  // Outer ring of button face, then the border with its corner pixels left out.
  for (const QPoint &p : {QPoint(0, 0), QPoint(0, kH / 2), QPoint(kW / 2, 0), QPoint(kW - 1, kH - 1)})
    QCOMPARE(at(image, p.x(), p.y()), look::face);
  // Border pixels lie one pixel in from each side. (2,1) and (1,2) sit right beside the corner,
  // while (1,1) itself shows the face, so each corner of the border is cut.
  for (const QPoint &p : {QPoint(1, kH / 2), QPoint(kW - 2, kH / 2), QPoint(kW / 2, 1), QPoint(kW / 2, kH - 2),
                          QPoint(2, 1), QPoint(1, 2)})
    QCOMPARE(at(image, p.x(), p.y()), look::buttonBorder);
  for (const QPoint &p : {QPoint(1, 1), QPoint(kW - 2, 1), QPoint(1, kH - 2), QPoint(kW - 2, kH - 2)})
    QCOMPARE(at(image, p.x(), p.y()), look::face);

  // Face gradient in the 2-pixel ring, centre gradient inside it.
  QCOMPARE(at(image, kW / 2, 2), look::faceTop);
  QCOMPARE(at(image, kW / 2, kH - 3), look::faceBottom);
  QCOMPARE(at(image, 2, 2), look::faceTop);
  QCOMPARE(at(image, 5, 4), look::centreTop);
  QCOMPARE(at(image, 5, kH - 5), look::centreNearBottom);
  // At the same row the left and right sides of the centre match, so the gradient runs only from
  // top to bottom.
  QCOMPARE(at(image, 4, kH / 2), at(image, kW - 5, kH / 2));

  // Black text, centred.
  const QRect ink = inkBox(image, Qt::black);
  QVERIFY(!ink.isEmpty());
  // For centred text the left and right ink edges add up to kW - 1. For example, ink spanning
  // columns 30..57 gives 87. The tolerances of 2 across and 4 down allow for glyph bearings and
  // the baseline.
  QVERIFY(qAbs((ink.left() + ink.right()) - (kW - 1)) <= 2);
  QVERIFY(qAbs((ink.top() + ink.bottom()) - (kH - 1)) <= 4);
}

// The theme must neither replace a font the widget set itself nor change its rendering. The text's
// ink box keeps its size across applyControlTheme.
void TestControlTheme::buttonKeepsItsOwnFont() {
  Window window;
  QPushButton *button = plainButton(window, QStringLiteral("开始"));
  QFont big = crispFont(27);
  big.setFamily(QStringLiteral("AR PL UKai CN"));
  big.setBold(true);
  button->setFont(big);
  QVERIFY(window.show());
  // Measured before the theme exists, as the reference for the themed grab.
  const QRect before = inkBox(grabOf(button), Qt::black);

  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QCOMPARE(button->font(), big);
  const QRect after = inkBox(grabOf(button), Qt::black);
  QVERIFY(!before.isEmpty());
  QCOMPARE(after.size(), before.size());
}

// Each state on its own must turn the ring orange.
void TestControlTheme::buttonRingTurnsOrange_data() {
  QTest::addColumn<QString>("state");
  QTest::newRow("under the mouse") << "hover";
  QTest::newRow("focused") << "focus";
  QTest::newRow("default") << "default";
}

void TestControlTheme::buttonRingTurnsOrange() {
  QFETCH(QString, state);
  Window window;
  QPushButton *button = plainButton(window);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  // The ring colour at rest, kept so the test can wait until a grab shows something else.
  const QString ringTop = at(grabOf(button), kW / 2, 2);

  if (state == "hover") {
    // The theme must have set WA_Hover, because without it no repaint follows the mouse moving in.
    // Under the Windows style the attribute starts off.
    QVERIFY(button->testAttribute(Qt::WA_Hover));
    QTest::mouseMove(button, QPoint(kW / 2, kH / 2));
    QTRY_VERIFY(button->underMouse());
  } else if (state == "focus") {
    // plainButton sets NoFocus, so focus needs StrongFocus again as well as an active window.
    button->setFocusPolicy(Qt::StrongFocus);
    QVERIFY(window.activate());
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
  } else {
    // A default button gets the ring with no event and no focus.
    button->setDefault(true);
  }
  // Wait on the repaint the state change asked for, then check the grab.
  QTRY_VERIFY(at(grabOf(button), kW / 2, 2) != ringTop);
  const QImage image = grabOf(button);
  for (const QPoint &p : {QPoint(kW / 2, 2), QPoint(2, 2), QPoint(kW - 3, 2)})
    QCOMPARE(at(image, p.x(), p.y()), look::hotTop);
  for (const QPoint &p : {QPoint(kW / 2, kH - 3), QPoint(2, kH - 3), QPoint(kW - 3, kH - 3)})
    QCOMPARE(at(image, p.x(), p.y()), look::hotBottom);
  QCOMPARE(at(image, 2, kH / 2), at(image, kW - 3, kH / 2)); // both sides of the ring alike
  QCOMPARE(at(image, 1, kH / 2), look::buttonBorder);
  // Only the ring changes; the centre keeps its gradient from rest.
  QCOMPARE(at(image, 5, 4), look::centreTop); // the centre as at rest
  QCOMPARE(at(image, 5, kH - 5), look::centreNearBottom);

  if (state == "hover") {
    // Moves the pointer off the button so that the next test's windows do not open with a control
    // under it.
    QTest::mouseMove(&window.widget, QPoint(300, 250));
    QTRY_VERIFY(!button->underMouse());
  }
}

// Compares, pixel by pixel, a default button (orange ring, no focus) with a focused one. The only
// difference allowed is on a rectangle 3 pixels in from the edges. There every pixel with x + y
// even must be the inverse of the default button's pixel.
void TestControlTheme::focusAddsDottedRectangleOnly() {
  // Two like buttons with the orange ring: one as the default, one by the focus.
  Window window;
  QPushButton *asDefault = plainButton(window, QStringLiteral("Go"), 10);
  QPushButton *focused = plainButton(window, QStringLiteral("Go"), 120);
  asDefault->setDefault(true);
  focused->setFocusPolicy(Qt::StrongFocus);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  QVERIFY(window.activate());
  focused->setFocus();
  QTRY_VERIFY(focused->hasFocus());

  const QImage ring = grabOf(asDefault);
  const QImage dotted = grabOf(focused);
  // QRect(3,3,82,42) has its edges on columns 3 and 84 and rows 3 and 44.
  const QRect focusRect(3, 3, kW - 6, kH - 6);
  int dots = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool onEdge =
          (x == focusRect.left() || x == focusRect.right() || y == focusRect.top() || y == focusRect.bottom()) &&
          focusRect.contains(x, y);
      const QColor plain = ring.pixel(x, y);
      const QColor seen = dotted.pixel(x, y);
      // A checkerboard on the edge: (3,3) and (4,4)'s neighbour (5,3) are dots, while (4,3) is
      // not. Pixels between the dots must match the default button exactly.
      if (onEdge && (x + y) % 2 == 0) {
        QCOMPARE(seen.name(), inverted(plain).name());
        ++dots;
      } else if (seen != plain) {
        QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs off the focus rectangle").arg(x).arg(y)));
      }
    }
  }
  QVERIFY(dots > 0);
}

// The grab is taken while the button is held down, before the release.
void TestControlTheme::pressedButtonIsFlatAndTextMoves() {
  Window window;
  QPushButton *button = plainButton(window);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  const QRect normalInk = inkBox(grabOf(button), Qt::black);

  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(kW / 2, kH / 2));
  // QTest::mousePress delivers the press at once, so `isDown()` is already true without running
  // the event loop.
  QVERIFY(button->isDown());
  const QImage image = grabOf(button);
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(kW / 2, kH / 2));
  QTest::mouseMove(&window.widget, QPoint(300, 250)); // later windows open under a free pointer

  for (const QPoint &p : {QPoint(2, 2), QPoint(kW / 2, 2), QPoint(5, 4), QPoint(5, kH - 5), QPoint(kW / 2, kH - 3),
                          QPoint(kW - 3, kH / 2)})
    QCOMPARE(at(image, p.x(), p.y()), look::pressedFace);
  QCOMPARE(at(image, 1, kH / 2), look::buttonBorder);
  QVERIFY(!normalInk.isEmpty());
  // Pressing moves the text exactly one pixel right and one down, with its shape unchanged.
  QCOMPARE(inkBox(image, Qt::black), normalInk.translated(1, 1));
}

// The grab right after `setEnabled(false)` already shows the disabled look, since grab paints
// afresh.
void TestControlTheme::disabledButtonLook() {
  Window window;
  QPushButton *button = plainButton(window);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  const QRect normalInk = inkBox(grabOf(button), Qt::black);
  button->setEnabled(false);
  const QImage image = grabOf(button);

  QCOMPARE(at(image, 1, kH / 2), look::disabledBorder);
  QCOMPARE(at(image, kW / 2, kH - 2), look::disabledBorder);
  QCOMPARE(at(image, 0, kH / 2), look::face);
  for (const QPoint &p : {QPoint(2, 2), QPoint(kW / 2, 2), QPoint(5, 4), QPoint(5, kH - 5), QPoint(kW - 3, kH - 3)})
    QCOMPARE(at(image, p.x(), p.y()), look::disabledFace);
  // No black pixel is left. The caption is drawn wholly in the greyed colour and covers the same
  // box as the normal text.
  QCOMPARE(inkBox(image, Qt::black), QRect());
  QCOMPARE(inkBox(image, QColor(look::disabledText)), normalInk);
}

// Each row gives the state, the frame's colour and the colour of the 1-pixel ring just inside it.
void TestControlTheme::editBoxFrame_data() {
  QTest::addColumn<QString>("state");
  QTest::addColumn<QString>("frame");
  QTest::addColumn<QString>("ring"); // the 1-pixel ring inside the frame
  // The ring is the box's own white where it takes typing, the button face where it does not.
  QTest::newRow("enabled") << "enabled" << look::editBorder << QStringLiteral("#ffffff");
  QTest::newRow("disabled") << "disabled" << look::disabledBorder << look::face;
  QTest::newRow("read-only") << "readOnly" << look::editBorder << look::face;
}

void TestControlTheme::editBoxFrame() {
  QFETCH(QString, state);
  QFETCH(QString, frame);
  QFETCH(QString, ring);
  Window window;
  auto *edit = window.add(new QLineEdit, QRect(10, 10, 88, 24));
  // The two settings are independent, so the read-only row stays enabled and the disabled row
  // stays writable.
  edit->setEnabled(state != "disabled");
  edit->setReadOnly(state == "readOnly");
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  const QImage image = grabOf(edit);

  // Frame pixels at the corners and edge midpoints of the 88×24 box. (87,23) is itself frame, so
  // edit box corners are not cut the way button corners are.
  for (const QPoint &p : {QPoint(0, 0), QPoint(0, 12), QPoint(44, 0), QPoint(87, 12), QPoint(44, 23), QPoint(87, 23)})
    QCOMPARE(at(image, p.x(), p.y()), frame);
  for (const QPoint &p : {QPoint(1, 1), QPoint(1, 12), QPoint(44, 1), QPoint(86, 12), QPoint(44, 22)})
    QCOMPARE(at(image, p.x(), p.y()), ring);
}

// The top edge of the frame runs at half the caption's font height. A metrics height of 19, for
// instance, puts it on row 9.
void TestControlTheme::groupBoxFrameAndCutCorners() {
  Panel panel;
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(panel.show());
  const QImage image = grabOf(panel.group);
  const QString frame = look::groupFrame;
  const QString fill = QColor(236, 236, 236).name(); // the panel's own
  const int w = panel.group->width();
  const int h = panel.group->height();
  const int top = panel.group->fontMetrics().height() / 2;

  QCOMPARE(at(image, 0, 80), frame);
  QCOMPARE(at(image, w - 1, 80), frame);
  QCOMPARE(at(image, 80, h - 1), frame);
  // Twenty pixels from the right, clear of the caption, the top edge is one pixel thick with fill
  // above and below.
  QCOMPARE(at(image, w - 20, top), frame);
  QCOMPARE(at(image, w - 20, top - 1), fill);
  QCOMPARE(at(image, w - 20, top + 1), fill);
  QCOMPARE(at(image, 30, 130), fill); // the panel's own fill inside the frame

  // Each corner: a diagonal from 3 pixels along one side to 3 pixels along the other.
  struct Corner {
    int x, y, dx, dy;
  };
  // For each corner, dx and dy point inward, and `pixel(along, down)` steps along the top or
  // bottom edge and along the side. The frame runs diagonally from (0,3) to (3,0), and the pixels
  // between that diagonal and the corner show fill.
  for (const Corner &c :
       {Corner{0, top, 1, 1}, Corner{w - 1, top, -1, 1}, Corner{0, h - 1, 1, -1}, Corner{w - 1, h - 1, -1, -1}}) {
    auto pixel = [&](int along, int down) { return at(image, c.x + along * c.dx, c.y + down * c.dy); };
    QCOMPARE(pixel(0, 3), frame);
    QCOMPARE(pixel(1, 2), frame);
    QCOMPARE(pixel(2, 1), frame);
    QCOMPARE(pixel(3, 0), frame);
    QCOMPARE(pixel(0, 0), fill);
    QCOMPARE(pixel(1, 1), fill);
    QCOMPARE(pixel(0, 2), fill);
    QCOMPARE(pixel(2, 0), fill);
  }
}

void TestControlTheme::groupBoxCaptionGap_data() {
  QTest::addColumn<int>("alignment");
  QTest::addColumn<bool>("filled");
  QTest::newRow("left, filled panel") << int(Qt::AlignLeft) << true;
  QTest::newRow("centred, filled panel") << int(Qt::AlignHCenter) << true;
  QTest::newRow("right, on the parent") << int(Qt::AlignRight) << false;
}

// The frame's top line must stop one pixel before the caption and resume right after it. The
// caption's cell may show only the caption colour and the box's background, with no frame colour.
void TestControlTheme::groupBoxCaptionGap() {
  QFETCH(int, alignment);
  QFETCH(bool, filled);
  Panel panel;
  // A distinct window colour lets the unfilled row show that the gap reveals what lies behind the
  // box.
  QPalette windowPalette = panel.widget.palette();
  windowPalette.setColor(QPalette::Window, QColor(200, 220, 240));
  panel.widget.setPalette(windowPalette);
  panel.widget.setAutoFillBackground(true);
  panel.group->setAutoFillBackground(filled);
  panel.group->setAlignment(Qt::Alignment(alignment));
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(panel.show());
  // The whole window: a grab of the box alone would fill it with its own background.
  const QImage image = grabOf(&panel.widget);

  const QFontMetrics metrics = panel.group->fontMetrics();
  const int w = panel.group->width();
  const int top = metrics.height() / 2;
  const int textWidth = metrics.horizontalAdvance(panel.group->title());
  // Left edge of the caption. For w = 168 and a text width of 64, left, right and centred
  // alignment give 9, 94 and 52.
  const int left = alignment == Qt::AlignLeft    ? 9
                   : alignment == Qt::AlignRight ? w - 10 - textWidth
                                                 : (w - textWidth) / 2;
  const QString frame = look::groupFrame;
  const QColor caption(0, 128, 0);
  // An unfilled box shows the window's colour behind its caption.
  const QColor background = filled ? QColor(236, 236, 236) : QColor(200, 220, 240);

  // The frame reaches exactly to the pixel before the caption and starts again at the pixel after
  // it.
  QCOMPARE(at(image, left - 1, top), frame);
  QCOMPARE(at(image, left + textWidth, top), frame);
  const QRect captionRect(left, 0, textWidth, metrics.height());
  for (int y = 0; y < captionRect.height(); ++y)
    for (int x = captionRect.left(); x <= captionRect.right(); ++x) {
      const QColor seen = image.pixel(x, y);
      if (seen != caption && seen != background)
        QFAIL(qPrintable(QStringLiteral("caption pixel %1,%2 is %3").arg(x).arg(y).arg(seen.name())));
    }
  // The search runs across the box's full width, so caption-coloured pixels outside the caption
  // cell are caught by the containment check that follows.
  const QRect ink = inkBox(image, caption, QRect(0, 0, w, metrics.height()));
  QVERIFY(!ink.isEmpty());
  QVERIFY(captionRect.contains(ink));
  // The text starts no more than 2 pixels after the computed left edge, allowing for glyph
  // bearing.
  QVERIFY(ink.left() - left <= 2);
}

void TestControlTheme::otherKindsTakeSchemeBorders_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("combo box") << "combo";
  QTest::newRow("spin box") << "spin";
  QTest::newRow("check box") << "check";
  QTest::newRow("radio button") << "radio";
}

void TestControlTheme::otherKindsTakeSchemeBorders() {
  QFETCH(QString, kind);
  Window window;
  QWidget *control = nullptr;
  if (kind == "combo") {
    auto *combo = window.add(new QComboBox, QRect(10, 10, 100, 24));
    combo->addItem(QStringLiteral("one"));
    control = combo;
  } else if (kind == "spin") {
    control = window.add(new QSpinBox, QRect(10, 10, 100, 24));
  } else if (kind == "check") {
    control = window.add(new QCheckBox(QStringLiteral("Check")), QRect(10, 10, 100, 24));
  } else {
    control = window.add(new QRadioButton(QStringLiteral("Radio")), QRect(10, 10, 100, 24));
  }
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(window.show());
  const QImage image = grabOf(control);

  // The indicators are located through the style's own sub-element rectangles, so the sampled
  // points follow Fusion's layout rather than fixed numbers.
  if (kind == "check" || kind == "radio") {
    QStyleOptionButton option;
    option.initFrom(control);
    const QRect indicator = control->style()->subElementRect(
        kind == "check" ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, control);
    if (kind == "check") {
      QCOMPARE(at(image, indicator.left(), indicator.center().y()), look::buttonBorder);
      QCOMPARE(at(image, indicator.center().x(), indicator.top()), look::buttonBorder);
    } else {
      // A round ring, smoothed: its darkest pixels on the left and top edges lean to the border colour.
      const QColor border(look::buttonBorder);
      // Sums the absolute differences of the three channels from the border colour. A pixel
      // #40650f gives 9 + 3 + 9 = 21, under 60, so it counts as near.
      auto nearBorder = [border](QRgb p) {
        const int distance = std::abs(qRed(p) - border.red()) + std::abs(qGreen(p) - border.green()) +
                             std::abs(qBlue(p) - border.blue());
        return distance < 60;
      };
      int left = 0, top = 0;
      // Looks at three pixels inward from the left edge and from the top edge. At least one on
      // each side must lean to the border colour.
      for (int d = 0; d < 3; ++d) {
        left += nearBorder(image.pixel(indicator.left() + d, indicator.center().y()));
        top += nearBorder(image.pixel(indicator.center().x(), indicator.top() + d));
      }
      QVERIFY(left > 0 && top > 0);
    }
  } else {
    // Frame of the 100×24 combo or spin box at the left middle, the top and the bottom-right
    // corner.
    QCOMPARE(at(image, 0, 12), look::editBorder);
    QCOMPARE(at(image, 50, 0), look::editBorder);
    QCOMPARE(at(image, 99, 23), look::editBorder);
  }
}

// Controls the theme must leave pixel for pixel as they were.
void TestControlTheme::unthemedControlsKeepTheirLook_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("bitmap button") << "bitmap";
  QTest::newRow("button without text or settings") << "bare";
  QTest::newRow("label") << "label";
  QTest::newRow("edit box without a border") << "frameless";
  QTest::newRow("the program's transparent label") << "transparent";
}

void TestControlTheme::unthemedControlsKeepTheirLook() {
  QFETCH(QString, kind);
  Window window;
  QWidget *control = nullptr;
  if (kind == "bitmap") {
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    auto *button = window.add(new QPushButton, QRect(10, 10, kW, kH));
    button->setIcon(QIcon(picture));
    control = button;
  } else if (kind == "bare") {
    control = window.add(new QPushButton, QRect(10, 10, kW, kH));
  } else if (kind == "label") {
    control = window.add(new QLabel(QStringLiteral("人数：")), QRect(10, 10, kW, 24));
  } else if (kind == "frameless") {
    auto *edit = window.add(new QLineEdit(QStringLiteral("text")), QRect(10, 10, kW, 24));
    edit->setFrame(false);
    control = edit;
  } else {
    auto *label = window.add(new ui::TransparentLabel, QRect(10, 10, kW, 24));
    label->setLabelText("0000");
    control = label;
  }
  // Grabbed before the theme exists; after applying it, the control's image must be identical.
  QVERIFY(window.show());
  const QImage before = grabOf(control);
  // The window's own background at the free point, away from every control.
  const QString windowBefore = at(grabOf(&window.widget), 300, 250);

  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QCOMPARE(grabOf(control), before);
  QCOMPARE(at(grabOf(&window.widget), 300, 250), windowBefore); // the top-level window keeps its look too
}

void TestControlTheme::schemeBordersOnExistingAndLaterWindows_data() {
  QTest::addColumn<int>("scheme");
  QTest::addColumn<QString>("editBorder");
  QTest::addColumn<QString>("buttonBorder");
  // Each scheme's two borders as its render shows them; the group box frame is one for all.
  QTest::newRow("1 blue") << int(ui::BlueScheme) << QStringLiteral("#7b9ebd") << QStringLiteral("#003c73");
  QTest::newRow("2 olive green") << int(ui::OliveGreenScheme) << look::editBorder << look::buttonBorder;
  QTest::newRow("3 silver") << int(ui::SilverScheme) << QStringLiteral("#c6c5d7") << QStringLiteral("#003c74");
}

void TestControlTheme::schemeBordersOnExistingAndLaterWindows() {
  QFETCH(int, scheme);
  QFETCH(QString, editBorder);
  QFETCH(QString, buttonBorder);
  // One panel is shown before the scheme is applied and one after, so the scheme must reach
  // windows already on screen as well as new ones.
  Panel existing;
  QVERIFY(existing.show());
  QVERIFY(ui::applyControlTheme(static_cast<ui::ColourScheme>(scheme)));
  Panel later;
  QVERIFY(later.show());

  for (Panel *panel : {&existing, &later}) {
    const QImage button = grabOf(panel->button);
    // On the 48×24 button, (1,12) is the left border and (24,1) the top one.
    QCOMPARE(at(button, 1, 12), buttonBorder);
    QCOMPARE(at(button, 24, 1), buttonBorder);
    const QImage edit = grabOf(panel->edit);
    QCOMPARE(at(edit, 0, 12), editBorder);
    QCOMPARE(at(edit, 44, 23), editBorder);
    QCOMPARE(at(grabOf(panel->group), 0, 80), look::groupFrame);
  }
}

// Applying the same scheme twice returns true both times and leaves the whole window unchanged.
void TestControlTheme::reapplyingLeavesLookUnchanged() {
  Panel panel;
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(panel.show());
  const QImage first = grabOf(&panel.widget);
  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QCOMPARE(grabOf(&panel.widget), first);
}

void TestControlTheme::removalRestoresFormerLook_data() {
  QTest::addColumn<int>("scheme"); // none, and numbers beside the three schemes
  QTest::newRow("0") << int(ui::NoScheme);
  QTest::newRow("4") << 4;
  QTest::newRow("-1") << -1;
}

// Removal answers false when no theme is on, true when it takes one off, and false again on a
// second try. The out-of-range values 4 and -1 behave here just like NoScheme.
void TestControlTheme::removalRestoresFormerLook() {
  QFETCH(int, scheme);
  Panel panel;
  QVERIFY(panel.show());
  const QImage before = grabOf(&panel.widget);
  QCOMPARE(ui::applyControlTheme(static_cast<ui::ColourScheme>(scheme)), false); // nothing to remove yet

  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(grabOf(&panel.widget) != before);
  QCOMPARE(ui::applyControlTheme(static_cast<ui::ColourScheme>(scheme)), true);
  QCOMPARE(grabOf(&panel.widget), before);
  QCOMPARE(ui::applyControlTheme(static_cast<ui::ColourScheme>(scheme)), false);
  QCOMPARE(grabOf(&panel.widget), before);

  Panel later; // windows made after the removal are not themed either
  QVERIFY(later.show());
  QCOMPARE(grabOf(&later.widget), before);
}

// Under the Windows style the theme switches on WA_Hover and paints its border. Removing it brings
// back that style, not Fusion, together with the attribute's old value and the identical image.
void TestControlTheme::removalRestoresOtherPlatformStyle() {
  // QSKIP ends the test as skipped, not failed, where this Qt has no Windows style.
  if (!QStyleFactory::keys().contains(QStringLiteral("Windows"), Qt::CaseInsensitive))
    QSKIP("no Windows style in this Qt");
  QApplication::setStyle(QStringLiteral("Windows"));
  Window window;
  QPushButton *button = plainButton(window);
  QVERIFY(window.show());
  QVERIFY(!button->testAttribute(Qt::WA_Hover));
  const QImage before = grabOf(button);

  QVERIFY(ui::applyControlTheme(ui::OliveGreenScheme));
  QVERIFY(button->testAttribute(Qt::WA_Hover));
  QCOMPARE(at(grabOf(button), 1, kH / 2), look::buttonBorder);
  QVERIFY(ui::applyControlTheme(ui::NoScheme));
  QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
  QVERIFY(!button->testAttribute(Qt::WA_Hover));
  QCOMPARE(grabOf(button), before);
}

// The test class is declared in this source file with Q_OBJECT, which is why the moc output for
// this file is included right after.
VOSTREL_GUI_TEST_MAIN(TestControlTheme)
#include "test_control_theme.moc"
