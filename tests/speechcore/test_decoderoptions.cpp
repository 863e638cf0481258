// PocketSphinx's search settings as "speechcore.ini" writes them: taken whole, or not at all.

#include "decoderoptions.h"

#include <gtest/gtest.h>

using namespace vx::speechcore;

TEST(DecoderOptions, TakenWholeOrNotAtAll)
{
    const struct
    {
        const char* text;
        QStringList words; // empty: not taken
        const char* problem;
    } cases[] = {
        {"-maxhmmpf 4000 -fwdflat no", {"-maxhmmpf", "4000", "-fwdflat", "no"}, ""},
        {"  -ds   2 ", {"-ds", "2"}, ""},
        {"-beam 1e-40 -bestpath YES", {"-beam", "1e-40", "-bestpath", "YES"}, ""},
        {"", {}, ""},
        {"-ds", {}, "pairs"},
        {"-ds 2 -fwdflat", {}, "pairs"},
        {"-nosuch 1", {}, "no option -nosuch"},
        {"ds 2", {}, "no option ds"},
        {"-maxhmmpf many", {}, "-maxhmmpf takes no value \"many\""},
        {"-beam wide", {}, "-beam takes no value \"wide\""},
        {"-fwdflat maybe", {}, "-fwdflat takes no value \"maybe\""},
    };
    for (const auto& c : cases) {
        const DecoderOptions options = parseDecoderOptions(c.text);
        EXPECT_EQ(options.words, c.words) << c.text;
        if (*c.problem)
            EXPECT_TRUE(options.problem.contains(c.problem))
                << c.text << ": " << options.problem.toStdString();
        else
            EXPECT_TRUE(options.problem.isEmpty()) << c.text << ": " << options.problem.toStdString();
    }
}
