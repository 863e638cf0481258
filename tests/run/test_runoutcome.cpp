// What the main window says once it has scored a run's outcome: the record's note, the
// score panel's mark of a transcript cut short, and the status line with what was
// recorded and what the run found to say.

#include "recordingoutputs.h"
#include "runoutcome.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

RunOutcome outcome(bool cutShort = false, QStringList elsewhere = {}, QStringList damage = {})
{
    RunOutcome run;
    run.recordings.recordLabel = "英文判分(&E)";
    run.cutShort = cutShort;
    run.outputsElsewhere = elsewhere;
    run.damage = damage;
    return run;
}

} // namespace

// The area's text as the comparison left it; none for an area without text, which is
// recorded nowhere.
TEST(RunOutcome, RecordNoteIsTheAreasTextOrNone)
{
    EXPECT_EQ(recordNote(outcome(), {"he was not", "", "以上是原文。"}),
              "英文判分(&E): he was not以上是原文。...");
    EXPECT_EQ(recordNote(outcome(), {""}), std::nullopt);
    EXPECT_EQ(recordNote(outcome(), {" ", "\t", ""}), std::nullopt);
}

TEST(RunOutcome, ACutShortTranscriptIsMarkedUnderTheScoreOnceRecorded)
{
    const QString score = "得分：\r\n50% \r\n";
    EXPECT_EQ(recordedScoreText(outcome(true), score, true), score + "\r\n（转写不完整：识别超时）");
    EXPECT_EQ(recordedScoreText(outcome(true), score, false), score);
    EXPECT_EQ(recordedScoreText(outcome(false), score, true), score);
}

TEST(RunOutcome, StatusLineSaysWhatWasRecordedThenTheRunsNotes)
{
    const QString done = "口语分析完毕！";
    const QString damage = "录音“anna.mp3”已损坏：录音在 0:02 提前结束";
    const QString elsewhere = "；" + displacedOutputsNote({"/class/anna.txt"}, true);
    const struct
    {
        const char* what;
        RunOutcome run;
        bool logged;
        std::optional<QString> uploadProblem;
        QString status;
    } cases[] = {
        {"recorded and logged", outcome(), true, QString(), done + " (已记录)"},
        {"log not written", outcome(), false, QString(), done},
        {"record refused", outcome(), true, "503", done + " (已记录)；记录服务没有收到这次的记录：503"},
        {"cut short", outcome(true), true, QString(), cutShortText() + " (已记录)"},
        {"nothing to record", outcome(true), true, std::nullopt, done},
        {"notes after the record", outcome(false, {"/class/anna.txt"}, {damage}), true, QString(),
         done + " (已记录)" + elsewhere + "；" + damage},
        {"notes without a record", outcome(false, {}, {damage, damage}), false, std::nullopt,
         done + "；" + damage + "；" + damage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scoredStatusText(c.run, done, c.logged, c.uploadProblem), c.status) << c.what;
}
