// The first pattern, in list order, that a text contains: the automaton answers as the plain
// loop over text.contains(pattern) does.
#include "platform/text/SubstringMatcher.h"

#include "support/Printers.h"

#include <gtest/gtest.h>

#include <random>

using platform::text::firstContained;
using platform::text::SubstringMatcher;

namespace {

// Trying the patterns in list order makes the lowest index win, wherever in the text a pattern
// occurs and however long it is. QString::contains() is true for an empty pattern, even in an
// empty text, so an empty pattern is the answer unless an earlier one matches.
qsizetype plainRule(const QStringList &patterns, const QString &text)
{
    for (qsizetype i = 0; i < patterns.size(); ++i)
        if (text.contains(patterns[i]))
            return i;
    return -1;
}

struct MatchCase {
    const char *what;
    QStringList patterns;
    QString text;
    // Index into patterns, or -1 when none of them occurs.
    qsizetype expected;
};

class FirstContained : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FirstContained, AnswersAsThePlainRule)
{
    const MatchCase &c = GetParam();
    // The table is held against the plain rule first, so a wrong expectation is told apart from a
    // wrong matcher.
    EXPECT_EQ(plainRule(c.patterns, c.text), c.expected) << "the case itself";
    EXPECT_EQ(firstContained(c.patterns, c.text), c.expected);
    const SubstringMatcher matcher(c.patterns);
    EXPECT_EQ(matcher.firstContained(c.text), c.expected);
    // The same matcher must give the same answer again: one search may leave nothing behind that
    // changes the next.
    EXPECT_EQ(matcher.firstContained(c.text), c.expected) << "asked twice";
}

// Two code units, 0xD83D and then 0xDE00, so left(1) and right(1) below each give one half of the
// pair.
const QString Astral = QString::fromUtf16(u"\U0001F600"); // a surrogate pair

// In the failure link case "abce" follows the text "abcd" for three units and fails at 'd'. The
// "bc" just read is also the start of "bcd", so the search has to carry on from there and answer
// 1.
INSTANTIATE_TEST_SUITE_P(
    SubstringMatcher, FirstContained,
    ::testing::Values(
        MatchCase{"no patterns", {}, QStringLiteral("http://a/b"), -1},
        MatchCase{
            "none occurs", {QStringLiteral("x"), QStringLiteral("yz")}, QStringLiteral("http://a/b"), -1},
        MatchCase{"list order, not the longest match",
                  {QStringLiteral("allsources"), QStringLiteral("gazette"), QStringLiteral("gazetteonline")},
                  QStringLiteral("http://x/gazetteonline/1"),
                  1},
        MatchCase{"list order, not the leftmost match",
                  {QStringLiteral("zz"), QStringLiteral("late"), QStringLiteral("http")},
                  QStringLiteral("http://late"),
                  1},
        MatchCase{"a match inside another pattern's path",
                  {QStringLiteral("abcd"), QStringLiteral("bc")},
                  QStringLiteral("xabcx"),
                  1},
        MatchCase{"a suffix found through the failure links",
                  {QStringLiteral("abce"), QStringLiteral("bcd")},
                  QStringLiteral("abcd"),
                  1},
        MatchCase{"case-sensitive", {QStringLiteral("Gazette")}, QStringLiteral("http://gazette"), -1},
        MatchCase{"the same pattern twice: the first",
                  {QStringLiteral("x"), QStringLiteral("gaz"), QStringLiteral("gaz")},
                  QStringLiteral("gaz"),
                  1},
        MatchCase{"an empty pattern is in every text", {QStringLiteral("q"), QString()}, QString(), 1},
        MatchCase{"an empty text holds only the empty pattern", {QStringLiteral("a")}, QString(), -1},
        MatchCase{"the whole text", {QStringLiteral("abc")}, QStringLiteral("abc"), 0},
        MatchCase{"longer than the text", {QStringLiteral("abcd")}, QStringLiteral("abc"), -1},
        MatchCase{"code units: half a surrogate pair",
                  {Astral.left(1) + QStringLiteral("x"), Astral.right(1)},
                  QStringLiteral("a") + Astral,
                  1},
        MatchCase{"code units above surrogates sort after them",
                  {QString(QChar(0xFFFF)), Astral},
                  QStringLiteral("-") + Astral,
                  1}),
    [](const ::testing::TestParamInfo<MatchCase> &info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique, so two descriptions must differ in more than their punctuation. "no patterns"
        // becomes no_patterns.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Many small lists over a small alphabet, where prefixes, suffixes and repeats are common.
TEST(SubstringMatcher, AgreesWithThePlainRuleOnRandomLists)
{
    // An unpaired high surrogate and the largest code unit join the letters, so the lists also
    // hold text that is not valid Unicode.
    const QChar alphabet[] = {u'a', u'b', u'c', QChar(0xD83D), QChar(0xFFFF)};
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(20261226);
    // Length 0 is possible, which brings empty patterns and empty texts into the rounds.
    const auto word = [&](int maxLength) {
        QString w;
        const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
        for (int i = 0; i < length; ++i)
            w += alphabet[std::uniform_int_distribution<int>(0, 4)(random)];
        return w;
    };
    for (int round = 0; round < 2000; ++round) {
        QStringList patterns;
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i)
            patterns << word(4);
        const SubstringMatcher matcher(patterns);
        for (int t = 0; t < 5; ++t) {
            const QString text = word(14);
            // The first disagreement ends the test, with the patterns and the text printed to
            // rebuild it as a table case.
            ASSERT_EQ(matcher.firstContained(text), plainRule(patterns, text))
                << "patterns " << patterns.join(u'|').toStdString() << " text " << text.toStdString();
        }
    }
}

} // namespace
