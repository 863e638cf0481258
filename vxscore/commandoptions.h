#pragma once
// vxscore's command line read and checked: which command it asks for (score a class or
// a share of it, read the reference only, merge shares, or the help) and its options.
// Every usage error the options alone show (an unknown option, a value out of range,
// options that do not go with the command) is found here, before any work; a command
// says the ones it finds later with sayUsageError and the help text kept here.

#include "answershares.h"
#include "classoutputs.h"
#include "runlanguage.h"
#include "textcodec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

enum class VxscoreCommand
{
    Help,
    Score,
    ReferenceOnly,
    Merge
};

struct VxscoreOptions
{
    VxscoreCommand command = VxscoreCommand::Score;
    QString helpText;
    QString languageName;                // --lang as given; empty when not given
    std::optional<RunLanguage> language; // set for every command but --merge and the help
    ClassOutputs outputs;
    bool fresh = false;
    bool expect = true; // false with --no-expect
    int jobs = 1;       // the number of cores unless --jobs says
    std::optional<TextEncoding> encoding;
    std::optional<QString> answersFrom; // --answers-from LIST
    std::optional<AnswerShare> share;
    QString shareFile; // the share's --json FILE
    QStringList files; // the positional arguments: the reference and the answers, or the shares
};

struct OptionsRead
{
    VxscoreOptions options; // its help text also with a usage error
    QString usageError;     // empty when the options are usable
};

// `arguments` as given, the program's name first, file names byte for byte (nativepath.h).
OptionsRead readVxscoreOptions(const QStringList& arguments);

// The usage error and the help on stderr; returns the exit status of a usage error, 2.
int sayUsageError(const QString& helpText, const QString& message);

} // namespace vx
