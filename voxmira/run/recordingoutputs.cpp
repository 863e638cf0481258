#include "recordingoutputs.h"

#include "nativepath.h"
#include "outputrecord.h"
#include "recordingfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

bool nameTaken(const QString& path)
{
    // lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
    // name.
    struct stat info = {};
    return lstat(nativeFromPath(path).constData(), &info) == 0;
}

// Creates the folder and those missing above it; the private ones are the user's alone.
bool makePrivateFolder(const QString& folder)
{
    const QByteArray path = nativeFromPath(folder);
    // Starting at 1 skips the root slash: "/a/b/" makes "/a", then "/a/b". The last folder is made
    // only because the path ends with a slash, as privateFolder() returns it. mkdir fails
    // harmlessly on folders that exist; the stat below decides the result.
    for (qsizetype cut = path.indexOf('/', 1); cut > 0; cut = path.indexOf('/', cut + 1))
        mkdir(path.left(cut).constData(), 0700);
    struct stat info = {};
    return stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QChar('/')) + 1);
}

// The name in the private place of an output named `beside`: the same name, or one that
// fits where it is too long for a folder (the name beside then could not be written either).
QString privateName(const QString& beside)
{
    const QString name = fileNameOf(beside);
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    return dot > 0 ? fittingFileName(name.left(dot), name.mid(dot)) : fittingFileName(name, {});
}

} // namespace

RecordingOutputs::RecordingOutputs(QString recording) : recording_(std::move(recording)) {}

QString RecordingOutputs::privateRoot()
{
    QString base = pathFromNative(qgetenv("XDG_CACHE_HOME"));
    if (!base.startsWith(QChar('/'))) base = QDir::homePath() + QStringLiteral("/.cache");
    if (!base.endsWith(QChar('/'))) base += QChar('/');
    return base + QStringLiteral("voxmira/");
}

QString RecordingOutputs::privateFolder() const
{
    // Made absolute first, so the key does not depend on how the path was written relative to the
    // working directory. The first 16 hex digits, 64 bits of the hash, name the folder.
    const QByteArray absolute = nativeFromPath(QFileInfo(recording_).absoluteFilePath());
    const QByteArray key = QCryptographicHash::hash(absolute, QCryptographicHash::Sha256).toHex().left(16);
    return privateRoot() + QString::fromLatin1(key) + QChar('/');
}

QByteArray transcriptDigest(const QStringList& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& line : lines) {
        hash.addData(line.toUtf8());
        hash.addData("\n");
    }
    return hash.result().toHex();
}

bool RecordingOutputs::madeAsAsked(const OutputRecord& record, const Recognition& recognition) const
{
    return record.recording == fileNameOf(recording_) && record.language == recognition.language &&
           record.expected == recognition.expected;
}

QStringList RecordingOutputs::usableTranscripts(const Recognition& recognition) const
{
    QStringList usable;
    const QString beside = cachedTranscriptPath(recording_);
    if (nativeFileSize(beside) >= 0) {
        // Voxmira's output for another recording never stands for this one.
        const std::optional<OutputRecord> record = validOutputRecord(beside);
        if (record ? madeAsAsked(*record, recognition) : recognition.expected.isEmpty()) usable << beside;
    }
    const QString inPrivate = privateFolder() + privateName(beside);
    if (const std::optional<OutputRecord> record = validOutputRecord(inPrivate);
        record && madeAsAsked(*record, recognition))
        usable << inPrivate;
    return usable;
}

QStringList RecordingOutputs::tiedOutputs(const QString& beside, const Recognition& recognition,
                                          const QByteArray& transcript, bool same) const
{
    QStringList found;
    for (const QString& path : {beside, privateFolder() + privateName(beside)})
        if (const std::optional<OutputRecord> record = validOutputRecord(path);
            record && madeAsAsked(*record, recognition) && (record->transcript == transcript) == same)
            found << path;
    return found;
}

QStringList RecordingOutputs::usableWordTimes(const Recognition& recognition,
                                              const QByteArray& transcript) const
{
    return tiedOutputs(cachedWordTimesPath(recording_), recognition, transcript, true);
}

QStringList RecordingOutputs::keptCorrections(const Recognition& recognition,
                                              const QByteArray& transcript) const
{
    return tiedOutputs(cachedCorrectionsPath(recording_), recognition, transcript, true);
}

QStringList RecordingOutputs::staleCorrections(const Recognition& recognition,
                                               const QByteArray& transcript) const
{
    return tiedOutputs(cachedCorrectionsPath(recording_), recognition, transcript, false);
}

OutputPlace RecordingOutputs::placeWavCopy() const
{
    return place(wavPathFor(recording_));
}

OutputPlace RecordingOutputs::placeTranscript() const
{
    return place(cachedTranscriptPath(recording_));
}

OutputPlace RecordingOutputs::placeWordTimes() const
{
    return place(cachedWordTimesPath(recording_));
}

OutputPlace RecordingOutputs::placeCorrections() const
{
    return place(cachedCorrectionsPath(recording_));
}

OutputPlace RecordingOutputs::place(const QString& beside) const
{
    // A recording that is not there claims nothing: the converter will say so.
    if (nativeFileSize(recording_) < 0) return {beside, {}, false};
    if (!nameTaken(beside)) {
        const int descriptor = openNative(beside, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
        if (descriptor >= 0) {
            close(descriptor);
            // Recorded at once, so a run that ends before its output is written leaves
            // a name the next run for this recording may take again.
            writeOutputRecord(beside, {.recording = recording_});
            return {beside, {}, true};
        }
    } else if (ownOutputRecord(beside, recording_)) {
        return {beside, {}, false};
    }
    const QString folder = privateFolder();
    if (!makePrivateFolder(folder)) return {{}, beside, false};
    return {folder + privateName(beside), beside, false};
}

bool RecordingOutputs::recordWavCopy(const OutputPlace& place) const
{
    return writeOutputRecord(place.path, {.recording = recording_}, FileIdentity::ModificationTime);
}

bool RecordingOutputs::recordTranscript(const OutputPlace& place, const Recognition& recognition,
                                        const QStringList& damage) const
{
    OutputRecord record{.recording = recording_};
    record.language = recognition.language;
    record.expected = recognition.expected;
    record.damage = damage;
    return writeOutputRecord(place.path, record);
}

bool RecordingOutputs::recordWordTimes(const OutputPlace& place, const Recognition& recognition,
                                       const QByteArray& transcript) const
{
    return recordTied(place, recognition, transcript);
}

bool RecordingOutputs::recordCorrections(const OutputPlace& place, const Recognition& recognition,
                                         const QByteArray& transcript) const
{
    return recordTied(place, recognition, transcript);
}

bool RecordingOutputs::recordTied(const OutputPlace& place, const Recognition& recognition,
                                  const QByteArray& transcript) const
{
    OutputRecord record{.recording = recording_};
    record.language = recognition.language;
    record.expected = recognition.expected;
    record.transcript = transcript;
    return writeOutputRecord(place.path, record);
}

void RecordingOutputs::release(const OutputPlace& place)
{
    // A file that has received even one byte is kept, and so is its record.
    if (!place.claimed || nativeFileSize(place.path) != 0) return;
    unlink(nativeFromPath(place.path).constData());
    removeOutputRecord(place.path);
}

QString noPlaceForOutputText(const QString& recording)
{
    // Both values go into a single arg() call, so a "%2" inside the recording's name is not taken
    // for a placeholder.
    return QStringLiteral("无法识别录音“%1”：录音所在的文件夹和 %2 都不能写入。")
        .arg(shownPath(recording), shownPath(RecordingOutputs::privateRoot()));
}

QString displacedOutputsNote(const QStringList& displaced, bool fileNamesOnly)
{
    if (displaced.isEmpty()) return {};
    QStringList kept, unwritable;
    // The disk is asked now, not when the place was chosen: a name that exists was kept, and one
    // that does not is reported as unwritable.
    for (const QString& path : displaced)
        (nameTaken(path) ? kept : unwritable) << shownPath(fileNamesOnly ? fileNameOf(path) : path);
    QStringList parts;
    if (!kept.isEmpty()) parts << QStringLiteral("保留了录音旁原有的文件 ") + kept.join(QStringLiteral("、"));
    if (!unwritable.isEmpty())
        parts << QStringLiteral("录音旁不能写入 ") + unwritable.join(QStringLiteral("、"));
    QString place = shownPath(RecordingOutputs::privateRoot());
    // The slash after the home path keeps "/home/ab/" from matching "/home/a". With home
    // "/home/a", "/home/a/.cache/voxmira/" is shown as "~/.cache/voxmira/".
    if (const QString home = QDir::homePath() + QChar('/'); place.startsWith(home))
        place = QStringLiteral("~/") + place.mid(home.size());
    return parts.join(QStringLiteral("；")) + QStringLiteral("；Voxmira 的识别结果和 WAV 副本存放在 ") +
           place;
}

} // namespace vx
