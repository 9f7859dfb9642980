// Cutting a text to a length without splitting a character.
#include "platform/text/TextCut.h"

#include <gtest/gtest.h>

using platform::text::characterBoundaryAtOrBefore;
using platform::text::cutAtCharacter;

namespace {

struct CutCase {
    const char *name;
    const char16_t *text;
    qsizetype maxLength;
    const char16_t *cut;
};

class Cuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cuts, AtTheLastWholeCharacter)
{
    const CutCase &c = GetParam();
    EXPECT_EQ(cutAtCharacter(QString::fromUtf16(c.text), c.maxLength), QString::fromUtf16(c.cut));
}

INSTANTIATE_TEST_SUITE_P(TextCut, Cuts,
                         ::testing::Values(CutCase{"shortStaysWhole", u"abc", 3, u"abc"},
                                           CutCase{"plain", u"abcdef", 4, u"abcd"},
                                           CutCase{"zero", u"abc", 0, u""},
                                           CutCase{"negative", u"abc", -5, u""},
                                           // A surrogate pair, a letter with its marks and a flag stay whole.
                                           CutCase{"pairKept", u"a\U0001F600b", 3, u"a\U0001F600"},
                                           CutCase{"pairNotSplit", u"a\U0001F600b", 2, u"a"},
                                           CutCase{"markNotSplit", u"xe\u0301\u0302y", 3, u"x"},
                                           CutCase{"marksKept", u"xe\u0301\u0302y", 4, u"xe\u0301\u0302"},
                                           CutCase{"flagNotSplit", u"a\U0001F1EC\U0001F1E7", 4, u"a"},
                                           CutCase{"crlfNotSplit", u"a\r\nb", 2, u"a"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextCut, ReadsOnlyALittlePastThePosition)
{
    // Far into a megabyte of pairs, a boundary is found at once and is never inside a pair.
    QString pairs;
    for (int i = 0; i < (1 << 19); ++i)
        pairs += QStringView(u"\U0001F600");
    EXPECT_EQ(characterBoundaryAtOrBefore(pairs, 1001), 1000);
    EXPECT_EQ(characterBoundaryAtOrBefore(pairs, 1000), 1000);
    EXPECT_EQ(characterBoundaryAtOrBefore(pairs, pairs.size() + 10), pairs.size());
}

} // namespace
