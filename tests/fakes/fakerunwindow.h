#pragma once
// Fakes of the windows around a scoring run (run/runwindow.h): a main window that keeps
// what the run shows and sets, a player that notes what it was to show, and a
// transcript held in memory. Each keeps to its interface's contract (the status line
// holds a failure against progress texts), so a run on them behaves as on the windows.

#include "runwindow.h"
#include "transcriptfile.h"

#include <QStringList>

#include <array>
#include <utility>

namespace vx::test {

class FakeRunWindow : public RunWindow
{
public:
    // RunStatus: every text shown is kept, in order.
    QString statusText() const override { return status; }
    void setStatusText(const QString& text, bool progress = false) override
    {
        if (progress && failureHeld) return;
        status = text;
        statusShown << text;
    }
    void holdFailure(bool held) override { failureHeld = held; }
    QString scoreText() const override { return score; }
    void setScoreText(const QString& text) override
    {
        score = text;
        scoreShown << text;
    }
    // BusyView
    void startBusy(const QString& what, double) override
    {
        busy = true;
        busySteps << what;
    }
    void stopBusy() override { busy = false; }
    // SpeechCoreSettings
    QString coreFileName() const override { return QStringLiteral("nimbrelspeechcore.exe"); }
    SpeechServiceAccess speechAccess() const override { return {}; }
    bool debugWindow() const override { return debug; }
    // RunWindow
    QWidget* messageParent() override { return nullptr; }
    bool isClosing() const override { return closing; }
    void setToolsEnabled(bool enabled) override { toolsEnabled = enabled; }
    void setLanguageButtonChecked(int languageIndex, bool checked) override
    {
        buttonsChecked.at(std::size_t(languageIndex)) = checked;
    }
    void showExamArea() override { examAreaShown = true; }
    void prepareAnswerArea() override { ++answerAreaPrepared; }
    void clearScore() override { ++scoreCleared; }

    QString status, score;
    QStringList statusShown, scoreShown, busySteps;
    bool failureHeld = false;
    bool busy = false;
    bool debug = false;
    bool closing = false;
    bool toolsEnabled = true;
    std::array<bool, 3> buttonsChecked{};
    bool examAreaShown = false;
    int answerAreaPrepared = 0;
    int scoreCleared = 0;
};

class FakeRunPlayer : public RunPlayer
{
public:
    void showRecordings(const QString& answer, const QString& reference) override
    {
        shown << std::pair{answer, reference};
    }
    double answerSeconds() const override { return seconds; }
    double referenceSeconds() const override { return seconds; }

    QList<std::pair<QString, QString>> shown; // answer, reference
    double seconds = 5;
};

// A transcript's lines in memory, line operations as a text area does them.
class FakeTranscriptSink : public TranscriptSink
{
public:
    void replaceLastLine(const QString& text) override
    {
        if (held.isEmpty())
            held << text;
        else
            held.last() = text;
    }
    void appendEmptyLine() override
    {
        if (held.isEmpty()) held << QString();
        held << QString();
    }
    // An empty area has one empty line.
    QStringList lines() const override { return held.isEmpty() ? QStringList{QString()} : held; }
    void setLines(const QStringList& lines) override { held = lines; }
    void clear() override { held.clear(); }
    TranscriptFile& file() override { return transcriptFile; }

    QStringList held;
    TranscriptFile transcriptFile;
};

} // namespace vx::test
