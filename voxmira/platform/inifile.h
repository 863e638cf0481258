#pragma once
// The configuration file: a plain INI file of [section] headers and key=value lines.
//
// Sections and keys compare without regard to case. Booleans are written "1"/"0" and
// read as integers (decimal, or hexadecimal after "0x" or "$"); a missing key or a
// value that is not an integer gives the default. Text values are read up to 2047
// characters. The object keeps no cache: every read goes to the file and every
// write rewrites it at once, through a temporary file and a rename, leaving other
// sections, keys and comments as they were and keeping the file's text encoding.

#include <QString>

#include <optional>
#include <stdexcept>

namespace vx {

// Raised when the file system refuses a write, or the text cannot be stored (it holds a
// line break or NUL); the message is "Unable to write to <path>" and the file is unchanged.
class IniWriteError : public std::runtime_error
{
public:
    explicit IniWriteError(const QString& path);
};

class IniFile
{
public:
    static constexpr int maxTextLength = 2047;

    explicit IniFile(QString path);

    // "labcfg.dll" in the given folder (the current working directory at start); an
    // empty folder (a deleted working directory) leaves the name relative, never "/name".
    static QString pathInFolder(const QString& folder, const QString& fileName);

    const QString& fileName() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeBool(const QString& section, const QString& key, bool value);

    // An integer as the configuration file spells it; nullopt when it is not one.
    static std::optional<qint64> parseInteger(const QString& text);

private:
    QString path_;
};

} // namespace vx
