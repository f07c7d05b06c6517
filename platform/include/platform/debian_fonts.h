#pragma once
// The Debian fonts that stand in for the four Windows faces the windows ask for ("宋体",
// "楷体_GB2312", "楷体", "华文行楷"): on Linux, and wherever a font folder holds the Debian fonts
// alone (the Windows build's tests on Qt's offscreen platform under Wine).

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct FaceSubstitutes {
  QString face;      // the Windows face
  QStringList fonts; // the Debian fonts for it, the first choice first
};

inline QList<FaceSubstitutes> debianFaceSubstitutes() {
  const QStringList song{QStringLiteral("AR PL SungtiL GB"), QStringLiteral("AR PL UMing CN")};
  const QStringList kai{QStringLiteral("AR PL KaitiM GB"), QStringLiteral("AR PL UKai CN")};
  return {{QString::fromUtf8("宋体"), song},
          {QString::fromUtf8("楷体_GB2312"), kai},
          {QString::fromUtf8("楷体"), kai},
          // Debian has no running-script font with simplified Chinese; Kai is the nearest hand.
          {QString::fromUtf8("华文行楷"), kai}};
}

} // namespace platform
