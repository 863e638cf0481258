#include "alignmentwindow.h"

#include "alignmentview.h"
#include "answerreview.h"
#include "fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vx {
namespace {

const char* opText(AlignmentOp op)
{
    switch (op) {
    case AlignmentOp::Match:
        return "相同";
    case AlignmentOp::Substitution:
        return "读错";
    case AlignmentOp::Omission:
        return "漏读";
    case AlignmentOp::Insertion:
        return "多读";
    }
    return "";
}

QString clockText(qint64 ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms / 1000 % 60, 2, 10, QChar('0'))
        .arg(ms / 100 % 10);
}

const QString noTimesText =
    QStringLiteral("这份答卷的识别结果没有逐词时间（以前的识别结果，或文本答卷），不能播放字词。");

} // namespace

AlignmentWindow::AlignmentWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmalign"));
    setWindowTitle(QStringLiteral("逐词对照"));
    setFont(yaheiFont(11));

    lblfiles = new QLabel;
    lblfiles->setObjectName(QStringLiteral("lblfiles"));
    lblfiles->setTextFormat(Qt::PlainText);
    lbllegend = new QLabel;
    lbllegend->setObjectName(QStringLiteral("lbllegend"));
    lbllegend->setTextFormat(Qt::RichText);
    lbllegend->setWordWrap(true); // the figures never widen the window
    lblnotimes = new QLabel(noTimesText);
    lblnotimes->setObjectName(QStringLiteral("lblnotimes"));
    lblnotimes->setWordWrap(true);
    lblnotimes->hide();
    txtalign = new QTextBrowser;
    txtalign->setObjectName(QStringLiteral("txtalign"));
    txtalign->setFont(yaheiFont(14));
    txtalign->setOpenLinks(false);
    txtalign->setUndoRedoEnabled(false); // the view is drawn anew after every verdict
    txtalign->setTextInteractionFlags(Qt::NoTextInteraction);
    txtalign->setContextMenuPolicy(Qt::NoContextMenu); // the words' own menu (eventFilter)
    txtalign->installEventFilter(this);
    txtalign->viewport()->installEventFilter(this);
    // The marks' colours are chosen for paper white, whatever the program's style.
    const QString paper = QStringLiteral("background: #ffffff; color: #222222;");
    txtalign->setStyleSheet(QStringLiteral("QTextBrowser { %1 }").arg(paper));
    lbllegend->setStyleSheet(QStringLiteral("QLabel { %1 padding: 4px 8px; }").arg(paper));
    lblword = new QLabel;
    lblword->setObjectName(QStringLiteral("lblword"));
    lblword->setTextFormat(Qt::PlainText);
    cmdcorrect = new QPushButton(QStringLiteral("算读对"));
    cmdcorrect->setObjectName(QStringLiteral("cmdcorrect"));
    cmdwrong = new QPushButton(QStringLiteral("算读错"));
    cmdwrong->setObjectName(QStringLiteral("cmdwrong"));
    cmdcopy = new QPushButton(QStringLiteral("复制文本(&C)"));
    cmdcopy->setObjectName(QStringLiteral("cmdcopy"));
    cmdclose = new QPushButton(QStringLiteral("关闭"));
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    // The keys belong to the words: a button never takes the focus from them.
    for (QPushButton* button : {cmdcorrect, cmdwrong, cmdcopy, cmdclose})
        button->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* button : {cmdcorrect, cmdwrong})
        button->setCheckable(true);
    connect(cmdcorrect, &QPushButton::clicked, this, [this] { decideSelected(true); });
    connect(cmdwrong, &QPushButton::clicked, this, [this] { decideSelected(false); });
    connect(cmdcopy, &QPushButton::clicked, this, &AlignmentWindow::cmdcopyClick);
    connect(cmdclose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdcorrect);
    buttons->addWidget(cmdwrong);
    buttons->addStretch(1);
    buttons->addWidget(cmdcopy);
    buttons->addWidget(cmdclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblfiles);
    layout->addWidget(lbllegend);
    layout->addWidget(lblnotimes);
    layout->addWidget(txtalign, 1);
    layout->addWidget(lblword);
    layout->addLayout(buttons);
    setFocusProxy(txtalign);
    resize(820, 560);
}

void AlignmentWindow::setReview(AnswerReview* review, const QString& referenceName, const QString& answerName)
{
    review_ = review;
    names_ = QStringLiteral("原卷文件：%1\n答卷文件：%2\n").arg(referenceName, answerName);
    lblfiles->setText(QStringLiteral("原卷文件：%1　　答卷文件：%2").arg(referenceName, answerName));
    lblnotimes->setVisible(!review_->hasTimes());
    txtalign->verticalScrollBar()->setValue(0);
    selected_ = -1;
    render();
    selectWord(review_->firstToCheck());
    txtalign->setFocus();
}

void AlignmentWindow::refresh()
{
    if (!review_) return;
    const int scrolled = txtalign->verticalScrollBar()->value();
    render();
    txtalign->verticalScrollBar()->setValue(scrolled);
    showSelection();
}

void AlignmentWindow::clearReview()
{
    review_ = nullptr;
    spans_.clear();
    selected_ = -1;
}

void AlignmentWindow::render()
{
    lbllegend->setText(reviewLegendHtml() + QStringLiteral("　　") + review_->summary().toHtmlEscaped() +
                       QStringLiteral("<br>") + review_->panelFigures().toHtmlEscaped());
    spans_ = fillAlignmentDocument(*txtalign->document(), *review_);
}

void AlignmentWindow::selectWord(qsizetype word)
{
    if (!review_ || word < 0 || word >= spans_.size()) return;
    selected_ = word;
    showSelection();
}

// The selected word white on blue, over the document's own colours, kept in view.
void AlignmentWindow::showSelection()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!review_) return;
    const bool reference = selected_ >= 0 && review_->referenceUnit(selected_) >= 0;
    cmdcorrect->setEnabled(reference);
    cmdwrong->setEnabled(reference);
    const std::optional<bool> verdict = selected_ >= 0 ? review_->verdict(selected_) : std::nullopt;
    cmdcorrect->setChecked(verdict == true);
    cmdwrong->setChecked(verdict == false);
    if (selected_ < 0) {
        txtalign->setExtraSelections(selections);
        lblword->clear();
        return;
    }
    QTextCursor cursor(txtalign->document());
    cursor.setPosition(spans_[selected_].start);
    cursor.setPosition(spans_[selected_].end, QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(QColor(0x1e, 0x63, 0xc8));
    selection.format.setForeground(Qt::white);
    selections.append(selection);
    txtalign->setExtraSelections(selections);
    QTextCursor at(txtalign->document());
    at.setPosition(spans_[selected_].start);
    txtalign->setTextCursor(at);
    txtalign->ensureCursorVisible();
    lblword->setText(wordLine(selected_));
}

// "原卷 friends：读错，答卷读作 brother · 0:12.3–0:12.8 · 把握 42% · 已算读对"
QString AlignmentWindow::wordLine(qsizetype word) const
{
    const AlignedPiece& piece = review_->piece(word);
    const AlignmentStep& step = review_->alignment().steps[review_->words()[word].step];
    QString line = (review_->words()[word].reference ? QStringLiteral("原卷 ") : QStringLiteral("答卷 ")) +
                   piece.text + QStringLiteral("：") + QString::fromUtf8(opText(piece.op));
    if (step.op == AlignmentOp::Substitution)
        line += review_->words()[word].reference
                    ? QStringLiteral("，答卷读作 ") + review_->alignment().answerUnits[step.answer]
                    : QStringLiteral("，原卷是 ") + review_->alignment().referenceUnits[step.reference];
    const bool timed =
        step.answer >= 0 && review_->hasTimes() && review_->alignment().answerTimes[step.answer];
    if (timed) {
        const UnitTime& time = *review_->alignment().answerTimes[step.answer];
        line += QStringLiteral(" · %1–%2 · 把握 %3%")
                    .arg(clockText(time.startMs), clockText(time.endMs))
                    .arg(qRound(time.confidence * 100));
    } else if (piece.pointMs) {
        line += QStringLiteral(" · 应在 %1 处").arg(clockText(*piece.pointMs));
    }
    if (review_->isDoubtful(word)) line += QStringLiteral(" · 请核对");
    if (const std::optional<bool> verdict = review_->verdict(word))
        line += *verdict ? QStringLiteral(" · 已算读对") : QStringLiteral(" · 已算读错");
    return line;
}

void AlignmentWindow::showNote(const QString& text)
{
    lblword->setText(text);
}

void AlignmentWindow::playSelected()
{
    if (!review_ || selected_ < 0) return;
    if (!review_->hasTimes()) {
        showNote(noTimesText);
        return;
    }
    emit playRequested(selected_);
}

void AlignmentWindow::decideSelected(bool readCorrectly)
{
    if (!review_ || selected_ < 0) return;
    if (!review_->decide(selected_, readCorrectly)) {
        showNote(QStringLiteral("多读的字词不在原卷中，没有可核对的原卷字词。"));
        return;
    }
    refresh();
    emit verdictsChanged();
}

void AlignmentWindow::restoreSelected()
{
    if (!review_ || selected_ < 0 || !review_->verdict(selected_)) return;
    review_->restore(selected_);
    refresh();
    emit verdictsChanged();
}

bool AlignmentWindow::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!review_) return false;
    const qsizetype count = spans_.size();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Tab:
        selectWord(std::min(selected_ + 1, count - 1));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        selectWord(std::max<qsizetype>(selected_ - 1, 0));
        return true;
    case Qt::Key_F3:
        if (const qsizetype next = review_->nextToCheck(selected_); next >= 0)
            selectWord(next);
        else
            showNote(QStringLiteral("没有读错、漏读、多读或请核对的字词。"));
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        playSelected();
        return true;
    case Qt::Key_Y:
        decideSelected(true);
        return true;
    case Qt::Key_N:
        decideSelected(false);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

qsizetype AlignmentWindow::wordAt(QPoint viewportPosition) const
{
    const QPoint inDocument = viewportPosition + QPoint(txtalign->horizontalScrollBar()->value(),
                                                        txtalign->verticalScrollBar()->value());
    const int position = txtalign->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    for (qsizetype w = 0; position >= 0 && w < spans_.size(); ++w)
        if (position >= spans_[w].start && position < spans_[w].end) return w;
    return -1;
}

void AlignmentWindow::showContextMenu(QPoint viewportPosition)
{
    if (const qsizetype word = wordAt(viewportPosition); word >= 0) selectWord(word);
    if (selected_ < 0 || review_->referenceUnit(selected_) < 0) return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("算读对"), this, [this] { decideSelected(true); });
    menu.addAction(QStringLiteral("算读错"), this, [this] { decideSelected(false); });
    menu.addAction(QStringLiteral("恢复"), this, &AlignmentWindow::restoreSelected)
        ->setEnabled(review_->verdict(selected_).has_value());
    menu.exec(txtalign->viewport()->mapToGlobal(viewportPosition));
}

bool AlignmentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtalign && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key->key(), key->modifiers())) return true;
    }
    // Tab and Shift+Tab move among the words, not to the buttons.
    if (watched == txtalign && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) event->accept();
    }
    if (watched == txtalign->viewport() && review_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            txtalign->setFocus();
            const qsizetype word = wordAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && word >= 0) {
                selectWord(word);
                playSelected();
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            showContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AlignmentWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

void AlignmentWindow::cmdcopyClick()
{
    if (review_) QGuiApplication::clipboard()->setText(names_ + alignmentText(review_->alignment()));
}

} // namespace vx
