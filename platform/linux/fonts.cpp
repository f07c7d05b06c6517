#include "platform/window_system.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

namespace {
const QString kSong = QStringLiteral("AR PL SungtiL GB"); // fonts-arphic-gbsn00lp
const QString kKai = QStringLiteral("AR PL KaitiM GB");   // fonts-arphic-gkai00mp
} // namespace

// The four Windows faces, as Debian's Song and Kai fonts.
void installFontSubstitutions() {
  const QStringList song{kSong, QString::fromUtf8("AR PL UMing CN")};
  const QStringList kai{kKai, QString::fromUtf8("AR PL UKai CN")};
  QFont::insertSubstitutions(QString::fromUtf8("宋体"), song);
  QFont::insertSubstitutions(QString::fromUtf8("楷体_GB2312"), kai);
  QFont::insertSubstitutions(QString::fromUtf8("楷体"), kai);
  // Debian has no running-script font with simplified Chinese; Kai is the nearest hand.
  QFont::insertSubstitutions(QString::fromUtf8("华文行楷"), kai);
}

} // namespace platform
