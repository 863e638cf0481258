#pragma once
// Where vxscore may write a file the command line names as an output. Never over one
// of the run's inputs (the reference, an answer, the list of answers): a file name
// forgotten after --json, --csv or --html makes the next input the output. A share
// file (--shard) is written only where nothing stands yet or where vxscore's own share
// file stands (the share run before), since it is the one output whose kind vxscore
// can tell; anything else there is refused.
//
// Each returns why the output may not be written, a sentence for the user, or empty.

#include "classoutputs.h"

#include <QString>
#include <QStringList>

namespace vx {

QString outputProblem(const QString& output, const QStringList& inputs);
QString shareOutputProblem(const QString& output, const QStringList& inputs);
// The first of the class's output files (CSV, report) that may not be written.
QString classOutputsProblem(const ClassOutputs& outputs, const QStringList& inputs);

} // namespace vx
