#include "modelsettings.h"

#include "decoderoptions.h"
#include "inifile.h"

#include <QThread>
#include <algorithm>

namespace vx::speechcore {

ModelPaths ModelSettings::debianEnglishModel()
{
    return vx::debianEnglishModel();
}

ModelSettings::ModelSettings(QString settingsPath) : path_(std::move(settingsPath)) {}

std::optional<ModelPaths> ModelSettings::modelFor(const QString& language) const
{
    return vx::speechModelFor(path_, language);
}

ExpectedTextSettings ModelSettings::expectedTextFor(const QString& language) const
{
    const IniFile ini(path_);
    // A share above 0 and below 1 (up to 1 where `upToOne`); anything else takes the default.
    const auto fraction = [&](const char* key, double fallback, bool upToOne = false) {
        bool ok = false;
        const double value = ini.readString(language, key, QString()).trimmed().toDouble(&ok);
        return ok && value > 0 && (value < 1 || (upToOne && value == 1)) ? value : fallback;
    };
    ExpectedTextSettings settings;
    settings.weight = fraction("ExpectedTextWeight", ExpectedTextSettings::defaultWeight);
    settings.discount = fraction("ExpectedTextDiscount", ExpectedTextSettings::defaultDiscount);
    settings.rejoin = fraction("ExpectedTextRejoin", ExpectedTextSettings::defaultRejoin, true);
    // A share from 0 to 1, 0 included; anything else takes the default.
    const auto share = [&](const char* key, double fallback) {
        bool ok = false;
        const double value = ini.readString(language, key, QString()).trimmed().toDouble(&ok);
        return ok && value >= 0 && value <= 1 ? value : fallback;
    };
    settings.nearShare = share("ExpectedTextNearShare", ExpectedTextSettings::defaultNearShare);
    const std::optional<qint64> most =
        IniFile::parseInteger(ini.readString(language, "ExpectedTextNearWords", QString()).trimmed());
    settings.nearWords =
        most && *most >= 1 && *most <= 1000 ? int(*most) : ExpectedTextSettings::defaultNearWords;
    settings.bounds.doubtful = share("ExpectedTextDoubtful", NearMissBounds().doubtful);
    settings.bounds.nearDoubtful = share("ExpectedTextNearDoubtful", NearMissBounds().nearDoubtful);
    const std::optional<qint64> common =
        IniFile::parseInteger(ini.readString(language, "ExpectedTextCommonWords", QString()).trimmed());
    settings.commonWords = common && *common >= 0 && *common <= ExpectedTextSettings::maxCommonWords
                               ? int(*common)
                               : ExpectedTextSettings::defaultCommonWords;
    return settings;
}

QStringList ModelSettings::decoderOptionsFor(const QString& language, bool expectedText) const
{
    const char* key = expectedText ? "ExpectedTextDecoder" : "Decoder";
    const QString set = IniFile(path_).readString(language, key, QString()).trimmed();
    const DecoderOptions options = parseDecoderOptions(set);
    if (!set.isEmpty() && options.problem.isEmpty()) return options.words;
    return parseDecoderOptions(expectedText ? defaultExpectedTextDecoder : defaultDecoder).words;
}

int ModelSettings::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, mostDefaultThreads);
}

std::optional<int> ModelSettings::threads() const
{
    const std::optional<qint64> value =
        IniFile::parseInteger(IniFile(path_).readString("General", "Threads", QString()).trimmed());
    // The range is checked on the 64-bit value, before the cast to int could cut it short.
    if (!value || *value < 1 || *value > maxThreads) return std::nullopt;
    return int(*value);
}

QStringList ModelSettings::settingProblems(const QString& language) const
{
    const IniFile ini(path_);
    QStringList problems;
    const ExpectedTextSettings taken = expectedTextFor(language);
    const struct
    {
        const char* key;
        double value;
        const char* range;
    } fractions[] = {{"ExpectedTextWeight", taken.weight, "above 0 and below 1"},
                     {"ExpectedTextDiscount", taken.discount, "above 0 and below 1"},
                     {"ExpectedTextRejoin", taken.rejoin, "above 0 and at most 1"},
                     {"ExpectedTextNearShare", taken.nearShare, "from 0 to 1"},
                     {"ExpectedTextNearWords", double(taken.nearWords), "from 1 to 1000, whole"},
                     {"ExpectedTextDoubtful", taken.bounds.doubtful, "from 0 to 1"},
                     {"ExpectedTextNearDoubtful", taken.bounds.nearDoubtful, "from 0 to 1"},
                     {"ExpectedTextCommonWords", double(taken.commonWords), "from 0 to 100000, whole"}};
    for (const auto& f : fractions) {
        const QString set = ini.readString(language, f.key, QString()).trimmed();
        bool number = false;
        if (!set.isEmpty() && !(set.toDouble(&number) == f.value && number))
            problems << QStringLiteral("%1: [%2] %3=%4 is no number %5; %6 is used")
                            .arg(path_, language, QLatin1String(f.key), set, QLatin1String(f.range))
                            .arg(f.value);
    }
    for (const auto& [key, fallback] : {std::pair{"Decoder", defaultDecoder},
                                        std::pair{"ExpectedTextDecoder", defaultExpectedTextDecoder}}) {
        const QString set = ini.readString(language, key, QString()).trimmed();
        if (const QString problem = parseDecoderOptions(set).problem; !problem.isEmpty())
            problems << QStringLiteral("%1: [%2] %3=%4 is not taken (%5); \"%6\" is used")
                            .arg(path_, language, QLatin1String(key), set, problem, fallback);
    }
    const QString threadsSet = IniFile(path_).readString("General", "Threads", QString()).trimmed();
    if (!threadsSet.isEmpty() && !threads())
        problems << QStringLiteral(
                        "%1: [General] Threads=%2 is no whole number from 1 to %3; %4 (the processor "
                        "cores, at most %5) is used")
                        .arg(path_, threadsSet)
                        .arg(maxThreads)
                        .arg(defaultThreads())
                        .arg(mostDefaultThreads);
    return problems;
}

} // namespace vx::speechcore
