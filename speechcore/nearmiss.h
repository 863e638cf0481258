#pragma once
// A near miss, a reading, or doubtful: what the recogniser heard at a place where the
// expected text's model offered a word of the text and the words that sound almost like
// it (expectedlanguagemodel.h), weighed by how the decoder's other paths share that place.
//
// The decoder gives its likeliest path; its lattice holds the others, and each word's
// posterior there (0 to 1) at the middle of the heard word tells how sure that choice is.
// Where the evidence is split, the word is doubtful and reported as the text's word:
//   - the text's word was heard, but one of its near-sounding words holds at least
//     `doubtful` of the posterior there;
//   - a near-sounding word was heard, but the text's word it sounds like still holds at
//     least `nearDoubtful` (of several such words of the text, the likeliest is taken).
// Otherwise the word stands as heard: the text's word as read, a near-sounding word as
// the near miss it is. Words of neither kind stand as heard.
//
// The two bounds differ because the paths are not equal beforehand: the text's model
// offers a near-sounding word at a small share of the text's word, so a near-sounding
// word that still wins only narrowly, the text's word keeping a few percent, is as
// likely the recogniser's slip as the reader's.
//
// Plain computation, any thread.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx::speechcore {

// The words of an expected text and those that sound almost like them, both ways.
class NearSoundingIndex
{
public:
    NearSoundingIndex() = default;
    // For each word of the text, its near-sounding words (nearsoundingwords.h).
    explicit NearSoundingIndex(const QHash<QString, QStringList>& nearOfTextWord);

    bool isEmpty() const { return textWordsNear_.isEmpty(); }
    bool isTextWord(const QString& word) const { return nearOf_.contains(word); }
    // The near-sounding words of a word of the text.
    QStringList nearOf(const QString& textWord) const { return nearOf_.value(textWord); }
    // The words of the text that `word` sounds almost like, in their Unicode order.
    QStringList textWordsNear(const QString& word) const { return textWordsNear_.value(word); }

private:
    QHash<QString, QStringList> nearOf_;
    QHash<QString, QStringList> textWordsNear_;
};

struct NearMissBounds
{
    double doubtful = 0.4;      // a near-sounding word's posterior that puts a read word in doubt
    double nearDoubtful = 0.05; // the text word's posterior that puts a near miss in doubt
};

struct JudgedWord
{
    QString word;
    bool doubtful = false;

    friend bool operator==(const JudgedWord&, const JudgedWord&) = default;
};

// `posterior(w)`: the posterior of the word `w` at the middle of the heard word.
JudgedWord judgeHeardWord(const QString& heard, const NearSoundingIndex& index,
                          const std::function<double(const QString& word)>& posterior,
                          const NearMissBounds& bounds);

} // namespace vx::speechcore
