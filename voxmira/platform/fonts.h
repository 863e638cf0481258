#pragma once
// Fonts asked for by their Windows names, with a CJK fallback installed by setup.

#include <QFont>

namespace vx {

// "微软雅黑" (Microsoft YaHei) or "微软雅黑 Light" at a pixel size.
QFont yaheiFont(int pixelSize, bool light = false);

} // namespace vx
