#include "decoderoptions.h"

#include <pocketsphinx.h>

namespace vx::speechcore {
namespace {

// PocketSphinx's own parser prints its whole usage on a bad option: checked here first.
QString problemOf(const QString& name, const QString& value)
{
    for (const arg_t* known = ps_args(); known->name; ++known) {
        if (name != QLatin1String(known->name)) continue;
        bool ok = true;
        if (known->type & ARG_INTEGER)
            value.toLongLong(&ok);
        else if (known->type & ARG_FLOATING)
            value.toDouble(&ok);
        else if (known->type & ARG_BOOLEAN)
            ok = QStringList{"yes", "no", "true", "false", "1", "0"}.contains(value, Qt::CaseInsensitive);
        return ok ? QString() : QStringLiteral("%1 takes no value \"%2\"").arg(name, value);
    }
    return QStringLiteral("PocketSphinx has no option %1").arg(name);
}

} // namespace

DecoderOptions parseDecoderOptions(const QString& text)
{
    DecoderOptions options;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() % 2 != 0) {
        options.problem = QStringLiteral("options come in pairs of a name (\"-ds\") and a value");
        return options;
    }
    for (qsizetype i = 0; i < words.size(); i += 2)
        if (const QString problem = problemOf(words[i], words[i + 1]); !problem.isEmpty()) {
            options.problem = problem;
            return options;
        }
    options.words = words;
    return options;
}

} // namespace vx::speechcore
