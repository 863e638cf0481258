/*
 * Fills a combo box with named colours, each kept as its item's data, so that selection goes by
 * colour value and not by label. A colour not yet listed is appended and stays available
 * afterwards.
 */
#include "colorbox.h"

namespace vx {

ColorBox::ColorBox(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    const std::pair<const char*, QColor> colours[] = {{"Black", Qt::black},
                                                      {"Maroon", QColor(128, 0, 0)},
                                                      {"Green", QColor(0, 128, 0)},
                                                      {"Navy", QColor(0, 0, 128)},
                                                      {"Gray", QColor(128, 128, 128)},
                                                      {"Red", Qt::red},
                                                      {"Lime", QColor(0, 255, 0)},
                                                      {"Yellow", Qt::yellow},
                                                      {"Blue", Qt::blue},
                                                      {"Aqua", Qt::cyan},
                                                      {"Silver", QColor(192, 192, 192)},
                                                      {"White", Qt::white}};
    for (const auto& [label, colour] : colours)
        addItem(QString::fromLatin1(label), colour);
}

QColor ColorBox::selected() const
{
    // Without a current item the data is an invalid QVariant, which gives an invalid QColor.
    return currentData().value<QColor>();
}

void ColorBox::setSelected(const QColor& colour)
{
    int index = findData(colour);
    if (index < 0) {
        addItem(colour.name(), colour);
        // Appending leaves the earlier indexes as they are: QColor(255, 128, 0), added first to
        // the twelve colours, reads "#ff8000" and gets index 12.
        index = count() - 1;
    }
    setCurrentIndex(index);
}

} // namespace vx
