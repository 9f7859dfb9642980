/*
 * Checks how a tweet's text becomes a list of links to call out, which of those links may be
 * opened, and how the author's picture address is cut out of an HTML description. Tags are built
 * by tagsOf, which scans the text for each marker and joins handles to a profile prefix;
 * linkPrefix supplies such a prefix from a configured address, and opensLink judges the finished
 * tag. The picture checks are separate: userImageAddress extracts a text and isPictureAddress
 * decides whether it can be fetched.
 */
#include "renderers/TweetTag.h"
#include "platform/ui/UrlImage.h"

#include <gtest/gtest.h>

namespace {

const QString Web = QStringLiteral("https://twitter.com/");
const QString Q = QStringLiteral("\u201D"); // the closing curly quote

TweetTag bracket(const QString &handle, const QString &description)
{
    return {QStringLiteral("["), Web + handle, QStringLiteral("@") + description};
}
TweetTag mention(const QString &handle, const QString &description)
{
    return {QStringLiteral("@"), Web + handle, QStringLiteral("@") + description};
}
// For web addresses the marker is itself part of the link, and the description repeats the link
// unchanged. Handles differ: their marker is left out of the link and the profile prefix takes its
// place.
TweetTag address(const QString &type, const QString &link)
{
    return {type, link, link};
}
TweetTag http(const QString &link)
{
    return address(QStringLiteral("http://"), link);
}
TweetTag https(const QString &link)
{
    return address(QStringLiteral("https://"), link);
}

struct TagCase {
    const char *name;
    std::optional<QString> title;
    QList<TweetTag> tags; // after "Open tweet"
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TagCase. It makes reports show the case name instead of a dump of the struct.
void PrintTo(const TagCase &c, std::ostream *os)
{
    *os << c.name;
}

class TagPasses : public ::testing::TestWithParam<TagCase> {};

// A bracket tag runs to the next "]", the other kinds to the next space, and a tag without its end
// runs to the end of the text. A line break or punctuation ends nothing: "@c\nd x" gives the
// handle "c\nd". With "@" last or before a space the handle is empty, yet a tag is still made,
// whose link is the bare prefix.
TEST_P(TagPasses, GiveTheTweetTagThenBracketsMentionsAndAddressesInOrder)
{
    const TagCase &c = GetParam();
    const QString link = QStringLiteral("https://twitter.com/corvanefc/status/1");
    QList<TweetTag> expected{{QStringLiteral("tweet"), link, QStringLiteral("Open tweet")}};
    expected += c.tags;
    const QList<TweetTag> got = tweettags::tagsOf(c.title, link, Web);
    // Stops here on a different count, because the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << c.name << " tag " << i;
        EXPECT_EQ(got[i].link, expected[i].link) << c.name << " tag " << i;
        EXPECT_EQ(got[i].description, expected[i].description) << c.name << " tag " << i;
    }
}

// The list is ordered by kind, not by place in the text: in the case with all four kinds the https
// address stands first in the text but comes last. One kind does not use up text for another, so
// "[@lind4]" gives a bracket tag and also a mention "lind4]". From "a:b:" the link drops the
// trailing colon, giving "a:b", and the description drops the first, giving "ab:". A closing quote
// goes only when it is the last character, and then just one, so the quote before a colon stays.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TagPasses,
    ::testing::Values(
        // The outcome table and the listed edge cases.
        TagCase{"no markers", QStringLiteral("Full time at the Quay. Three points."), {}},
        TagCase{"absent text", std::nullopt, {}}, TagCase{"empty text", QString(), {}},
        TagCase{"mention with colon",
                QStringLiteral("@okafor9: what a goal"),
                {mention(QStringLiteral("okafor9"), QStringLiteral("okafor9"))}},
        TagCase{"bracketed name",
                QStringLiteral("Welcome [Ellis Wright] to the club"),
                {bracket(QStringLiteral("Ellis Wright"), QStringLiteral("Ellis Wright"))}},
        TagCase{"bracketed mention gives two tags",
                QStringLiteral("[@okafor9] scores"),
                {bracket(QStringLiteral("@okafor9"), QStringLiteral("@okafor9")),
                 mention(QStringLiteral("okafor9]"), QStringLiteral("okafor9]"))}},
        TagCase{"@ last", QStringLiteral("ends with @"), {mention(QString(), QString())}},
        TagCase{"@ then space", QStringLiteral("a @ b"), {mention(QString(), QString())}},
        TagCase{"[ last", QStringLiteral("ends with ["), {bracket(QString(), QString())}},
        TagCase{"[] empty", QStringLiteral("a [] b"), {bracket(QString(), QString())}},
        TagCase{"[ without ] runs to the end",
                QStringLiteral("see [the match report and more"),
                {bracket(QStringLiteral("the match report and more"),
                         QStringLiteral("the match report and more"))}},
        TagCase{"punctuation and line break stay",
                QStringLiteral("@a,b. and @c\nd x"),
                {mention(QStringLiteral("a,b."), QStringLiteral("a,b.")),
                 mention(QStringLiteral("c\nd"), QStringLiteral("c\nd"))}},
        TagCase{"colons: one trailing from the link, the first from the description",
                QStringLiteral("@a:b: x"),
                {mention(QStringLiteral("a:b"), QStringLiteral("ab:"))}},
        TagCase{"e-mail address",
                QStringLiteral("mail fan@club.example now"),
                {mention(QStringLiteral("club.example"), QStringLiteral("club.example"))}},
        TagCase{"closing quote after a mention",
                QStringLiteral("\u201C@okafor9") + Q + QStringLiteral(" said"),
                {mention(QStringLiteral("okafor9"), QStringLiteral("okafor9"))}},
        TagCase{"closing quote after an address",
                QStringLiteral("read http://x.example/a") + Q + QStringLiteral(" now"),
                {http(QStringLiteral("http://x.example/a"))}},
        TagCase{"closing quote then colon stays",
                QStringLiteral("@name") + Q + QStringLiteral(": hi"),
                {mention(QStringLiteral("name") + Q, QStringLiteral("name") + Q)}},
        TagCase{"only one closing quote goes",
                QStringLiteral("@q") + Q + Q,
                {mention(QStringLiteral("q") + Q, QStringLiteral("q") + Q)}},
        TagCase{"https gives no http tag",
                QStringLiteral("https://a.example/x"),
                {https(QStringLiteral("https://a.example/x"))}},
        TagCase{"http gives no https tag",
                QStringLiteral("go http://a.example/x"),
                {http(QStringLiteral("http://a.example/x"))}},
        TagCase{"second http inside one address",
                QStringLiteral("http://a.example/http://b.example end"),
                {http(QStringLiteral("http://a.example/http://b.example"))}},
        TagCase{"same mention twice",
                QStringLiteral("@jo and @jo"),
                {mention(QStringLiteral("jo"), QStringLiteral("jo")),
                 mention(QStringLiteral("jo"), QStringLiteral("jo"))}},
        TagCase{"all four kinds in call-out order",
                QStringLiteral("https://s.example/1 [Corvane FC] @okafor9 http://p.example/2 [@lind4]"),
                {bracket(QStringLiteral("Corvane FC"), QStringLiteral("Corvane FC")),
                 bracket(QStringLiteral("@lind4"), QStringLiteral("@lind4")),
                 mention(QStringLiteral("okafor9"), QStringLiteral("okafor9")),
                 mention(QStringLiteral("lind4]"), QStringLiteral("lind4]")),
                 http(QStringLiteral("http://p.example/2")), https(QStringLiteral("https://s.example/1"))}},
        // Hostile and boundary texts: every scan stays inside the text.
        TagCase{
            "markers only", QStringLiteral("[[[["), {bracket(QStringLiteral("[[["), QStringLiteral("[[["))}},
        TagCase{"marker in a tag starts none",
                QStringLiteral("@a@b @c"),
                {mention(QStringLiteral("a@b"), QStringLiteral("a@b")),
                 mention(QStringLiteral("c"), QStringLiteral("c"))}},
        TagCase{"bare scheme", QStringLiteral("http://"), {http(QStringLiteral("http://"))}},
        TagCase{"closing quote alone after @", QStringLiteral("@") + Q, {mention(QString(), QString())}},
        TagCase{"handle aiming at another host",
                QStringLiteral("[@evil.example/x]"),
                {bracket(QStringLiteral("@evil.example/x"), QStringLiteral("@evil.example/x")),
                 mention(QStringLiteral("evil.example/x]"), QStringLiteral("evil.example/x]"))}},
        TagCase{"markup stays text",
                QStringLiteral("<b>@x</b>"),
                {mention(QStringLiteral("x</b>"), QStringLiteral("x</b>"))}},
        TagCase{"surrogate pairs",
                QStringLiteral("@\U0001F600 hi"),
                {mention(QStringLiteral("\U0001F600"), QStringLiteral("\U0001F600"))}}));

// Calls the single pass directly with unusual markers. An empty start marker is found at any
// position, so a scan that accepted it might never advance; it has to give no tags at all.
TEST(TagPass, OtherArgumentsAlwaysProgressAndStayInsideTheText)
{
    QList<TweetTag> tags;
    tweettags::processTags(tags, QStringLiteral("a@b@c"), QString()); // an empty marker finds nothing
    EXPECT_TRUE(tags.isEmpty());
    // An end marker equal to the start marker is looked for past the marker.
    tweettags::processTags(tags, QStringLiteral("@a@b"), QStringLiteral("@"), QStringLiteral("@"));
    // The "@" that ends the first tag is not used up: it also starts the second, so "@a@b" gives
    // "@a" and "@b". Without a prefix argument the marker stays in the link, and link and
    // description are equal.
    EXPECT_EQ(tags, (QList<TweetTag>{address(QStringLiteral("@"), QStringLiteral("@a")),
                                     address(QStringLiteral("@"), QStringLiteral("@b"))}));
    // Emptied so that the next comparison sees nothing but the tags of its own call.
    tags.clear();
    // An empty end marker runs the tag to the end of the text.
    tweettags::processTags(tags, QStringLiteral("x [a b"), QStringLiteral("["), QString());
    EXPECT_EQ(tags, (QList<TweetTag>{address(QStringLiteral("["), QStringLiteral("[a b"))}));
    tags.clear();
    // The marker is longer than the whole text, so the search must end without reading past the
    // last character.
    tweettags::processTags(tags, QStringLiteral("@"), QStringLiteral("@@"));
    EXPECT_TRUE(tags.isEmpty());
}

struct OpenCase {
    const char *name;
    TweetTag tag;
    QString web;
    bool opens;
};

TEST(TagLinks, OnlyHttpAddressesOpenAndProfilesOnlyOnTheTwitterHost)
{
    const QString web = QStringLiteral("https://twitter.com/");
    const OpenCase cases[] = {
        {"tweet link",
         {QStringLiteral("tweet"), QStringLiteral("https://twitter.com/a/status/1"), {}},
         web,
         true},
        {"tweet link of another scheme",
         {QStringLiteral("tweet"), QStringLiteral("javascript:alert(1)"), {}},
         web,
         false},
        {"empty tweet link", {QStringLiteral("tweet"), QString(), {}}, web, false},
        {"profile", {QStringLiteral("@"), QStringLiteral("https://twitter.com/okafor9"), {}}, web, true},
        {"profile path with @",
         {QStringLiteral("["), QStringLiteral("https://twitter.com/@evil.example/x"), {}},
         web,
         true},
        // Joined to an address without its slash the handle would become a host.
        {"handle become host",
         {QStringLiteral("["), QStringLiteral("https://twitter.com@evil.example/x"), {}},
         web,
         false},
        {"other host", {QStringLiteral("@"), QStringLiteral("https://evil.example/x"), {}}, web, false},
        {"host case", {QStringLiteral("@"), QStringLiteral("https://TWITTER.com/x"), {}}, web, true},
        {"web address", {QStringLiteral("http://"), QStringLiteral("http://news.example/a"), {}}, web, true},
        {"bare scheme", {QStringLiteral("http://"), QStringLiteral("http://"), {}}, web, false},
        {"secure address",
         {QStringLiteral("https://"), QStringLiteral("https://news.example/a"), {}},
         web,
         true},
        {"file", {QStringLiteral("tweet"), QStringLiteral("file:///etc/passwd"), {}}, web, false},
    };
    for (const OpenCase &c : cases)
        EXPECT_EQ(tweettags::opensLink(c.tag, QUrl(c.web)), c.opens) << c.name;
}

// Handles are appended to the prefix as plain text, so it has to end in a slash. An existing path
// and port are kept, as in the address with /social/.
TEST(TagLinks, PrefixKeepsTheSlashAndGivesABareHostOne)
{
    EXPECT_EQ(tweettags::linkPrefix(QUrl(QStringLiteral("https://twitter.com/"))), u"https://twitter.com/");
    EXPECT_EQ(tweettags::linkPrefix(QUrl(QStringLiteral("https://twitter.com"))), u"https://twitter.com/");
    EXPECT_EQ(tweettags::linkPrefix(QUrl(QStringLiteral("http://127.0.0.1:8049/social/"))),
              u"http://127.0.0.1:8049/social/");
    // Through the prefix a bracketed handle never reaches another host.
    const QList<TweetTag> tags =
        tweettags::tagsOf(QStringLiteral("[@evil.example/x]"), QString(),
                          tweettags::linkPrefix(QUrl(QStringLiteral("https://twitter.com"))));
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(QUrl(tags[1].link).host(), u"twitter.com");
}

// An absent address means that no "<img" was found; an empty one means that it was found but no
// text followed at the expected place. The two compare as different, so the cases must not swap
// them.
struct PictureCase {
    const char *name;
    std::optional<QString> description;
    std::optional<QString> address;
    bool fetchable;
};

// The start is a fixed offset: "<img src='" has ten characters, so the address begins ten past the
// "<", wherever the tag stands. With "x " in front, the tag is at 2 and the address at 12. It ends
// at the next single quote or, lacking one, at the end of the trimmed text. That is why a
// double-quoted attribute yields the address with its quote and "/>" attached, which is then not
// fetchable.
TEST(UserImage, AddressBetweenTenPastImgAndTheNextQuote)
{
    const PictureCase cases[] = {
        {"absent", std::nullopt, std::nullopt, false},
        {"empty", QString(), std::nullopt, false},
        {"no image", QStringLiteral("just text"), std::nullopt, false},
        {"case matters", QStringLiteral("<IMG src='http://a.example/p.png'>"), std::nullopt, false},
        {"usual", QStringLiteral("<img src='http://a.example/p.png' width='48' /> hi"),
         QStringLiteral("http://a.example/p.png"), true},
        {"white space trimmed", QStringLiteral(" \n\t<img src='https://a.example/p.png'>"),
         QStringLiteral("https://a.example/p.png"), true},
        {"later in the text",
         QStringLiteral("x <img src='http://a.example/1.png'> <img src='http://b/2.png'>"),
         QStringLiteral("http://a.example/1.png"), true},
        {"ends at <img", QStringLiteral("<img"), QString(), false},
        {"ends at ten past", QStringLiteral("<img src='"), QString(), false},
        {"no closing quote: the rest", QStringLiteral("<img src='http://a.example/p.png"),
         QStringLiteral("http://a.example/p.png"), true},
        {"quote right away", QStringLiteral("<img src=''>"), QString(), false},
        {"double quotes give junk", QStringLiteral("<img src=\"http://a.example/p.png\" />"),
         QStringLiteral("http://a.example/p.png\" />"), false},
        {"other scheme", QStringLiteral("<img src='javascript:alert(1)'>"),
         QStringLiteral("javascript:alert(1)"), false},
        {"file", QStringLiteral("<img src='file:///etc/passwd'>"), QStringLiteral("file:///etc/passwd"),
         false},
        {"trailing space trimmed first", QStringLiteral("<img src='ab   "), QStringLiteral("ab"), false},
    };
    for (const PictureCase &c : cases) {
        const std::optional<QString> got = tweettags::userImageAddress(c.description);
        EXPECT_EQ(got, c.address) << c.name;
        // Takes the extracted value as it is, absent or empty included; both count as not
        // fetchable.
        EXPECT_EQ(tweettags::isPictureAddress(got), c.fetchable) << c.name;
    }
}

} // namespace
