#include "referencecommand.h"

#include "classscoring.h"
#include "recordingoutputs.h"

#include <QCoreApplication>

namespace vx {

int runReferenceOnly(const VxscoreOptions& options)
{
    TranscriptionRequest request = classTranscriptionRequest(
        *options.language, QCoreApplication::applicationDirPath() + QChar('/'), options.jobs, options.expect);
    request.ignoreCache = options.fresh;
    const ClassTranscript reference =
        loadClassTranscripts(options.files, request, options.encoding, 1, {}).front();
    if (!reference.error.isEmpty()) {
        printError(QStringLiteral("原卷：") + ScoreReport::terminalText(reference.error));
        return 1;
    }
    if (!reference.warning.isEmpty()) printError(ScoreReport::terminalText(reference.warning));
    if (!reference.rowWarning.isEmpty()) printError(ScoreReport::terminalText(reference.rowWarning));
    if (!reference.displaced.isEmpty())
        printError(ScoreReport::terminalText(displacedOutputsNote(reference.displaced)));
    for (const QString& line : reference.lines)
        printOut(ScoreReport::terminalText(line) + QChar('\n'));
    return 0;
}

} // namespace vx
