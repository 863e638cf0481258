// Waveform pictures, the threshold and colour handlers, and the reference strip.

#include "playerwindow.h"

#include "captionpanel.h"
#include "colorbox.h"
#include "levelanalysis.h"
#include "levelenvelope.h"
#include "stackcolumn.h"
#include "wavestrip.h"

#include "apppaths.h"
#include "bass.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>

#include <cmath>

int Tfrmcutplayer::threshold() const
{
    return TrackBar1->value();
}

vx::WaveColours Tfrmcutplayer::colours() const
{
    return {ColorBox1->selected(), ColorBox2->selected(), ColorBox3->selected()};
}

void Tfrmcutplayer::DrawWave()
{
    // While a recording is measured the strip shows its waiting caption; the envelope
    // is still the previous recording's, and the load draws the new one when done.
    if (loader_.newestLoadRunning()) return;
    answerPicture_ = vx::drawWaveform(recording.envelope, PaintBox1->height(), threshold(),
                                      vx::answerLoudRule(cb_lr->currentIndex()), colours());
    // The strip's width is the whole stream, as for the marker; the envelope's windows
    // take the share of it they stand for.
    PaintBox1->setPicture(answerPicture_,
                          vx::envelopeShare(std::int32_t(recording.envelope.size()), recording.playbackBytes,
                                            recording.bytesPerSecond));
    PaintBox1->update();
}

// The strip's width is the whole stream, as for the marker; the envelope's windows take
// the share of it they stand for.
double Tfrmcutplayer::answerPictureShare() const
{
    return vx::envelopeShare(std::int32_t(recording.envelope.size()), recording.playbackBytes,
                             recording.bytesPerSecond);
}

void Tfrmcutplayer::DrawTeacherWave()
{
    if (teacherEnvelope.empty()) return;
    teacherPicture_ = vx::drawWaveform(teacherEnvelope, PaintBox1->height(), threshold(),
                                       vx::LoudRule::ReferenceStrip, colours());
    PaintBox2->setPicture(teacherPicture_);
    PaintBox2->update();
}

void Tfrmcutplayer::PaintBox1Paint()
{
    Shape1->resize(Shape1->width(), PaintBox1->height());
    // While playing, the tick moves the marker; moving it from here too would make
    // every paint ask for another.
    const HSTREAM stream = recording.stream;
    if (stream == 0 || recording.playbackBytes == 0 || BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING)
        return;
    const QWORD position = BASS_ChannelGetPosition(stream, BASS_POS_BYTE);
    if (position != QWORD(-1)) placeMarker(double(position) / recording.playbackBytes);
}

void Tfrmcutplayer::ComboBox1Change(bool fromUser)
{
    const QString value = QString::number(threshold());
    Label2->setText(QStringLiteral("过滤:\r\n") + value);
    TrackBar1->setToolTip(value);
    if (fromUser) {
        DrawWave();
        DrawTeacherWave();
    }
}

void Tfrmcutplayer::ColorBox1Change()
{
    DrawWave();
}

void Tfrmcutplayer::ColorBox2Change()
{
    DrawWave();
}

void Tfrmcutplayer::cmdteacherClick(bool fromUser)
{
    auto setReferenceHeight = [this](int height) { strips->setPanelHeight(Panelteacher, height); };
    // Any later click, even one that only hides the strip, makes this one's load stale.
    const vx::ReferenceLoader::Claim claim = referenceLoader_.claim();
    if (!cmdteacher->isChecked()) {
        PaintBox2->hide();
        setReferenceHeight(30);
        return;
    }
    QString path = cmdteacherHelpKeyword;
    if (fromUser) {
        path = askForRecording();
        if (path.isEmpty()) {
            PaintBox2->hide();
            cmdteacher->setChecked(false);
            setReferenceHeight(20);
            return;
        }
    }

    // The reference strip sits between the answer strip and the tools panel and takes
    // half of the room above the tools panel.
    PaintBox2->show();
    QApplication::processEvents();
    if (!claim.current()) return; // a click among those events has already dealt with the strip
    const int toolsTop = strips->panelHeight(Panel7) + Splitter2->height() +
                         strips->panelHeight(Panelteacher) +
                         (Splitter3->isHidden() ? 0 : Splitter3->height());
    setReferenceHeight(toolsTop / 2);

    vx::RecordingLoadHooks hooks;
    hooks.analysisStarting = [this] {
        teacherPicture_ = QImage();
        PaintBox2->setPicture(teacherPicture_);
        PaintBox2->repaint();
    };
    hooks.handleEvents = [] { QCoreApplication::processEvents(); };
    hooks.handEventsEvery = analysisHandOver;
    switch (referenceLoader_.load(claim, path, hooks, teacherEnvelope)) {
    case vx::ReferenceLoader::Outcome::Stale:
        return; // a newer click took over
    case vx::ReferenceLoader::Outcome::NotPlayable:
    case vx::ReferenceLoader::Outcome::NotDecodable:
        if (!fromUser) {
            // A run's reference that is no recording (a text) has no strip of its own;
            // the strip shows its name, never the previous run's recording.
            teacherEnvelope.clear();
            teacherPicture_ = QImage();
            PaintBox2->setPicture(teacherPicture_);
            PaintBox2->update();
            lblmp3info_teacher->setText(vx::extractFileName(QFile::decodeName(QFile::encodeName(path))));
            lblteachertime->clear();
            return;
        }
        // The previous reference stays; a click that cut into another reference's
        // analysis finds the picture emptied for it, so show it again.
        DrawTeacherWave();
        return;
    case vx::ReferenceLoader::Outcome::Loaded:
        break;
    }
    DrawTeacherWave();
    lblmp3info_teacher->setText(vx::extractFileName(QFile::decodeName(QFile::encodeName(path))));
    lblteachertime->setText(QStringLiteral("  ") + vx::durationText(std::int32_t(teacherEnvelope.size())));
}
