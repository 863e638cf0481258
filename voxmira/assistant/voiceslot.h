#pragma once
// objSAPI, the assistant's one voice slot. Every speech puts a new voice into it; the
// voice that was there falls silent, so whoever waits on it stops waiting at once.
// User-interface thread only.

#include "speechvoice.h"

#include <QObject>
#include <QString>
#include <memory>

namespace vx {

class VoiceSlot : public QObject
{
    Q_OBJECT

public:
    using Voice = std::shared_ptr<speech::SpeechVoice>;

    explicit VoiceSlot(QObject* parent = nullptr);
    ~VoiceSlot() override;

    // Silences the voice in the slot, puts a new one there and lets it speak text
    // (Speak with SVSFlagsAsync). The caller waits on the voice returned.
    Voice speak(const QString& text);

    // Empties the slot if it still holds voice (a later speech may have replaced it).
    void empty(const Voice& voice);

    bool isEmpty() const { return !voice_; }

signals:
    void speechStarted(const QString& text);

private:
    Voice voice_;
};

} // namespace vx
