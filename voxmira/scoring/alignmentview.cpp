#include "alignmentview.h"

#include "answertimes.h"

#include <QStringList>
#include <type_traits>

namespace vx {
namespace {

// Red and struck through, amber, blue: what is missing, what was misread, what was added.
const char* styleOf(AlignmentOp op)
{
    switch (op) {
    case AlignmentOp::Omission:
        return "color:#c62828;text-decoration:line-through";
    case AlignmentOp::Substitution:
        return "color:#6d4300;background-color:#ffd54f";
    case AlignmentOp::Insertion:
        return "color:#1565c0;background-color:#e3f0ff";
    case AlignmentOp::Match:
        break;
    }
    // Null tells styled to leave the text without a span.
    return nullptr;
}

QString styled(const QString& text, AlignmentOp op)
{
    // Only the unit is escaped, before the span goes around it: a "<" in the text is shown as such
    // while the tag still works.
    const QString escaped = text.toHtmlEscaped();
    const char* style = styleOf(op);
    return style ? QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), escaped)
                 : escaped;
}

// "1:05.3": minutes, seconds and tenths, as a player shows a position.
QString clockText(qint64 ms)
{
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms / 1000 % 60, 2, 10, QChar('0'))
        .arg(ms / 100 % 10);
}

// A piece that has a time as an element a page can play; the others as styled.
QString playableHtml(const AlignedPiece& piece)
{
    QString data, title;
    if (piece.time) {
        data = QStringLiteral(" data-start-ms=\"%1\" data-end-ms=\"%2\"")
                   .arg(piece.time->startMs)
                   .arg(piece.time->endMs);
        title = clockText(piece.time->startMs) + QStringLiteral("–") + clockText(piece.time->endMs);
    } else if (piece.pointMs) {
        data = QStringLiteral(" data-at-ms=\"%1\"").arg(*piece.pointMs);
        title = QStringLiteral("漏读处 ") + clockText(*piece.pointMs);
    } else {
        return styled(piece.text, piece.op);
    }
    const char* style = styleOf(piece.op);
    return QStringLiteral("<span class=\"word\" tabindex=\"0\" role=\"button\"%1 title=\"%2\"%3>%4</span>")
        .arg(data, title, style ? QStringLiteral(" style=\"%1\"").arg(QLatin1String(style)) : QString(),
             piece.text.toHtmlEscaped());
}

QString marked(const QString& text, AlignmentOp op)
{
    switch (op) {
    case AlignmentOp::Omission:
        return QStringLiteral("[-") + text + QStringLiteral("-]");
    case AlignmentOp::Substitution:
        return QStringLiteral("[~") + text + QStringLiteral("~]");
    case AlignmentOp::Insertion:
        return QStringLiteral("{+") + text + QStringLiteral("+}");
    case AlignmentOp::Match:
        break;
    }
    return text;
}

template <typename Render> QString joined(const QList<AlignedPiece>& pieces, bool wordMode, Render render)
{
    QStringList parts;
    for (const AlignedPiece& piece : pieces) {
        if constexpr (std::is_invocable_v<Render, const AlignedPiece&>)
            parts.append(render(piece));
        else
            parts.append(render(piece.text, piece.op));
    }
    return parts.join(wordMode ? QStringLiteral(" ") : QString());
}

const QString referenceLabel = QStringLiteral("原卷");
const QString answerLabel = QStringLiteral("答卷");

} // namespace

QList<AlignedLine> alignedLines(const UnitAlignment& a)
{
    if (a.steps.isEmpty()) return {};
    const QList<qsizetype>& starts = a.referenceLineStarts;
    QList<AlignedLine> lines(std::max<qsizetype>(1, starts.size()));
    const QList<std::optional<qint64>> points = omissionPointsMs(a);
    qsizetype line = 0;
    for (qsizetype i = 0; i < a.steps.size(); ++i) {
        const AlignmentStep& step = a.steps[i];
        if (step.reference >= 0)
            while (line + 1 < starts.size() && starts[line + 1] <= step.reference)
                ++line;
        AlignedLine& l = lines[line];
        if (step.reference >= 0)
            l.reference.append({a.referenceUnits[step.reference], step.op, {}, points[i], i});
        if (step.answer >= 0)
            l.answer.append({a.answerUnits[step.answer],
                             step.op,
                             a.answerTimes.isEmpty() ? std::nullopt : a.answerTimes[step.answer],
                             {},
                             i});
    }
    return lines;
}

QString alignmentHtml(const UnitAlignment& a, bool playable)
{
    const QString label = QStringLiteral("<span style=\"color:#8a8a8a\">%1：</span>");
    auto pieces = [&](const QList<AlignedPiece>& list) {
        return playable ? joined(list, a.wordMode, playableHtml) : joined(list, a.wordMode, styled);
    };
    QString html;
    for (const AlignedLine& line : alignedLines(a)) {
        html += QStringLiteral("<p style=\"margin:0 0 0.9em 0;line-height:160%\">");
        html += label.arg(referenceLabel) + pieces(line.reference) + QStringLiteral("<br>");
        html += label.arg(answerLabel) + pieces(line.answer) + QStringLiteral("</p>");
    }
    return html;
}

QString alignmentLegendHtml()
{
    return styled(QStringLiteral("漏读"), AlignmentOp::Omission) + QStringLiteral("　") +
           styled(QStringLiteral("读错"), AlignmentOp::Substitution) + QStringLiteral("　") +
           styled(QStringLiteral("多读"), AlignmentOp::Insertion);
}

QString alignmentText(const UnitAlignment& a)
{
    QString text = QStringLiteral("图例：[-漏读-]  [~读错~]  {+多读+}\n");
    for (const AlignedLine& line : alignedLines(a)) {
        // The break before this row and the one closing the answer row together make the blank
        // line between pairs; after the legend's own break, the same happens before the first
        // pair.
        text +=
            QChar('\n') + referenceLabel + QStringLiteral("：") + joined(line.reference, a.wordMode, marked);
        text += QChar('\n') + answerLabel + QStringLiteral("：") + joined(line.answer, a.wordMode, marked) +
                QChar('\n');
    }
    return text;
}

QString alignmentSummary(const UnitAlignment& a)
{
    // Each arg() fills the lowest marker left, so the calls must keep the order of the labels.
    return QStringLiteral("相同 %1 · 读错 %2 · 漏读 %3 · 多读 %4")
        .arg(a.count(AlignmentOp::Match))
        .arg(a.count(AlignmentOp::Substitution))
        .arg(a.count(AlignmentOp::Omission))
        .arg(a.count(AlignmentOp::Insertion));
}

} // namespace vx
