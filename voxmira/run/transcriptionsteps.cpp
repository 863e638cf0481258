#include "transcriptionsteps.h"

#include "capturedoutput.h"
#include "nativepath.h"
#include "outputrecord.h"
#include "recordingdamage.h"
#include "recordingfiles.h"
#include "speechcorelaunch.h"
#include "transcriptfile.h"
#include "transcriptionfailure.h"
#include "wordtimesfile.h"

namespace vx {

void TranscriptionDriver::waitStarted(const QString&, double) {}

CacheLookup lookUpCachedTranscript(const RecordingOutputs& outputs, const Recognition& recognition,
                                   TranscriptFile& file)
{
    CacheLookup found;
    for (const QString& cache : outputs.usableTranscripts(recognition)) {
        InputProblem problem = InputProblem::None;
        found.lines = file.read(cache, &problem);
        if (problem != InputProblem::None && problem != InputProblem::Missing)
            found.problems << unusableCacheText(cache, problem);
        found.hasText = found.lines && hasTranscriptText(*found.lines);
        if (found.hasText) {
            found.words = lookUpCachedWordTimes(outputs, recognition, *found.lines);
            if (const std::optional<OutputRecord> record = validOutputRecord(cache))
                found.damage = record->damage;
            break;
        }
    }
    return found;
}

std::optional<WordTimes> lookUpCachedWordTimes(const RecordingOutputs& outputs,
                                               const Recognition& recognition, const QStringList& lines)
{
    for (const QString& record : outputs.usableWordTimes(recognition, transcriptDigest(lines)))
        if (std::optional<WordTimes> words = readWordTimes(record)) return words;
    return std::nullopt;
}

namespace {

// What a started program wrote on standard error, for the damage findings about `file`;
// also appended to the program's log where its output goes to one.
QStringList readDamage(const CapturedOutput& errors, const QString& program, ShowMode mode,
                       const QString& programFolder, const QString& file)
{
    const QByteArray bytes = errors.bytes(maxDamageReportBytes);
    appendToProgramLog(program, mode, programFolder, bytes);
    return damageFindings(bytes, program, file);
}

// True while the started program runs and the driver still wants it: once the driver
// gives up, the program is ended (by its process) and the wait ends with it.
bool stillWanted(pid_t program, const TranscriptionDriver& driver)
{
    if (driver.abandoned()) endProgram(program);
    return startedProgramRunning(program);
}

// The converter from `recording` to `wav`, within its limit.
StepFailure convert(const QString& recording, const QString& wav, const RunLanguage& language,
                    const QString& programFolder, const TranscriptionLimits& limits,
                    TranscriptionDriver& driver, const QString& what, double seconds, QStringList& damage)
{
    const CapturedOutput errors;
    const ShowMode mode = driver.converterShowMode();
    const pid_t converter =
        startProgram(converterCommandLine(recording, wav), mode, programFolder, errors.descriptor());
    if (converter < 0)
        return {transcriptionFailureText(TranscriptionStep::Conversion, -1, recording, language)};
    driver.waitStarted(what, seconds);
    const ProgramEnd end = waitForProgram(
        converter, limits.converterLimit(nativeFileSize(recording)),
        [converter, &driver] { return stillWanted(converter, driver); },
        [&driver] { driver.waitingForConverter(); });
    driver.waitEnded();
    damage = readDamage(errors, QLatin1String(converterFileName), mode, programFolder, recording);
    if (driver.abandoned()) return {.abandoned = true};
    if (end.timedOut) return {conversionTimeoutText(recording, language)};
    if (const int status = end.exitCode.value_or(-1); status != 0)
        return {transcriptionFailureText(TranscriptionStep::Conversion, status, recording, language), status};
    return {};
}

} // namespace

WavCopy makeWavCopy(const RecordingOutputs& outputs, const QString& recording, const RunLanguage& language,
                    const QString& programFolder, const TranscriptionLimits& limits,
                    TranscriptionDriver& driver, const QString& what, double seconds)
{
    if (isWavPath(recording)) return {recording};
    const OutputPlace copy = outputs.placeWavCopy();
    if (copy.path.isEmpty()) return {.failure = {noPlaceForOutputText(recording)}};
    WavCopy made{.displaced = copy.displaced};
    made.failure =
        convert(recording, copy.path, language, programFolder, limits, driver, what, seconds, made.damage);
    if (made.failure.failed()) {
        RecordingOutputs::release(copy);
        return made;
    }
    outputs.recordWavCopy(copy);
    made.path = copy.path;
    return made;
}

CoreRun runCore(const QString& programFolder, const QString& coreFileName, const SpeechServiceAccess& access,
                const FileTranscription& job, bool debugLog, const QString& recording,
                const RunLanguage& language, const TranscriptionLimits& limits, TranscriptionDriver& driver,
                const QString& what)
{
    const CapturedOutput errors;
    const pid_t core = startFileTranscription(
        speechCoreCommandLine(programFolder + coreFileName, fileTranscriptionSwitches(access, job)), debugLog,
        programFolder, errors.descriptor());
    if (core < 0)
        return {
            .failure = {transcriptionFailureText(TranscriptionStep::Recognition, -1, recording, language)}};
    const double seconds = soundFileSeconds(job.wavPath);
    driver.waitStarted(what, seconds);
    const ProgramEnd end = waitForProgram(
        core, limits.coreLimit(seconds), [core, &driver] { return stillWanted(core, driver); },
        [&driver] { driver.waitingForCore(); });
    driver.waitEnded();
    const QStringList damage = readDamage(
        errors, coreFileName, debugLog ? ShowMode::Minimised : ShowMode::Hidden, programFolder, job.wavPath);
    if (driver.abandoned()) return {.failure = {.abandoned = true}};
    if (end.timedOut) return {.timedOut = true, .damage = damage};
    if (const int status = end.exitCode.value_or(-1); status != corestatus::done)
        return {
            .failure = {transcriptionFailureText(TranscriptionStep::Recognition, status, recording, language),
                        status}};
    return {.damage = damage};
}

namespace {

void saveCachedWordTimes(const RecordingOutputs& outputs, const WordTimes& words,
                         const Recognition& recognition, const QStringList& lines, SavedCache& saved)
{
    const OutputPlace record = outputs.placeWordTimes();
    if (!record.displaced.isEmpty()) saved.displaced << record.displaced;
    if (record.path.isEmpty() || !writeFileWhole(record.path, formatWordTimes(words)) ||
        !outputs.recordWordTimes(record, recognition, transcriptDigest(lines)))
        RecordingOutputs::release(record);
}

} // namespace

SavedCache saveCachedTranscript(const RecordingOutputs& outputs, const QStringList& lines,
                                const Recognition& recognition, const TranscriptFile* file,
                                const std::optional<WordTimes>& words, const QStringList& damage)
{
    const OutputPlace cache = outputs.placeTranscript();
    SavedCache saved{.path = cache.path};
    if (!cache.displaced.isEmpty()) saved.displaced << cache.displaced;
    TranscriptFile earlier;
    if (!file && !cache.path.isEmpty() && nativeFileSize(cache.path) > 0) earlier.read(cache.path);
    saved.saved = !cache.path.isEmpty() && (file ? *file : earlier).write(cache.path, lines) &&
                  outputs.recordTranscript(cache, recognition, damage);
    if (!saved.saved) {
        RecordingOutputs::release(cache);
        return saved;
    }
    if (words) saveCachedWordTimes(outputs, *words, recognition, lines, saved);
    return saved;
}

} // namespace vx
