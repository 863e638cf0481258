#pragma once
// What vxscore prints and writes for a scored class, the same for one run over all
// answers and for a merge of shares, so both give the same bytes: the JSON lines or
// the table on stdout, the CSV file (UTF-8 with its mark), the HTML report, and at the
// end of stderr the class's counts and figures. Messages go to stderr prefixed
// "vxscore: ". Text is written as UTF-8 and flushed at once.

#include "classreport.h"
#include "scorereport.h"

#include <QList>
#include <QString>

#include <cstdio>

namespace vx {

void print(std::FILE* stream, const QString& text);
void printOut(const QString& text);
void printError(const QString& message);

struct ClassOutputs
{
    bool jsonLines = false; // JSON lines on stdout in place of the table
    QString csvPath;        // empty: no CSV file
    QString htmlPath;       // empty: no report
};

// false when a file could not be written; that is said on stderr, the rest is still done.
bool writeClassOutputs(const QList<ScoredAnswer>& answers, const ClassReportHeading& heading,
                       const ClassOutputs& outputs);

} // namespace vx
