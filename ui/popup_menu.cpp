#include "ui/popup_menu.h"

#include "app/lifecycle.h"

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>

#include <cstring>
#include <memory>

namespace ui {

namespace {

// Keeps the tray pop-up's items to the left button. Another button pressed or released over the
// menu does nothing there (a right press, drag and release would otherwise choose an item, and
// "关闭程序" deletes the winner list); pressed outside, it closes the menu as any press does.
class LeftButtonOnly : public QObject {
protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    return mouse->button() != Qt::LeftButton &&
           static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint());
  }
};

} // namespace

QMenu *buildPopup(app::ProgramWindow *window, const Menu &menu, QStringView top) {
  auto item = menu.end();
  for (auto it = menu.begin(); it != menu.end(); ++it)
    if (it->level == 0 && it->text == top) {
      item = it;
      break;
    }
  if (item == menu.end())
    return nullptr;
  auto *popup = new QMenu(window);
  popup->setObjectName(QStringLiteral("programMenu"));
  for (auto it = item + 1; it != menu.end() && it->level > item->level; ++it) {
    if (it->level != item->level + 1 || it->hidden)
      continue;
    if (it->text == QLatin1String("-")) {
      popup->addSeparator();
      continue;
    }
    QString text = it->text;
    if (it->shortcut)
      text += QLatin1Char('\t') + QString::fromUtf8(it->shortcut);
    QAction *action = popup->addAction(text);
    action->setEnabled(it->enabled);
    action->setCheckable(it->checked);
    action->setChecked(it->checked);
    // The item acts through the event queue, after the handler that showed the menu.
    std::function<void()> selected = it->selected;
    QPointer<app::ProgramWindow> owner(window);
    QObject::connect(action, &QAction::triggered, window, [owner, selected] {
      QMetaObject::invokeMethod(
          owner.data(),
          [owner, selected] {
            if (owner && !owner->isHidden() && selected)
              selected();
          },
          Qt::QueuedConnection);
    });
  }
  if (popup->actions().isEmpty()) {
    delete popup;
    return nullptr;
  }
  return popup;
}

void popupMenu(app::ProgramWindow *window, const Menu &menu, QStringView top, QPoint mouse) {
  std::unique_ptr<QMenu> popup(buildPopup(window, menu, top));
  if (!popup)
    return;
  popup->exec(mouse + QPoint(3, 3));
}

void trayPopupMenu(app::ProgramWindow *window, const Menu &menu, QStringView top, QPoint mouse) {
  std::unique_ptr<QMenu> popup(buildPopup(window, menu, top));
  if (!popup)
    return;
  // In the foreground, the menu closes when the host clicks anywhere outside it.
  window->raise();
  window->activateWindow();
  LeftButtonOnly leftButtonOnly;
  popup->installEventFilter(&leftButtonOnly);
  const QSize size = popup->sizeHint();
  popup->exec(QPoint(mouse.x() - 5 - size.width(), mouse.y() - 5));
}

} // namespace ui
