#include "nearsoundingwords.h"

#include "leandictionary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vx::speechcore {
namespace {

// A pronunciation as one small code per phone. Longer words than it holds are no one's
// near-sounding word here.
struct Phones
{
    static constexpr int maxLength = 32;
    std::array<std::uint8_t, maxLength> code{};
    int length = 0;

    bool operator==(const Phones& other) const
    {
        return length == other.length && std::equal(code.begin(), code.begin() + length, other.code.begin());
    }
};

// Another phone in one place, or one phone more or less.
bool onePhoneApart(const Phones& a, const Phones& b)
{
    if (a.length == b.length) {
        int differ = 0;
        for (int i = 0; i < a.length && differ < 2; ++i)
            differ += a.code[std::size_t(i)] != b.code[std::size_t(i)];
        return differ == 1;
    }
    const Phones& longer = a.length > b.length ? a : b;
    const Phones& shorter = a.length > b.length ? b : a;
    if (longer.length != shorter.length + 1) return false;
    int i = 0;
    while (i < shorter.length && shorter.code[std::size_t(i)] == longer.code[std::size_t(i)])
        ++i;
    for (; i < shorter.length; ++i)
        if (shorter.code[std::size_t(i)] != longer.code[std::size_t(i) + 1]) return false;
    return true;
}

// Phone names to codes from 1, as first met: a table for ARPAbet's names (one to three
// capitals), a map for any other.
class PhoneCodes
{
public:
    // False when the phones do not fit.
    bool encode(std::string_view phones, Phones& out)
    {
        out.length = 0;
        for (std::size_t at = 0; at < phones.size();) {
            std::size_t end = at;
            while (end < phones.size() && phones[end] != ' ' && phones[end] != '\t')
                ++end;
            if (end > at) {
                if (out.length == Phones::maxLength) return false;
                const int code = codeOf(phones.substr(at, end - at));
                if (code == 0) return false;
                out.code[std::size_t(out.length++)] = std::uint8_t(code);
            }
            at = end + 1;
        }
        return true;
    }

private:
    int codeOf(std::string_view name)
    {
        int index = 0;
        bool capitals = name.size() <= 3;
        for (std::size_t i = 0; capitals && i < name.size(); ++i) {
            capitals = name[i] >= 'A' && name[i] <= 'Z';
            index = index * 27 + (name[i] - 'A' + 1);
        }
        int& slot = capitals ? table_[std::size_t(index)] : others_[name];
        if (slot == 0) {
            if (next_ > 255) return 0;
            slot = next_++;
        }
        return slot;
    }

    std::array<int, 27 * 27 * 27> table_{};
    std::unordered_map<std::string_view, int> others_;
    int next_ = 1;
};

// The places where pronunciations one phone apart meet, as 64-bit fingerprints: the
// pronunciation itself, and with each phone left out, anywhere ("shorter") or at its
// place ("replaced"). Only a filter: a pair that meets is then compared phone by phone.
enum : std::uint64_t
{
    same = 1,
    shorter = 2,
    replacedAt = 3, // + the place
};

std::uint64_t finished(std::uint64_t h, std::uint64_t kind)
{
    h ^= (kind + 1) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return (h ^ (h >> 32)) | 1; // never 0, the empty slot
}

// The polynomial hashes of a pronunciation and of it with any one phone left out, each
// in constant time from its prefix and suffix sums.
class PhoneHashes
{
public:
    explicit PhoneHashes(const Phones& p) : length_(p.length)
    {
        constexpr std::uint64_t base = 0x100000001b3ull;
        power_[0] = 1;
        prefix_[0] = 0;
        for (int i = 0; i < length_; ++i) {
            power_[std::size_t(i) + 1] = power_[std::size_t(i)] * base;
            prefix_[std::size_t(i) + 1] =
                prefix_[std::size_t(i)] + (p.code[std::size_t(i)] + 1ull) * power_[std::size_t(i)];
        }
        suffix_[std::size_t(length_)] = 0;
        for (int i = length_ - 1; i >= 0; --i)
            suffix_[std::size_t(i)] = (p.code[std::size_t(i)] + 1ull) + base * suffix_[std::size_t(i) + 1];
    }
    std::uint64_t whole(std::uint64_t kind) const
    {
        return finished(prefix_[std::size_t(length_)] + std::uint64_t(length_), kind);
    }
    std::uint64_t without(int at, std::uint64_t kind) const
    {
        return finished(prefix_[std::size_t(at)] + power_[std::size_t(at)] * suffix_[std::size_t(at) + 1] +
                            std::uint64_t(length_ - 1),
                        kind);
    }

private:
    int length_;
    std::array<std::uint64_t, Phones::maxLength + 1> power_, prefix_, suffix_;
};

// A set of fingerprints with open addressing: most lookups miss at the first slot.
class FingerprintSet
{
public:
    explicit FingerprintSet(std::size_t expected)
    {
        std::size_t size = 64;
        while (size < 4 * expected)
            size *= 2;
        slots_.assign(size, 0);
    }
    void insert(std::uint64_t fp)
    {
        std::size_t i = fp & (slots_.size() - 1);
        while (slots_[i] != 0 && slots_[i] != fp)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = fp;
    }
    bool contains(std::uint64_t fp) const
    {
        for (std::size_t i = fp & (slots_.size() - 1); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i] == fp) return true;
        return false;
    }

private:
    std::vector<std::uint64_t> slots_;
};

struct Entry
{
    std::string_view word;
    Phones phones;
    bool first; // the word's first pronunciation
};

} // namespace

QHash<QString, QStringList> nearSoundingWords(const QByteArray& dictionary, const QStringList& words,
                                              const std::function<double(const QString&)>& likelihood,
                                              int most)
{
    std::vector<std::string> targetWords; // reserved: the views below stay valid
    targetWords.reserve(std::size_t(words.size()));
    std::unordered_map<std::string_view, int> target; // a word of `words` -> its index
    for (const QString& word : words) {
        std::string utf8 = word.toStdString();
        if (target.count(utf8)) continue;
        targetWords.push_back(std::move(utf8));
        target.emplace(targetWords.back(), int(target.size()));
    }
    PhoneCodes codes;
    std::vector<Entry> entries;

    forEachEntry(dictionary, [&](std::string_view word, std::string_view phones, std::string_view) {
        Entry entry{word, {}, entries.empty() || entries.back().word != word};
        if (codes.encode(phones, entry.phones)) entries.push_back(entry);
    });

    // The targets' pronunciations, and where those one phone from them meet.
    std::vector<std::vector<Phones>> pronunciations(target.size());
    std::unordered_map<std::uint64_t, std::vector<int>> holders;
    std::array<bool, Phones::maxLength + 2> lengths{}; // of the targets' pronunciations
    for (const Entry& entry : entries)
        if (const auto found = target.find(entry.word); found != target.end()) {
            pronunciations[std::size_t(found->second)].push_back(entry.phones);
            const Phones& p = entry.phones;
            const PhoneHashes hashes(p);
            const auto add = [&](std::uint64_t fp) {
                std::vector<int>& list = holders[fp];
                if (list.empty() || list.back() != found->second) list.push_back(found->second);
            };
            add(hashes.whole(same));
            for (int at = 0; at < p.length; ++at) {
                add(hashes.without(at, shorter));
                add(hashes.without(at, replacedAt + std::uint64_t(at)));
            }
            lengths[std::size_t(p.length)] = true;
        }
    FingerprintSet meeting(holders.size());
    for (const auto& [fp, list] : holders)
        meeting.insert(fp);

    // Candidates of each target in dictionary order, and those that sound the same.
    std::vector<std::vector<std::string_view>> near(target.size());
    std::vector<std::unordered_set<std::string_view>> homophones(target.size());
    for (const Entry& entry : entries) {
        const Phones& p = entry.phones;
        const auto meet = [&](std::uint64_t fp) {
            if (!meeting.contains(fp)) return;
            for (const int index : holders[fp])
                for (const Phones& own : pronunciations[std::size_t(index)]) {
                    if (own == p) {
                        homophones[std::size_t(index)].insert(entry.word);
                    } else if (onePhoneApart(own, p)) {
                        std::vector<std::string_view>& list = near[std::size_t(index)];
                        if (list.empty() || list.back() != entry.word) list.push_back(entry.word);
                    }
                }
        };
        const bool asLong = lengths[std::size_t(p.length)],
                   longer = p.length > 0 && lengths[std::size_t(p.length) - 1],
                   shorterThanOne = lengths[std::size_t(p.length) + 1];
        if (!asLong && !longer && !shorterThanOne) continue;
        const PhoneHashes hashes(p);
        if (asLong) meet(hashes.whole(same));
        if (shorterThanOne) meet(hashes.whole(shorter)); // one phone less than a target
        for (int at = 0; at < p.length; ++at) {
            if (longer) meet(hashes.without(at, same)); // one phone more
            if (asLong)
                meet(hashes.without(at, replacedAt + std::uint64_t(at))); // another phone at one place
        }
    }

    // With likelihoods, the likeliest spelling of each candidate's sound (its first
    // pronunciation), found by the sound's fingerprint.
    std::unordered_map<std::string_view, const Phones*> soundOf;
    std::unordered_map<std::uint64_t,
                       std::vector<std::pair<const Phones*, std::pair<std::string_view, double>>>>
        spelling;
    const auto spellingOf = [&](const Phones& sound) -> std::pair<std::string_view, double>* {
        const auto found = spelling.find(PhoneHashes(sound).whole(same));
        if (found != spelling.end())
            for (auto& [phones, best] : found->second)
                if (*phones == sound) return &best;
        return nullptr;
    };
    if (likelihood) {
        for (const std::vector<std::string_view>& list : near)
            for (const std::string_view candidate : list)
                soundOf.emplace(candidate, nullptr);
        for (const Entry& entry : entries)
            if (const auto found = soundOf.find(entry.word); entry.first && found != soundOf.end()) {
                found->second = &entry.phones;
                if (!spellingOf(entry.phones))
                    spelling[PhoneHashes(entry.phones).whole(same)].push_back(
                        {&entry.phones, {std::string_view(), -1.0}});
            }
        for (const Entry& entry : entries)
            if (entry.first)
                if (auto* best = spellingOf(entry.phones))
                    if (const double p =
                            likelihood(QString::fromUtf8(entry.word.data(), qsizetype(entry.word.size())));
                        p > best->second)
                        *best = {entry.word, p};
    }

    QHash<QString, QStringList> result;
    for (const QString& word : words) {
        const QByteArray utf8 = word.toUtf8();
        const std::string_view self(utf8.constData(), std::size_t(utf8.size()));
        const std::size_t index = std::size_t(target.at(self));
        if (pronunciations[index].empty() || result.contains(word)) continue;
        std::vector<std::pair<std::string_view, double>> kept; // with its likelihood
        std::unordered_set<std::string_view> listed;
        for (const std::string_view candidate : near[index]) {
            if (candidate == self || candidate.front() == '\'' || homophones[index].count(candidate) ||
                listed.count(candidate))
                continue;
            const std::pair<std::string_view, double>* spelt =
                likelihood ? spellingOf(*soundOf[candidate]) : nullptr;
            if (spelt && spelt->first != candidate) continue;
            listed.insert(candidate);
            kept.emplace_back(candidate, spelt ? spelt->second : 0.0);
        }
        if (likelihood) {
            std::stable_sort(kept.begin(), kept.end(),
                             [](const auto& a, const auto& b) { return a.second > b.second; });
            if (most > 0 && kept.size() > std::size_t(most)) kept.resize(std::size_t(most));
        }
        QStringList list;
        for (const auto& [candidate, p] : kept)
            list.append(QString::fromUtf8(candidate.data(), qsizetype(candidate.size())));
        result.insert(word, list);
    }
    return result;
}

} // namespace vx::speechcore
