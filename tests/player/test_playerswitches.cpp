// The player's command-line switches.

#include "playerswitches.h"

#include <gtest/gtest.h>

using vx::parsePlayerSwitches;

TEST(PlayerSwitches, Table)
{
    const struct
    {
        QStringList arguments;
        std::optional<int> threshold;
        QString file;
        bool exportSwitch;
        std::optional<int> channel;
    } cases[] = {
        {{"/VOLUME:500"}, 500, "", false, std::nullopt},
        {{"/volume:abc"}, std::nullopt, "", false, std::nullopt},
        {{"/volume:$10"}, 16, "", false, std::nullopt},
        {{"/balance:-1"}, std::nullopt, "", false, 0},
        {{"/balance:0"}, std::nullopt, "", false, 1},
        {{"/Balance:1"}, std::nullopt, "", false, 2},
        {{"/balance:x"}, std::nullopt, "", false, 1},
        {{"/balance:5"}, std::nullopt, "", false, -1},
        {{"/balance:2147483647"}, std::nullopt, "", false, -1},
        {{"/FILE:/Home/老师/A b.MP3", "/exportNOW"}, std::nullopt, "/Home/老师/A b.MP3", true, std::nullopt},
        {{"/file:a.mp3", "/file:b.mp3"}, std::nullopt, "b.mp3", false, std::nullopt},
        {{"/xiaolan", "file:a.mp3", "export"}, std::nullopt, "", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto s = parsePlayerSwitches(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(s.threshold, c.threshold) << what;
        EXPECT_EQ(s.requestedFile, c.file) << what;
        EXPECT_EQ(s.exportSwitch, c.exportSwitch) << what;
        EXPECT_EQ(s.channelIndex, c.channel) << what;
    }
}
