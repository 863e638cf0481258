#include "sharefile.h"

#include "answertimes.h"
#include "comparetranscripts.h"
#include "nativepath.h"
#include "readingrate.h"
#include "runlanguage.h"
#include "scorereport.h"
#include "textfile.h"
#include "transcriptalignment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

// Written into the header and compared on reading, where a different number or none is refused.
// Raising it therefore makes existing share files unreadable.
constexpr int formatVersion = 1;

QString jsonList(const QStringList& texts)
{
    QStringList items;
    for (const QString& text : texts)
        items.append(ScoreReport::jsonText(text));
    return QChar('[') + items.join(QChar(',')) + QChar(']');
}

QString headerLine(const ShareHeader& h)
{
    QStringList positions;
    for (qsizetype p : h.positions)
        positions.append(QString::number(p));
    auto text = [](const QString& t) { return ScoreReport::jsonText(t); };
    // Numbers are filled in first, then the texts together in one multi-argument arg, which does
    // not search inserted text for place markers: a reference named "a%2" stays as it is. For the
    // same reason each piece is filled before it is joined to the next.
    return QStringLiteral("{\"vxscore_share\":%1,\"share\":%2,\"shares\":%3,\"language\":%4,\"encoding\":%5,")
               .arg(formatVersion)
               .arg(h.share.index)
               .arg(h.share.count)
               .arg(text(h.language), h.encoding.isEmpty() ? QStringLiteral("null") : text(h.encoding)) +
           QStringLiteral("\"expected_text\":%1,").arg(h.expectedText ? "true" : "false") +
           QStringLiteral("\"reference\":%1,\"reference_sha256\":%2,\"reference_transcript\":%3,")
               .arg(text(h.reference), text(h.referenceSha256), jsonList(h.referenceTranscript)) +
           QStringLiteral("\"answers\":%1,\"answers_sha256\":%2,\"order_sha256\":%3,\"positions\":[%4]}")
               .arg(h.answerCount)
               .arg(text(h.answerSetSha256), text(h.answerOrderSha256), positions.join(QChar(',')));
}

// A whole number that a JSON value holds exactly, or nullopt.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double no longer tells whole numbers apart (and beyond qint64 the
    // cast would be undefined).
    if (!(std::abs(number) <= 9007199254740992.0) || number != std::trunc(number)) return std::nullopt;
    return qint64(number);
}

// One item that is not a string refuses the whole list. An empty array is a valid empty list,
// distinct from nullopt.
std::optional<QStringList> stringList(const QJsonValue& value)
{
    if (!value.isArray()) return std::nullopt;
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

std::optional<ShareHeader> parseHeader(const QJsonObject& o)
{
    ShareHeader h;
    const auto index = wholeNumber(o.value(QLatin1String("share")));
    const auto count = wholeNumber(o.value(QLatin1String("shares")));
    const auto answers = wholeNumber(o.value(QLatin1String("answers")));
    const auto transcript = stringList(o.value(QLatin1String("reference_transcript")));
    const QJsonValue encoding = o.value(QLatin1String("encoding"));
    const QJsonValue expectedText = o.value(QLatin1String("expected_text"));
    // An empty optional differs from formatVersion, so a missing version is refused too. Share
    // numbers run from 1 to count, and the INT_MAX limit on count keeps both casts to int below in
    // range. encoding must be present, if only as null, because an absent key is undefined and not
    // null.
    if (wholeNumber(o.value(QLatin1String("vxscore_share"))) != formatVersion || !index || !count ||
        *count < 1 || *count > INT_MAX || *index < 1 || *index > *count || !answers || *answers < 0 ||
        !transcript || !(encoding.isNull() || encoding.isString()) ||
        !(expectedText.isUndefined() || expectedText.isBool()) ||
        !o.value(QLatin1String("positions")).isArray())
        return std::nullopt;
    h.share = {int(*index), int(*count)};
    // Must be set before the positions are read, which are checked against it.
    h.answerCount = *answers;
    h.referenceTranscript = *transcript;
    // null becomes an empty string here, and headerLine writes an empty encoding as null again.
    h.encoding = encoding.toString();
    // A share of a vxscore that did not yet write the key was heard plainly.
    h.expectedText = expectedText.toBool(false);
    // The entries point into h, so the loop stores each text straight into the header; a missing
    // one refuses it.
    const struct
    {
        const char* key;
        QString* field;
    } texts[] = {{"language", &h.language},
                 {"reference", &h.reference},
                 {"reference_sha256", &h.referenceSha256},
                 {"answers_sha256", &h.answerSetSha256},
                 {"order_sha256", &h.answerOrderSha256}};
    for (const auto& t : texts) {
        const QJsonValue value = o.value(QLatin1String(t.key));
        if (!value.isString()) return std::nullopt;
        *t.field = value.toString();
    }
    // Positions count from 0: with 5 answers, 0 to 4 pass and 5 is refused.
    for (const QJsonValue& value : o.value(QLatin1String("positions")).toArray()) {
        const auto position = wholeNumber(value);
        if (!position || *position < 0 || *position >= h.answerCount) return std::nullopt;
        h.positions.append(*position);
    }
    return h;
}

// The time of an answer step, if it has one: "start_ms", "end_ms" and "confidence"
// all three or none, whole milliseconds in order, a confidence from 0 to 1; "doubtful",
// only with a time, true when present (a share written before words could be doubtful
// has none).
bool parseUnitTime(const QJsonObject& step, std::optional<UnitTime>& time)
{
    const QJsonValue start = step.value(QLatin1String("start_ms")), end = step.value(QLatin1String("end_ms")),
                     confidence = step.value(QLatin1String("confidence")),
                     doubtful = step.value(QLatin1String("doubtful"));
    if (start.isUndefined() && end.isUndefined() && confidence.isUndefined()) return doubtful.isUndefined();
    const auto startMs = wholeNumber(start), endMs = wholeNumber(end);
    if (!startMs || !endMs || *startMs < 0 || *endMs < *startMs || !confidence.isDouble() ||
        !(confidence.toDouble() >= 0 && confidence.toDouble() <= 1) ||
        !(doubtful.isUndefined() || doubtful == QJsonValue(true)))
        return false;
    time = UnitTime{*startMs, *endMs, confidence.toDouble(), !doubtful.isUndefined()};
    return true;
}

// The steps of a row back into `alignment`, whose reference side is already set: they
// must take the reference's units in order, each once. Times go with answer units
// only, and each omission's point must be the one its neighbours give.
bool parseAlignment(const QJsonArray& steps, UnitAlignment& alignment)
{
    qsizetype reference = 0;
    QList<std::optional<UnitTime>> times;
    QList<std::optional<qint64>> points;
    for (const QJsonValue& value : steps) {
        const QJsonObject step = value.toObject();
        const std::optional<AlignmentOp> op =
            ScoreReport::opByName(step.value(QLatin1String("op")).toString());
        if (!op) return false;
        AlignmentStep s{*op};
        const QJsonValue referenceUnit = step.value(QLatin1String("reference"));
        const QJsonValue answerUnit = step.value(QLatin1String("answer"));
        if (referenceUnit.isUndefined() != (*op == AlignmentOp::Insertion) ||
            answerUnit.isUndefined() != (*op == AlignmentOp::Omission))
            return false;
        if (!referenceUnit.isUndefined()) {
            if (reference >= alignment.referenceUnits.size() ||
                referenceUnit.toString() != alignment.referenceUnits[reference])
                return false;
            s.reference = reference++;
        }
        std::optional<UnitTime> time;
        if (!parseUnitTime(step, time) || (time && answerUnit.isUndefined())) return false;
        if (!answerUnit.isUndefined()) {
            if (!answerUnit.isString()) return false;
            s.answer = alignment.answerUnits.size();
            alignment.answerUnits.append(answerUnit.toString());
            times.append(time);
        }
        const QJsonValue at = step.value(QLatin1String("at_ms"));
        points.append(wholeNumber(at));
        if (!at.isUndefined() && !points.last()) return false;
        alignment.steps.append(s);
    }
    if (std::any_of(times.begin(), times.end(), [](const auto& t) { return t.has_value(); }))
        alignment.answerTimes = times;
    return reference == alignment.referenceUnits.size() && points == omissionPointsMs(alignment);
}

// "reading_ms" and "wcpm" as the row's times and figures give them; a row of a share
// written before they were kept has neither key, and then no times.
bool readingRateAgrees(const QJsonObject& o, const ScoredAnswer& a)
{
    const QJsonValue ms = o.value(QLatin1String("reading_ms")), wcpm = o.value(QLatin1String("wcpm"));
    const std::optional<qint64> expectedMs = readingMs(a);
    const std::optional<double> expectedWcpm = wordsCorrectPerMinute(a);
    if (ms.isUndefined() && wcpm.isUndefined()) return !expectedMs;
    const bool msAgrees = expectedMs ? wholeNumber(ms) == expectedMs : ms.isNull();
    const bool wcpmAgrees = expectedWcpm
                                ? wcpm.isDouble() && rateText(wcpm.toDouble()) == rateText(*expectedWcpm)
                                : wcpm.isNull();
    return msAgrees && wcpmAgrees;
}

std::optional<ScoredAnswer> parseRow(const QJsonObject& o, const UnitAlignment& referenceSide)
{
    ScoredAnswer a;
    const QJsonValue answer = o.value(QLatin1String("answer"));
    const QJsonValue error = o.value(QLatin1String("error"));
    const QJsonValue hasScore = o.value(QLatin1String("has_score"));
    if (!answer.isString() || !(error.isNull() || error.isString()) || !hasScore.isBool())
        return std::nullopt;
    a.path = answer.toString();
    // A name that is not UTF-8 travels as its bytes beside the text the table shows.
    if (const QJsonValue bytes = o.value(QLatin1String("answer_bytes")); !bytes.isUndefined()) {
        const QByteArray hex = bytes.toString().toLatin1();
        if (!bytes.isString() || QByteArray::fromHex(hex).toHex() != hex) return std::nullopt;
        a.path = pathFromNative(QByteArray::fromHex(hex));
        if (ScoreReport::terminalText(a.path) != answer.toString()) return std::nullopt;
    }
    a.error = error.toString();
    ScoreResult& r = a.result;
    r.hasScore = hasScore.toBool();
    const struct
    {
        const char* key;
        qsizetype* field;
    } counts[] = {{"n1", &r.n1}, {"n2", &r.n2}, {"matched", &r.matched}};
    for (const auto& c : counts) {
        const auto n = wholeNumber(o.value(QLatin1String(c.key)));
        if (!n) return std::nullopt;
        *c.field = *n;
    }
    const struct
    {
        const char* key;
        int* field;
    } percents[] = {{"score", &r.score}, {"fluency", &r.fluency}, {"conformity", &r.conformity}};
    for (const auto& p : percents) {
        const QJsonValue value = o.value(QLatin1String(p.key));
        const auto n = wholeNumber(value);
        if (r.hasScore ? !n : !value.isNull()) return std::nullopt;
        *p.field = int(n.value_or(0));
    }
    // A teacher's check; a share written before checks were kept has neither key.
    const QJsonValue checked = o.value(QLatin1String("teacher_checked"));
    const QJsonValue recognised = o.value(QLatin1String("recognised_score"));
    if (!(checked.isUndefined() || checked.isBool())) return std::nullopt;
    r.teacherChecked = checked.toBool(false);
    if (r.teacherChecked) {
        const auto score = wholeNumber(recognised);
        if (!score || !r.hasScore) return std::nullopt;
        a.recognisedScore = int(*score);
    }

    const QJsonValue missing = o.value(QLatin1String("missing"));
    const QJsonValue extra = o.value(QLatin1String("extra"));
    const QJsonValue warning = o.value(QLatin1String("warning"));
    if (!missing.isString() || !extra.isString() || !(warning.isUndefined() || warning.isString()))
        return std::nullopt;
    a.warning = warning.toString();
    r.missingText = missing.toString();
    r.extraText = extra.toString();

    const QJsonValue alignment = o.value(QLatin1String("alignment"));
    if (!a.error.isEmpty())
        return alignment.isNull() && readingRateAgrees(o, a) ? std::optional(a) : std::nullopt;
    a.alignment = referenceSide;
    if (!alignment.isArray() || !parseAlignment(alignment.toArray(), a.alignment) || !readingRateAgrees(o, a))
        return std::nullopt;
    return a;
}

// A row a teacher checked: its figures are those of the corrections, which the share
// does not carry, so they are held to the scoring rule only: the reference's units all
// there, the answer's as recognised or with units the teacher found said, as many
// missing as not matched, the percentages those of the counts.
bool checkedFiguresFollowTheRule(const ScoredAnswer& a, const ScoreResult& compared)
{
    const ScoreResult& row = a.result;
    const qsizetype gained = a.alignment.count(AlignmentOp::Omission);
    if (row.n1 != compared.n1 || row.n2 < compared.n2 || row.n2 > compared.n2 + gained || row.matched < 0 ||
        row.matched > std::min(row.n1, row.n2) ||
        row.missingText.split(QChar(' '), Qt::SkipEmptyParts).size() != row.n1 - row.matched)
        return false;
    ScoreResult counted;
    counted.referenceUnits.resize(row.n1);
    counted.answerUnits.resize(row.n2);
    for (qsizetype i = 0; i < row.matched; ++i)
        counted.referenceUnits[i].matched = true;
    finishScore(counted);
    return row.hasScore == counted.hasScore && row.score == counted.score && row.fluency == counted.fluency &&
           row.conformity == counted.conformity;
}

// The row's figures and alignment as the comparison gives them for the row's own units:
// an edited score, count or unit list, or steps the alignment would not take, make a
// row that disagrees. A failed row has no figures; a checked row's recogniser's score
// is the comparison's and its own figures follow the rule. On agreement an unchecked
// row's result is the comparison's (with its unit lists, as one run has it).
bool agreesWithItsUnits(ScoredAnswer& a, const QStringList& referenceTranscript, bool wordMode)
{
    const ScoreResult& row = a.result;
    // Each answer unit alone on a line is segmented back into itself.
    const ScoreResult compared =
        a.error.isEmpty() ? comparetranscripts(referenceTranscript, a.alignment.answerUnits, wordMode)
                          : ScoreResult{};
    if (a.error.isEmpty() &&
        a.alignment.steps != alignUnits(a.alignment.referenceUnits, a.alignment.answerUnits))
        return false;
    if (row.teacherChecked)
        return a.recognisedScore == compared.score && checkedFiguresFollowTheRule(a, compared);
    const bool figures = row.n1 == compared.n1 && row.n2 == compared.n2 && row.matched == compared.matched &&
                         row.hasScore == compared.hasScore && row.score == compared.score &&
                         row.fluency == compared.fluency && row.conformity == compared.conformity &&
                         row.missingText == compared.missingText && row.extraText == compared.extraText;
    if (!figures) return false;
    a.result = compared;
    return true;
}

} // namespace

QByteArray shareFileBytes(const ShareFile& share)
{
    QString text = headerLine(share.header) + QChar('\n');
    for (const ScoredAnswer& row : share.rows)
        text += ScoreReport::jsonLine(row) + QChar('\n');
    return text.toUtf8();
}

bool isShareFile(const QString& path)
{
    // The first line holds the reference's transcript (a text of at most 1 MiB, some
    // times that escaped) and one position per answer.
    constexpr qint64 maxHeaderBytes = qint64(16) << 20;
    const int descriptor = openNative(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    QFile file;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(descriptor);
        return false;
    }
    const QByteArray line = file.readLine(maxHeaderBytes);
    const std::optional<ShareHeader> header = parseHeader(QJsonDocument::fromJson(line).object());
    return header && runLanguageByShortName(header->language);
}

ShareFileRead readShareFile(const QString& path)
{
    InputProblem problem = InputProblem::None;
    const std::optional<QByteArray> bytes = readFileWhole(path, &problem);
    if (!bytes)
        return {std::nullopt, QStringLiteral("无法读取：%1（%2）").arg(path, inputProblemText(problem))};
    QList<QByteArray> lines = bytes->split('\n');
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    auto broken = [&](qsizetype line) {
        return ShareFileRead{std::nullopt,
                             QStringLiteral("不是完整的分份结果：%1（第 %2 行）").arg(path).arg(line + 1)};
    };

    const QJsonDocument first = QJsonDocument::fromJson(lines.first());
    const std::optional<ShareHeader> header = parseHeader(first.object());
    if (!header) return broken(0);
    const std::optional<RunLanguage> language = runLanguageByShortName(header->language);
    if (!language) return broken(0);
    if (lines.size() - 1 != header->positions.size())
        return {std::nullopt, QStringLiteral("分份结果不完整：%1（应有 %2 份答卷，有 %3 份）")
                                  .arg(path)
                                  .arg(header->positions.size())
                                  .arg(lines.size() - 1)};

    ShareFile share{*header, {}};
    UnitAlignment referenceSide = alignTranscripts(header->referenceTranscript, {}, language->wordMode);
    referenceSide.answerUnits.clear();
    referenceSide.steps.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonDocument row = QJsonDocument::fromJson(lines[i], &error);
        std::optional<ScoredAnswer> answer;
        if (error.error == QJsonParseError::NoError && row.isObject())
            answer = parseRow(row.object(), referenceSide);
        if (!answer) return broken(i);
        if (!agreesWithItsUnits(*answer, header->referenceTranscript, language->wordMode))
            return {std::nullopt, QStringLiteral("分份结果 %1 第 %2 行（答卷 %3）的数字与它的逐词对照不符，"
                                                 "这一行被改过：不合并。")
                                      .arg(path)
                                      .arg(i + 1)
                                      .arg(answer->path)};
        share.rows.append(std::move(*answer));
    }
    return {std::move(share), {}};
}

} // namespace vx
