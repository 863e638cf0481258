#pragma once
// What the scoring run and the result channel need of the windows around them, each
// a small interface the main window's side implements (voxmira/shell/). The run reaches
// no window's controls: it asks for these, and hands what it found back to the window
// (runoutcome.h), which scores it. User-interface thread only.

#include "speechserviceaccess.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace vx {

class TranscriptFile;

// A transcript text area (the answer's in the main window, the reference's in the
// selection dialog), filled line by line (transcriptlines.h).
class TranscriptSink
{
public:
    virtual ~TranscriptSink() = default;
    virtual void replaceLastLine(const QString& text) = 0;
    virtual void appendEmptyLine() = 0;
    virtual QStringList lines() const = 0;
    virtual void setLines(const QStringList& lines) = 0;
    virtual void clear() = 0;
    // The file side of the area: a saved transcript keeps the encoding last read.
    virtual TranscriptFile& file() = 0;
};

// The status line and the score panel's text.
class RunStatus
{
public:
    virtual ~RunStatus() = default;
    virtual QString statusText() const = 0;
    // Shows the text unless `progress` and a failure is held (holdFailure).
    virtual void setStatusText(const QString& text, bool progress = false) = 0;
    // A failure stays in the status line: recognised texts leave it alone until the
    // next run or live listening (lblinfoHeld).
    virtual void holdFailure(bool held) = 0;
    virtual QString scoreText() const = 0;
    virtual void setScoreText(const QString& text) = 0;
};

// The busy indicator beside the status line.
class BusyView
{
public:
    virtual ~BusyView() = default;
    virtual void startBusy(const QString& what, double recordingSeconds) = 0;
    virtual void stopBusy() = 0;
};

// The speech core as the main window runs it: its file, the speech service access and
// the debug menu item.
class SpeechCoreSettings
{
public:
    virtual ~SpeechCoreSettings() = default;
    virtual QString coreFileName() const = 0;
    virtual SpeechServiceAccess speechAccess() const = 0;
    virtual bool debugWindow() const = 0; // the debug menu item is ticked
};

// The player as the run uses it: embedded in the main window with the answer and the
// reference loaded, and the two recordings' lengths.
class RunPlayer
{
public:
    virtual ~RunPlayer() = default;
    virtual void showRecordings(const QString& answer, const QString& reference) = 0;
    virtual double answerSeconds() const = 0;
    virtual double referenceSeconds() const = 0;
};

// The main window around a run: the tools, the language buttons, the exam area, the
// answer's text area and the last run's result.
class RunWindow : public RunStatus, public BusyView, public SpeechCoreSettings
{
public:
    virtual QWidget* messageParent() = 0; // the window messages are shown over
    virtual bool isClosing() const = 0;
    virtual void setToolsEnabled(bool enabled) = 0;
    virtual void setLanguageButtonChecked(int languageIndex, bool checked) = 0;
    virtual void showExamArea() = 0;
    // The answer area unwrapped with its scroll bar, a fifth of the window's height.
    virtual void prepareAnswerArea() = 0;
    // Nothing of the last run's result stays shown: its unit lists, its word-by-word view.
    virtual void clearScore() = 0;
};

} // namespace vx
