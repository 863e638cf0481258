// What one recogniser of the speech core holds in memory, piece by piece, with
// PocketSphinx's own calls on Debian's English model: the acoustic model, the
// dictionary (whole, and cut to the words the search can hear), the n-gram model, the
// search built over it, what decoding a sentence leaves, and what an expected text adds.
//
// A line "acoustic model + ... dictionary" is a whole decoder without a search: less
// the first line, it is the dictionary's share. Each piece is the growth of the heap (glibc's mallinfo2:
// bytes in use) and of the resident set (/proc/self/statm) while it is made; pages calloc'd but never touched
// count in the heap only. Everything is loaded in this one process, so the figures
// are those one more recogniser adds to a running core.
//
// usage: bench_recognizermemory

#include "audiofilesource.h"
#include "expectedlanguagemodel.h"
#include "leandictionary.h"
#include "memoryfile.h"
#include "modelsettings.h"

#include <QFile>
#include <cstdio>
#include <malloc.h>
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <string>
#include <vector>

using namespace vx::speechcore;

namespace {

struct Memory
{
    double heap = 0, resident = 0;
};

Memory now()
{
    const struct mallinfo2 info = mallinfo2();
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return {double(info.uordblks + info.hblkhd) / (1 << 20), double(resident) * 4096 / (1 << 20)};
}

// Prints what the heap and the resident set grew by since the last call.
void piece(const char* what)
{
    static Memory last = now();
    const Memory at = now();
    if (*what)
        std::printf("%-58s %8.1f MB %8.1f MB\n", what, at.heap - last.heap, at.resident - last.resident);
    last = at;
}

std::vector<std::int16_t> samplesOf(const std::string& path)
{
    AudioFileSource file;
    std::string error;
    std::vector<std::int16_t> samples;
    if (file.open(path, error))
        while (file.read(samples)) {
        }
    return samples;
}

} // namespace

int main()
{
    err_set_logfp(nullptr);
    const ModelPaths model = ModelSettings::debianEnglishModel();
    const std::string hmm = model.acousticModel.toStdString(), lm = model.languageModel.toStdString(),
                      dict = model.dictionary.toStdString();
    const std::vector<std::int16_t> sentence =
        samplesOf("/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0920.wav");
    QFile dictionaryFile(model.dictionary);
    if (sentence.empty() || !dictionaryFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "needs pocketsphinx-en-us and pocketsphinx-testdata\n");
        return 2;
    }
    const QByteArray dictionaryText = dictionaryFile.readAll();
    const MemoryFile twoWords("two.dict", "hello HH AH L OW\nworld W ER L D\n");

    std::printf("%-58s %11s %11s\n", "one recogniser's pieces (Debian's English model)", "heap", "resident");
    piece("");
    const auto decoder = [&](const std::string& dictionary) {
        cmd_ln_t* config =
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dictionary.c_str(), nullptr);
        return ps_init(config);
    };
    ps_decoder_t* acoustic = decoder(twoWords.path());
    piece("acoustic model (and a dictionary of two words)");
    ps_decoder_t* whole = decoder(dict);
    piece(qPrintable(
        QStringLiteral("acoustic model + whole dictionary (%1 entries)").arg(dictionaryText.count('\n'))));
    ngram_model_t* general =
        ngram_model_read(ps_get_config(whole), lm.c_str(), NGRAM_AUTO, ps_get_logmath(whole));
    piece("n-gram model (en-us.lm.bin, 27 MB)");
    ps_set_lm(whole, "general", general);
    ps_set_search(whole, "general");
    piece("search over it, whole dictionary");
    ps_start_stream(whole);
    ps_start_utt(whole);
    ps_process_raw(whole, sentence.data(), sentence.size(), FALSE, FALSE);
    ps_end_utt(whole);
    piece("decoding one sentence (7 s)");

    ngram_model_t* heard = ps_get_lm(whole, "general");
    const QByteArray lean = leanDictionary(dictionaryText, [heard](std::string_view word) {
        const int32 id = ngram_wid(heard, std::string(word).c_str());
        return id != ngram_unknown_wid(heard) && ngram_model_set_known_wid(heard, id);
    });
    const MemoryFile leanFile("lean.dict", lean);
    piece("(the lean dictionary's text, while it is read)");
    ps_decoder_t* leaner = decoder(leanFile.path());
    piece(qPrintable(QStringLiteral("acoustic model + lean dictionary (%1 entries)").arg(lean.count('\n'))));
    ngram_model_t* own =
        ngram_model_read(ps_get_config(leaner), lm.c_str(), NGRAM_AUTO, ps_get_logmath(leaner));
    piece("n-gram model, a second copy");
    ps_set_lm(leaner, "general", own);
    ps_set_search(leaner, "general");
    piece("search over it, lean dictionary");

    const ExpectedLanguageModel text = buildExpectedLanguageModel(
        {QStringList{"had", "he", "married", "a", "more", "amiable", "woman", "he", "might", "have", "been",
                     "made", "still", "more", "respectable", "than", "he", "was"}},
        ExpectedTextSettings::defaultDiscount, ExpectedTextSettings::defaultRejoin);
    const MemoryFile arpa("expected.arpa", text.arpa);
    ngram_model_t* expected =
        ngram_model_read(ps_get_config(leaner), arpa.path().c_str(), NGRAM_ARPA, ps_get_logmath(leaner));
    ngram_model_t* models[] = {own, expected};
    char generalName[] = "general", textName[] = "expected";
    char* names[] = {generalName, textName};
    const float32 weights[] = {0.7f, 0.3f};
    ngram_model_t* set = ngram_model_set_init(ps_get_config(leaner), models, names, weights, 2);
    piece("expected text of 18 words: its model and the set");
    ps_set_lm(leaner, "expected", set);
    piece("search over the set (a second search)");

    ps_free(leaner);
    ps_free(whole);
    ps_free(acoustic);
    ngram_model_free(general);
    ngram_model_free(own);
    ngram_model_free(expected);
    ngram_model_free(set);
    return 0;
}
