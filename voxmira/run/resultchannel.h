#pragma once
// The recognition result channel: the speech core's datagrams, read from the result
// port's socket, and what one datagram does.
//
// A datagram from this machine (localsender.h) whose UTF-8 text is a partial text
// ("P", recognitiontext.h) replaces the last line of the transcript being built with
// the rest of the text; a final one ("F") does the same and then opens a new empty
// line. The transcript is the reference's ("原稿") while the channel is told the
// reference is being recognised (setReferenceActive: the main window's AIst), else the
// answer's ("答卷"); the target's status line shows the label, "识别中: " or
// "此句完成: " and the rest, unless it holds a failure that late datagrams must not
// hide. Both kinds are passed whole to the assistant's command matcher. Anything else,
// the empty datagram included, and every datagram from another machine change nothing.
//
// The channel holds which transcript the datagrams fill, so the scoring run that sets
// it and the datagrams that follow it meet here, without the window. The socket is
// bound by its owner; the transcripts and the target outlive the channel.
// User-interface thread only.

#include "runwindow.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

namespace vx {

class DatagramReceiver;

// What the channel shows beside the transcripts: implemented by the main window's side.
class RecognitionTarget
{
public:
    virtual ~RecognitionTarget() = default;
    // The status line, unless a failure is held there.
    virtual void showProgress(const QString& text) = 0;
    // The assistant's command matcher (processstring).
    virtual void passOn(const QString& text) = 0;
};

class ResultChannel : public QObject
{
    Q_OBJECT

public:
    // Reads `socket` through a DatagramReceiver (datagramreceiver.h), made its child.
    ResultChannel(QUdpSocket& socket, TranscriptSink& answer, RecognitionTarget& target, QObject* parent);

    // The reference's transcript (the selection dialog's); until it is set, the
    // reference's datagrams fill the answer's.
    void setReferenceTranscript(TranscriptSink& reference) { reference_ = &reference; }
    TranscriptSink& answerTranscript() { return answer_; }

    // Which transcript the datagrams fill: the reference's while it is recognised (AIst).
    bool referenceActive() const { return referenceActive_; }
    void setReferenceActive(bool active) { referenceActive_ = active; }

    // The port the cores report to (the socket's), 0 while it is not bound.
    quint16 port() const;

    // One datagram, as it arrives.
    void handle(const QByteArray& datagram, const QHostAddress& sender);

    // Handles every datagram that has reached the socket, before it returns, so what a
    // core sent before it ended is in its transcript.
    void deliverPending();

private:
    QUdpSocket& socket_;
    TranscriptSink& answer_;
    TranscriptSink* reference_ = nullptr;
    RecognitionTarget& target_;
    DatagramReceiver* receiver_ = nullptr;
    bool referenceActive_ = false;
};

} // namespace vx
