#include "ui/control_theme.h"

#include "ui/olive_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace ui {

namespace {

// A new instance each time: the application deletes the style it replaces, and a proxy deletes its base.
QStyle *freshPlatformStyle(const QString &name) {
  if (QStyle *style = QStyleFactory::create(name))
    return style;
  return QStyleFactory::create(QStringLiteral("Fusion")); // a style of the program's own, not in the factory
}

} // namespace

bool applyControlTheme(ColourScheme scheme) {
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
    return false;
  // Whether the theme is on, and the platform style it sits on, are read from the application's
  // style itself: the theme is the olive proxy, over a style of the platform's.
  const auto *themed = dynamic_cast<const OliveStyle *>(QApplication::style());
  const QString platformStyle = themed ? themed->baseStyle()->name() : QApplication::style()->name();

  if (scheme == BlueScheme || scheme == OliveGreenScheme || scheme == SilverScheme) {
    // The application style reaches every existing widget and every later one; setting a new
    // proxy over a new base takes the old theme off in the same step.
    QApplication::setStyle(new OliveStyle(scheme, freshPlatformStyle(platformStyle)));
    return true;
  }

  if (!themed)
    return false;
  QApplication::setStyle(freshPlatformStyle(platformStyle));
  return true;
}

} // namespace ui
