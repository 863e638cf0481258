// vxscore's class report, opened in headless Chromium: the page as the browser holds
// it once its script ran (the table sorted as the address asks, the histogram, a
// Chinese student's aligned view), a screenshot of it, and nothing fetched. A class of
// five LibriVox recordings made here gives the report of a real run; a recording
// spoken here, with the times of its words, is played word by word through the page
// (playreport.py). Set VX_SCREENSHOT_DIR to keep the screenshots.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct ToolRun
{
    int status = -1;
    QString out, err;
};

ToolRun run(const QString& program, const QStringList& arguments, int timeoutMs = 300000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ToolRun vxscore(const QStringList& arguments)
{
    return run(QStringLiteral(VX_PROGRAM_DIR "/vxscore"), arguments);
}

// Chromium without a window, a network or a profile of its own beyond a fresh folder.
ToolRun chromium(const QStringList& arguments)
{
    QTemporaryDir profile;
    QStringList flags{"--headless",
                      "--disable-gpu",
                      "--disable-quic",
                      "--disable-background-networking",
                      "--disable-component-update",
                      "--disable-sync",
                      "--no-first-run",
                      "--hide-scrollbars",
                      "--user-data-dir=" + profile.path()};
    if (geteuid() == 0) flags << "--no-sandbox"; // Chromium refuses to run as root otherwise
    return run(QStringLiteral("chromium"), flags + arguments, 120000);
}

QString pageUrl(const QString& path, const QString& fragment)
{
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(fragment);
    return url.toString(QUrl::FullyEncoded);
}

// The document after the page's script ran.
QString domAfterScript(const QString& page, const QString& fragment)
{
    const ToolRun r = chromium({"--dump-dom", pageUrl(page, fragment)});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("data-ready=\"true\"")) << "the script did not run";
    return r.out;
}

// Takes the screenshot, checks that something was drawn, and returns the image.
QImage screenshot(const QString& page, const QString& fragment, const QString& name,
                  const QString& fallbackDir)
{
    const QString dir = qEnvironmentVariable("VX_SCREENSHOT_DIR", fallbackDir);
    const QString png = QDir(dir).filePath(name);
    QFile::remove(png);
    const ToolRun r = chromium({"--window-size=1100,1600", "--screenshot=" + png, pageUrl(page, fragment)});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QImage image(png);
    EXPECT_EQ(image.size(), QSize(1100, 1600));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "an empty page";
    return image;
}

QString section(const QString& dom, const QString& open, const QString& close)
{
    const qsizetype start = dom.indexOf(open);
    if (start < 0) return {};
    return dom.mid(start, dom.indexOf(close, start) + close.size() - start);
}

QStringList captured(const QString& text, const QString& pattern)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out.append(it.next().captured(1));
    return out;
}

int sum(const QStringList& numbers)
{
    int total = 0;
    for (const QString& n : numbers)
        total += n.toInt();
    return total;
}

class ClassReport : public ::testing::Test
{
protected:
    QString write(const QString& name, const QString& text)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ClassReport, ChineseClassSortedHistogramAndAlignedViewInTheBrowser)
{
    const QString reference = write("课文.txt", "我们去学校。\n今天天气很好。\n");
    const QStringList answers = {write("张三.txt", "我去学校了\n今天天汽很好\n"),
                                 write("李四.txt", "我们去学校，今天天气很好"), write("王五.txt", ""),
                                 dir.filePath("缺席.txt"), write("赵六.txt", "我们去学校")};
    const QString page = dir.filePath("班级报告.html");
    const ToolRun r = vxscore(QStringList{"--lang", "zh", "--html", page, reference} + answers);
    EXPECT_EQ(r.status, 1) << "one answer could not be read";
    EXPECT_TRUE(r.err.contains("评分完成：5 份答卷，3 份有得分，1 份无得分，1 份失败\n"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("全班 3 份得分：平均 75.3%，中位数 81%，最低 45%，最高 100%\n"))
        << r.err.toStdString();

    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const char* fetch : {"src=", "<link", "http", "@import", "url("})
        EXPECT_FALSE(html.contains(QLatin1String(fetch))) << "the page would fetch: " << fetch;
    EXPECT_TRUE(html.contains("\"Noto Sans CJK SC\"") && html.contains("\"Microsoft YaHei\""));

    // Sorted by score from the highest, as the address asks; no score and failure last.
    const QString dom = domAfterScript(page, "sort=score-desc");
    const QString table = section(dom, "<table id=\"scores\"", "</table>");
    EXPECT_EQ(captured(table, "<tr data-order=\"(\\d)\""), QStringList({"1", "0", "4", "2", "3"}));
    EXPECT_TRUE(table.contains("data-key=\"score\" data-type=\"number\" aria-sort=\"descending\""));
    EXPECT_TRUE(table.contains("<span class=\"error\"><bdi>无法读取文件：")) << table.toStdString();

    const QString histogram = section(dom, "<svg id=\"histogram\"", "</svg>");
    EXPECT_EQ(captured(histogram, "<rect class=\"bar\" data-band=\"([^\"]+)\"").size(), 10);
    EXPECT_EQ(captured(histogram, "data-band=\"([^\"]+)\" data-count=\"[1-9]"),
              QStringList({"40–49", "80–89", "90–100"}));

    // 张三 left out 们 and 气 is 汽: struck through in red, in amber, and 了 added in blue.
    const QString zhang = section(dom, "<details id=\"answer-0\"", "</details>");
    EXPECT_TRUE(
        zhang.contains("<summary><bdi>张三.txt</bdi> <span>— 得分 81% · 流利度 82%</span></summary>"));
    EXPECT_TRUE(
        zhang.contains("我<span style=\"color:#c62828;text-decoration:line-through\">们</span>去学校"));
    EXPECT_TRUE(zhang.contains("<span style=\"color:#6d4300;background-color:#ffd54f\">汽</span>"));
    EXPECT_TRUE(zhang.contains("<span style=\"color:#1565c0;background-color:#e3f0ff\">了</span>"));
    EXPECT_TRUE(zhang.contains("相同 9 · 读错 1 · 漏读 1 · 多读 1"));

    // Clicks on the headers, from a page that holds the report in a frame.
    const QString clicker = write("clicks.html", R"(<!DOCTYPE html><meta charset="utf-8">
<iframe id="report" src="班级报告.html"></iframe><pre id="out"></pre>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, seen = [];
  function order() {
    return Array.prototype.map.call(page.querySelectorAll("#scores tbody tr"),
                                    function (row) { return row.getAttribute("data-order"); }).join(",");
  }
  ["fluency", "fluency", "file"].forEach(function (key) {
    page.querySelector("th[data-key=" + key + "] button").click();
    seen.push(order());
  });
  seen.push(page.location.hash);
  document.getElementById("out").textContent = seen.join(" ");
});
</script>)");
    const ToolRun clicks = chromium({"--allow-file-access-from-files", "--dump-dom", pageUrl(clicker, {})});
    // Fluency from the highest, equal ones in their order, those without one last;
    // then from the lowest; then the names in pinyin order.
    EXPECT_TRUE(clicks.out.contains("<pre id=\"out\">1,4,0,2,3 0,1,4,2,3 1,3,2,0,4 #sort=file-asc</pre>"))
        << clicks.out.toStdString();

    // An address naming an answer unfolds it.
    EXPECT_TRUE(domAfterScript(page, "answer-0").contains("<details id=\"answer-0\" open=\"\">"));
    screenshot(page, "answer-0", "classreport-chinese.png", dir.path());
}

// A name can neither pose as another student's nor push the figures off the page: each
// name and text stands in an isolate, its direction controls written out as in the
// terminal, and a long name wraps inside its column.
TEST_F(ClassReport, NamesAreIsolatedAndLongNamesWrap)
{
    const QString reference = write("ref.txt", "the cat sat on the mat\n");
    const QStringList answers = {
        write("anna.txt", "the cat sat on the mat\n"),
        write(QStringLiteral("\u202Etxt.anna"), "the cat sat\n"), // would read "anna.txt", then "%50 分得"
        write(QStringLiteral("\u05E9\u05E8\u05D4.txt"),
              "the cat\n"), // a Hebrew name: its own direction, isolated
        write(QString(116, QChar('w')) + ".txt", "the mat\n"),
    };
    const QString page = dir.filePath("names.html");
    ASSERT_EQ(vxscore(QStringList{"--lang", "en", "--html", page, reference} + answers).status, 0);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(html.contains(QChar(0x202E))) << "the override is written out, not applied";
    EXPECT_TRUE(html.contains("<summary><bdi>\\u202etxt.anna</bdi> <span>— 得分 ")) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<bdi>\u05E9\u05E8\u05D4.txt</bdi>")));

    // Laid out at 1100 pixels: the table stays inside the page, the long name wraps,
    // and each summary reads its name first and its figures after it.
    const QString measure = write("measure.html", R"(<!DOCTYPE html><meta charset="utf-8">
<iframe id="report" src="names.html" style="width:1100px;height:1600px;border:0"></iframe><pre id="out"></pre>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, table = page.getElementById("scores");
  var nameCell = table.tBodies[0].rows[3].cells[0], scoreCell = table.tBodies[0].rows[3].cells[1];
  var lineHeight = parseFloat(page.defaultView.getComputedStyle(nameCell).lineHeight);
  var summaries = Array.prototype.map.call(page.querySelectorAll("summary"), function (s) {
    var name = s.querySelector("bdi").getBoundingClientRect(), figures = s.querySelector("span").getBoundingClientRect();
    return name.left < figures.left ? "ordered" : "turned";
  });
  document.getElementById("out").textContent = [
    table.getBoundingClientRect().right <= page.documentElement.clientWidth ? "fits" : "overflows",
    nameCell.getBoundingClientRect().height > 2 * lineHeight ? "wrapped" : "one line",
    scoreCell.getBoundingClientRect().right <= page.documentElement.clientWidth ? "score shown" : "score off",
    summaries.join(",")].join(" ");
});
</script>)");
    const ToolRun layout = chromium({"--allow-file-access-from-files", "--dump-dom", pageUrl(measure, {})});
    EXPECT_TRUE(
        layout.out.contains("<pre id=\"out\">fits wrapped score shown ordered,ordered,ordered,ordered</pre>"))
        << layout.out.toStdString();
    screenshot(page, "answer-1", "classreport-names.png", dir.path());
}

TEST_F(ClassReport, AClassOfFiveLibriVoxRecordings)
{
    const QString librivox =
        "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-";
    const QString reference =
        write("lesson.txt", "he was not an ill disposed young man\n"
                            "unless to be rather cold hearted and rather selfish is to be ill "
                            "disposed\nhe might even have been made amiable himself\n");
    // Each student reads the lesson's sentences in an order of their own.
    const struct
    {
        const char* name;
        QStringList clips;
    } students[] = {{"anna", {"0880", "0890", "0930"}},
                    {"ben", {"0880", "0930"}},
                    {"clara", {"0880", "0880", "0930"}},
                    {"dora", {"0930", "0880"}},
                    {"emil", {"0890"}}};
    QStringList recordings;
    for (const auto& s : students) {
        QStringList parts;
        for (const QString& clip : s.clips)
            parts << librivox + clip + ".wav";
        const QString wav = dir.filePath(QString::fromLatin1(s.name) + ".tmp.wav");
        const QString mp3 = dir.filePath(QString::fromLatin1(s.name) + ".mp3");
        ASSERT_EQ(run("sox", parts + QStringList{wav}).status, 0);
        ASSERT_EQ(run("lame", {"--quiet", "-b", "64", wav, mp3}).status, 0);
        recordings << mp3;
    }
    const QString page = dir.filePath("class.html");
    const ToolRun r =
        vxscore(QStringList{"--lang", "en", "--jobs", "2", "--html", page, reference} + recordings);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("[5/5]")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("评分完成：5 份答卷，5 份有得分\n")) << r.err.toStdString();
    EXPECT_TRUE(
        QRegularExpression("全班 5 份得分：平均 [0-9.]+%，中位数 [0-9.]+%，最低 [0-9]+%，最高 [0-9]+%\n")
            .match(r.err)
            .hasMatch())
        << r.err.toStdString();

    const QString dom = domAfterScript(page, "sort=score-desc");
    const QStringList scores = captured(section(dom, "<table id=\"scores\"", "</table>"),
                                        "<tr data-order=\"\\d\"><td data-value=\"[a-z]+\\.mp3\">.*?</td>"
                                        "<td data-value=\"(\\d+)\"");
    ASSERT_EQ(scores.size(), 5) << dom.toStdString();
    for (qsizetype i = 1; i < scores.size(); ++i)
        EXPECT_GE(scores[i - 1].toInt(), scores[i].toInt()) << "sorted from the highest";
    EXPECT_EQ(sum(captured(section(dom, "<svg id=\"histogram\"", "</svg>"), "data-count=\"(\\d+)\"")), 5);
    // Ben skipped the middle sentence: at least most of its fourteen words are struck through.
    const QString ben = section(dom, "<details id=\"answer-1\"", "</details>");
    EXPECT_GE(ben.count("text-decoration:line-through\">"), 10) << ben.toStdString();
    // Every recording has its player, and the words the core heard their times.
    EXPECT_EQ(dom.count("<audio controls"), 5);
    EXPECT_EQ(captured(dom, "<audio controls(?:=\"\")? preload=\"metadata\" src=\"([a-z]+\\.mp3)\"").size(),
              5);
    EXPECT_GE(ben.count("<span class=\"word\" tabindex=\"0\" role=\"button\" data-start-ms=\""), 10);
    EXPECT_GE(ben.count("data-at-ms=\""), 10) << "the sentence Ben skipped";

    screenshot(page, "answer-1", "classreport-librivox.png", dir.path());
}

// A student's recording spoken here word by word, so the time of every word is known,
// in a folder whose name and file name a URL must encode; the report lies in another
// folder. Clicking a word or pressing Enter on it plays just that word; the word left
// out plays the stretch around where it belonged.
TEST_F(ClassReport, WordsPlayTheirStretchOfTheRecording)
{
    // "We read stories", the student leaving out "good": each word with silence before it.
    const struct
    {
        const char* word;
        double pause; // seconds of silence before the word
    } spoken[] = {{"We", 0.6}, {"read", 0.3}, {"stories", 0.8}};
    QStringList clips;
    QList<std::pair<qint64, qint64>> times; // of each word, in ms
    double at = 0;
    for (const auto& w : spoken) {
        const QString clip = dir.filePath(QString::fromLatin1(w.word) + ".wav");
        ASSERT_EQ(run("espeak-ng", {"-v", "en", "-w", clip, w.word}).status, 0);
        const QString padded = dir.filePath(QString::fromLatin1(w.word) + "-padded.wav");
        ASSERT_EQ(
            run("sox", {clip, "-r", "22050", "-c", "1", padded, "pad", QString::number(w.pause), "0"}).status,
            0);
        const double seconds = run("soxi", {"-D", clip}).out.trimmed().toDouble();
        ASSERT_GT(seconds, 0.1);
        times.append({qint64((at + w.pause) * 1000), qint64((at + w.pause + seconds) * 1000)});
        at += w.pause + seconds;
        clips << padded;
    }
    ASSERT_TRUE(QDir(dir.path()).mkpath("班 1") && QDir(dir.path()).mkpath("reports"));
    const QString wav = dir.filePath("joined.wav");
    ASSERT_EQ(run("sox", clips + QStringList{wav, "pad", "0", "0.8"}).status, 0);
    const QString recording = dir.filePath(QStringLiteral("班 1/安娜 \"#1\" %41?:x.mp3"));
    ASSERT_EQ(run("lame", {"--quiet", "-b", "64", wav, recording}).status, 0);
    const QString reference = write("lesson.txt", "We read good stories.\n");

    // The share's header from a real run; its row as the speech core's word record gives it.
    const QString shareFile = dir.filePath("share.json");
    ASSERT_EQ(vxscore({"--lang", "en", "--shard", "1/1", "--json", shareFile, reference, recording}).status,
              0);
    QFile file(shareFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.readLine();
    file.close();
    auto step = [](const char* op, const char* reference, const char* answer) {
        QJsonObject o{{"op", op}, {"reference", reference}};
        if (answer) o.insert("answer", answer);
        return o;
    };
    QJsonArray steps;
    const char* words[] = {"We", "read", "stories"};
    for (int i = 0; i < 3; ++i) {
        QJsonObject s = step("match", words[i], words[i]);
        s.insert("start_ms", times[i].first);
        s.insert("end_ms", times[i].second);
        s.insert("confidence", 0.9);
        if (i == 2) {
            QJsonObject omission = step("omission", "good", nullptr);
            omission.insert("at_ms", (times[1].second + times[2].first) / 2);
            steps.append(omission);
        }
        steps.append(s);
    }
    const qint64 readingMs = times[2].second - times[0].first;
    const QJsonObject row{{"answer", recording},
                          {"n1", 4},
                          {"n2", 3},
                          {"matched", 3},
                          {"has_score", true},
                          {"score", 75},
                          {"fluency", 100},
                          {"conformity", 75},
                          {"missing", " good"},
                          {"extra", ""},
                          {"error", QJsonValue()},
                          {"reading_ms", readingMs},
                          {"wcpm", std::round(3 * 600000.0 / double(readingMs)) / 10},
                          {"alignment", steps}};
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header + QJsonDocument(row).toJson(QJsonDocument::Compact) + "\n");
    file.close();
    const QString page = dir.filePath("reports/class.html");
    const ToolRun merged = vxscore({"--merge", "--html", page, shareFile});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();

    QFile report(page);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(report.readAll());
    const QStringList sources = captured(html, "<audio controls preload=\"metadata\" src=\"([^\"]*)\"");
    ASSERT_EQ(sources.size(), 1) << html.toStdString();
    EXPECT_TRUE(sources[0].startsWith("../")) << "relative to the report: " << sources[0].toStdString();
    for (const char* fetch : {"<link", "http", "@import", "url("})
        EXPECT_FALSE(html.contains(QLatin1String(fetch))) << "the page would fetch: " << fetch;

    auto selector = [](const char* attribute, qint64 ms) {
        return QStringLiteral("#answer-0 [%1=\"%2\"]").arg(QLatin1String(attribute)).arg(ms);
    };
    const qint64 point = (times[1].second + times[2].first) / 2;
    const QJsonArray actions{
        QJsonObject{{"selector", selector("data-start-ms", times[1].first)}, {"how", "click"}},
        QJsonObject{{"selector", selector("data-start-ms", times[2].first)}, {"how", "enter"}},
        QJsonObject{{"selector", selector("data-at-ms", point)}, {"how", "click"}}};
    const ToolRun played =
        run("python3", {VX_PLAYREPORT, pageUrl(page, "answer-0"),
                        QString::fromUtf8(QJsonDocument(actions).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(played.status, 0) << played.err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(played.out.toUtf8()).object();
    EXPECT_EQ(out.value("errors").toArray(), QJsonArray()) << played.out.toStdString();
    const QJsonArray results = out.value("results").toArray();
    ASSERT_EQ(results.size(), 3) << played.out.toStdString();
    const struct
    {
        double from, to; // where the player may begin and pause, in seconds
    } expected[] = {{(times[1].first - 150) / 1000.0, times[1].first / 1000.0},
                    {(times[2].first - 150) / 1000.0, times[2].first / 1000.0},
                    {(point - 1000) / 1000.0, (point - 950) / 1000.0}};
    const double stops[][2] = {{times[1].second / 1000.0, (times[1].second + 300) / 1000.0},
                               {times[2].second / 1000.0, (times[2].second + 300) / 1000.0},
                               {(point + 1000) / 1000.0, (point + 1300) / 1000.0}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject r = results[i].toObject();
        SCOPED_TRACE(r.value("selector").toString().toStdString() + " " +
                     r.value("how").toString().toStdString());
        ASSERT_TRUE(r.value("playing").isDouble() && r.value("paused").isDouble())
            << played.out.toStdString();
        EXPECT_GE(r.value("playing").toDouble(), expected[i].from);
        EXPECT_LE(r.value("playing").toDouble(), expected[i].to);
        EXPECT_GE(r.value("paused").toDouble(), stops[i][0]);
        EXPECT_LE(r.value("paused").toDouble(), stops[i][1]);
    }
    EXPECT_GT(results[1].toObject().value("tabs").toInt(), 0) << "the word is reached by the keyboard";

    screenshot(page, "answer-0", "classreport-player.png", dir.path());
}
