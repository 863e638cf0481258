#pragma once
// PocketSphinx search settings written as its own command-line options, as
// "speechcore.ini" gives them for a language (Decoder=-maxhmmpf 3000 -fwdflat no -ds 2)
// and as pocketsphinx_continuous takes them: a name and a value, blank-separated.
// Plain computation, any thread.

#include <QString>
#include <QStringList>

namespace vx::speechcore {

struct DecoderOptions
{
    QStringList words; // name, value, name, value...; empty where there is a problem
    QString problem;   // what PocketSphinx does not accept; empty when all is taken
};

// The options of `text`, checked against PocketSphinx's own: an unknown name, a name
// without a value or a value of the wrong kind (a number, yes or no) is a problem, and
// then none is taken.
DecoderOptions parseDecoderOptions(const QString& text);

} // namespace vx::speechcore
