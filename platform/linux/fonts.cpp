#include "platform/debian_fonts.h"
#include "platform/window_system.h"

#include <QFont>

namespace platform {

// The four Windows faces, as Debian's Song and Kai fonts (fonts-arphic-gbsn00lp and
// fonts-arphic-gkai00mp, else fonts-arphic-uming and fonts-arphic-ukai).
void installFontSubstitutions() {
  for (const FaceSubstitutes &s : debianFaceSubstitutes())
    QFont::insertSubstitutions(s.face, s.fonts);
}

} // namespace platform
