/*
 * Supplies the application's title as a fixed, compiled-in string literal.
 */
#include "appcontext.h"

namespace vx {

QString applicationTitle()
{
    return QStringLiteral("青岚屿 AI 判分系统");
}

} // namespace vx
