/*
 * A pronunciation for a word is put together from words the lookup knows, or else taken from
 * eSpeak NG. guessPronunciation tries a known stem with its ending or prefix, then two known words
 * run together, then eSpeak's phonemes translated to ARPAbet. An empty text means "not found" at
 * each stage, from the lookup to the final result, and lets the next stage try. Phones are
 * separated by single spaces, which lastPhone relies on.
 */
#include "pronunciationguess.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace vx::speechcore {
namespace {

bool voiceless(const QString& phone)
{
    return phone == "P" || phone == "T" || phone == "K" || phone == "F" || phone == "TH";
}

bool sibilant(const QString& phone)
{
    return phone == "S" || phone == "Z" || phone == "SH" || phone == "ZH" || phone == "CH" || phone == "JH";
}

QString lastPhone(const QString& phones)
{
    return phones.section(QChar(' '), -1);
}

// The ending of a plural or possessive after the stem's last sound.
QString withS(const QString& stem)
{
    const QString last = lastPhone(stem);
    // Sibilants are dealt with first because voiceless does not list them: "cats" ends in S,
    // "dogs" in Z, and "horses", from "horse", in IH Z.
    if (sibilant(last)) return stem + " IH Z";
    return stem + (voiceless(last) ? " S" : " Z");
}

// The ending of a past form after the stem's last sound.
QString withEd(const QString& stem)
{
    const QString last = lastPhone(stem);
    if (last == "T" || last == "D") return stem + " IH D";
    // S, SH and CH are named here because voiceless leaves them out; "wished" from W IH SH gets T.
    return stem + (voiceless(last) || last == "S" || last == "SH" || last == "CH" ? " T" : " D");
}

// A known form of the word with an ending taken off, or of its stem with one put back.
QString derived(const QString& word, const PronunciationLookup& lookup)
{
    // The length is checked again here because a "-" restoration can shorten a two-letter stem to
    // one letter.
    const auto known = [&](const QString& stem) { return stem.size() >= 2 ? lookup(stem) : QString(); };
    const auto stemOf = [&](const QString& suffix, std::initializer_list<const char*> restorations) {
        // At least two letters must remain before the suffix, so "red" is not read as "r" with
        // "ed".
        if (!word.endsWith(suffix) || word.size() <= suffix.size() + 1) return std::pair<QString, QString>();
        const QString stem = word.chopped(suffix.size());
        for (const char* restoration : restorations) {
            QString candidate = stem;
            if (*restoration == '-')
                candidate.chop(1); // a doubled consonant: "stopping" from "stop"
            else
                candidate += QString::fromLatin1(restoration);
            // The first restoration that gives a known word wins. For "stopping", "stopp" and
            // "stoppe" are tried before "stop", whose S T AA P then gets IH NG.
            if (const QString phones = known(candidate); !phones.isEmpty())
                return std::pair(candidate, phones);
        }
        return std::pair<QString, QString>();
    };

    if (const auto [stem, phones] = stemOf("'s", {""}); !phones.isEmpty()) return withS(phones);
    if (const auto [stem, phones] = stemOf("s'", {""}); !phones.isEmpty()) return withS(phones);
    // Longer endings go before the shorter ones they contain. "carries" finds "carry" here;
    // "horses" fails with "hors" under "es" and then finds "horse" under "s".
    if (const auto [stem, phones] = stemOf("ies", {"y"}); !phones.isEmpty()) return phones + " Z";
    if (const auto [stem, phones] = stemOf("es", {""}); !phones.isEmpty()) return phones + " IH Z";
    if (const auto [stem, phones] = stemOf("s", {""}); !phones.isEmpty()) return withS(phones);
    if (const auto [stem, phones] = stemOf("ied", {"y"}); !phones.isEmpty()) return phones + " D";
    if (const auto [stem, phones] = stemOf("ed", {"", "e", "-"}); !phones.isEmpty()) return withEd(phones);
    if (const auto [stem, phones] = stemOf("ing", {"", "e", "-"}); !phones.isEmpty())
        return phones + " IH NG";
    if (const auto [stem, phones] = stemOf("er", {"", "e", "-"}); !phones.isEmpty()) return phones + " ER";
    if (const auto [stem, phones] = stemOf("est", {"", "e", "-"}); !phones.isEmpty())
        return phones + " AH S T";
    if (const auto [stem, phones] = stemOf("ly", {"", "le"}); !phones.isEmpty()) return phones + " L IY";
    if (const auto [stem, phones] = stemOf("ness", {""}); !phones.isEmpty()) return phones + " N AH S";
    if (const auto [stem, phones] = stemOf("ful", {""}); !phones.isEmpty()) return phones + " F AH L";
    if (const auto [stem, phones] = stemOf("less", {""}); !phones.isEmpty()) return phones + " L AH S";
    // More than four letters means that at least three are left after the prefix: "untie" is
    // looked up as "tie".
    if (word.startsWith("un") && word.size() > 4)
        if (const QString phones = known(word.mid(2)); !phones.isEmpty()) return "AH N " + phones;
    if (word.startsWith("re") && word.size() > 4)
        if (const QString phones = known(word.mid(2)); !phones.isEmpty()) return "R IY " + phones;
    return QString();
}

// Two known words of three letters or more run together; the longest first word wins.
QString compound(const QString& word, const PronunciationLookup& lookup)
{
    // Words under six letters never enter the loop. For "sunflower" the splits after six, five and
    // four letters fail if no such words are known, and the one after three gives "sun" and
    // "flower".
    for (qsizetype split = word.size() - 3; split >= 3; --split) {
        const QString first = lookup(word.left(split));
        if (first.isEmpty()) continue;
        if (const QString second = lookup(word.mid(split)); !second.isEmpty()) return first + ' ' + second;
    }
    return QString();
}

// eSpeak NG's English phoneme names and their ARPAbet counterparts. Stress marks and
// the palatal mark ";" carry no sound of their own.
const QHash<QString, QString>& espeakPhones()
{
    // Names are case-sensitive: "s" is S, but "S" is SH. Some entries, such as "A@", give two
    // phones in one value, already separated by a space like the joined result.
    static const QHash<QString, QString> table = {
        {"p", "P"},   {"b", "B"},     {"t", "T"},       {"t#", "T"},      {"t2", "T"},    {"?", "T"},
        {"d", "D"},   {"k", "K"},     {"x", "K"},       {"g", "G"},       {"f", "F"},     {"v", "V"},
        {"T", "TH"},  {"D", "DH"},    {"s", "S"},       {"z", "Z"},       {"S", "SH"},    {"Z", "ZH"},
        {"h", "HH"},  {"tS", "CH"},   {"dZ", "JH"},     {"m", "M"},       {"n", "N"},     {"n-", "N"},
        {"N", "NG"},  {"l", "L"},     {"l-", "L"},      {"r", "R"},       {"r-", "R"},    {"w", "W"},
        {"j", "Y"},   {"a", "AE"},    {"aa", "AE"},     {"a#", "AH"},     {"A:", "AA"},   {"A@", "AA R"},
        {"0", "AA"},  {"O:", "AO"},   {"O2", "AO"},     {"O@", "AO R"},   {"o@", "AO R"}, {"E", "EH"},
        {"e", "EH"},  {"e@", "EH R"}, {"I", "IH"},      {"I2", "IH"},     {"I#", "IH"},   {"i", "IY"},
        {"i:", "IY"}, {"i@", "IH R"}, {"i@3", "IH R"},  {"U", "UH"},      {"U@", "UH R"}, {"u:", "UW"},
        {"V", "AH"},  {"@", "AH"},    {"@2", "AH"},     {"@-", "AH"},     {"@L", "AH L"}, {"3", "ER"},
        {"3:", "ER"}, {"aI", "AY"},   {"aI@", "AY ER"}, {"aI3", "AY ER"}, {"aU", "AW"},   {"eI", "EY"},
        {"oU", "OW"}, {"OI", "OY"},
    };
    return table;
}

} // namespace

QString espeakPronunciation(const QString& word)
{
    static std::mutex lock;
    // eSpeak keeps its state for the whole process, so it is set up once, on the first call, and a
    // failure is remembered. The last option keeps the library from ending the process when its
    // data is not found.
    static bool ready = [] {
        return espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 &&
               espeak_SetVoiceByName("en-us") == EE_OK;
    }();
    if (!ready) return QString();
    const QByteArray text = word.toUtf8();
    QString names;
    {
        // The returned text lies in a buffer of eSpeak's own that the next call reuses, so the
        // lock also covers copying it into names.
        const std::lock_guard<std::mutex> guard(lock);
        const void* position = text.constData();
        while (position) {
            // Each call handles one clause and moves position on, setting it to null at the end of
            // the text. The last argument puts "_" between phoneme names, so that "aI" can be told
            // from "a" followed by "I".
            const char* phonemes = espeak_TextToPhonemes(&position, espeakCHARS_UTF8, '_' << 8);
            if (phonemes) names += ' ' + QString::fromUtf8(phonemes);
        }
    }
    QStringList phones;
    // The text "p_'aU_3" splits into "p", "'aU" and "3", and without the stress mark becomes P AW
    // ER.
    for (QString name : names.split(QRegularExpression(QStringLiteral("[_ ]+")), Qt::SkipEmptyParts)) {
        name.remove(QChar('\'')).remove(QChar(',')).remove(QChar(';'));
        if (name.isEmpty()) continue;
        // One name missing from the table discards the whole guess, as skipping it would leave a
        // pronunciation with a sound missing.
        if (!espeakPhones().contains(name)) return QString();
        phones << espeakPhones().value(name);
    }
    return phones.join(' ');
}

QString guessPronunciation(const QString& word, const PronunciationLookup& lookup)
{
    // Known words come first because their phones are from the dictionary itself. The whole word
    // is not looked up here, only its parts.
    if (QString phones = derived(word, lookup); !phones.isEmpty()) return phones;
    if (QString phones = compound(word, lookup); !phones.isEmpty()) return phones;
    return espeakPronunciation(word);
}

} // namespace vx::speechcore
