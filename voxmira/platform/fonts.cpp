/*
 * Builds a font from a list of family names tried in order, Chinese name first and Noto last.
 */
#include "fonts.h"

#include <QStringList>

namespace vx {

QFont yaheiFont(int pixelSize, bool light)
{
    QFont font;
    if (light)
        font.setFamilies({QStringLiteral("微软雅黑 Light"), QStringLiteral("Microsoft YaHei Light"),
                          QStringLiteral("Noto Sans CJK SC Light"), QStringLiteral("Noto Sans CJK SC")});
    else
        font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    // The light list ends in a regular family, where the weight still asks for a light face.
    if (light) font.setWeight(QFont::Light);
    return font;
}

} // namespace vx
