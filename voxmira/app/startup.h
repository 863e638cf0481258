#pragma once
// Creates Voxmira's four windows in their fixed order: main window, file selection
// dialog, player window, score log window. The main window owns the other three and
// is given them (attachWindows); no window reaches another through the context.

#include "appcontext.h"

class Tfrmmainai;

#include <memory>

namespace vx {

std::unique_ptr<Tfrmmainai> createWindows(AppContext& context);

} // namespace vx
