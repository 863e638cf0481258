// The command table, the wake words and the messages of a core that stopped listening.

#include "commandtable.h"
#include "listeningproblem.h"

#include <gtest/gtest.h>

namespace {

using vx::assistant::matchCommand;

// The expected identifiers and replies are spelled out in this file, so a change to either in the
// table fails the rows that use it until the copy here is changed too.
const char* const kOn = "ID_XIAOLAN_BROADSCREENON";
const char* const kOff = "ID_XIAOLAN_BROADSCREENOFF";
const char* const kBoot = "ID_XIAOLAN_BOOT";
const char* const kReboot = "ID_XIAOLAN_REBOOT";
const char* const kOnReply = "好的，我们要广播啦！";
const char* const kOffReply = "好的，关闭广播了。";
const char* const kBootReply = "好的，开始全体开机了。";
const char* const kRebootReply = "好的，开始全体重新启动电脑了。";
const char* const kHelpReply = "我可以帮你打开学生电脑，广播电脑，停止广播，你来试试吧。";
const char* const kJokeReply = "我正在学习讲笑话，现在只会把你讲哭。";

struct Case
{
    const char* text;
    const char* identifier;
    // An empty string and nullptr ask for different things: "" demands that there be no reply,
    // while nullptr demands the introduction, which the first test fetches at run time.
    const char* reply; // nullptr: the introduction of rule 6
};

// Rows are independent, so their order here has no effect. Where a text holds phrases of two
// rules, the order of the rules decides and not the position in the text: 开始广播 and 停止广播 give the
// "off" command whichever is spoken first. A later rule without a command also clears an earlier
// one's identifier, as 开机怎么用 shows.
const Case kCases[] = {
    // Rule 1, each trigger phrase, with the datagram's leading letter as it arrives.
    {"F开始广播", kOn, kOnReply},
    {"P广播开始吧", kOn, kOnReply},
    {"F播放广播节目", kOn, kOnReply},
    {"F广播教师屏幕", kOn, kOnReply},
    {"F启动广播", kOn, kOnReply},
    {"F广播电脑", kOn, kOnReply},
    {"F请广播屏幕。", kOn, kOnReply},
    // Rule 2.
    {"F停止广播", kOff, kOffReply},
    {"F结束广播", kOff, kOffReply},
    {"F不用广播了", kOff, kOffReply},
    {"F不要广播", kOff, kOffReply},
    {"F广播结束", kOff, kOffReply},
    {"F广播停止", kOff, kOffReply},
    {"F别广播", kOff, kOffReply},
    // Rules 3 and 4.
    {"F开机", kBoot, kBootReply},
    {"F请开学生机", kBoot, kBootReply},
    {"F远程重启", kReboot, kRebootReply},
    {"F重新启动", kReboot, kRebootReply},
    {"F重启电脑", kReboot, kRebootReply},
    // Rules 5 to 7: replies without a command.
    {"F你能干什么", "", kHelpReply},
    {"F这个怎么用", "", kHelpReply},
    {"F介绍一下青岚屿", "", nullptr},
    {"F讲个笑话", "", kJokeReply},
    {"F笑话讲一个", "", kJokeReply},
    // Rules needing both phrases are not met by one of them.
    {"F介绍一下", "", ""},
    {"F青岚屿", "", ""},
    {"F笑话", "", ""},
    // The last matching rule wins, identifier and reply together.
    {"F开始广播然后停止广播", kOff, kOffReply},
    {"F停止广播然后开始广播", kOff, kOffReply},
    {"F开机以后广播屏幕", kBoot, kBootReply},
    {"F开机怎么用", "", kHelpReply},
    {"F重新启动后讲个笑话", "", kJokeReply},
    {"F介绍岚屿再讲笑话", "", kJokeReply},
    // Nothing matches: both empty.
    {"F你好", "", ""},
    {"", "", ""},
    {"F广播", "", ""},
};

} // namespace

TEST(CommandTable, EachTextGivesItsCommandAndReply)
{
    // The text has no leading letter and says 岚屿 without 青, so the row it is compared with also
    // shows that neither changes the reply. What the introduction says is checked in the next
    // test.
    const QString introduction = matchCommand(QStringLiteral("介绍岚屿")).reply;
    for (const Case& c : kCases) {
        const vx::assistant::Command command = matchCommand(QString::fromUtf8(c.text));
        // Non-fatal checks let the remaining rows run after a failure, and the streamed text tells
        // which row failed.
        EXPECT_EQ(command.identifier, QString::fromUtf8(c.identifier)) << c.text;
        EXPECT_EQ(command.reply, c.reply ? QString::fromUtf8(c.reply) : introduction) << c.text;
    }
}

TEST(CommandTable, TheIntroductionTellsOfVoxmiraAndItsAssistant)
{
    const QString introduction = matchCommand(QStringLiteral("F请介绍青岚屿")).reply;
    EXPECT_TRUE(introduction.contains(QStringLiteral("青岚屿"))) << introduction.toStdString();
    EXPECT_TRUE(introduction.contains(QStringLiteral("Voxmira"))) << introduction.toStdString();
    EXPECT_TRUE(introduction.contains(QStringLiteral("小岚"))) << introduction.toStdString();
}

TEST(CommandTable, WakeWords)
{
    for (const char* text : {"F小岚同学", "P岚岚", "F你好小岚", "F小岚岚"})
        EXPECT_TRUE(vx::assistant::containsWakeWord(QString::fromUtf8(text))) << text;
    // Near misses: a single 岚, the like-sounding 兰, 岚 inside another name, and no text at all.
    for (const char* text : {"F岚", "F小兰同学", "F青岚屿", ""})
        EXPECT_FALSE(vx::assistant::containsWakeWord(QString::fromUtf8(text))) << text;
}

TEST(ListeningProblem, SaysWhatIsMissingUnlessTheCoreWasEndedOnPurpose)
{
    using vx::assistant::listeningProblem;
    EXPECT_TRUE(listeningProblem(3).contains(QStringLiteral("speechcore.ini")));
    EXPECT_TRUE(listeningProblem(3).contains(QStringLiteral("zh-CN")));
    EXPECT_TRUE(listeningProblem(5).contains(QStringLiteral("录音设备")));
    EXPECT_TRUE(listeningProblem(vx::assistant::coreNotStarted).contains(QStringLiteral("无法启动")));
    // 139 is 128 + 11, the shell's way of reporting a segmentation fault. It must be reported,
    // while 128 + 9 below stays silent, so a code above 128 is not enough to suppress the message.
    EXPECT_TRUE(listeningProblem(139).contains(QStringLiteral("139")));
    EXPECT_TRUE(listeningProblem(2).contains(QStringLiteral("2")));
    EXPECT_TRUE(listeningProblem(0).isEmpty()) << "ended by SIGTERM or SIGINT";
    EXPECT_TRUE(listeningProblem(128 + 9).isEmpty()) << "killed by the assistant, a scoring run or closing";
}
