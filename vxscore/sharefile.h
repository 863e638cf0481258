#pragma once
// The file of one share's results (vxscore --shard K/N --json FILE), which vxscore
// --merge turns back into the answers one run would have scored.
//
// JSON Lines in UTF-8. The first line describes the share and what it was scored
// against, so a merge can tell whether the shares belong together and are complete:
//
//   {"vxscore_share":1,"share":2,"shares":4,"language":"en","encoding":null,"expected_text":true,
//    "reference":"lesson.mp3","reference_sha256":"…","reference_transcript":["…"],
//    "answers":40,"answers_sha256":"…","order_sha256":"…","positions":[1,5,…]}
//
// "expected_text" is false when the answers were heard without the reference's text
// (--no-expect; a share without the key, from a vxscore before it, counts as false).
// "answers" counts the answers of all shares, "answers_sha256" and "order_sha256" are
// answerSetDigest and answerOrderDigest of their names, "positions" the place of each
// of this share's answers among them. Each further line is one answer exactly as
// ScoreReport::jsonLine writes it (with its alignment, or its failure reason), in the
// order of "positions". Texts are exact, as in jsonLine. The times of a row (its
// steps' "start_ms", "end_ms", "confidence" and "at_ms", its "reading_ms" and "wcpm")
// are read back and must agree with one another; a row without them, as every share
// written before they were kept, is an answer without times. A row a teacher checked
// ("teacher_checked" true) has its "recognised_score"; a row without the key is one
// no teacher checked.

#include "answershares.h"
#include "scorereport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

struct ShareHeader
{
    AnswerShare share;
    QString language;         // as --lang names it: "zh", "en" or "de"
    QString encoding;         // encodingName of --encoding; empty when guessed
    bool expectedText = true; // answers heard against the reference's text
    QString reference;        // the reference file as named on the command line
    QString referenceSha256;  // of the reference file's bytes, in hex
    QStringList referenceTranscript;
    qsizetype answerCount = 0; // of all shares
    QString answerSetSha256;
    QString answerOrderSha256;
    QList<qsizetype> positions; // of this share's answers, one per row
};

struct ShareFile
{
    ShareHeader header;
    QList<ScoredAnswer> rows; // with their alignment
};

QByteArray shareFileBytes(const ShareFile& share);

struct ShareFileRead
{
    std::optional<ShareFile> share;
    QString error; // why the file is no share, when it is not; names the line
};

// Reads and checks a share file: its rows add up to its positions, each aligned row
// walks the reference's units in order, its figures (counts, percentages, missing and
// extra units) and steps are what the comparison gives for its own units, and its
// times agree. A row that disagrees is refused, naming the share and the answer.
ShareFileRead readShareFile(const QString& path);

// True when the regular file at the path begins with a share's first line (read no
// further than that line, and never from a FIFO or a device).
bool isShareFile(const QString& path);

} // namespace vx
