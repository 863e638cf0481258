// The aligned comparison as shown: lines, marks, HTML styles and escaping.

#include "alignmentview.h"

#include <gtest/gtest.h>

using namespace vx;

// Blank reference lines give no aligned line, so three lines become two. "cat" is paired with
// "dog", "sat" is omitted, and "big" and the final "and" are added. That leaves The, on, the and
// mat as the four equal units; the full stop is not one.
TEST(AlignmentView, LinesFollowTheReferenceAndTheTextMarksEveryEdit)
{
    const UnitAlignment a =
        alignTranscripts({"The cat sat", "", "on the mat."}, {"The dog", "on the big mat and"}, true);
    const QList<AlignedLine> lines = alignedLines(a);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].reference.size(), 3);
    EXPECT_EQ(lines[0].answer.size(), 2);
    EXPECT_EQ(lines[1].answer.size(), 5); // the words said after the last one stay with it
    EXPECT_EQ(alignmentText(a), "图例：[-漏读-]  [~读错~]  {+多读+}\n"
                                "\n原卷：The [~cat~] [-sat-]\n答卷：The [~dog~]\n"
                                "\n原卷：on the mat\n答卷：on the {+big+} mat {+and+}\n");
    EXPECT_EQ(alignmentSummary(a), "相同 4 · 读错 1 · 漏读 1 · 多读 2");
}

TEST(AlignmentView, CharactersAreJoinedWithoutSpacesAndAnEmptyReferenceShowsTheAnswer)
{
    // With false the units are characters, and the full stop is again left out. A reference of
    // punctuation alone therefore has no units, yet its line remains to carry the added answer.
    EXPECT_EQ(alignmentText(alignTranscripts({"我们去学校。"}, {"我去学校了"}, false)),
              "图例：[-漏读-]  [~读错~]  {+多读+}\n\n原卷：我[-们-]去学校\n答卷：我去学校{+了+}\n");
    EXPECT_EQ(alignmentText(alignTranscripts({"。"}, {"好"}, false)),
              "图例：[-漏读-]  [~读错~]  {+多读+}\n\n原卷：\n答卷：{+好+}\n");
    EXPECT_TRUE(alignedLines(alignTranscripts({}, {}, true)).isEmpty());
}

TEST(AlignmentView, HtmlStylesEachEditAndEscapesTheUnits)
{
    // "<b>x" is a single unit, so its brackets must come out escaped. The misread pair y and w
    // gets the same style on both sides.
    const QString html = alignmentHtml(alignTranscripts({"<b>x & y z"}, {"<b>x & w z q"}, true));
    EXPECT_TRUE(html.contains("&lt;b&gt;x &amp; ")) << html.toStdString();
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_TRUE(html.contains("<span style=\"color:#6d4300;background-color:#ffd54f\">y</span>"));
    EXPECT_TRUE(html.contains("<span style=\"color:#6d4300;background-color:#ffd54f\">w</span>"));
    EXPECT_TRUE(html.contains("<span style=\"color:#1565c0;background-color:#e3f0ff\">q</span>"));
    const QString omitted = alignmentHtml(alignTranscripts({"a b"}, {"a"}, true));
    EXPECT_TRUE(omitted.contains("<span style=\"color:#c62828;text-decoration:line-through\">b</span>"));
}

// For a browser, the units with a time become elements a page plays; without times
// the page gets exactly the view of the window.
TEST(AlignmentView, PlayableHtmlMarksTheTimedUnits)
{
    const QStringList reference = {"<b> read good stories"}, answer = {"<b> read stories too"};
    const WordTimes words = {
        {1, "<b>", 100, 400, 0.9}, {1, "read", 500, 900, 0.9}, {1, "stories", 1300, 2050, 0.9}};
    const QString html = alignmentHtml(alignTranscripts(reference, answer, true, words), true);
    EXPECT_TRUE(html.contains("<span class=\"word\" tabindex=\"0\" role=\"button\" data-start-ms=\"100\" "
                              "data-end-ms=\"400\" title=\"0:00.1–0:00.4\">&lt;b&gt;</span>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains(
        "<span class=\"word\" tabindex=\"0\" role=\"button\" data-at-ms=\"1100\" "
        "title=\"漏读处 0:01.1\" style=\"color:#c62828;text-decoration:line-through\">good</span>"))
        << html.toStdString();
    EXPECT_TRUE(
        html.contains("data-start-ms=\"1300\" data-end-ms=\"2050\" title=\"0:01.3–0:02.0\">stories</span>"));
    EXPECT_TRUE(html.contains("<span style=\"color:#1565c0;background-color:#e3f0ff\">too</span>"))
        << "an inserted unit the record does not hold has no time";
    EXPECT_EQ(alignmentHtml(alignTranscripts(reference, answer, true), true),
              alignmentHtml(alignTranscripts(reference, answer, true)));
}
