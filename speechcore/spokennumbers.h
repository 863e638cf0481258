#pragma once
// English numbers as a reader says them, in the pronunciation dictionary's words:
// "5" five, "1,250" one thousand two hundred fifty, "21st" twenty first, "3.14" three
// point one four, "1811" eighteen eleven (four-digit numbers from 1100 to 2099 are read
// as years), "1905" nineteen oh five, "2007" two thousand seven, "5%" five percent,
// "$20" twenty dollars, "7:30" seven thirty, "7:00" seven o'clock.
//
// An empty list for anything else, numbers of more than twelve digits included.

#include <QString>
#include <QStringList>

namespace vx::speechcore {

QStringList spokenEnglishNumber(const QString& token);

} // namespace vx::speechcore
