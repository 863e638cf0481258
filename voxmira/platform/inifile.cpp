#include "inifile.h"

#include "textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace vx {
namespace {

// Larger files are not configuration files; they are read as empty.
constexpr qint64 maxFileSize = 4 * 1024 * 1024;

struct IniText
{
    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
    TextEncoding encoding = TextEncoding::Utf8;
    bool exists = false;
    bool readable = true; // false when rewriting the file would lose what it holds
};

IniText load(const QString& path)
{
    IniText ini;
    QFile file(path);
    QFileInfo info(path);
    if (!info.exists()) return ini;
    ini.exists = true;
    if (!info.isFile() || info.size() > maxFileSize || !file.open(QIODevice::ReadOnly)) {
        ini.readable = false;
        return ini;
    }
    const QByteArray bytes = file.readAll();
    DecodedText decoded = decodeText(bytes);
    ini.encoding = decoded.encoding;
    ini.readable = decoded.lossless && !decoded.text.contains(QChar(0));
    if (decoded.text.contains(QStringLiteral("\r\n"))) ini.lineBreak = QStringLiteral("\r\n");
    QString text = decoded.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    ini.lines = text.split(QChar('\n'));
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast(); // a final break starts no further line
    return ini;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QChar('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QChar(']'));
    if (close < 0) return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(QChar(';')) || trimmed.startsWith(QChar('#'));
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and a key sit in the file's lines.
struct Location
{
    qsizetype sectionLine = -1; // index of the header line, -1 when absent
    qsizetype keyLine = -1;     // index of the key's line, -1 when absent
    qsizetype lastEntry = -1;   // last non-blank line of the section
};

Location locate(const QStringList& lines, const QString& section, const QString& key)
{
    Location loc;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            if (inside) break; // only the first section of that name counts
            inside = sameName(*name, section);
            if (inside) loc.sectionLine = loc.lastEntry = i;
            continue;
        }
        if (!inside) continue;
        const QString t = lines[i].trimmed();
        if (!t.isEmpty()) loc.lastEntry = i;
        if (isComment(t) || loc.keyLine >= 0) continue;
        const qsizetype eq = t.indexOf(QChar('='));
        if (eq > 0 && sameName(t.left(eq).trimmed(), key)) loc.keyLine = i;
    }
    return loc;
}

QString valueOf(const QString& line)
{
    QString value = line.mid(line.indexOf(QChar('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniWriteError::IniWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString())
{}

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::pathInFolder(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty() || folder.endsWith(QChar('/'))) return folder + fileName;
    return folder + QChar('/') + fileName;
}

std::optional<qint64> IniFile::parseInteger(const QString& text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QChar('-')) || t.startsWith(QChar('+'))) {
        negative = t.front() == '-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.startsWith(QChar('$'))) {
        base = 16;
        t.remove(0, 1);
    }
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t) // toLongLong would also take blanks and signs here
        if (!(c.isDigit() && c.unicode() < 128) &&
            !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))
            return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok, base);
    if (!ok) return std::nullopt;
    return negative ? -value : value;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const IniText ini = load(path_);
    const Location loc = locate(ini.lines, section, key);
    if (loc.keyLine < 0) return defaultValue.left(maxTextLength);
    QString value = valueOf(ini.lines[loc.keyLine]);
    if (value.size() > maxTextLength) {
        qsizetype n = maxTextLength;
        if (value[n - 1].isHighSurrogate()) --n; // never split a character
        value.truncate(n);
    }
    return value;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const QString text = readString(section, key, QString());
    const auto number = parseInteger(text);
    return number ? *number != 0 : defaultValue;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break would turn the rest of the text into lines of their own, and a NUL
    // would leave a file that is never rewritten again; neither can be stored.
    for (const QString* text : {&section, &key, &value})
        if (text->contains(QChar('\n')) || text->contains(QChar('\r')) || text->contains(QChar(0)))
            throw IniWriteError(path_);
    IniText ini = load(path_);
    if (!ini.readable) throw IniWriteError(path_);

    const QString entry = key + QChar('=') + value;
    const Location loc = locate(ini.lines, section, key);
    if (loc.keyLine >= 0) {
        ini.lines[loc.keyLine] = entry;
    } else if (loc.sectionLine >= 0) {
        ini.lines.insert(loc.lastEntry + 1, entry);
    } else {
        if (!ini.lines.isEmpty() && !ini.lines.last().trimmed().isEmpty()) ini.lines.append(QString());
        ini.lines.append(QChar('[') + section + QChar(']'));
        ini.lines.append(entry);
    }

    QSaveFile file(path_);
    const QString text = ini.lines.join(ini.lineBreak) + ini.lineBreak;
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeTextWhole(text, ini.encoding)) < 0 ||
        !file.commit())
        throw IniWriteError(path_);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace vx
