#include "nearmiss.h"

namespace vx::speechcore {

NearSoundingIndex::NearSoundingIndex(const QHash<QString, QStringList>& nearOfTextWord)
    : nearOf_(nearOfTextWord)
{
    QStringList textWords = nearOf_.keys();
    textWords.sort();
    for (const QString& text : textWords)
        for (const QString& near : nearOf_.value(text))
            textWordsNear_[near].append(text);
}

JudgedWord judgeHeardWord(const QString& heard, const NearSoundingIndex& index,
                          const std::function<double(const QString& word)>& posterior,
                          const NearMissBounds& bounds)
{
    if (index.isTextWord(heard)) {
        for (const QString& near : index.nearOf(heard))
            if (posterior(near) >= bounds.doubtful) return {heard, true};
        return {heard, false};
    }
    QString likeliest;
    double highest = -1;
    for (const QString& text : index.textWordsNear(heard))
        if (const double p = posterior(text); p > highest) {
            highest = p;
            likeliest = text;
        }
    if (!likeliest.isEmpty() && highest >= bounds.nearDoubtful) return {likeliest, true};
    return {heard, false};
}

} // namespace vx::speechcore
