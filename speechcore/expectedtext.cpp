#include "expectedtext.h"

#include "spokennumbers.h"

#include <QHash>

namespace vx::speechcore {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool isApostrophe(QChar c)
{
    return c == QChar('\'') || c == QChar(0x2019) || c == QChar(0x2018) || c == QChar(0x02BC);
}

bool isHan(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
}

// English abbreviations written with a full stop, by the lower-case letters before it.
const QHash<QString, QStringList>& abbreviations()
{
    static const QHash<QString, QStringList> table = {
        {"mr", {"mister"}}, {"mrs", {"missus"}},   {"dr", {"doctor"}}, {"prof", {"professor"}},
        {"st", {"saint"}},  {"jr", {"junior"}},    {"sr", {"senior"}}, {"mt", {"mount"}},
        {"vs", {"versus"}}, {"etc", {"etcetera"}},
    };
    return table;
}

struct Piece
{
    QString core;          // the token without leading and trailing marks
    bool dotAfter = false; // a full stop follows the core directly
};

Piece corePiece(const QString& token)
{
    qsizetype start = 0, end = token.size();
    const auto keepsStart = [](QChar c) {
        return isWordChar(c) || c == QChar('$') || c == QChar(0x00A3) || c == QChar(0x20AC);
    };
    while (start < end && !keepsStart(token[start]))
        ++start;
    while (end > start && !isWordChar(token[end - 1]) && token[end - 1] != QChar('%'))
        --end;
    return {token.mid(start, end - start), end < token.size() && token[end] == QChar('.')};
}

QString lowerWord(QString word)
{
    for (QChar& c : word)
        if (isApostrophe(c)) c = QChar('\'');
    return word.toLower();
}

// The words of a token that is neither a number nor an abbreviation: the runs of
// letters and digits (apostrophes inside a run kept), Han characters one by one.
QStringList plainWords(const QString& core, bool english, bool chinese)
{
    QStringList words;
    QString word;
    const auto finish = [&] {
        while (word.startsWith('\''))
            word.remove(0, 1);
        while (word.endsWith('\''))
            word.chop(1);
        if (word.isEmpty()) return;
        const QStringList number = english ? spokenEnglishNumber(word) : QStringList();
        words << (number.isEmpty() ? QStringList{lowerWord(word)} : number);
        word.clear();
    };
    for (const QChar c : core) {
        if (chinese && isHan(c)) {
            finish();
            words << QString(c);
        } else if (isWordChar(c) || (isApostrophe(c) && !word.isEmpty())) {
            word += c;
        } else {
            finish();
        }
    }
    finish();
    return words;
}

QStringList spokenWords(const QString& token, bool english, bool chinese)
{
    const QString normal = token.normalized(QString::NormalizationForm_C);
    if (english && normal == QLatin1String("&")) return {"and"};
    const Piece piece = corePiece(normal);
    if (piece.core.isEmpty()) return {};
    if (english) {
        const QString lower = piece.core.toLower();
        if (piece.dotAfter && abbreviations().contains(lower)) return abbreviations().value(lower);
        if (const QStringList number = spokenEnglishNumber(piece.core); !number.isEmpty()) return number;
    }
    return plainWords(piece.core, english, chinese);
}

// Whether the token closes a sentence: ".", "!", "?" (or their Chinese forms) at its end,
// before closing quotes or brackets, except the full stop of an abbreviation ("Mr.",
// "e.g.") or an initial ("J.").
bool endsSentence(const QString& token, bool english)
{
    qsizetype end = token.size();
    while (end > 0 && QStringLiteral("\"')]}\u2019\u201D").contains(token[end - 1]))
        --end;
    if (end == 0) return false;
    const QChar last = token[end - 1];
    if (QStringLiteral("!?\u3002\uFF01\uFF1F").contains(last)) return true;
    if (last != QChar('.')) return false;
    const Piece piece = corePiece(token.left(end));
    const bool initial = piece.core.size() == 1 && piece.core[0].isUpper();
    const bool dotted = piece.core.contains(QChar('.')); // "e.g.", "U.S."
    return !(english && piece.dotAfter &&
             (initial || dotted || abbreviations().contains(piece.core.toLower())));
}

} // namespace

QList<QStringList> ExpectedText::spokenSentences() const
{
    QList<QStringList> result;
    for (const ExpectedSentence& sentence : sentences) {
        QStringList words;
        for (const ExpectedToken& token : sentence)
            words << token.spoken;
        result << words;
    }
    return result;
}

ExpectedText parseExpectedText(const QString& text, const QString& language)
{
    const bool english = language.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
    const bool chinese = language.startsWith(QLatin1String("zh"), Qt::CaseInsensitive);
    ExpectedText expected;
    ExpectedSentence sentence;
    const auto close = [&] {
        if (!sentence.isEmpty()) expected.sentences << sentence;
        sentence.clear();
    };
    const auto add = [&](const QString& token) {
        const QStringList spoken = spokenWords(token.trimmed(), english, chinese);
        if (!spoken.isEmpty()) sentence << ExpectedToken{token, spoken};
        if (endsSentence(token.trimmed(), english)) close();
    };
    for (const QString& line : text.split(QChar('\n'))) {
        // Blanks alone part tokens, as they part the comparison's words: a tab or a
        // no-break space stays inside a token and only parts its spoken words.
        for (const QString& token : line.split(QChar(' '), Qt::SkipEmptyParts)) {
            if (!chinese) {
                add(token);
                continue;
            }
            // Chinese runs its words and sentences together: each Han character is a
            // token, and so is each run of other characters up to the next one.
            QString run;
            for (const QChar c : token) {
                if (isHan(c)) {
                    if (!run.isEmpty()) add(run);
                    run = c;
                } else {
                    run += c;
                    if (!isWordChar(c)) {
                        add(run);
                        run.clear();
                    }
                }
            }
            if (!run.isEmpty()) add(run);
        }
        close();
    }
    return expected;
}

} // namespace vx::speechcore
