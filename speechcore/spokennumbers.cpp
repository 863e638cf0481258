/*
 * Turns one written number into the English words for it. spokenEnglishNumber matches the whole
 * token against a single pattern, picks the time, year or cardinal reading, then adds ordinal,
 * decimal, percent and currency words. The helpers append to or return word lists and rely on the
 * ranges the pattern and the checks leave them.
 */
#include "spokennumbers.h"

#include <QRegularExpression>

namespace vx::speechcore {
namespace {

// Indexed by value, so the order matters; underHundred reads it for 0 to 19.
const char* const ones[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                            "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                            "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the first two are blank because numbers below 20 come from ones.
const char* const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                            "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const groups[] = {"", "thousand", "million", "billion"};

// Words 1..99, appended.
void underHundred(int n, QStringList& words)
{
    if (n < 20) {
        words << ones[n];
        return;
    }
    words << tens[n / 10];
    if (n % 10) words << ones[n % 10];
}

// Words 1..999, appended.
void underThousand(int n, QStringList& words)
{
    if (n >= 100) {
        words << ones[n / 100] << "hundred";
        n %= 100;
    }
    if (n) underHundred(n, words);
}

// Splits the number into groups of three digits, lowest first, and speaks them from the highest,
// skipping zero groups. 1250 gives parts 250 and 1, hence "one thousand two hundred fifty".
QStringList cardinal(qint64 n)
{
    if (n == 0) return {"zero"};
    QStringList words;
    int parts[4] = {};
    for (int& part : parts) {
        part = int(n % 1000);
        n /= 1000;
    }
    for (int g = 3; g >= 0; --g) {
        if (!parts[g]) continue;
        underThousand(parts[g], words);
        if (g) words << groups[g];
    }
    return words;
}

// Reads the two halves as separate numbers: 1900 is "nineteen hundred" and 2010 "twenty ten". Only
// 2000 to 2009 are read as cardinals.
QStringList year(int n)
{
    QStringList words;
    if (n >= 2000 && n < 2010) return cardinal(n);
    underHundred(n / 100, words);
    const int rest = n % 100;
    if (rest == 0)
        words << "hundred";
    else if (rest < 10)
        words << "oh" << ones[rest];
    else
        underHundred(rest, words);
    return words;
}

// The last word of a cardinal made ordinal: "one" first, "twenty" twentieth.
QString ordinalWord(const QString& word)
{
    static const QHash<QString, QString> irregular = {
        {"one", "first"},    {"two", "second"}, {"three", "third"},   {"five", "fifth"},
        {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};
    if (irregular.contains(word)) return irregular.value(word);
    if (word.endsWith('y')) return word.chopped(1) + "ieth";
    return word + "th";
}

// Expects decimal digits only, since each value indexes ones directly.
QStringList digits(const QString& text)
{
    QStringList words;
    for (QChar c : text)
        words << ones[c.digitValue()];
    return words;
}

} // namespace

QStringList spokenEnglishNumber(const QString& token)
{
    // At most one of ordinal ending, decimal part and minutes can follow the number, so those
    // branches never combine.
    static const QRegularExpression form(QStringLiteral(
        "^([$£€])?(\\d{1,3}(?:,\\d{3})+|\\d{1,12})(?:(st|nd|rd|th)|\\.(\\d+)|:(\\d\\d))?(%)?$"));
    const QRegularExpressionMatch match = form.match(token);
    if (!match.hasMatch()) return {};
    const QString currency = match.captured(1);
    QString whole = match.captured(2);
    const bool grouped = whole.contains(',');
    whole.remove(',');
    const qint64 value = whole.toLongLong();
    const QString suffix = match.captured(3), fraction = match.captured(4), minutes = match.captured(5);
    const bool percent = match.hasCaptured(6);

    QStringList words;
    if (!minutes.isEmpty()) {
        // A time takes neither currency nor percent, and its hour may be 0 to 24.
        if (value > 24 || minutes.toInt() > 59 || !currency.isEmpty() || percent) return {};
        words = cardinal(value);
        if (minutes == "00") return words << "o'clock";
        if (minutes.startsWith('0'))
            words << "oh" << ones[minutes.toInt()];
        else
            underHundred(minutes.toInt(), words);
        return words;
    }
    // Commas or any addition rule out the year reading: "1811" is "eighteen eleven", but "1,811"
    // is "one thousand eight hundred eleven".
    const bool asYear = !grouped && whole.size() == 4 && value >= 1100 && value < 2100 && suffix.isEmpty() &&
                        fraction.isEmpty() && currency.isEmpty() && !percent;
    words = asYear ? year(int(value)) : cardinal(value);
    // Only the last word changes, so 121st becomes "one hundred twenty first".
    if (!suffix.isEmpty()) words.last() = ordinalWord(words.last());
    if (!fraction.isEmpty()) words << "point" << digits(fraction);
    if (percent) words << "percent";
    if (!currency.isEmpty()) {
        static const QHash<QString, QString> units = {{"$", "dollar"}, {"£", "pound"}, {"€", "euro"}};
        // Singular only for exactly one: "$1" is "one dollar", "$1.50" "one point five zero
        // dollars".
        words << units.value(currency) + (value == 1 && fraction.isEmpty() ? "" : "s");
    }
    return words;
}

} // namespace vx::speechcore
