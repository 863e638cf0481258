#pragma once
// A column of panels stacked from the top, as the player's strips are laid out: each
// panel keeps the height it is given, a splitter bar resizes the panel above it, and
// the last panel takes whatever room is left. Hidden panels and bars take no room;
// what does not fit is cut off at the bottom. The column is at least as wide as its
// widest shown panel needs.

#include <QList>
#include <QWidget>

namespace vx {

class StackColumn : public QWidget
{
    Q_OBJECT

public:
    explicit StackColumn(const QString& name, QWidget* parent = nullptr);

    void addPanel(QWidget* panel, int height);
    // A bar `thickness` pixels high that resizes the panel above it when dragged.
    QWidget* addSplitter(const QString& name, int thickness);
    // The panel that fills the rest of the column; added last.
    void addFill(QWidget* panel);

    void setPanelHeight(QWidget* panel, int height);
    int panelHeight(QWidget* panel) const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item
    {
        QWidget* widget;
        int height; // -1: fills the rest
    };
    void relayout();
    void add(QWidget* widget, int height);
    QWidget* panelAbove(QWidget* splitter) const;

    QList<Item> items_;
};

} // namespace vx
