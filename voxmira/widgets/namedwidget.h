#pragma once
// Creates a control that carries its name as objectName, so tests find it by name.

#include <QString>

#include <utility>

namespace vx {

template <typename W, typename... Args> W* named(const char* name, Args&&... args)
{
    W* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace vx
