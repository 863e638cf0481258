#pragma once
// The three languages of a scoring run, by the language index the language buttons
// carry as their tag (0 Chinese, 1 English, 2 German).

#include <QString>

#include <optional>

namespace vx {

struct RunLanguage
{
    int index = 0;
    QString code;          // the speech core's language: "zh-CN", "en-US", "de-DE"
    QString keySuffix;     // of the remembered paths "stfile_cn", "mp3file_cn", ...
    QString name;          // for messages: "中文", "英文", "德文"
    bool wordMode = false; // English and German compare words, Chinese characters

    QString referenceKey() const { return QStringLiteral("stfile_") + keySuffix; }
    QString answerKey() const { return QStringLiteral("mp3file_") + keySuffix; }
};

// nullopt for an index outside 0..2.
std::optional<RunLanguage> runLanguage(int index);

// "zh", "en" or "de" as vxscore takes them; nullopt for anything else.
std::optional<RunLanguage> runLanguageByShortName(const QString& shortName);

} // namespace vx
