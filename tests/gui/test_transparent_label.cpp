// The transparent label kind on a patterned backdrop: clamped properties, see-through
// drawing, the four text effects, layout, mouse presses and the synchronous repaint of the
// area under the label, read back from the window's backing store.
#include "app/startup.h"
#include "support/gui_test_main.h"
#include "ui/fonts.h"
#include "ui/transparent_label.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using ui::TransparentLabel;
using LabelChange = std::function<void(TransparentLabel &)>;
// Registers the std::function type with Qt's meta-type system, which QTest::addColumn<LabelChange>
// and QFETCH need in order to carry a change through the data table.
Q_DECLARE_METATYPE(LabelChange)

namespace {

// The text colour init gives every label, and the colour glyphs() is asked for when it builds the
// expected coloured text, so the two must stay equal.
const QColor kRed(255, 0, 0);

// A window with a busy background, so anything a label paints over it shows up.
class Backdrop : public QWidget {
public:
  // WA_OpaquePaintEvent tells Qt that paintEvent covers every pixel itself, so no background is
  // erased first; the 400x200 size is what the label geometries below are placed inside.
  Backdrop() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(400, 200);
  }

protected:
  // Fills 8-px squares whose colour follows the parity of (x + y) / 8: the square at 0,0 gives 0
  // and is blue, at 8,0 gives 1 and is green, at 8,8 gives 2 and is blue again. Neither colour is
  // red, white or black, so every ink and effect copy differs from it.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    for (int y = 0; y < height(); y += 8)
      for (int x = 0; x < width(); x += 8)
        p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0, 128, 0) : QColor(0, 96, 160));
  }
};

// Brings grabs from different sources to one format without alpha, so images compare pixel for
// pixel and QImage equality does not fail on format alone.
QImage rgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB32); }

// What the screen holds for the window now: its backing store, as the last paints left it.
QImage onScreen(QWidget *window) {
  // Read straight after a setter, without repainting anything itself; the repaint test compares it
  // with drawnAfresh, and equality means the last paints left what a full repaint would.
  return rgb(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage());
}
// The window drawn afresh from scratch.
QImage drawnAfresh(QWidget *window) { return rgb(window->grab().toImage()); }

// The label's glyphs alone, drawn plain in `colour` on a transparent image.
QImage glyphs(TransparentLabel &label, const QColor &colour) {
  // Saves effect and colour, draws plain, then restores both, so the label ends as it started.
  // render is given an empty region, meaning the whole widget, and no render flags, so only the
  // label's own painting lands on the transparent image and alpha above zero marks glyph coverage.
  const TransparentLabel::Effect effect = label.effect();
  const QColor before = label.textColour();
  label.setEffect(TransparentLabel::Plain);
  label.setTextColour(colour);
  QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  label.setEffect(effect);
  label.setTextColour(before);
  return image;
}

// Largest red, green or blue difference at any pixel, iterating over a's size, so b must be at
// least as large; tests accept 3 as antialiasing and rounding.
int maxChannelDifference(const QImage &a, const QImage &b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      worst = std::max(
          {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

// The bounding box of the pixels where `shown` differs from `bare`.
QRect inkBox(const QImage &shown, const QImage &bare) {
  // A default QRect is null and each union with a 1x1 rectangle grows it, so the result is the
  // bounding box of the differing pixels; with no difference it stays null, width 0.
  QRect box;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != bare.pixel(x, y))
        box |= QRect(x, y, 1, 1);
  return box;
}

// Runs of rows holding ink: one per line of text.
int inkBands(const QImage &shown, const QImage &bare) {
  // Counts rows where ink starts after a row without it: ink rows 0,1,1,0,1 give 2. Two lines
  // count apart only if at least one inkless row lies between them.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < shown.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < shown.width() && !ink; ++x)
      ink = shown.pixel(x, y) != bare.pixel(x, y);
    bands += ink && !inBand;
    inBand = ink;
  }
  return bands;
}

} // namespace

// Each test gets a fresh backdrop and label from init and loses both in cleanup, so a change made
// by one test never reaches the next.
class TransparentLabelTest : public QObject {
  Q_OBJECT

  std::unique_ptr<Backdrop> m_window;
  // A child of m_window, deleted with it; this pointer is not reset in cleanup, and the next init
  // overwrites it.
  TransparentLabel *m_label = nullptr;

  // The label is a direct child of the window, so its geometry is already in window coordinates
  // and crops exactly its rectangle.
  QImage labelArea() { return drawnAfresh(m_window.get()).copy(m_label->geometry()); }
  // The backdrop alone under the label, which the comparisons below take as the image without ink;
  // the label is shown again afterwards, so later grabs include it.
  QImage bareArea() {
    m_label->hide();
    const QImage bare = labelArea();
    m_label->show();
    return bare;
  }

private slots:

  // A 320x120 label at 40,30 with 64-px bold text, red, centred both ways. Waiting for exposure
  // keeps grabs from running before the window is on screen.
  void init() {
    m_window = std::make_unique<Backdrop>();
    m_label = new TransparentLabel(m_window.get());
    m_label->setGeometry(40, 30, 320, 120);
    m_label->setLabelFont(ui::controlFont("宋体", 64, 700));
    m_label->setTextColour(kRed);
    m_label->setHorizontalAlignment(TransparentLabel::Centre);
    m_label->setVerticalAlignment(TransparentLabel::Middle);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
  }
  // Deleting the window also deletes the label and any other label parented to it.
  void cleanup() { m_window.reset(); }

  // Effects clamp to 0..3 and alignments to 0..2: -7 gives 0 for all three, 3 gives effect 3 but
  // alignment 2, 1000 gives 3 and 2.
  void propertiesAreClampedToTheirRanges_data() {
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("alignment");
    QTest::newRow("far below") << -7 << 0 << 0;
    QTest::newRow("lowest") << 0 << 0 << 0;
    QTest::newRow("inside") << 2 << 2 << 2;
    QTest::newRow("just above alignments") << 3 << 3 << 2;
    QTest::newRow("just above effects") << 4 << 3 << 2;
    QTest::newRow("far above") << 1000 << 3 << 2;
  }
  // The same number is cast into all three enums, values outside them included, to reach the
  // setters' clamping.
  void propertiesAreClampedToTheirRanges() {
    QFETCH(int, given);
    m_label->setEffect(static_cast<TransparentLabel::Effect>(given));
    m_label->setHorizontalAlignment(static_cast<TransparentLabel::HorizontalAlignment>(given));
    m_label->setVerticalAlignment(static_cast<TransparentLabel::VerticalAlignment>(given));
    QTEST(int(m_label->effect()), "effect");
    QTEST(int(m_label->horizontalAlignment()), "alignment");
    QTEST(int(m_label->verticalAlignment()), "alignment");
  }

  // Writing to the caller's string afterwards must not reach the label; QString detaches its
  // shared data on write.
  void textIsHeldAsItsOwnCopy() {
    QString text = QStringLiteral("恭喜张三中奖了！");
    m_label->setLabelText(text);
    text[0] = u'x';
    QCOMPARE(m_label->labelText(), QStringLiteral("恭喜张三中奖了！"));
  }

  // Pixels outside the glyph coverage must match the backdrop exactly; the count above 200 proves
  // "一" really drew.
  void emptyTextPaintsNothingAndGlyphsPaintOnlyThemselves() {
    m_label->setLabelText(QString());
    const QImage bare = bareArea();
    QCOMPARE(labelArea(), bare); // no background of its own
    m_label->setLabelText(QStringLiteral("一"));
    const QImage shown = labelArea();
    const QImage ink = glyphs(*m_label, kRed);
    int glyphPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const bool covered = qAlpha(ink.pixel(x, y)) > 0;
        glyphPixels += covered;
        if (!covered)
          QCOMPARE(shown.pixel(x, y), bare.pixel(x, y)); // the backdrop shows through
      }
    QVERIFY(glyphPixels > 200);
  }

  // At 64 px the "&" glyph alone spans more than 10 px of ink.
  void ampersandIsDrawnLiterally() {
    m_label->setLabelText("&");
    const QImage bare = bareArea();
    QVERIFY(inkBox(labelArea(), bare).width() > 10); // no mnemonic: the "&" itself shows
  }

  // Each effect is the plain glyphs in white or black at an offset, then in the text colour
  // at an offset, composed over the backdrop in that order.
  void effectsPutTheirCopiesAtTheirOffsets_data() {
    // Two sizes by two texts by three effects give 12 rows, named like "shadow 96 px WW8".
    QTest::addColumn<int>("effect");
    QTest::addColumn<QColor>("copyColour");
    QTest::addColumn<QPoint>("copyAt");
    QTest::addColumn<QPoint>("textAt");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<QString>("text");
    // 64 px is drawn by Qt's own glyph cache, 96 px from the label's glyph images. In "WW8"
    // the two W overlap, so one character's copy lies under the next one's text.
    for (int px : {64, 96})
      for (const QString &text : {QStringLiteral("品8"), QStringLiteral("WW8")}) {
        const QByteArray row = " " + QByteArray::number(px) + " px " + text.toUtf8();
        QTest::newRow("engraved" + row) << int(TransparentLabel::Engraved) << QColor(Qt::white) << QPoint(1, 1)
                                        << QPoint(0, 0) << px << text;
        QTest::newRow("embossed" + row) << int(TransparentLabel::Embossed) << QColor(Qt::white) << QPoint(0, 0)
                                        << QPoint(1, 1) << px << text;
        QTest::newRow("shadow" + row) << int(TransparentLabel::Shadow) << QColor(Qt::black) << QPoint(2, 2)
                                      << QPoint(0, 0) << px << text;
      }
  }
  // The expected image is built in premultiplied ARGB so the transparent glyph images blend over
  // the backdrop: the copy first, then the red text over it. Going back to Plain must then differ
  // by more than 100 in some channel, which shows the copy is visible and not lost within the
  // tolerance.
  void effectsPutTheirCopiesAtTheirOffsets() {
    QFETCH(int, effect);
    QFETCH(QColor, copyColour);
    QFETCH(QPoint, copyAt);
    QFETCH(QPoint, textAt);
    QFETCH(int, pixelHeight);
    QFETCH(QString, text);
    m_label->setLabelFont(ui::controlFont("宋体", pixelHeight, 700));
    m_label->setLabelText(text);
    const QImage bare = bareArea();
    const QImage copy = glyphs(*m_label, copyColour);
    const QImage coloured = glyphs(*m_label, kRed);
    QImage expected = bare.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      QPainter p(&expected);
      p.drawImage(copyAt, copy);
      p.drawImage(textAt, coloured);
    }
    expected = rgb(expected);
    m_label->setEffect(static_cast<TransparentLabel::Effect>(effect));
    const QImage shown = labelArea();
    QVERIFY(maxChannelDifference(shown, expected) <= 3);
    m_label->setEffect(TransparentLabel::Plain);
    QVERIFY(maxChannelDifference(labelArea(), expected) > 100); // the copy really shows
  }

  // "wrap ignores vertical": with wrap on, bottom alignment still leaves the ink at the top.
  void layoutFollowsAlignmentAndWrap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("place"); // where the ink lies: h then v, each of l/c/r and t/m/b
    QTest::newRow("left top") << "ab" << 0 << 0 << false << 1 << "lt";
    QTest::newRow("centre middle") << "ab" << 1 << 1 << false << 1 << "cm";
    QTest::newRow("right bottom") << "ab" << 2 << 2 << false << 1 << "rb";
    QTest::newRow("single line never breaks") << "bbbb dddd hhhh" << 0 << 0 << false << 1 << "lt";
    QTest::newRow("wrap breaks between words") << "bbbbbb dddddd" << 0 << 2 << true << 2 << "lt";
    QTest::newRow("wrap keeps a long word whole") << "bdbdbdbdbdbd" << 0 << 0 << true << 1 << "lt";
    QTest::newRow("wrap ignores vertical") << "ab" << 2 << 2 << true << 1 << "rt";
  }
  // Here w is 200 and h is 180: left ink must start before x 8, right ink end past 192, top before
  // 16, bottom past 164; centred ink lies within 3 px of x 100 and 10 px of y 90.
  void layoutFollowsAlignmentAndWrap() {
    QFETCH(QString, text);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(bool, wrap);
    QFETCH(QString, place);
    m_label->setGeometry(40, 10, 200, 180);
    m_label->setLabelFont(ui::controlFont("宋体", 40, 400));
    m_label->setHorizontalAlignment(static_cast<TransparentLabel::HorizontalAlignment>(horizontal));
    m_label->setVerticalAlignment(static_cast<TransparentLabel::VerticalAlignment>(vertical));
    m_label->setWordWrap(wrap);
    m_label->setLabelText(text);
    const QImage bare = bareArea();
    const QImage shown = labelArea();
    QTEST(inkBands(shown, bare), "lines");
    const QRect box = inkBox(shown, bare);
    const int w = m_label->width();
    const int h = m_label->height();
    const char hp = place[0].toLatin1();
    const char vp = place[1].toLatin1();
    if (hp == 'l')
      QVERIFY(box.left() < 8);
    if (hp == 'c')
      QVERIFY(std::abs(box.center().x() - w / 2) <= 3);
    if (hp == 'r')
      QVERIFY(box.right() > w - 8);
    if (vp == 't')
      QVERIFY(box.top() < 16);
    if (vp == 'm')
      QVERIFY(std::abs(box.center().y() - h / 2) <= 10);
    if (vp == 'b')
      QVERIFY(box.bottom() > h - 16);
  }

  // Ctrl gives 1 and Shift 2, and Ctrl with Alt gives 5, so Alt adds 4.
  void pressesAnywhereInTheRectangleReachTheLabel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<int>("bits");
    QTest::newRow("blank corner, no keys") << QPoint(2, 2) << Qt::KeyboardModifiers() << 0;
    QTest::newRow("ctrl") << QPoint(300, 100) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
    QTest::newRow("shift") << QPoint(160, 60) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
    QTest::newRow("ctrl alt") << QPoint(10, 110) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << 5;
  }
  // childAt at the blank corner proves the label takes presses over its whole rectangle, not only
  // on its ink. The right button emits nothing; the left emits x, y and the modifier bits on the
  // press itself.
  void pressesAnywhereInTheRectangleReachTheLabel() {
    QFETCH(QPoint, at);
    QFETCH(Qt::KeyboardModifiers, keys);
    m_label->setLabelText("8");
    QCOMPARE(m_window->childAt(m_label->geometry().topLeft() + at), m_label);
    QSignalSpy presses(m_label, &TransparentLabel::leftButtonPressed);
    QTest::mousePress(m_label, Qt::RightButton, keys, at);
    QTest::mouseRelease(m_label, Qt::RightButton, keys, at);
    QCOMPARE(presses.count(), 0);
    QTest::mousePress(m_label, Qt::LeftButton, keys, at);
    QCOMPARE(presses.count(), 1); // on the press, before any release
    QCOMPARE(presses.at(0).at(0).toInt(), at.x());
    QCOMPARE(presses.at(0).at(1).toInt(), at.y());
    QTEST(presses.at(0).at(2).toInt(), "bits");
    QTest::mouseRelease(m_label, Qt::LeftButton, keys, at);
  }

  // Every change is on the screen when the setter returns, with no event processed: the old
  // glyphs are gone and a label lying over this one is drawn again on top.
  void everyChangeRepaintsTheAreaUnderTheLabelAtOnce_data() {
    // Each row carries one change applied to the label in the test below.
    QTest::addColumn<LabelChange>("change");
    QTest::newRow("text") << LabelChange([](TransparentLabel &l) { l.setLabelText("1"); });
    QTest::newRow("empty text") << LabelChange([](TransparentLabel &l) { l.setLabelText(QString()); });
    QTest::newRow("effect") << LabelChange([](TransparentLabel &l) { l.setEffect(TransparentLabel::Shadow); });
    QTest::newRow("colour") << LabelChange([](TransparentLabel &l) { l.setTextColour(Qt::yellow); });
    QTest::newRow("font") << LabelChange([](TransparentLabel &l) { l.setLabelFont(ui::controlFont("楷体", 30, 400)); });
    QTest::newRow("alignment") << LabelChange(
        [](TransparentLabel &l) { l.setHorizontalAlignment(TransparentLabel::Left); });
    QTest::newRow("vertical") << LabelChange(
        [](TransparentLabel &l) { l.setVerticalAlignment(TransparentLabel::Top); });
    QTest::newRow("wrap") << LabelChange([](TransparentLabel &l) {
      l.setLabelText("88 88");
      l.setWordWrap(true);
    });
    QTest::newRow("move") << LabelChange([](TransparentLabel &l) { l.move(l.pos() + QPoint(13, 7)); });
  }
  // The upper label spans x 300..390 and y 10..70 and the main label spans 40..360 and 30..150, so
  // they overlap in 300..360 by 30..70, which is the 60x40 rectangle checked at the end. Posted
  // events and paints are flushed first so that "before" matches a fresh draw.
  void everyChangeRepaintsTheAreaUnderTheLabelAtOnce() {
    QFETCH(LabelChange, change);
    auto *over = new TransparentLabel(m_window.get());
    over->setGeometry(300, 10, 90, 60); // over the label's top right corner
    over->setLabelFont(ui::controlFont("楷体_GB2312", 96, 700));
    over->setTextColour(Qt::white);
    over->setHorizontalAlignment(TransparentLabel::Centre);
    over->setVerticalAlignment(TransparentLabel::Middle);
    over->setLabelText(QStringLiteral("×"));
    over->show();
    m_label->setLabelText("8888");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage before = onScreen(m_window.get());
    QCOMPARE(before, drawnAfresh(m_window.get()));

    change(*m_label);
    const QImage after = onScreen(m_window.get());
    QVERIFY(after != before);
    QCOMPARE(after, drawnAfresh(m_window.get()));
    // The overlap still carries the upper label's white ink.
    const QImage overlap = after.copy(QRect(300, 30, 60, 40));
    bool white = false;
    for (int y = 0; y < overlap.height() && !white; ++y)
      for (int x = 0; x < overlap.width() && !white; ++x)
        white = overlap.pixel(x, y) == qRgb(255, 255, 255);
    QVERIFY(white);
  }
};

VOSTREL_GUI_TEST_MAIN(TransparentLabelTest)

#include "test_transparent_label.moc"
