#include "mergecommand.h"

#include "outputcheck.h"
#include "runlanguage.h"
#include "sharemerge.h"

#include <QDateTime>

namespace vx {

int runMerge(const VxscoreOptions& options)
{
    if (const QString problem = classOutputsProblem(options.outputs, options.files); !problem.isEmpty()) {
        printError(problem);
        return 2;
    }
    const QString& language = options.languageName;
    QList<NamedShare> shares;
    for (const QString& path : options.files) {
        ShareFileRead read = readShareFile(path);
        if (!read.share) {
            printError(ScoreReport::terminalText(read.error));
            return 1;
        }
        shares.append({path, std::move(*read.share)});
    }
    const MergedClass merged = mergeShares(shares);
    if (!merged.error.isEmpty()) {
        printError(QStringLiteral("无法合并：") + ScoreReport::terminalText(merged.error));
        return 1;
    }
    if (!language.isEmpty() && language != merged.header.language) {
        printError(QStringLiteral("无法合并：各份的语言是 %1，不是 --lang %2。")
                       .arg(merged.header.language, ScoreReport::terminalText(language)));
        return 1;
    }
    if (!merged.note.isEmpty()) printError(merged.note);
    for (const ScoredAnswer& answer : merged.answers)
        if (!answer.error.isEmpty()) printError(ScoreReport::terminalText(answer.error));

    const ClassReportHeading heading{merged.header.reference,
                                     runLanguageByShortName(merged.header.language)->name,
                                     QDateTime::currentDateTime()};
    return writeClassOutputs(merged.answers, heading, options.outputs) ? 0 : 1;
}

} // namespace vx
