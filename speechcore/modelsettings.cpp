#include "modelsettings.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace vx::speechcore {
namespace {

const QString debianModelFolder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");

// From the folder the file really is in: an installed core's "speechcore.ini" is a link
// to /etc/voxmira/, where the administrator keeps the models beside it.
QString resolved(const QString& settingsPath, const QString& path)
{
    if (path.isEmpty()) return path;
    const QFileInfo settings(settingsPath);
    const QString real = settings.canonicalFilePath(); // empty while there is no file
    const QDir folder = real.isEmpty() ? settings.absoluteDir() : QFileInfo(real).absoluteDir();
    return QDir::cleanPath(folder.absoluteFilePath(path));
}

} // namespace

ModelPaths ModelSettings::debianEnglishModel()
{
    return {debianModelFolder + "en-us", debianModelFolder + "en-us.lm.bin",
            debianModelFolder + "cmudict-en-us.dict"};
}

ModelSettings::ModelSettings(QString settingsPath) : path_(std::move(settingsPath)) {}

std::optional<ModelPaths> ModelSettings::modelFor(const QString& language) const
{
    const bool english = language.compare(QLatin1String("en-US"), Qt::CaseInsensitive) == 0;
    const ModelPaths fallback = english ? debianEnglishModel() : ModelPaths{};
    const IniFile ini(path_);
    ModelPaths model;
    model.acousticModel = resolved(path_, ini.readString(language, "AcousticModel", QString()).trimmed());
    model.languageModel = resolved(path_, ini.readString(language, "LanguageModel", QString()).trimmed());
    model.dictionary = resolved(path_, ini.readString(language, "Dictionary", QString()).trimmed());
    if (model.acousticModel.isEmpty()) model.acousticModel = fallback.acousticModel;
    if (model.languageModel.isEmpty()) model.languageModel = fallback.languageModel;
    if (model.dictionary.isEmpty()) model.dictionary = fallback.dictionary;
    if (model.acousticModel.isEmpty() || model.languageModel.isEmpty() || model.dictionary.isEmpty())
        return std::nullopt;
    return model;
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
    return settings;
}

int ModelSettings::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, maxThreads);
}

std::optional<int> ModelSettings::threads() const
{
    const std::optional<qint64> value =
        IniFile::parseInteger(IniFile(path_).readString("General", "Threads", QString()).trimmed());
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
                     {"ExpectedTextNearDoubtful", taken.bounds.nearDoubtful, "from 0 to 1"}};
    for (const auto& f : fractions) {
        const QString set = ini.readString(language, f.key, QString()).trimmed();
        bool number = false;
        if (!set.isEmpty() && !(set.toDouble(&number) == f.value && number))
            problems << QStringLiteral("%1: [%2] %3=%4 is no number %5; %6 is used")
                            .arg(path_, language, QLatin1String(f.key), set, QLatin1String(f.range))
                            .arg(f.value);
    }
    const QString threadsSet = IniFile(path_).readString("General", "Threads", QString()).trimmed();
    if (!threadsSet.isEmpty() && !threads())
        problems << QStringLiteral(
                        "%1: [General] Threads=%2 is no whole number from 1 to %3; %4 (the processor "
                        "cores) is used")
                        .arg(path_, threadsSet)
                        .arg(maxThreads)
                        .arg(defaultThreads());
    return problems;
}

QString modelProblem(const ModelPaths& model)
{
    const QFileInfo acoustic(model.acousticModel);
    if (!acoustic.isDir())
        return QStringLiteral("acoustic model folder %1 does not exist").arg(model.acousticModel);
    if (!QFileInfo(QDir(model.acousticModel).filePath("mdef")).isReadable())
        return QStringLiteral("acoustic model folder %1 holds no readable mdef").arg(model.acousticModel);
    for (const QString& file : {model.languageModel, model.dictionary}) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            return QStringLiteral("model file %1 is missing or unreadable").arg(file);
    }
    return QString();
}

} // namespace vx::speechcore
