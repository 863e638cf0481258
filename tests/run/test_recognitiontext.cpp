// What a text of the speech core means, and the transcript built from a run of them.

#include "recognitiontext.h"

#include <gtest/gtest.h>

namespace {

using vx::RecognitionKind;

TEST(RecognitionText, KindIsTheFirstCharacter)
{
    const struct
    {
        const char* text;
        RecognitionKind kind;
    } cases[] = {
        {"P", RecognitionKind::Partial},  {"Phello wor", RecognitionKind::Partial},
        {"F", RecognitionKind::Final},    {"FHello world.", RecognitionKind::Final},
        {"", RecognitionKind::None},      {"phello", RecognitionKind::None},
        {"fdone", RecognitionKind::None}, {" Phello", RecognitionKind::None},
        {"Xyz", RecognitionKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::recognitionKind(QString::fromUtf8(c.text)), c.kind) << c.text;
}

// Each text replaces the last line; a final one opens a new empty line; others change
// nothing.
TEST(RecognitionText, TextsBuildTheTranscript)
{
    const struct
    {
        const char* text;
        QStringList after;
    } steps[] = {
        {"P你", {"你"}},
        {"P你好", {"你好"}},
        {"F你好。", {"你好。", ""}},
        {"noise", {"你好。", ""}},
        {"", {"你好。", ""}},
        {"Pwie", {"你好。", "wie"}},
        {"FWie geht's?", {"你好。", "Wie geht's?", ""}},
        {"F", {"你好。", "Wie geht's?", "", ""}},
    };
    QStringList lines;
    for (const auto& step : steps) {
        vx::applyRecognitionText(lines, QString::fromUtf8(step.text));
        EXPECT_EQ(lines, step.after) << step.text;
    }
}

} // namespace
