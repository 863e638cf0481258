#pragma once
// What a recording is expected to say, cut so the recogniser can listen for it.
//
// The expected text comes as the application holds it: lines with punctuation, capitals,
// numbers and abbreviations, maybe several sentences. It is cut into sentences (at a
// line end, and after ".", "!" or "?" unless they end an abbreviation such as "Mr." or
// "e.g." or an initial such as "J.") and each sentence into tokens: the pieces between
// blanks, in their own spelling ("Mr.", "Dashwood's", "5", "well-known,"), each with the
// words a reader says for it, as the pronunciation dictionary spells words: lower case,
// "'" for every apostrophe, a hyphen or other inner mark between two words ("mister";
// "dashwood's"; "five"; "well", "known").
//
// English numbers and abbreviations are spoken (spokennumbers.h; Mr. Mrs. Dr. Prof. St.
// Jr. Sr. Mt. vs. etc.); "&" is "and". Chinese ("zh-*") is written without blanks, so
// there each Han character is a word of its own. A token without letters or digits
// ("-", "...") has no words and is left out.
//
// Plain computation on plain values, any thread.

#include <QList>
#include <QString>
#include <QStringList>

namespace vx::speechcore {

struct ExpectedToken
{
    QString written;    // as in the text, punctuation included
    QStringList spoken; // one or more dictionary words
};

using ExpectedSentence = QList<ExpectedToken>;

struct ExpectedText
{
    QList<ExpectedSentence> sentences; // none empty

    bool isEmpty() const { return sentences.isEmpty(); }
    // The spoken words of each sentence, in order.
    QList<QStringList> spokenSentences() const;
};

ExpectedText parseExpectedText(const QString& text, const QString& language);

} // namespace vx::speechcore
