#include "speechmodels.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>

namespace vx {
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

ModelPaths debianEnglishModel()
{
    return {debianModelFolder + "en-us", debianModelFolder + "en-us.lm.bin",
            debianModelFolder + "cmudict-en-us.dict"};
}

std::optional<ModelPaths> speechModelFor(const QString& settingsPath, const QString& language)
{
    const bool english = language.compare(QLatin1String("en-US"), Qt::CaseInsensitive) == 0;
    const ModelPaths fallback = english ? debianEnglishModel() : ModelPaths{};
    const IniFile ini(settingsPath);
    const auto path = [&](const char* key, const QString& otherwise) {
        const QString named = resolved(settingsPath, ini.readString(language, key, QString()).trimmed());
        return named.isEmpty() ? otherwise : named;
    };
    const ModelPaths model{path("AcousticModel", fallback.acousticModel),
                           path("LanguageModel", fallback.languageModel),
                           path("Dictionary", fallback.dictionary)};
    if (model.acousticModel.isEmpty() || model.languageModel.isEmpty() || model.dictionary.isEmpty())
        return std::nullopt;
    return model;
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

QString speechModelProblem(const QString& settingsPath, const QString& language)
{
    const std::optional<ModelPaths> model = speechModelFor(settingsPath, language);
    if (!model)
        return QStringLiteral("no speech model for language \"%1\"; name one in %2")
            .arg(language, settingsPath);
    if (const QString problem = modelProblem(*model); !problem.isEmpty())
        return QStringLiteral("the speech model for \"%1\" is unusable: %2").arg(language, problem);
    return QString();
}

} // namespace vx
