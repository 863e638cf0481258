#pragma once
// Reading what the stand-in speech core (tests/run/echocore.cpp) was given: each start
// left its arguments and the expected text of "/expect:" in "<core>.calls".

#include "testfiles.h"

#include <QList>
#include <QStringList>

namespace vx::test {

struct CoreCall
{
    QStringList arguments;
    QString expected; // line breaks as "|"; "-" without "/expect:", "?" when unreadable

    // The value of the first argument that starts with prefix ("/filename:"); empty if none.
    QString value(const QString& prefix) const
    {
        for (const QString& argument : arguments)
            if (argument.startsWith(prefix)) return argument.mid(prefix.size());
        return {};
    }
};

// The starts of the core at corePath so far, in order.
inline QList<CoreCall> coreCalls(const QString& corePath)
{
    const QStringList lines = QString::fromUtf8(readBytes(corePath + QStringLiteral(".calls")))
                                  .split(QChar('\n'), Qt::SkipEmptyParts);
    QList<CoreCall> calls;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        calls.append({lines[i].split(QChar('\t')), lines[i + 1]});
    return calls;
}

} // namespace vx::test
