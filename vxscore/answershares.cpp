#include "answershares.h"

#include "nativepath.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vx {
namespace {

QString digest(const QList<QByteArray>& names)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& name : names) {
        hash.addData(name);
        // Marks where a name ends; without it "ab", "c" and "a", "bc" would give the same digest.
        hash.addData(QByteArrayView("\0", 1)); // no name holds a NUL byte
    }
    return QString::fromLatin1(hash.result().toHex());
}

QList<QByteArray> nativeNames(const QStringList& answers)
{
    QList<QByteArray> names;
    names.reserve(answers.size());
    for (const QString& answer : answers)
        names.append(nativeFromPath(answer));
    return names;
}

} // namespace

std::optional<AnswerShare> parseAnswerShare(const QString& text)
{
    // Nine digits at most, so toInt cannot overflow.
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const AnswerShare share{match.captured(1).toInt(), match.captured(2).toInt()};
    // Also rules out a count of 0: "0/0" fails the first test and "1/0" the second.
    if (share.index < 1 || share.index > share.count) return std::nullopt;
    return share;
}

QList<qsizetype> answersOfShare(const QStringList& answers, AnswerShare share)
{
    QList<QByteArray> distinct = nativeNames(answers);
    std::sort(distinct.begin(), distinct.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    QHash<QByteArray, qsizetype> rank;
    for (qsizetype i = 0; i < distinct.size(); ++i)
        rank.insert(distinct[i], i);

    QList<qsizetype> positions;
    // For the names b, a, c, a the ranks are a 0, b 1, c 2; share 1 of 2 takes the even ranks and
    // gets positions 1, 2 and 3.
    for (qsizetype i = 0; i < answers.size(); ++i)
        if (rank.value(nativeFromPath(answers[i])) % share.count == share.index - 1) positions.append(i);
    return positions;
}

QString answerSetDigest(const QStringList& answers)
{
    // Duplicates stay in, so naming an answer twice changes this digest.
    QList<QByteArray> names = nativeNames(answers);
    std::sort(names.begin(), names.end());
    return digest(names);
}

QString answerOrderDigest(const QStringList& answers)
{
    return digest(nativeNames(answers));
}

std::optional<QStringList> readAnswerList(const QString& path, InputProblem* problem)
{
    const std::optional<QByteArray> bytes = readFileWhole(path, problem);
    if (!bytes) return std::nullopt;
    const bool nulSeparated = bytes->contains('\0');
    QStringList answers;
    for (QByteArray name : bytes->split(nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && name.endsWith('\r')) name.chop(1);
        if (!name.isEmpty()) answers.append(pathFromNative(name));
    }
    return answers;
}

} // namespace vx
