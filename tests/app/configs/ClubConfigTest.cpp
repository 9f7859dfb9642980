/*
 * Checks how configuration text becomes values, without an app or a server: a colour field to a
 * number, a comma-separated field to a list, and a whole record to the stored configuration with
 * its two lists. The apply tests rest on the cutting rules checked before them.
 */
#include "configs/ClubConfig.h"
#include "valueObjects/ClubConfig1.h"

#include <gtest/gtest.h>

namespace {

struct ColourCase {
    const char16_t *text; // nullptr: the field is absent
    int expected;
};

class ColourNumber : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourNumber, ConvertsTheFieldText)
{
    const ColourCase c = GetParam();
    // Keeps an absent field apart from an empty one: nullptr becomes nullopt, while u"" becomes a
    // present, empty string. Both must convert to 0.
    const std::optional<QString> text = c.text ? std::optional(QString::fromUtf16(c.text)) : std::nullopt;
    EXPECT_EQ(ClubConfig::colourNumber(text), c.expected) << (text ? text->toStdString() : "<absent>");
}

// Blanks around the number are ignored, blanks inside it make it invalid, and a fraction is cut
// off, so 255.9 gives 255. Invalid, negative and overlong text gives 0, the same result as a real
// "0", so a caller cannot tell black from a bad value.
INSTANTIATE_TEST_SUITE_P(
    ClubConfig, ColourNumber,
    ::testing::Values(ColourCase{u"16777215", 0xFFFFFF}, ColourCase{u"0xFFFFFF", 0xFFFFFF},
                      ColourCase{u"0xffffff", 0xFFFFFF}, ColourCase{u"1193046", 0x123456},
                      ColourCase{u"0x123456", 0x123456}, ColourCase{u"  0x123456  ", 0x123456},
                      ColourCase{u"\t255\n", 255}, ColourCase{u"255.9", 255}, ColourCase{u"#123456", 0},
                      ColourCase{u"", 0}, ColourCase{nullptr, 0}, ColourCase{u"red", 0},
                      ColourCase{u"12ab", 0}, ColourCase{u"0x", 0}, ColourCase{u"0xGG", 0},
                      ColourCase{u"-1", 0}, ColourCase{u"0x 12", 0}, ColourCase{u"1 2", 0},
                      ColourCase{u"0", 0}, ColourCase{u"0x010101", 0x010101},
                      // Bits above the 24 of a colour are dropped.
                      ColourCase{u"0xFF123456", 0x123456}, ColourCase{u"99999999999999999999999", 0}));

TEST(ClubConfig, CutSourceListSkipsEmptyPiecesAndKeepsTheRest)
{
    const auto cut = [](const char16_t *text) {
        return ClubConfig::cutSourceList(QStringLiteral("allsources"), QString::fromUtf16(text));
    };
    const QStringList plain{QStringLiteral("allsources"), QStringLiteral("gazette"), QStringLiteral("bbc")};
    EXPECT_EQ(cut(u"gazette,bbc"), plain);
    // Splits into five pieces, three of them empty; dropping those leaves the same list as the
    // plain text above.
    EXPECT_EQ(cut(u",gazette,,bbc,"), plain);
    EXPECT_EQ(cut(u",,,"), QStringList{QStringLiteral("allsources")});
    // Blanks are not trimmed and doubles are kept.
    EXPECT_EQ(cut(u" gazette,bbc,bbc"), (QStringList{QStringLiteral("allsources"), QStringLiteral(" gazette"),
                                                     QStringLiteral("bbc"), QStringLiteral("bbc")}));
    // An absent list still yields the leading entry, so the result is never empty here.
    EXPECT_EQ(ClubConfig::cutSourceList(QStringLiteral("All"), std::nullopt),
              QStringList{QStringLiteral("All")});
}

class ClubConfigApply : public ::testing::Test {
protected:
    ClubConfig config;
};

TEST_F(ClubConfigApply, BuildsBothListsWhenNewsSourcesHasText)
{
    auto record = std::make_shared<ClubConfig1>();
    record->newsSources(QStringLiteral("gazette,,bbc,"));
    record->newsSourceNames(QStringLiteral(",The Gazette,BBC Sport"));
    config.apply(record);
    EXPECT_EQ(config.theConfig, record);
    // The empty pieces stand at different places in the two texts. Each list drops its own, so
    // "gazette" and "The Gazette" both end up at index 1, after the entry that stands for all
    // sources.
    EXPECT_EQ(config.sources,
              (QStringList{QStringLiteral("allsources"), QStringLiteral("gazette"), QStringLiteral("bbc")}));
    EXPECT_EQ(config.sourceNames, (QStringList{QStringLiteral("All"), QStringLiteral("The Gazette"),
                                               QStringLiteral("BBC Sport")}));
}

TEST_F(ClubConfigApply, AbsentNamesGiveAllAlone)
{
    auto record = std::make_shared<ClubConfig1>();
    record->newsSources(QStringLiteral("gazette"));
    config.apply(record);
    EXPECT_EQ(config.sourceNames, QStringList{QStringLiteral("All")});
}

TEST_F(ClubConfigApply, EmptyOrAbsentNewsSourcesLeaveTheListsUnset)
{
    // Both an absent and an empty newsSources leave the lists without a value, even though names
    // are given: the sources field decides for both lists. The record itself is stored all the
    // same.
    for (const std::optional<QString> &sources : {std::optional<QString>(), std::optional(QString())}) {
        // A new object for each pass, so that nothing stored by the first can affect the second.
        ClubConfig fresh;
        auto record = std::make_shared<ClubConfig1>();
        record->newsSources(sources);
        record->newsSourceNames(QStringLiteral("The Gazette"));
        fresh.apply(record);
        EXPECT_EQ(fresh.theConfig, record);
        EXPECT_FALSE(fresh.sources.has_value());
        EXPECT_FALSE(fresh.sourceNames.has_value());
    }
}

TEST_F(ClubConfigApply, NoRecordStoresNothing)
{
    // A null record is accepted and leaves the configuration as it was constructed.
    config.apply(nullptr);
    EXPECT_EQ(config.theConfig, nullptr);
    EXPECT_FALSE(config.sources.has_value());
}

} // namespace
