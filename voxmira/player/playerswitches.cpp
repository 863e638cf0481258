/*
 * Turns command-line arguments into PlayerSwitches by prefix, ignoring letter case. Values are cut
 * from the original argument, not the lowered copy, so a file path keeps its case; unmatched
 * arguments are skipped.
 */
#include "playerswitches.h"

#include "inifile.h"

namespace vx {
namespace {

std::optional<int> integerValue(const QString& text)
{
    const auto value = IniFile::parseInteger(text);
    if (!value || *value < INT_MIN || *value > INT_MAX) return std::nullopt;
    return int(*value);
}

} // namespace

PlayerSwitches parsePlayerSwitches(const QStringList& arguments)
{
    static const QString volume = QStringLiteral("/volume:");
    static const QString file = QStringLiteral("/file:");
    static const QString exportName = QStringLiteral("/export");
    static const QString balance = QStringLiteral("/balance:");

    PlayerSwitches switches;
    for (const QString& argument : arguments) {
        const QString lower = argument.toLower();
        if (lower.startsWith(volume)) {
            if (auto n = integerValue(argument.mid(volume.size()))) switches.threshold = *n;
        } else if (lower.startsWith(file)) {
            switches.requestedFile = argument.mid(file.size());
        } else if (lower.startsWith(exportName)) {
            switches.exportSwitch = true;
        } else if (lower.startsWith(balance)) {
            // Balance -1, 0 or 1 becomes index 0, 1 or 2, and 2 gives 3, hence -1. Unreadable text
            // counts as 0, so index 1. The sum needs 64 bits because INT_MAX + 1 overflows int.
            const qint64 index = qint64(integerValue(argument.mid(balance.size())).value_or(0)) + 1;
            switches.channelIndex = (index >= 0 && index <= 2) ? int(index) : -1;
        }
    }
    return switches;
}

} // namespace vx
