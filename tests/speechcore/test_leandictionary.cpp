// The dictionary cut down to the words a search can hear.

#include "leandictionary.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace vx::speechcore;

// Alternative pronunciations go with their word, line ends of either kind and a last
// line without one are read, blank lines dropped, the order kept, extra lines last.
TEST(LeanDictionary, KeepsEveryPronunciationOfTheWordsKeptInOrder)
{
    const QByteArray dictionary = "a AH\r\n"
                                  "a(2) EY\r\n"
                                  "abbey AE B IY\n"
                                  "\n"
                                  "able EY B AH L\n"
                                  "able(2) EY B L\n"
                                  "(2) AH\n"
                                  "zulu Z UW L UW";
    const std::set<std::string, std::less<>> kept{"a", "able", "zulu"};
    const QByteArray lean = leanDictionary(
        dictionary, [&](std::string_view word) { return kept.count(word) > 0; },
        "dashwoods D AE SH W UH D Z\n");
    EXPECT_EQ(lean, "a AH\n"
                    "a(2) EY\n"
                    "able EY B AH L\n"
                    "able(2) EY B L\n"
                    "zulu Z UW L UW\n"
                    "dashwoods D AE SH W UH D Z\n");
}
