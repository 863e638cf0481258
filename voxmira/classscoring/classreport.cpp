#include "classreport.h"

#include "alignmentview.h"
#include "apppaths.h"
#include "classstatistics.h"
#include "classtranscripts.h"
#include "readingrate.h"
#include "recordinglink.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace vx {
namespace {

// Embeddings, overrides and isolates written out ("\u202e"): with them a name could
// show as another's ("\u202etxt.anna" reads "anna.txt"). Marks and letters of either
// direction stay as they are.
QString withVisibleBidi(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar('0'));
        else
            out += c;
    }
    return out;
}

QString esc(const QString& text)
{
    return withVisibleBidi(text).toHtmlEscaped();
}

// A name or text of the class in the page, isolated from what stands around it, so
// that right-to-left letters in it never reorder the figures beside it.
QString isolated(const QString& text)
{
    return QStringLiteral("<bdi>") + esc(text) + QStringLiteral("</bdi>");
}

// The same for text where no element can stand (the title, attributes): between the
// isolating controls FSI and PDI.
QString isolatedText(const QString& text)
{
    return QChar(0x2068) + withVisibleBidi(text) + QChar(0x2069);
}

// The alignment with its units shown as esc shows them.
UnitAlignment withVisibleBidi(UnitAlignment alignment)
{
    for (QString& unit : alignment.referenceUnits)
        unit = withVisibleBidi(unit);
    for (QString& unit : alignment.answerUnits)
        unit = withVisibleBidi(unit);
    return alignment;
}

const char* const style = R"(
body { font-family: "Noto Sans CJK SC", "Source Han Sans SC", "Microsoft YaHei", "微软雅黑", "PingFang SC",
       "Hiragino Sans GB", "WenQuanYi Micro Hei", sans-serif;
       max-width: 1000px; margin: 0 auto; padding: 24px 20px 48px; color: #222; background: #f7f6f6;
       line-height: 1.5; }
h1 { font-size: 1.6em; margin: 0 0 4px; color: #8b1a2b; }
h2 { font-size: 1.15em; margin: 30px 0 10px; padding-bottom: 4px; border-bottom: 2px solid #e8d4d8; }
.meta { color: #666; margin: 0; }
.figures { display: flex; flex-wrap: wrap; gap: 12px; margin: 18px 0 0; padding: 0; list-style: none; }
.figures li { background: #fff; border: 1px solid #e3e0e0; border-radius: 8px; padding: 8px 16px; min-width: 96px; }
.figures b { display: block; font-size: 1.5em; color: #8b1a2b; }
.counts { color: #666; margin: 10px 0 0; }
table { border-collapse: collapse; width: 100%; background: #fff; border: 1px solid #e3e0e0; }
th, td { padding: 6px 12px; border-bottom: 1px solid #eee; text-align: right; white-space: nowrap; }
th:first-child, td:first-child { text-align: left; white-space: normal; overflow-wrap: anywhere; }
.meta, summary, .error, .warning, .alignment { overflow-wrap: anywhere; }
thead th { background: #f1eced; }
th button { font: inherit; font-weight: 600; color: inherit; background: none; border: 0; padding: 0;
            cursor: pointer; }
th[aria-sort=ascending] button::after { content: " ▲"; }
th[aria-sort=descending] button::after { content: " ▼"; }
tbody tr:hover { background: #fbf3f4; }
tr.failed td { color: #999; }
td a { color: #8b1a2b; text-decoration: none; }
td a:hover { text-decoration: underline; }
.error { display: block; color: #c62828; font-size: .9em; }
.warning { display: block; color: #a15c00; font-size: .9em; }
td.checked .mark { color: #1b5e20; background: #c8e6c9; border-radius: 3px; padding: 0 4px; font-size: .8em; }
.hint { color: #888; font-size: .9em; }
svg { max-width: 100%; height: auto; background: #fff; border: 1px solid #e3e0e0; border-radius: 8px; }
svg text { font-family: inherit; font-size: 13px; fill: #444; }
svg .bar { fill: #b0283b; }
details { background: #fff; border: 1px solid #e3e0e0; border-radius: 8px; margin: 8px 0; padding: 8px 16px; }
summary { cursor: pointer; font-weight: 600; }
summary span { font-weight: normal; color: #666; }
.legend { color: #666; font-size: .9em; margin: 10px 0 6px; }
.alignment { font-size: 1.1em; }
.alignment p, .alignment span { unicode-bidi: isolate; }
audio { display: block; width: 100%; max-width: 480px; margin: 8px 0 4px; }
.word { cursor: pointer; border-radius: 3px; box-shadow: inset 0 -1px 0 #c9a9b0; }
.word:hover { box-shadow: inset 0 -2px 0 #8b1a2b; }
.word:focus-visible { outline: 2px solid #8b1a2b; outline-offset: 1px; }
.word.playing { outline: 2px solid #b0283b; background: #fbe3e7; }
@media print { body { background: #fff; } details { break-inside: avoid; } }
)";

// Sorts the table by the clicked column: numbers from the highest, names in the
// reader's order; a second click turns the order round. Rows without a value stay
// last, rows with equal values keep their order. The order goes into the address.
const char* const script = R"(
(function () {
  var table = document.getElementById("scores");
  var body = table.tBodies[0];
  var headers = Array.prototype.slice.call(table.tHead.rows[0].cells);
  function sortBy(header, descending) {
    var column = headers.indexOf(header);
    var numeric = header.getAttribute("data-type") === "number";
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = a.cells[column].getAttribute("data-value"), y = b.cells[column].getAttribute("data-value");
      var order = a.getAttribute("data-order") - b.getAttribute("data-order");
      if (x === "" || y === "") return x === y ? order : (x === "" ? 1 : -1);
      var c = numeric ? Number(x) - Number(y) : x.localeCompare(y, "zh-CN", { numeric: true });
      return c === 0 ? order : (descending ? -c : c);
    });
    rows.forEach(function (row) { body.appendChild(row); });
    headers.forEach(function (h) { h.removeAttribute("aria-sort"); });
    header.setAttribute("aria-sort", descending ? "descending" : "ascending");
  }
  headers.forEach(function (header) {
    header.querySelector("button").addEventListener("click", function () {
      var current = header.getAttribute("aria-sort");
      var descending = current ? current === "ascending" : header.getAttribute("data-type") === "number";
      sortBy(header, descending);
      history.replaceState(null, "", "#sort=" + header.getAttribute("data-key") + (descending ? "-desc" : "-asc"));
    });
  });
  var wanted = /^#sort=([a-z]+)-(asc|desc)$/.exec(location.hash);
  var header = wanted && table.querySelector("th[data-key=" + wanted[1] + "]");
  if (header) sortBy(header, wanted[2] === "desc");
  // A click on a name, or an address ending in "#answer-3", opens that answer's
  // aligned comparison.
  Array.prototype.forEach.call(body.querySelectorAll("a[href^='#answer-']"), function (link) {
    link.addEventListener("click", function () {
      document.getElementById(link.getAttribute("href").slice(1)).open = true;
    });
  });
  if (/^#answer-[0-9]+$/.test(location.hash)) {
    var answer = document.getElementById(location.hash.slice(1));
    if (answer) answer.open = true;
  }
  // A word with a time plays its stretch of the answer's recording: from a little
  // before its start to a little after its end, or a second either side of where a
  // word left out belonged. A timer stops it, checked against the player's own
  // position, since the player reports its position only every quarter second.
  var lead = 100, tail = 100, around = 1000, timer = null, current = null;
  function finish() {
    clearTimeout(timer);
    if (current) current.classList.remove("playing");
    current = null;
  }
  function play(word) {
    var section = word.closest("details"), audio = section && section.querySelector("audio");
    if (!audio) return;
    var from, to;
    if (word.hasAttribute("data-at-ms")) {
      from = Number(word.getAttribute("data-at-ms")) - around;
      to = Number(word.getAttribute("data-at-ms")) + around;
    } else {
      from = Number(word.getAttribute("data-start-ms")) - lead;
      to = Number(word.getAttribute("data-end-ms")) + tail;
    }
    finish();
    current = word;
    word.classList.add("playing");
    var end = to / 1000;
    function check() {
      if (audio.paused || current !== word) return;
      var left = end - audio.currentTime;
      if (left <= 0) { audio.pause(); return; }
      timer = setTimeout(check, Math.max(5, left * 1000 / (audio.playbackRate || 1)));
    }
    audio.currentTime = Math.max(0, from) / 1000;
    var started = audio.play();
    if (started) started.then(check, finish);
    else audio.addEventListener("playing", check, { once: true });
  }
  Array.prototype.forEach.call(document.querySelectorAll("details audio"), function (audio) {
    audio.addEventListener("pause", function () { if (audio.paused) finish(); });
  });
  document.addEventListener("click", function (event) {
    var word = event.target.closest && event.target.closest(".word");
    if (word) play(word);
  });
  document.addEventListener("keydown", function (event) {
    var word = event.target.closest && event.target.closest(".word");
    if (!word || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    play(word);
  });
  document.body.setAttribute("data-ready", "true");
})();
)";

// The file name alone where it tells the answers apart, else the path as named.
QStringList displayNames(const QList<ScoredAnswer>& answers)
{
    QHash<QString, int> uses;
    for (const ScoredAnswer& a : answers)
        ++uses[extractFileName(a.path)];
    QStringList names;
    for (const ScoredAnswer& a : answers)
        names.append(uses.value(extractFileName(a.path)) > 1 ? a.path : extractFileName(a.path));
    return names;
}

QString cell(const QString& text, const QString& value)
{
    return QStringLiteral("<td data-value=\"%1\">%2</td>").arg(esc(value), text);
}

QString scoreCell(const ScoreResult& r, int value)
{
    return r.hasScore ? cell(QString::number(value) + QChar('%'), QString::number(value))
                      : cell(QStringLiteral("—"), {});
}

// A score a teacher's corrections gave: marked, the recogniser's score in its title.
QString checkedScoreCell(const ScoredAnswer& a)
{
    return QStringLiteral("<td data-value=\"%1\" class=\"checked\" title=\"教师已核对；识别得分 %2%\">%1% "
                          "<span class=\"mark\">已核对</span></td>")
        .arg(a.result.score)
        .arg(a.recognisedScore.value_or(a.result.score));
}

QString figuresList(const ClassStatistics& s)
{
    if (s.scored == 0) return QStringLiteral("<p class=\"counts\">没有得分。</p>");
    const std::pair<const char*, QString> figures[] = {{"平均", percentText(s.mean)},
                                                       {"中位数", percentText(s.median)},
                                                       {"最低", percentText(s.lowest)},
                                                       {"最高", percentText(s.highest)}};
    QString html = QStringLiteral("<ul class=\"figures\">");
    for (const auto& [label, value] : figures)
        html += QStringLiteral("<li>%1<b>%2</b></li>").arg(QString::fromUtf8(label), value);
    if (s.rated > 0) html += QStringLiteral("<li>每分钟读对词数<b>%1</b></li>").arg(rateText(s.rateMean));
    return html + QStringLiteral("</ul>");
}

QString table(const QList<ScoredAnswer>& answers, const QStringList& names)
{
    const struct
    {
        const char *key, *title, *hint;
        bool numeric;
    } columns[] = {{"file", "答卷", "", false},
                   {"score", "得分", "", true},
                   {"fluency", "流利度", "", true},
                   {"conformity", "符合度", "", true},
                   {"missing", "遗漏数", "原卷中答卷没有说到的字词数", true},
                   {"extra", "错误数", "答卷中原卷没有的字词数", true},
                   {"wcpm", "每分钟读对词数", "按录音中的时间，每分钟读对的字词数", true}};
    QString html = QStringLiteral("<table id=\"scores\"><thead><tr>");
    for (const auto& c : columns) {
        html +=
            QStringLiteral("<th data-key=\"%1\" data-type=\"%2\"%3><button type=\"button\">%4</button></th>")
                .arg(QLatin1String(c.key), c.numeric ? QStringLiteral("number") : QStringLiteral("text"),
                     *c.hint ? QStringLiteral(" title=\"%1\"").arg(QString::fromUtf8(c.hint)) : QString(),
                     QString::fromUtf8(c.title));
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const ScoredAnswer& a = answers[i];
        const ScoreResult& r = a.result;
        const bool failed = !a.error.isEmpty();
        html += QStringLiteral("<tr data-order=\"%1\"%2>")
                    .arg(i)
                    .arg(failed ? QStringLiteral(" class=\"failed\"") : QString());
        QString name = QStringLiteral("<a href=\"#answer-%1\" title=\"%2\">%3</a>")
                           .arg(i)
                           .arg(isolatedText(a.path).toHtmlEscaped(), isolated(names[i]));
        if (failed) name += QStringLiteral("<span class=\"error\">%1</span>").arg(isolated(a.error));
        if (!failed && !a.warning.isEmpty())
            name += QStringLiteral("<span class=\"warning\">⚠ %1</span>").arg(isolated(a.warning));
        html += cell(name, names[i]);
        if (failed) {
            for (int k = 0; k < 6; ++k)
                html += cell(QStringLiteral("—"), {});
        } else {
            html += r.teacherChecked ? checkedScoreCell(a) : scoreCell(r, r.score);
            html += scoreCell(r, r.fluency) + scoreCell(r, r.conformity);
            html += cell(QString::number(r.n1 - r.matched), QString::number(r.n1 - r.matched));
            html += cell(QString::number(r.n2 - r.matched), QString::number(r.n2 - r.matched));
            const std::optional<double> wcpm = wordsCorrectPerMinute(a);
            html += wcpm ? cell(rateText(*wcpm), rateText(*wcpm)) : cell(QStringLiteral("—"), {});
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table><p class=\"hint\">点击表头排序，再点一次反向。</p>");
}

// Ten bars, the count above each and the band below.
QString histogram(const ClassStatistics& s)
{
    const int width = 640, height = 250, left = 20, bottom = 36, top = 26, gap = 10;
    const int barWidth = (width - 2 * left) / 10 - gap;
    const int highest = std::max(1, *std::max_element(s.bands.begin(), s.bands.end()));
    QString svg =
        QStringLiteral("<svg id=\"histogram\" viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\" role=\"img\" "
                       "aria-label=\"得分分布\">")
            .arg(width)
            .arg(height);
    svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#999\"/>")
               .arg(left)
               .arg(height - bottom)
               .arg(width - left);
    for (int band = 0; band < 10; ++band) {
        const int count = s.bands[size_t(band)];
        const int barHeight = count * (height - bottom - top) / highest;
        const int x = left + band * (barWidth + gap) + gap / 2;
        const int y = height - bottom - barHeight;
        const QString range =
            band < 9 ? QStringLiteral("%1–%2").arg(band * 10).arg(band * 10 + 9) : QStringLiteral("90–100");
        svg += QStringLiteral(
                   "<rect class=\"bar\" data-band=\"%1\" data-count=\"%2\" x=\"%3\" y=\"%4\" width=\"%5\" "
                   "height=\"%6\"><title>%1 分：%2 份</title></rect>")
                   .arg(range)
                   .arg(count)
                   .arg(x)
                   .arg(y)
                   .arg(barWidth)
                   .arg(barHeight);
        if (count > 0)
            svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                       .arg(x + barWidth / 2)
                       .arg(y - 6)
                       .arg(count);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
                   .arg(x + barWidth / 2)
                   .arg(height - bottom + 20)
                   .arg(range);
    }
    return svg + QStringLiteral("</svg>");
}

// The answer's recording, linked from the report's folder.
QString player(const ScoredAnswer& a, const QString& reportPath)
{
    if (!isRecordingPath(a.path)) return {};
    return QStringLiteral("<audio controls preload=\"metadata\" src=\"%1\"></audio>")
        .arg(recordingLink(a.path, reportPath).toHtmlEscaped());
}

QString alignedAnswers(const QList<ScoredAnswer>& answers, const QStringList& names,
                       const QString& reportPath)
{
    QString html;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const ScoredAnswer& a = answers[i];
        QString figures;
        if (!a.error.isEmpty())
            figures = QStringLiteral("失败");
        else if (!a.result.hasScore)
            figures = QStringLiteral("无得分");
        else
            figures = QStringLiteral("得分 %1% · 流利度 %2%").arg(a.result.score).arg(a.result.fluency);
        if (a.error.isEmpty() && a.result.teacherChecked)
            figures += QStringLiteral("（教师已核对，识别得分 %1%）")
                           .arg(a.recognisedScore.value_or(a.result.score));
        if (const std::optional<double> wcpm = wordsCorrectPerMinute(a))
            figures += QStringLiteral(" · 每分钟读对词数 ") + rateText(*wcpm);
        html += QStringLiteral("<details id=\"answer-%1\"><summary>%2 <span>— %3</span></summary>")
                    .arg(i)
                    .arg(isolated(names[i]), figures);
        html += player(a, reportPath);
        if (a.error.isEmpty() && !a.warning.isEmpty())
            html += QStringLiteral("<p class=\"warning\">⚠ %1</p>").arg(isolated(a.warning));
        if (!a.error.isEmpty()) {
            html += QStringLiteral("<p class=\"error\">%1</p>").arg(isolated(a.error));
        } else {
            // Each line of the aligned view is a paragraph of its own, isolated by CSS.
            html += QStringLiteral("<p class=\"legend\">%1　%2</p><div class=\"alignment\">%3</div>")
                        .arg(alignmentLegendHtml(), esc(alignmentSummary(a.alignment)),
                             alignmentHtml(withVisibleBidi(a.alignment), true));
        }
        html += QStringLiteral("</details>");
    }
    return html;
}

} // namespace

QString classReportHtml(const QList<ScoredAnswer>& answers, const ClassReportHeading& heading,
                        const QString& reportPath)
{
    const ClassStatistics s = classStatistics(answers);
    const QStringList names = displayNames(answers);
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    html += QStringLiteral("<title>班级判分报告 · %1</title>\n")
                .arg(isolatedText(extractFileName(heading.reference)).toHtmlEscaped());
    html +=
        QStringLiteral("<style>") + QString::fromUtf8(style) + QStringLiteral("</style>\n</head>\n<body>\n");
    html += QStringLiteral("<header><h1>班级判分报告</h1><p class=\"meta\">原卷：%1 · %2 · %3</p>")
                .arg(isolated(heading.reference), esc(heading.language),
                     esc(heading.created.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    html += figuresList(s) + QStringLiteral("<p class=\"counts\">%1</p></header>\n").arg(esc(countsLine(s)));
    html += QStringLiteral("<section><h2>得分分布</h2>") + histogram(s) + QStringLiteral("</section>\n");
    html +=
        QStringLiteral("<section><h2>成绩表</h2>") + table(answers, names) + QStringLiteral("</section>\n");
    html += QStringLiteral("<section><h2>逐词对照</h2><p class=\"hint\">点击答卷展开。</p>") +
            alignedAnswers(answers, names, reportPath) + QStringLiteral("</section>\n");
    html += QStringLiteral("<script>") + QString::fromUtf8(script) +
            QStringLiteral("</script>\n</body>\n</html>\n");
    return html;
}

} // namespace vx
