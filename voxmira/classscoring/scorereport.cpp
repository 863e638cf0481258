#include "scorereport.h"

#include "answertimes.h"
#include "doubtfulwords.h"
#include "nativepath.h"
#include "readingrate.h"
#include "textcodec.h"
#include "visibletext.h"

#include <QStringList>
#include <cmath>

namespace vx {
namespace {

// Columns on a terminal: East Asian wide characters take two.
int displayWidth(const QString& text)
{
    int width = 0;
    for (char32_t c : text.toUcs4()) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

// Text for the terminal (visibletext.h).
QString visible(const QString& text)
{
    return visibleText(text);
}

QString padded(const QString& text, int width, bool alignRight)
{
    const QString fill(qMax(0, width - displayWidth(text)), QChar(' '));
    return alignRight ? fill + text : text + fill;
}

QString percent(const ScoreResult& r, int value)
{
    return r.hasScore ? QString::number(value) + QChar('%') : QStringLiteral("-");
}

// The score, marked where the answer's row has a warning.
QString scoreFigure(const ScoredAnswer& a)
{
    return percent(a.result, a.result.score) + (a.warning.isEmpty() ? QString() : QStringLiteral("!"));
}

QString wcpmOrDash(const ScoredAnswer& a)
{
    const std::optional<double> wcpm = wordsCorrectPerMinute(a);
    return wcpm ? rateText(*wcpm) : QStringLiteral("-");
}

QStringList figures(const ScoredAnswer& a)
{
    if (!a.error.isEmpty()) return {visible(a.path), QStringLiteral("失败")};
    const ScoreResult& r = a.result;
    return {visible(a.path),
            scoreFigure(a),
            percent(r, r.fluency),
            percent(r, r.conformity),
            QString::number(r.n1),
            QString::number(r.n2),
            QString::number(r.matched),
            QString::number(r.n1 - r.matched),
            QString::number(r.n2 - r.matched),
            wcpmOrDash(a),
            r.teacherChecked ? QStringLiteral("已核对") : QString()};
}

bool isLoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    return (c.isLowSurrogate() && !(i > 0 && text[i - 1].isHighSurrogate())) ||
           (c.isHighSurrogate() && !(i + 1 < text.size() && text[i + 1].isLowSurrogate()));
}

// The text as valid Unicode, for JSON and CSV: a byte of a file name that is not UTF-8
// (U+DC80..U+DCFF, see nativepath.h) as "\xHH", any other lone surrogate as U+FFFD.
QString validText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isLoneSurrogate(text, i))
            out += QChar(c);
        else if (c >= 0xDC80 && c <= 0xDCFF)
            out += QStringLiteral("\\x%1").arg(int(c - 0xDC00), 2, 16, QChar('0'));
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// A file name that is not UTF-8 (which no valid text can carry) as the table shows it,
// which tells apart any two such names; a UTF-8 name exactly.
QString nameText(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isLoneSurrogate(path, i)) return visible(path);
    return path;
}

QString jsonString(const QString& raw)
{
    const QString text = validText(raw);
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                out += c;
        }
    }
    return out + QChar('"');
}

QString alignmentJson(const ScoredAnswer& a)
{
    if (!a.error.isEmpty()) return QStringLiteral("null");
    const UnitAlignment& alignment = a.alignment;
    const QList<std::optional<qint64>> points = omissionPointsMs(alignment);
    QStringList steps;
    for (qsizetype i = 0; i < alignment.steps.size(); ++i) {
        const AlignmentStep& s = alignment.steps[i];
        QString step = QStringLiteral("{\"op\":\"") + QLatin1String(ScoreReport::opName(s.op)) + QChar('"');
        if (s.reference >= 0)
            step += QStringLiteral(",\"reference\":") + jsonString(alignment.referenceUnits[s.reference]);
        if (s.answer >= 0)
            step += QStringLiteral(",\"answer\":") + jsonString(alignment.answerUnits[s.answer]);
        if (s.answer >= 0 && !alignment.answerTimes.isEmpty() && alignment.answerTimes[s.answer]) {
            const UnitTime& t = *alignment.answerTimes[s.answer];
            step += QStringLiteral(",\"start_ms\":%1,\"end_ms\":%2,\"confidence\":%3")
                        .arg(t.startMs)
                        .arg(t.endMs)
                        .arg(QString::number(std::round(t.confidence * 1000) / 1000, 'g', 6));
            if (isDoubtful(alignment, s, defaultDoubtfulBelow)) step += QStringLiteral(",\"doubtful\":true");
        }
        if (points[i]) step += QStringLiteral(",\"at_ms\":%1").arg(*points[i]);
        steps.append(step + QChar('}'));
    }
    return QChar('[') + steps.join(QChar(',')) + QChar(']');
}

// A cell a spreadsheet would take for a formula (=, +, -, @ first, or a tab or
// carriage return, which some programs skip before looking) gets a leading apostrophe,
// so it shows as the text it is and runs nothing.
QString csvField(const QString& text)
{
    QString quoted = validText(text);
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!quoted.isEmpty() && formulaStarts.contains(quoted.front())) quoted.prepend(QChar('\''));
    return QChar('"') + quoted.replace(QChar('"'), QStringLiteral("\"\"")) + QChar('"');
}

struct Field
{
    const char* name;
    QString json;
    QString csv;
    bool inJson = true; // false: a JSON member only where it has a value
    bool inCsv = true;
};

QList<Field> fields(const ScoredAnswer& a)
{
    const ScoreResult& r = a.result;
    auto number = [](qint64 n) { return QString::number(n); };
    auto scoreOrNull = [&](int value, const QString& none) { return r.hasScore ? number(value) : none; };
    const QString hasScore = r.hasScore ? QStringLiteral("true") : QStringLiteral("false");
    const std::optional<qint64> ms = readingMs(a);
    const std::optional<double> wcpm = wordsCorrectPerMinute(a);
    // The recogniser's score: before the teacher's corrections, or the score itself.
    QString recognised;
    if (r.teacherChecked && a.recognisedScore)
        recognised = number(*a.recognisedScore);
    else if (r.hasScore && !r.teacherChecked)
        recognised = number(r.score);
    const QString name = nameText(a.path);
    const QByteArray bytes = nativeFromPath(a.path);
    return {{"answer", jsonString(name), csvField(name)},
            // The name's bytes, where its text cannot carry them (nativepath.h).
            {"answer_bytes",
             QChar('"') + QString::fromLatin1(bytes.toHex()) + QChar('"'),
             {},
             name != a.path,
             false},
            {"n1", number(r.n1), number(r.n1)},
            {"n2", number(r.n2), number(r.n2)},
            {"matched", number(r.matched), number(r.matched)},
            {"has_score", hasScore, hasScore},
            {"score", scoreOrNull(r.score, QStringLiteral("null")), scoreOrNull(r.score, {})},
            {"fluency", scoreOrNull(r.fluency, QStringLiteral("null")), scoreOrNull(r.fluency, {})},
            {"conformity", scoreOrNull(r.conformity, QStringLiteral("null")), scoreOrNull(r.conformity, {})},
            {"missing", jsonString(r.missingText), csvField(r.missingText)},
            {"extra", jsonString(r.extraText), csvField(r.extraText)},
            {"error", a.error.isEmpty() ? QStringLiteral("null") : jsonString(a.error), csvField(a.error)},
            {"reading_ms", ms ? number(*ms) : QStringLiteral("null"), ms ? number(*ms) : QString()},
            {"wcpm", wcpm ? rateText(*wcpm) : QStringLiteral("null"), wcpm ? rateText(*wcpm) : QString()},
            {"teacher_checked", r.teacherChecked ? QStringLiteral("true") : QStringLiteral("false"),
             r.teacherChecked ? QStringLiteral("true") : QStringLiteral("false")},
            {"recognised_score", recognised.isEmpty() ? QStringLiteral("null") : recognised, recognised},
            // Last, so the columns before it stay where they were.
            {"warning", jsonString(a.warning), csvField(a.warning), !a.warning.isEmpty()}};
}

} // namespace

QString ScoreReport::table(const QList<ScoredAnswer>& answers)
{
    QList<QStringList> rows = {{QStringLiteral("答卷"), QStringLiteral("得分"), QStringLiteral("流利度"),
                                QStringLiteral("符合度"), QStringLiteral("原卷总词数"),
                                QStringLiteral("答卷总词数"), QStringLiteral("正确数"),
                                QStringLiteral("遗漏数"), QStringLiteral("错误数"),
                                QStringLiteral("每分钟读对词数"), QStringLiteral("教师核对")}};
    for (const ScoredAnswer& a : answers)
        rows.append(figures(a));
    QList<int> widths(rows.first().size(), 0);
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], displayWidth(row[i]));
    for (QStringList& row : rows) // a failed answer's row is as long as the others
        while (row.size() < widths.size())
            row.append(QString());

    QString out;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(padded(row[i], widths[i], i > 0));
        out += cells.join(QStringLiteral("  ")).trimmed() + QChar('\n');
    }
    for (const ScoredAnswer& a : answers) {
        out += QChar('\n') + visible(a.path) + QChar('\n');
        if (!a.error.isEmpty()) {
            out += QStringLiteral("  失败原因：") + visible(a.error) + QChar('\n');
            continue;
        }
        if (!a.warning.isEmpty()) out += QStringLiteral("  ! 注意：") + visible(a.warning) + QChar('\n');
        out += QStringLiteral("  漏的字词：") + visible(a.result.missingText) + QChar('\n');
        out += QStringLiteral("  多的字词：") + visible(a.result.extraText) + QChar('\n');
    }
    return out;
}

QString ScoreReport::terminalText(const QString& text)
{
    return visible(text);
}

QString ScoreReport::jsonText(const QString& text)
{
    return jsonString(text);
}

QString ScoreReport::jsonLine(const ScoredAnswer& answer)
{
    QStringList members;
    for (const Field& f : fields(answer))
        if (f.inJson) members.append(QChar('"') + QLatin1String(f.name) + QStringLiteral("\":") + f.json);
    members.append(QStringLiteral("\"alignment\":") + alignmentJson(answer));
    return QChar('{') + members.join(QChar(',')) + QChar('}');
}

QString ScoreReport::csvHeader()
{
    QStringList names;
    for (const Field& f : fields(ScoredAnswer{}))
        if (f.inCsv) names.append(QLatin1String(f.name));
    return names.join(QChar(',')) + QStringLiteral("\r\n");
}

QString ScoreReport::csvRow(const ScoredAnswer& answer)
{
    QStringList cells;
    for (const Field& f : fields(answer))
        if (f.inCsv) cells.append(f.csv);
    return cells.join(QChar(',')) + QStringLiteral("\r\n");
}

QByteArray ScoreReport::csvFile(const QList<ScoredAnswer>& answers)
{
    QString csv = csvHeader();
    for (const ScoredAnswer& entry : answers)
        csv += csvRow(entry);
    return encodeText(csv, TextEncoding::Utf8Bom);
}

const char* ScoreReport::opName(AlignmentOp op)
{
    switch (op) {
    case AlignmentOp::Match:
        return "match";
    case AlignmentOp::Substitution:
        return "substitution";
    case AlignmentOp::Omission:
        return "omission";
    case AlignmentOp::Insertion:
        return "insertion";
    }
    return "";
}

std::optional<AlignmentOp> ScoreReport::opByName(const QString& name)
{
    for (const AlignmentOp op :
         {AlignmentOp::Match, AlignmentOp::Substitution, AlignmentOp::Omission, AlignmentOp::Insertion})
        if (name == QLatin1String(opName(op))) return op;
    return std::nullopt;
}

} // namespace vx
