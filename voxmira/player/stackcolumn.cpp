#include "stackcolumn.h"

#include <QEvent>
#include <QMouseEvent>

#include <functional>

namespace vx {
namespace {

// The bar between two panels: dragging it changes the height of the panel above.
class SplitterBar : public QWidget
{
public:
    explicit SplitterBar(const QString& name)
    {
        setObjectName(name);
        setCursor(Qt::SplitVCursor);
    }

    std::function<void(int)> onDrag;

protected:
    void mousePressEvent(QMouseEvent* event) override { last_ = event->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Global coordinates, because the bar moves with the drag and its local ones would shift
        // under the pointer.
        const double y = event->globalPosition().y();
        if (onDrag) onDrag(int(y - last_));
        last_ = y;
    }

private:
    double last_ = 0;
};

} // namespace

StackColumn::StackColumn(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
}

void StackColumn::add(QWidget* widget, int height)
{
    widget->setParent(this);
    widget->installEventFilter(this);
    items_.append({widget, height});
    relayout();
}

void StackColumn::addPanel(QWidget* panel, int height)
{
    add(panel, height);
}

QWidget* StackColumn::addSplitter(const QString& name, int thickness)
{
    auto* bar = new SplitterBar(name);
    bar->onDrag = [this, bar](int delta) {
        // Held at 0 because a negative height marks the fill panel: 30 dragged by -50 gives 0, not
        // -20.
        if (QWidget* above = panelAbove(bar)) setPanelHeight(above, std::max(0, panelHeight(above) + delta));
    };
    add(bar, thickness);
    return bar;
}

void StackColumn::addFill(QWidget* panel)
{
    add(panel, -1);
}

QWidget* StackColumn::panelAbove(QWidget* splitter) const
{
    QWidget* above = nullptr;
    for (const Item& item : items_) {
        if (item.widget == splitter) return above;
        // Hidden items are passed over, so a drag resizes the nearest visible one; with none
        // above, the result is null and the drag does nothing.
        if (!item.widget->isHidden()) above = item.widget;
    }
    return nullptr;
}

void StackColumn::setPanelHeight(QWidget* panel, int height)
{
    // The fill panel keeps its -1, so setting a height on it has no effect.
    for (Item& item : items_)
        if (item.widget == panel && item.height >= 0) item.height = height;
    relayout();
}

int StackColumn::panelHeight(QWidget* panel) const
{
    for (const Item& item : items_)
        if (item.widget == panel) return item.height >= 0 ? item.height : panel->height();
    return 0;
}

void StackColumn::relayout()
{
    int y = 0;
    for (const Item& item : items_) {
        if (item.widget->isHidden()) continue;
        // In a column 400 high with 250 already used, the fill gets 150; once y passes the bottom
        // it gets 0.
        const int h = item.height >= 0 ? item.height : std::max(0, height() - y);
        item.widget->setGeometry(0, y, width(), h);
        y += h;
    }
}

QSize StackColumn::minimumSizeHint() const
{
    int width = 0;
    for (const Item& item : items_)
        if (!item.widget->isHidden()) width = std::max(width, item.widget->minimumSizeHint().width());
    return {width, 0};
}

void StackColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool StackColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        relayout();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx
