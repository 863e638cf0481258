// A word's stretch played on its own, and the marks of the words over the answer strip.

#include "playerwindow.h"

#include "levelenvelope.h"
#include "silenceskip.h"
#include "wavestrip.h"

#include "nativepath.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kStretchTickMs = 20;

// The byte of `stream` at `ms` from its start (a whole frame, at most the length).
QWORD byteAtMs(HSTREAM stream, qint64 ms)
{
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    const double seconds = BASS_ChannelBytes2Seconds(stream, length);
    if (length == QWORD(-1) || !(seconds > 0)) return 0;
    const auto bytesPerSecond = QWORD(std::llround(double(length) / seconds));
    return std::min(length, QWORD(std::max<qint64>(ms, 0)) * bytesPerSecond / 1000);
}

qint64 recordingMs(HSTREAM stream)
{
    return qint64(BASS_ChannelBytes2Seconds(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE)) * 1000);
}

} // namespace

HSTREAM Tfrmcutplayer::streamFor(const QString& file)
{
    if (file == recording.currentFile) return recording.stream;
    if (file != otherFile_) {
        if (otherStream_) BASS_StreamFree(otherStream_);
        otherStream_ = BASS_StreamCreateFile(FALSE, vx::nativeFromPath(file).constData(), 0, 0, 0);
        if (!isStreamHandle(otherStream_)) otherStream_ = 0;
        otherFile_ = otherStream_ ? file : QString();
    }
    return otherStream_;
}

bool Tfrmcutplayer::playStretch(const QString& file, qint64 fromMs, qint64 toMs)
{
    const HSTREAM stream = streamFor(file);
    if (stream == 0) return false;
    endStretch();
    for (const HSTREAM other : {recording.stream, otherStream_})
        if (other != 0 && other != stream) BASS_ChannelPause(other);
    if (stream != recording.stream) // as loud as the answer plays
        BASS_ChannelSetAttribute(stream, BASS_ATTRIB_VOL,
                                 float(TBvolume->value()) / float(TBvolume->maximum()));
    BASS_ChannelSetPosition(stream, byteAtMs(stream, toMs), BASS_POS_END);
    BASS_ChannelSetPosition(stream, byteAtMs(stream, fromMs), BASS_POS_BYTE);
    if (!BASS_ChannelPlay(stream, FALSE)) {
        BASS_ChannelSetPosition(stream, BASS_ChannelGetLength(stream, BASS_POS_BYTE), BASS_POS_END);
        return false;
    }
    stretchPlaying_ = true;
    stretchStream_ = stream;
    if (stream == recording.stream && recording.playbackBytes != 0)
        placeMarker(double(byteAtMs(stream, fromMs)) / recording.playbackBytes);
    if (!stretchTimer_) {
        stretchTimer_ = new QTimer(this);
        stretchTimer_->setInterval(kStretchTickMs);
        connect(stretchTimer_, &QTimer::timeout, this, &Tfrmcutplayer::stretchTick);
    }
    stretchTimer_->start();
    return true;
}

void Tfrmcutplayer::stretchTick()
{
    const HSTREAM stream = stretchStream_;
    if (stream == recording.stream && recording.playbackBytes != 0) {
        const QWORD position = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
        if (position != QWORD(-1)) {
            placeMarker(double(position) / recording.playbackBytes);
            const int current = int(vx::windowOfByte(position, recording.bytesPerSecond));
            lblmp3info->setText(vx::playbackPositionText(current, recording.seconds));
        }
    }
    if (BASS_ChannelIsActive(stream) != BASS_ACTIVE_PLAYING) endStretch();
}

// The stream plays to the file's end again, from wherever the stretch stopped.
void Tfrmcutplayer::endStretch()
{
    if (stretchTimer_) stretchTimer_->stop();
    if (!stretchPlaying_) return;
    stretchPlaying_ = false;
    BASS_ChannelSetPosition(stretchStream_, BASS_ChannelGetLength(stretchStream_, BASS_POS_BYTE),
                            BASS_POS_END);
    stretchStream_ = 0;
}

void Tfrmcutplayer::setWordMarks(const QList<vx::WaveMark>& marks)
{
    PaintBox1->setMarks(marks, recording.stream ? recordingMs(recording.stream) : 0);
}
