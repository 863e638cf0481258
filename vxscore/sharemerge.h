#pragma once
// vxscore --merge: the shares of one class put back together into the answers one
// run over all of them would have scored, in the order they were named. Shares that
// do not make exactly one whole class are refused with the reason, naming the shares
// missing, given twice or made against something else (another reference, its
// transcript, the language, the text encoding, another list of answers), so a
// partial report never passes for a complete one.
//
// Plain computation, any thread.

#include "sharefile.h"

#include <QList>
#include <QString>

namespace vx {

struct NamedShare
{
    QString path; // the share file as named on the command line
    ShareFile share;
};

struct MergedClass
{
    ShareHeader header;          // what the shares have in common; no positions
    QList<ScoredAnswer> answers; // every answer once, in the order the shares were given them
    QString note;                // a remark for the user, e.g. on the order; may be empty
    QString error;               // why the shares were refused; nothing else is set then
};

MergedClass mergeShares(const QList<NamedShare>& shares);

} // namespace vx
