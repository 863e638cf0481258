#pragma once
// How vxscore divides a class's answers into shares that are scored apart (the tasks
// of a Slurm job array, or processes side by side on one machine) and merged into one
// report afterwards.
//
// The split depends only on which answers there are, not on the order they were named
// in: the distinct names, sorted by their bytes, are dealt out to the shares in turn,
// so every share of a rerun holds the same answers, the shares differ in size by one at
// most, and an answer named twice is scored twice by the same share (never by two
// shares at once, which would write its cached transcript twice).
//
// Plain functions, any thread.

#include "inputfile.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace vx {

struct AnswerShare
{
    int index = 1; // 1 ≤ index ≤ count
    int count = 1;
};

// "K/N" as --shard takes it; nullopt unless 1 ≤ K ≤ N.
std::optional<AnswerShare> parseAnswerShare(const QString& text);

// The positions in `answers` of the answers that belong to the share, in order.
QList<qsizetype> answersOfShare(const QStringList& answers, AnswerShare share);

// SHA-256 of the names, in hex: of the names sorted by their bytes (which answers there
// are) and of the names in the order given (how a report lists them).
QString answerSetDigest(const QStringList& answers);
QString answerOrderDigest(const QStringList& answers);

// The answers named in a list file: separated by NUL bytes where the file holds one
// (as `find -print0` writes), else one a line (a CR before the LF is dropped); empty
// names are skipped, the bytes of a name are kept as they are (see nativepath.h).
// nullopt when the file cannot be read (`problem` says why; a FIFO or a device is
// refused, never waited on).
std::optional<QStringList> readAnswerList(const QString& path, InputProblem* problem = nullptr);

} // namespace vx
