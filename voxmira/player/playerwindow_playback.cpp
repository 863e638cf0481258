// Loading, playback with silence skipping, seeking and volume in the player window.

#include "playerwindow.h"

#include "captionpanel.h"
#include "filelistbox.h"
#include "levelenvelope.h"
#include "silenceskip.h"
#include "wavestrip.h"

#include "apppaths.h"
#include "bass.h"
#include "nativepath.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

const QString recordingFilter = QStringLiteral("Mp3 文件(*.mp3);;Wav 文件(*wav)");

} // namespace

QString Tfrmcutplayer::askForRecording()
{
    OpenDialog1->setNameFilters(recordingFilter.split(QStringLiteral(";;")));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return {};
    return OpenDialog1->selectedFiles().front();
}

bool Tfrmcutplayer::cmdopenClick(Sender sender)
{
    QString path;
    switch (sender) {
    case Sender::None:
        path = requestedFile.isEmpty() ? context_.programFolder + QStringLiteral("demo.Mp3") : requestedFile;
        break;
    case Sender::FileList:
        path = FileListBox1->selectedFilePath();
        break;
    case Sender::User:
        setBatchFlag(0);
        path = askForRecording();
        if (path.isEmpty()) return false; // cancelled: the current recording plays on
        FileListBox1->setDirectory(vx::extractFilePath(path));
        break;
    }
    return loadFile(path);
}

bool Tfrmcutplayer::loadFile(const QString& path)
{
    endStretch();
    const QImage previousPicture = answerPicture_;
    vx::RecordingLoader::Hooks hooks;
    hooks.analysisStarting = [this] {
        answerPicture_ = QImage();
        PaintBox1->setPicture(answerPicture_);
        PaintBox1->setMarks({}, 0); // they were another recording's words
        Panel7->repaint();          // the waiting caption shows while the recording is measured
    };
    hooks.handleEvents = [] { QCoreApplication::processEvents(); };
    hooks.handEventsEvery = analysisHandOver;

    releasedForExport_ = false;
    switch (loader_.load(path, hooks)) {
    case vx::RecordingLoader::Outcome::Overtaken:
        return false; // a newer load has taken over
    case vx::RecordingLoader::Outcome::Failed:
        // Nothing but the stream changes: the previous picture stays on screen. When this
        // load cut into another one, that one had already emptied the picture for its
        // waiting caption; the envelope is still the previous one, so draw it again.
        if (previousPicture.isNull()) {
            DrawWave();
        } else {
            answerPicture_ = previousPicture;
            PaintBox1->setPicture(answerPicture_, answerPictureShare());
            PaintBox1->update();
        }
        return false;
    case vx::RecordingLoader::Outcome::Loaded:
        break;
    }
    lblfilename->setText(vx::extractFileName(vx::shownPath(recording.currentFile)));
    DrawWave();
    lblmp3info->setText(vx::durationText(std::int32_t(recording.envelope.size())));
    if (batchFlag() == 0) {
        TBvolumeChange();
        cmdplayClick();
    }
    if (exportSwitch) cmdexportClick();
    return true;
}

bool Tfrmcutplayer::FileListBox1Click(bool fromUser)
{
    if (fromUser) setBatchFlag(0);
    if (FileListBox1->selectedFilePath().isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = cmdopenClick(Sender::FileList);
    QApplication::restoreOverrideCursor();
    return loaded;
}

void Tfrmcutplayer::cmdplayClick()
{
    if (recording.stream == 0 && releasedForExport_) {
        emit statusMessage(QStringLiteral("录音在瘦身导出时已关闭，要播放请重新打开：%1")
                               .arg(vx::extractFileName(vx::shownPath(recording.currentFile))));
        return;
    }
    endStretch();
    if (otherStream_) BASS_ChannelPause(otherStream_);
    BASS_ChannelPlay(recording.stream, FALSE);
    Timer1->start();
}

void Tfrmcutplayer::cmdpauseClick()
{
    BASS_ChannelPause(recording.stream);
    Timer1->stop();
}

void Tfrmcutplayer::placeMarker(double fraction)
{
    Shape1->move(int(std::trunc(fraction * PaintBox1->width())), 0);
}

void Tfrmcutplayer::Timer1Timer()
{
    const HSTREAM stream = recording.stream;
    if (stream == 0 || BASS_ChannelIsActive(stream) != BASS_ACTIVE_PLAYING) return;
    if (stretchPlaying_) return; // a word's stretch is heard whole; its own tick moves the marker
    // Play pressed during an analysis plays the new stream while the envelope and byte
    // length still belong to the previous recording: nothing to look ahead in yet.
    if (loader_.loading()) return;
    const std::uint32_t position = std::uint32_t(BASS_ChannelGetPosition(stream, BASS_POS_BYTE));
    const std::uint32_t length = recording.playbackBytes;
    if (length != 0) placeMarker(double(position) / length);
    const vx::ChannelLevels now = vx::splitLevelWord(BASS_ChannelGetLevel(stream));
    const int current = int(vx::windowOfByte(position, recording.bytesPerSecond));
    lblmp3info->setText(vx::playbackPositionText(current, recording.seconds));

    const vx::SkipDecision decision =
        vx::decideSkip(now, current, recording.envelope, threshold(), cb_lr->currentIndex());
    if (decision.kind == vx::SkipDecision::StopAtEnd) {
        BASS_ChannelStop(stream);
        Memo2->appendPlainText(QStringLiteral("到头了,停止播放"));
    } else if (decision.kind == vx::SkipDecision::Skip) {
        Memo2->appendPlainText(vx::skipMessage(decision.windowsAhead, current));
        const auto target = vx::firstByteOfWindow(decision.targetWindow, recording.bytesPerSecond);
        BASS_ChannelSetPosition(stream, QWORD(target), BASS_POS_BYTE);
    }
}

void Tfrmcutplayer::PaintBox1MouseDown(Qt::MouseButton button, QPoint position)
{
    if (button != Qt::LeftButton) return;
    endStretch();
    Shape1->setGeometry(position.x(), 0, Shape1->width(), PaintBox1->height());
    const double fraction = PaintBox1->width() > 0 ? double(position.x()) / PaintBox1->width() : 0.0;
    BASS_ChannelSetPosition(recording.stream, QWORD(std::trunc(fraction * recording.playbackBytes)),
                            BASS_POS_BYTE);
}

void Tfrmcutplayer::TBvolumeChange()
{
    const float volume = float(TBvolume->value()) / float(TBvolume->maximum());
    BASS_ChannelSetAttribute(recording.stream, BASS_ATTRIB_VOL, volume);
    float heard = 0.0f; // without a stream nothing is read back and the text shows 0
    BASS_ChannelGetAttribute(recording.stream, BASS_ATTRIB_VOL, &heard);
    // The stored value is a 32-bit float, so 0.35 reads back just under and shows 34.
    const int percent = int(std::trunc(double(heard) * 100));
    const QString text = QString::asprintf("音量: %3d", percent);
    TBvolume->setToolTip(text);
    lblvolume->setText(text);
}

void Tfrmcutplayer::cb_lrChange()
{
    DrawWave();
    BASS_ChannelSetAttribute(recording.stream, BASS_ATTRIB_PAN, float(cb_lr->currentIndex() - 1));
}
