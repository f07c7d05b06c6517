#pragma once
// A window's icon in the notification area, with its tip, its menu and its mouse actions as
// tray events. What the desktop's notification area itself does with them is the platform's.

#include "platform/window_system.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace ui {

using platform::TrayEvent;

class TrayIcon : public QObject {
  Q_OBJECT
public:
  // `trayEvent` gets every tray event through the event queue, after the notification area's
  // own event has been handled.
  explicit TrayIcon(QObject *parent, std::function<void(TrayEvent)> trayEvent);
  ~TrayIcon() override;

  // The menu a StatusNotifier host shows on its right-click. Not used in an XEmbed area, where
  // a right release is a tray event.
  void setMenu(QMenu *menu);

  // Shows the icon: the image chosen from the ICO bytes by iconImageForWidth, the tip cut to 62
  // bytes of the program's code page. Without an image an existing icon is removed. With no notification area yet the
  // icon appears as soon as one does.
  // `large`, when given, is the same image drawn for screens at scale 2.
  void set(const QByteArray &icoBytes, const QString &tip, const QImage &large = QImage());
  void remove();
  // The icon is in a notification area now.
  bool shown() const;
  // A message from the icon on the host's screen; one given before the icon is there waits for it.
  void showMessage(const QString &title, const QString &text, bool warning);
  QSystemTrayIcon *systemIcon() const { return m_icon; }

  // The tip as it goes to the notification area: at most 62 bytes in the program's code page,
  // never half a character.
  static QString cutTip(const QString &tip);

private:
  void waitForArea(const QByteArray &icoBytes, const QString &tip, const QImage &large);
  void create();
  void post(TrayEvent type);

  // What set() was given while no notification area could show it.
  struct Pending {
    QByteArray icoBytes;
    QString tip;
    QImage large;
  };

  std::function<void(TrayEvent)> m_trayEvent;
  QSystemTrayIcon *m_icon = nullptr;
  std::unique_ptr<platform::TrayMouse> m_mouse;
  QMenu *m_menu = nullptr;
  std::optional<Pending> m_pending;
  struct Message {
    QString title;
    QString text;
    bool warning;
  };
  std::vector<Message> m_messages; // given before the icon was made
  bool m_waiting = false;
};

} // namespace ui
