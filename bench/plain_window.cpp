// The plain Qt program the start-up bench sets beside the program: a frameless 50x50 QLabel at
// the gift box's place, ended by a click. Built from the same Qt the same way, so the figures
// compare what the program adds, not the toolkit.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {
class PlainWindow : public QLabel {
public:
  PlainWindow() : QLabel(QStringLiteral("Qt"), nullptr, Qt::FramelessWindowHint) { setGeometry(1820, 50, 50, 50); }

protected:
  void mousePressEvent(QMouseEvent *) override { QApplication::quit(); }
};
} // namespace

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  PlainWindow window;
  window.show();
  return QApplication::exec();
}
