#pragma once
// vxscore's class report: one HTML page that opens in any browser without a network,
// from a USB stick as well. Nothing is fetched: the style and the sorting script are
// in the page, and the fonts are the reader's own, a Chinese one first. The page holds
// the class's figures, the table of answers (sorted by clicking a column's header; the
// order is kept in the address as "#sort=score-desc", so a reload keeps it), a
// histogram of the scores in bands of 10 points, and each answer's aligned comparison,
// folded until clicked. An answer that is a recording has a player for it there
// (recordinglink.h), and every word of the view that has a time plays when clicked or
// when Enter or the space bar is pressed on it: from 100 ms before its start to 100 ms
// after its end; a word left out plays the second on either side of where it belonged.

#include "scorereport.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vx {

struct ClassReportHeading
{
    QString reference; // the reference file as named on the command line
    QString language;  // "中文", "英文" or "德文"
    QDateTime created;
};

// `reportPath`: where the page will be written, the folder the recordings are linked from.
QString classReportHtml(const QList<ScoredAnswer>& answers, const ClassReportHeading& heading,
                        const QString& reportPath);

} // namespace vx
