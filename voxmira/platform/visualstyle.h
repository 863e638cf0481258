#pragma once
// The visual style "Ruby Graphite", a style sheet shipped as a resource.

#include <QString>

class QApplication;

namespace vx {

// Applies the named style; returns false and leaves the default look when it
// cannot be loaded.
bool tryApplyVisualStyle(QApplication& app, const QString& name);

} // namespace vx
