#pragma once
// Fakes of what the score presenter asks of the main window (scoring/scoreview.h): the
// scored run's names, where a checked run is kept and recorded, and the player of a
// word's stretch; each notes what it was asked, so a test sees what the presenter did.

#include "scoredrecordings.h"
#include "scoreview.h"

#include <QList>
#include <QStringList>

namespace vx::test {

class FakeScoredRunNames : public ScoredRunNames
{
public:
    QString mode() const override { return runMode; }
    QString referencePath() const override { return reference; }
    QString answerPath() const override { return answer; }

    QString runMode, reference, answer;
};

class FakeCheckedRunRecorder : public CheckedRunRecorder
{
public:
    struct Kept
    {
        ScoredRecordings run;
        QStringList reference, answer;
        Corrections corrections;
    };
    struct Upload
    {
        QString label, text;
    };

    bool keepCorrections(const ScoredRecordings& run, const QStringList& reference, const QStringList& answer,
                         const Corrections& corrections) override
    {
        kept.append({run, reference, answer, corrections});
        return keeps;
    }
    QString uploadCheckedRun(const QString& label, const QString& text) override
    {
        uploads.append({label, text});
        return uploadProblem;
    }

    QList<Kept> kept;
    QList<Upload> uploads;
    bool keeps = true;     // what keepCorrections answers
    QString uploadProblem; // what uploadCheckedRun answers
};

class FakeWordPlayer : public WordPlayer
{
public:
    struct Stretch
    {
        QString recording;
        qint64 fromMs = 0, toMs = 0;
    };

    bool playStretch(const QString& recording, qint64 fromMs, qint64 toMs) override
    {
        played.append({recording, fromMs, toMs});
        return plays;
    }
    void showWordMarks(const QList<WordMark>& shown) override { marks = shown; }

    QList<Stretch> played;
    QList<WordMark> marks;
    bool plays = true;
};

} // namespace vx::test
