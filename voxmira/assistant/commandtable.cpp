/*
 * Turns recognised speech into a console command and an answer by plain substring search, without
 * splitting words. matchCommand runs the text through one table whose row order is part of its
 * meaning; the table is built on first use and stays unchanged. The other functions supply fixed
 * texts and the wake word test.
 */
#include "commandtable.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace vx::assistant {

namespace {

struct Rule
{
    enum class Needs
    {
        AnyPhrase,
        EveryPhrase
    } needs;
    QStringList phrases;
    QString identifier;
    QString reply;

    bool matches(const QString& text) const
    {
        auto contained = [&](const QString& phrase) { return text.contains(phrase); };
        // With no phrases any_of gives false and all_of gives true, so an EveryPhrase row with an
        // empty list would match every text.
        return needs == Needs::AnyPhrase ? std::any_of(phrases.begin(), phrases.end(), contained)
                                         : std::all_of(phrases.begin(), phrases.end(), contained);
    }
};

const std::vector<Rule>& rules()
{
    using N = Rule::Needs;
    // Row order decides overlaps: "停止广播节目" holds "广播节目" from the first row and "停止广播" from the
    // second, and ends as ID_XIAOLAN_BROADSCREENOFF. Swapping the two rows would start the
    // broadcast instead.
    static const std::vector<Rule> table{
        {N::AnyPhrase,
         {"开始广播", "广播开始", "广播节目", "广播教师", "启动广播", "广播电脑", "广播屏幕"},
         "ID_XIAOLAN_BROADSCREENON",
         "好的，我们要广播啦！"},
        {N::AnyPhrase,
         {"停止广播", "结束广播", "不用广播", "不要广播", "广播结束", "广播停止", "别广播"},
         "ID_XIAOLAN_BROADSCREENOFF",
         "好的，关闭广播了。"},
        {N::AnyPhrase, {"开机", "开学生机"}, "ID_XIAOLAN_BOOT", "好的，开始全体开机了。"},
        {N::AnyPhrase,
         {"远程重启", "重新启动", "重启电脑"},
         "ID_XIAOLAN_REBOOT",
         "好的，开始全体重新启动电脑了。"},
        {N::AnyPhrase, {"干什么", "怎么用"}, "", "我可以帮你打开学生电脑，广播电脑，停止广播，你来试试吧。"},
        {N::EveryPhrase,
         {"介绍", "岚屿"},
         "",
         "青岚屿 AI 判分系统出自 Voxmira 团队，为语言课堂听学生的口语答案并打分；"
         "我是它的语音助手小岚，还能帮老师开关学生电脑和广播。"},
        {N::EveryPhrase, {"笑话", "讲"}, "", "我正在学习讲笑话，现在只会把你讲哭。"},
    };
    return table;
}

} // namespace

QString balloonTitle()
{
    return QStringLiteral("小岚同学");
}

QString standbyText()
{
    return QStringLiteral("小岚同学待命中...");
}

QString greeting()
{
    return QStringLiteral("您可以呼叫小岚同学了。");
}

QString wakeReply()
{
    return QStringLiteral("我是岚岚，您有什么吩咐？");
}

bool containsWakeWord(const QString& text)
{
    return text.contains(QStringLiteral("岚岚")) || text.contains(QStringLiteral("小岚"));
}

Command matchCommand(const QString& text)
{
    Command command;
    // There is no early exit, because a later row must be able to replace both fields; a row with
    // an empty identifier also clears one set before it.
    for (const Rule& rule : rules())
        if (rule.matches(text)) command = {rule.identifier, rule.reply};
    return command;
}

} // namespace vx::assistant
