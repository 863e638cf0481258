#pragma once
// The voice assistant's behaviour, apart from the window it works in. A wake word
// ("岚岚", "小岚") opens the awake window, `Timer1`'s 20 seconds, and is answered; within
// it each recognised text is matched against the command table, its identifier goes four
// times to the teacher console on this machine and on the teacher's (`teacherip`), and
// its reply is shown and spoken, once until another reply comes between (`speakstr`,
// `needspk`). While a text is handled the busy mark (`Timer1Tag`) turns the next away;
// a teacher's host that cannot be found ends the handling and leaves the mark set until
// the awake window ends. The window starts the assistant's listening and shows its
// balloons. User-interface thread only.

#include <QObject>
#include <QString>

class QTimer;

namespace vx {

class TeacherConsoleClient;

// How the assistant speaks (the window's voice slot, or a test's own).
class AssistantVoice
{
public:
    virtual ~AssistantVoice() = default;
    // Speaks and returns once the text is said, events handled meanwhile.
    virtual void say(const QString& text) = 0;
    // The same for the answer to a wake word, waiting in steps of 100 ms.
    virtual void answerWakeWord(const QString& text) = 0;
};

class Assistant : public QObject
{
    Q_OBJECT

public:
    static constexpr int awakeMs = 20000;

    // The awake window is open from the start.
    Assistant(AssistantVoice& voice, TeacherConsoleClient& console, QObject* parent = nullptr);

    // A text the assistant's own listening recognised.
    void hear(const QString& text);
    // The awake window ends (Timer1's tick): the busy mark goes with it.
    void endAwakeWindow();
    bool awake() const;

    QTimer* Timer1 = nullptr;
    int Timer1Tag = 0;
    bool needspk = false;
    QString speakstr;
    QString teacherip; // also sent to when not empty

signals:
    void balloon(const QString& text);

private:
    AssistantVoice& voice_;
    TeacherConsoleClient& console_;
};

} // namespace vx
