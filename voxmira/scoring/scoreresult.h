#pragma once
// The outcome of one transcript comparison (comparetranscripts).

#include <QList>
#include <QString>
#include <QStringList>

namespace vx {

// One compared element: a word (word mode) or one UTF-16 code unit (character mode).
struct ScoringUnit
{
    QString text;
    bool matched = false;
};

struct ScoreResult
{
    QList<ScoringUnit> referenceUnits; // units of the reference, in reading order
    QList<ScoringUnit> answerUnits;    // units of the answer, in reading order
    qsizetype n1 = 0;                  // number of reference units
    qsizetype n2 = 0;                  // number of answer units
    qsizetype matched = 0;             // M: matched units (the same on either side)
    bool teacherChecked = false;       // a teacher's corrections are applied (correctedscore.h)

    // The rest holds only when both sides have units; percentages are whole numbers.
    bool hasScore = false;
    int score = 0;      // (M × 100) div N1
    int fluency = 0;    // 100 − ((N2 − M) × 100) div N2
    int conformity = 0; // equal to score by definition; both are shown

    QString missingText; // each unmatched reference unit, preceded by one space
    QString extraText;   // each unmatched answer unit, preceded by one space

    QString scoreText;         // the sixteen lines of the score panel, each ended by CR LF
    QStringList analysisLines; // the six lines appended to the answer transcript
};

} // namespace vx

Q_DECLARE_TYPEINFO(vx::ScoringUnit, Q_RELOCATABLE_TYPE);
