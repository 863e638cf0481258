#include "commandoptions.h"

#include <QCommandLineParser>
#include <QThread>

#include <algorithm>

namespace vx {
namespace {

// With --shard, `--json` names the share's file (`--json FILE`, `--json=FILE`); the
// parser sees that as the hidden option json-file. Elsewhere `--json` stays a switch.
QStringList withShareFileOption(const QStringList& arguments)
{
    const qsizetype end =
        arguments.contains(QStringLiteral("--")) ? arguments.indexOf(QStringLiteral("--")) : arguments.size();
    const bool sharing = std::any_of(arguments.begin(), arguments.begin() + end, [](const QString& a) {
        return a == QLatin1String("--shard") || a.startsWith(QLatin1String("--shard="));
    });
    if (!sharing) return arguments;
    QStringList out = arguments;
    for (qsizetype i = 1; i < end; ++i) {
        if (out[i] == QLatin1String("--json"))
            out[i] = QStringLiteral("--json-file");
        else if (out[i].startsWith(QLatin1String("--json=")))
            out[i] = QStringLiteral("--json-file=") + out[i].mid(7);
    }
    return out;
}

const QString description = QStringLiteral(
    "按原卷为答卷判分，与 Voxmira 的判分相同。原卷和答卷可以是文本文件，也可以是录音"
    "（MP3、WAV）：录音先识别成文本，答卷录音按原卷的文本识别。识别结果保存在录音旁的 .txt "
    "文件中，下次按同一原卷判分时直接使用；录音旁的同名文件若不是 Voxmira 为该录音写的，"
    "则不覆盖，改存在 ~/.cache/voxmira/ 中。\n"
    "人数多时可分份判分：各份（集群上作业数组的各个任务，或一台机器上的几个进程）用 --shard "
    "各写一个结果文件，--merge 再合成与一次判分完全相同的表格、CSV 和报告。原卷是录音时，"
    "先用 --reference-only 识别一次，各份只读它的识别结果。\n"
    "录音有逐词时间时，表格、JSON 和 CSV 给出朗读时长 reading_ms（第一个字词开始到最后一个字词结束，"
    "毫秒）和每分钟读对词数 wcpm（正确数除以朗读分钟数，保留一位小数）；文本答卷或没有时间时为空。\n"
    "教师在 Voxmira 的逐词对照中核对过的答卷录音，按保存在录音旁的核对结果（.corrections.tsv）判分："
    "JSON 和 CSV 的 teacher_checked 为 true，recognised_score "
    "是核对前识别的得分；表格和报告注明“已核对”。");

// The parser and its options, in the order the help lists them.
struct Parser
{
    QCommandLineParser parser;
    const QCommandLineOption lang{QStringLiteral("lang"),
                                  QStringLiteral("zh 按字比较，en 和 de 按词比较；也是识别录音的语言。"),
                                  QStringLiteral("zh|en|de")};
    const QCommandLineOption json{
        QStringLiteral("json"),
        QStringLiteral(
            "每份答卷输出一行 JSON，含逐词对照；有录音时间时每个答卷字词带 "
            "start_ms、end_ms（毫秒，自录音开头）"
            "和 confidence（低于 0.02 或语音核心拿不准时，如 ship 与 sheep，另带 \"doubtful\": true，"
            "请核对，照常计分），漏读处带 at_ms。与 --shard 同用时写明文件：--json FILE，本份的结果写入 "
            "FILE。")};
    QCommandLineOption jsonFile{QStringLiteral("json-file"), QString(), QStringLiteral("FILE")};
    const QCommandLineOption csv{QStringLiteral("csv"), QStringLiteral("另将结果写入 CSV 文件 FILE。"),
                                 QStringLiteral("FILE")};
    const QCommandLineOption html{
        QStringLiteral("html"),
        QStringLiteral("另将全班报告写入网页文件 FILE（成绩表、得分分布、逐词对照），"
                       "离线用浏览器打开。录音答卷带播放器（按报告所在文件夹的相对路径链接录音，"
                       "移动时报告与班级文件夹一起移动）；点击有时间的字词或在其上按回车，播放该字词。"),
        QStringLiteral("FILE")};
    const QCommandLineOption fresh{QStringLiteral("fresh"),
                                   QStringLiteral("忽略已保存的识别结果，重新识别。")};
    const QCommandLineOption noExpect{QStringLiteral("no-expect"),
                                      QStringLiteral("识别答卷录音时不参照原卷的文本，也不记录每个词的时间"
                                                     "（默认参照原卷文本识别并记录；不支持 /expect 和 "
                                                     "/words 的语音核心须用此项）。")};
    const QCommandLineOption jobs{
        QStringLiteral("jobs"),
        QStringLiteral("同时识别的录音数，默认为处理器核数；每个录音用 max(1, 核数/N) 个识别线程。"),
        QStringLiteral("N")};
    const QCommandLineOption encoding{
        QStringLiteral("encoding"),
        QStringLiteral("文本文件的编码（UTF-8、GB18030、WINDOWS-1252 等），不设则自动识别。"),
        QStringLiteral("NAME")};
    const QCommandLineOption answersFrom{
        QStringLiteral("answers-from"),
        QStringLiteral("另从文件 LIST 读取答卷：每行一个，或以 NUL 分隔（find -print0）。"),
        QStringLiteral("LIST")};
    const QCommandLineOption shard{
        QStringLiteral("shard"),
        QStringLiteral("只判全部答卷的第 K 份（共 N 份，1 ≤ K ≤ N），结果写入 --json FILE。"
                       "分法只看有哪些答卷，与给出的顺序无关。"),
        QStringLiteral("K/N")};
    const QCommandLineOption merge{
        QStringLiteral("merge"),
        QStringLiteral("把各份的结果文件（参数）合成全班的表格、--csv、--html 和统计；"
                       "份数不全、重复或不属同一次判分时拒绝。")};
    const QCommandLineOption referenceOnly{
        QStringLiteral("reference-only"),
        QStringLiteral("只读入原卷：录音则识别并保存识别结果，再输出其文本。分份判分前运行一次。")};

    Parser()
    {
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        jsonFile.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOptions({lang, json, jsonFile, csv, html, fresh, noExpect, jobs, encoding, answersFrom,
                           shard, merge, referenceOnly});
        parser.addPositionalArgument(QStringLiteral("REFERENCE"), QStringLiteral("原卷：文本文件或录音。"));
        parser.addPositionalArgument(QStringLiteral("ANSWER"), QStringLiteral("答卷：文本文件或录音。"),
                                     QStringLiteral("ANSWER..."));
    }

    // The first of the options that is given, as "--name"; empty when none is.
    QString given(const QList<const QCommandLineOption*>& options) const
    {
        for (const QCommandLineOption* o : options)
            if (parser.isSet(*o)) return QStringLiteral("--") + o->names().first();
        return {};
    }
};

// The usage error of the options as read, or empty; fills `o` meanwhile.
QString check(const Parser& p, VxscoreOptions& o)
{
    const QCommandLineParser& parser = p.parser;
    if (parser.isSet(QStringLiteral("help"))) {
        o.command = VxscoreCommand::Help;
        return {};
    }
    o.outputs = {parser.isSet(p.json), parser.value(p.csv), parser.value(p.html)};
    if (o.outputs.jsonLines && !o.outputs.csvPath.isEmpty())
        return QStringLiteral("--json 与 --csv 不能同时使用。");
    o.languageName = parser.value(p.lang);
    o.files = parser.positionalArguments();

    if (parser.isSet(p.merge)) {
        o.command = VxscoreCommand::Merge;
        const QString other =
            p.given({&p.shard, &p.referenceOnly, &p.fresh, &p.jobs, &p.encoding, &p.answersFrom});
        if (!other.isEmpty()) return QStringLiteral("--merge 不能与 %1 同用。").arg(other);
        if (o.files.isEmpty()) return QStringLiteral("--merge 需要各份的结果文件。");
        return {};
    }

    o.language = runLanguageByShortName(o.languageName);
    if (!o.language) return QStringLiteral("--lang 须为 zh、en 或 de。");
    o.jobs = QThread::idealThreadCount();
    if (parser.isSet(p.jobs)) {
        bool number = false;
        o.jobs = parser.value(p.jobs).toInt(&number);
        if (!number || o.jobs < 1) return QStringLiteral("--jobs 须为正整数。");
    }
    if (parser.isSet(p.encoding)) {
        o.encoding = encodingByName(parser.value(p.encoding));
        if (!o.encoding) return QStringLiteral("不认识的编码：") + parser.value(p.encoding);
    }
    if (o.files.isEmpty()) return QStringLiteral("需要一个原卷文件和至少一个答卷文件。");
    o.fresh = parser.isSet(p.fresh);
    o.expect = !parser.isSet(p.noExpect);

    if (parser.isSet(p.referenceOnly)) {
        o.command = VxscoreCommand::ReferenceOnly;
        const QString other = p.given({&p.shard, &p.json, &p.csv, &p.html, &p.jobs, &p.answersFrom});
        if (!other.isEmpty()) return QStringLiteral("--reference-only 不能与 %1 同用。").arg(other);
        if (o.files.size() != 1) return QStringLiteral("--reference-only 只要原卷一个文件。");
        return {};
    }

    o.command = VxscoreCommand::Score;
    if (parser.isSet(p.shard)) {
        o.share = parseAnswerShare(parser.value(p.shard));
        if (!o.share) return QStringLiteral("--shard 须为 K/N，1 ≤ K ≤ N。");
        if (!parser.isSet(p.jsonFile)) return QStringLiteral("--shard 需要 --json FILE：本份的结果文件。");
        const QString other = p.given({&p.csv, &p.html});
        if (!other.isEmpty())
            return QStringLiteral("--shard 只写 --json 文件；%1 由 --merge 写。").arg(other);
        o.shareFile = parser.value(p.jsonFile);
    } else if (parser.isSet(p.jsonFile)) {
        return QStringLiteral("--json 不带文件名，除非与 --shard 同用。");
    }
    if (parser.isSet(p.answersFrom)) o.answersFrom = parser.value(p.answersFrom);
    return {};
}

} // namespace

OptionsRead readVxscoreOptions(const QStringList& arguments)
{
    Parser p;
    OptionsRead read;
    read.options.helpText = p.parser.helpText();
    if (!p.parser.parse(withShareFileOption(arguments)))
        read.usageError = p.parser.errorText();
    else
        read.usageError = check(p, read.options);
    return read;
}

int sayUsageError(const QString& helpText, const QString& message)
{
    printError(message);
    print(stderr, helpText);
    return 2;
}

} // namespace vx
