/*
 * Shows one alignment in a window of its own, with the file names above the coloured comparison
 * and the legend, counts and buttons below it. The constructor builds and connects the widgets
 * without content; setAlignment fills them and replaces what an earlier call showed. It also
 * prepares the plain text that the copy button puts on the clipboard.
 */
#include "alignmentwindow.h"

#include "alignmentview.h"
#include "fonts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vx {

// Qt::Window gives it a separate top-level window although it has a parent, which still deletes
// it.
AlignmentWindow::AlignmentWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmalign"));
    setWindowTitle(QStringLiteral("逐词对照"));
    setFont(yaheiFont(11));

    // The widgets are created without a parent; adding them to the layouts below makes this window
    // their owner.
    lblfiles = new QLabel;
    lblfiles->setObjectName(QStringLiteral("lblfiles"));
    // Keeps a file name that looks like markup from being read as rich text.
    lblfiles->setTextFormat(Qt::PlainText);
    lbllegend = new QLabel;
    lbllegend->setObjectName(QStringLiteral("lbllegend"));
    lbllegend->setTextFormat(Qt::RichText);
    txtalign = new QTextBrowser;
    txtalign->setObjectName(QStringLiteral("txtalign"));
    txtalign->setFont(yaheiFont(14));
    // A click on a link must not replace the comparison with another document.
    txtalign->setOpenLinks(false);
    // The marks' colours are chosen for paper white, whatever the program's style.
    const QString paper = QStringLiteral("background: #ffffff; color: #222222;");
    txtalign->setStyleSheet(QStringLiteral("QTextBrowser { %1 }").arg(paper));
    lbllegend->setStyleSheet(QStringLiteral("QLabel { %1 padding: 4px 8px; }").arg(paper));
    cmdcopy = new QPushButton(QStringLiteral("复制文本(&C)"));
    cmdcopy->setObjectName(QStringLiteral("cmdcopy"));
    cmdclose = new QPushButton(QStringLiteral("关闭"));
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    connect(cmdcopy, &QPushButton::clicked, this, &AlignmentWindow::cmdcopyClick);
    connect(cmdclose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbllegend, 1);
    buttons->addWidget(cmdcopy);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblfiles);
    layout->addWidget(txtalign, 1);
    layout->addLayout(buttons);
    resize(820, 560);
}

void AlignmentWindow::setAlignment(const UnitAlignment& alignment, const QString& referenceName,
                                   const QString& answerName)
{
    lblfiles->setText(QStringLiteral("原卷文件：%1　　答卷文件：%2").arg(referenceName, answerName));
    // The legend is already HTML and goes in unchanged, while the summary is plain text and has to
    // be escaped for this rich-text label.
    lbllegend->setText(alignmentLegendHtml() + QStringLiteral("　　") +
                       alignmentSummary(alignment).toHtmlEscaped());
    txtalign->setHtml(alignmentHtml(alignment));
    // Built from the alignment and not taken from the browser, whose plain text would lose the
    // colours and with them the kind of each difference.
    text_ = QStringLiteral("原卷文件：%1\n答卷文件：%2\n").arg(referenceName, answerName) +
            alignmentText(alignment);
}

void AlignmentWindow::cmdcopyClick()
{
    QGuiApplication::clipboard()->setText(text_);
}

} // namespace vx
