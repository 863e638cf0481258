#pragma once
// The outputs of a class's scoring (vxscore, the class window) for a list of scored
// answers: a table for reading, JSON lines and CSV rows. Figures are those of the
// score panel; "missing" and "extra" are the texts the comparison builds (each unit
// preceded by one space).

#include "scoreresult.h"
#include "transcriptalignment.h"
#include "visibletext.h"

#include <QList>
#include <QString>

#include <optional>

namespace vx {

struct ScoredAnswer
{
    QString path; // the answer file as named on the command line
    ScoreResult result{};
    QString error;             // why the answer could not be scored; empty when it was
    QString warning{};         // why its score says less than it seems (a damaged recording); may be empty
    UnitAlignment alignment{}; // the aligned comparison, where an output shows it
    // A teacher checked the answer (result.teacherChecked): the score the recogniser's
    // transcript gave before the teacher's corrections.
    std::optional<int> recognisedScore{};
};

class ScoreReport
{
public:
    // Figures as a table (the reading rate, "-" without times, then "已核对" for an
    // answer a teacher checked; a score with a warning marked "!"), then the missing
    // and extra units of each answer and its warning. Made for a
    // terminal: control characters in file names and texts are shown as escapes
    // ("\x1b", "\t"), bidirectional controls too ("\u202e"), a backslash as "\\".
    static QString table(const QList<ScoredAnswer>& answers);

    // One JSON object with the keys answer, n1, n2, matched, has_score, score,
    // fluency, conformity (these three null without a score), missing, extra, error
    // (null for a scored answer), reading_ms and wcpm (readingrate.h; null without
    // times), teacher_checked (the figures are those of a teacher's corrections),
    // recognised_score (the score before them; the score itself for an answer no
    // teacher checked; null without a score), warning (only where there is one) and
    // alignment: the steps of the aligned comparison in order, each
    // {"op": "match" | "substitution" | "omission" | "insertion", "reference": unit,
    // "answer": unit} without the side a step does not have (null for an answer that
    // failed). A step whose answer unit has a time adds "start_ms" and "end_ms"
    // (integers, milliseconds from the start of the recording) and "confidence" (0 to
    // 1, three decimals at most), and "doubtful": true where the word is doubtful by the
    // default setting (doubtfulwords.h: that confidence below it, or the speech core's
    // mark); an omission with a point adds "at_ms"
    // (omissionPointsMs). Texts are exact, control characters as \u escapes, and valid
    // Unicode: a file name that is not UTF-8 is written as the table shows it ("\xe9"
    // for such a byte), with its bytes in hex beside it as "answer_bytes" (only there);
    // such a byte in another text shows as "\xe9" too.
    static QString jsonLine(const ScoredAnswer& answer);

    // The name of a step's "op" in jsonLine, and the step a name stands for (nullopt
    // for any other text), so that what reads the lines back spells them alike.
    static const char* opName(AlignmentOp op);
    static std::optional<AlignmentOp> opByName(const QString& name);

    // A JSON string literal of the text, as in jsonLine.
    static QString jsonText(const QString& text);

    // Text for the terminal, as the table shows it: control characters as escapes.
    static QString terminalText(const QString& text);

    // The same fields as CSV (RFC 4180), CR LF after every row, the warning last (empty
    // where there is none); reading_ms and wcpm empty without times; texts as in JSON
    // (the name's bytes not beside it). A text that begins with
    // =, +, -, @, a tab or a carriage return gets a leading apostrophe, so that a
    // spreadsheet shows it as text instead of running it as a formula.
    static QString csvHeader();
    static QString csvRow(const ScoredAnswer& answer);
    // The CSV file of the answers: the header and a row each, in UTF-8 with its mark,
    // so that spreadsheet programs read the Chinese text as UTF-8.
    static QByteArray csvFile(const QList<ScoredAnswer>& answers);
};

} // namespace vx
