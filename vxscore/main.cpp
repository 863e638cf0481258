// vxscore: scores a class's answers against a reference from the command line, with
// the same comparison as Voxmira. Answers and the reference are transcript files or
// recordings (MP3, WAV), which are transcribed as the scoring run does it: the cached
// transcript beside the recording, else the converter and the speech core beside
// this program. Answers are recognised against the reference's text, and every
// recording's word times are asked for and kept with its transcript, unless
// --no-expect is given (a core that knows neither switch).
//
//   vxscore --lang zh|en|de [--fresh] [--no-expect] [--jobs N] [--encoding NAME]
//           [--json | --csv FILE] [--html FILE] [--answers-from LIST] REFERENCE ANSWER...
//   vxscore --lang zh|en|de --shard K/N --json FILE [...] REFERENCE ANSWER...
//   vxscore --merge [--json | --csv FILE] [--html FILE] SHARE...
//   vxscore --lang zh|en|de --reference-only [--fresh] [--encoding NAME] REFERENCE
//
// At the end it reports on stderr how many answers were scored and the class's mean,
// median, lowest and highest score.
//
// Exit status: 0 when every answer was scored, 1 when one could not be read or
// transcribed (the others are still scored) or an output could not be written, 2 on a
// usage error (an output that would replace one of the inputs, or a share file that
// would replace a file that is no share, among them; see outputcheck.h). A share and a merge exit 0 once
// their files are written, failed answers being rows with their reasons; 1 when they cannot be (a merge
// refuses shares that do not make one whole class).

#include "commandoptions.h"
#include "endonsignal.h"
#include "heldtemporary.h"
#include "mergecommand.h"
#include "nativepath.h"
#include "referencecommand.h"
#include "scorecommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    using namespace vx;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vxscore"));
    // Ended by a signal, vxscore ends its converters and cores and removes its temporary
    // files; what a SIGKILL left of an earlier run goes now.
    endStartedProgramsOnSignal();
    removeLeftoverTemporaries();

    // File names as given, byte for byte, also where they are not UTF-8.
    const OptionsRead read = readVxscoreOptions(nativeArguments(argc, argv));
    const VxscoreOptions& options = read.options;
    if (!read.usageError.isEmpty()) return sayUsageError(options.helpText, read.usageError);
    switch (options.command) {
    case VxscoreCommand::Help:
        printOut(options.helpText);
        return 0;
    case VxscoreCommand::Merge:
        return runMerge(options);
    case VxscoreCommand::ReferenceOnly:
        return runReferenceOnly(options);
    case VxscoreCommand::Score:
        return runScore(options);
    }
    return 2;
}
