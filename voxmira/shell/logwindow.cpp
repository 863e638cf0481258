#include "logwindow.h"

#include "fonts.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Above the lines, never stored: what each column of a log line holds (a score's
// figures come as a caption and its value).
const QStringList columnNames = {QStringLiteral("时间"),       QStringLiteral("语言"),
                                 QStringLiteral("原卷"),       QStringLiteral("答卷"),
                                 QStringLiteral("得分"),       QString(),
                                 QStringLiteral("流利度"),     QString(),
                                 QStringLiteral("符合度"),     QString(),
                                 QStringLiteral("原卷总词数"), QString(),
                                 QStringLiteral("答卷总词数"), QString(),
                                 QStringLiteral("正确数"),     QString(),
                                 QStringLiteral("遗漏数"),     QString(),
                                 QStringLiteral("错误数"),     QString()};

constexpr int columnGap = 16;

// Tab stops after the widest field of each column, so every column lines up.
QList<QTextOption::Tab> columnStops(const QStringList& lines, const QFontMetrics& metrics)
{
    QList<int> widths;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QChar('\t'));
        for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
            if (widths.size() <= i) widths.append(0);
            widths[i] = std::max(widths[i], metrics.horizontalAdvance(fields[i]));
        }
    }
    QList<QTextOption::Tab> stops;
    int at = 0;
    for (const int width : widths) {
        at += width + columnGap;
        stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
    }
    return stops;
}

} // namespace

Tfrmlog::Tfrmlog(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmlog"));
    setWindowTitle(QStringLiteral("显示判分记录"));
    setFont(vx::yaheiFont(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(Memo1);
    resize(1206, 521);
    // Centring uses rect(), so it has to follow the resize; without a screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfrmlog::showLog(const QString& log)
{
    const QString header = columnNames.join(QChar('\t')) + QChar('\t');
    const QString shown = log.isEmpty() ? header : header + QChar('\n') + log;
    const QList<QTextOption::Tab> stops = columnStops(shown.split(QChar('\n')), Memo1->fontMetrics());
    QTextOption option = Memo1->document()->defaultTextOption();
    option.setTabs(stops);
    Memo1->document()->setDefaultTextOption(option);
    Memo1->setPlainText(shown);
    // Wide enough for every column, within the screen.
    const int needed = (stops.isEmpty() ? 0 : stops.back().position) + 2 * Memo1->frameWidth() +
                       int(Memo1->document()->documentMargin() * 2) + columnGap;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : needed;
    if (width() < needed) resize(std::min(needed, room), height());
    if (screen && !screen->availableGeometry().contains(frameGeometry()))
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}
