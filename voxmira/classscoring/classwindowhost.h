#pragma once
// What the class window needs of the main window, declared here and implemented on
// the main window's side (voxmira/shell/): the language of its last run, and the one
// way an answer of the class is opened there. User-interface thread only.

#include "runlanguage.h"
#include "wordtimes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

// An answer of the class with what its view needs: the files, their transcripts and
// when each word was said (nullopt where a transcript has no times).
struct OpenedAnswer
{
    RunLanguage language;
    QString reference;
    QString answer;
    QStringList referenceLines;
    QStringList answerLines;
    std::optional<WordTimes> referenceWords;
    std::optional<WordTimes> answerWords;
};

class ClassWindowHost
{
public:
    virtual ~ClassWindowHost() = default;
    // The language index (runlanguage.h) of the main window's last run; -1 before any.
    virtual int lastRunLanguage() const = 0;
    // The language index the class is scored in when nothing else says (the first shown).
    virtual int defaultLanguage() const = 0;
    // Shows the answer in the main window as after a scoring run of it, its
    // word-by-word view open; false (and nothing changes) while a run is under way.
    virtual bool openAnswer(const OpenedAnswer& answer) = 0;
};

} // namespace vx
