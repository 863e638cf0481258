/*
 * Keeps the language rows in one switch; the lookup by short name goes through the index, so both
 * ways give identical values.
 */
#include "runlanguage.h"

namespace vx {

std::optional<RunLanguage> runLanguage(int index)
{
    switch (index) {
    case 0:
        return RunLanguage{0, QStringLiteral("zh-CN"), QStringLiteral("cn"), QStringLiteral("中文"), false};
    case 1:
        return RunLanguage{1, QStringLiteral("en-US"), QStringLiteral("en"), QStringLiteral("英文"), true};
    case 2:
        return RunLanguage{2, QStringLiteral("de-DE"), QStringLiteral("de"), QStringLiteral("德文"), true};
    default:
        return std::nullopt;
    }
}

std::optional<RunLanguage> runLanguageByShortName(const QString& shortName)
{
    // The match is exact: "EN" gives nullopt, and so does "cn", which is a key suffix and not a
    // short name.
    if (shortName == QLatin1String("zh")) return runLanguage(0);
    if (shortName == QLatin1String("en")) return runLanguage(1);
    if (shortName == QLatin1String("de")) return runLanguage(2);
    return std::nullopt;
}

} // namespace vx
