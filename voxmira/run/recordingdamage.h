#pragma once
// Damage in a recording, as the converter and the speech core tell it: both decode
// through damaged stretches (see the decoding library's damagereport.h) and say on
// standard error what was lost, one sentence a finding, after the file's name:
//
//   mp3towav.exe: "lesson.mp3": skipped 2000 damaged bytes at 0:07.34
//   mp3towav.exe: "lesson.mp3": the recording ends early, at 0:05.72 of 0:11.58
//
// The transcript of such a recording holds only what could be read, so its score says
// less than it seems; the teacher is told (recordingDamageText), and the findings are
// kept with the cached transcript so a later run from the cache still says it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vx {

// The findings in a program's standard error: the sentences after
// `program: "file": `, with `file` as the program was given it. Only such lines count,
// so a file name holding a line break cannot add a finding.
QStringList damageFindings(const QByteArray& errors, const QString& program, const QString& file);

// The captured standard error read for findings, at most this much of it.
inline constexpr qint64 maxDamageReportBytes = 64 * 1024;

// For the teacher: which recording is damaged, the first findings in words, and what it
// means for the score; empty without findings.
QString recordingDamageText(const QString& recording, const QStringList& findings);

} // namespace vx
