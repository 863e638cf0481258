#pragma once
// A colour picker: a list of named colours, one of them selected.

#include <QColor>
#include <QComboBox>

namespace vx {

class ColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColorBox(const QString& name, QWidget* parent = nullptr);

    QColor selected() const;
    // Selects the colour, adding it to the list when it is not there yet.
    void setSelected(const QColor& colour);
};

} // namespace vx
