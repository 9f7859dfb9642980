// Texts as feeds really write them, mapped into the app's own records: empty texts, blanks
// between the pieces of one text, declared encodings, the podcast namespace in other capitals,
// and texts that go into the reply's own bytes in every order the mapping reads them.
#include "support/Printers.h"

#include "platform/rpc/XmlReplyFilter.h"
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/Guid.h"
#include "valueObjects/Item.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace platform::rpc;

namespace {

// Maps small XML replies through XmlReplyFilter into the app's record classes and compares the
// texts read back. Most cases are rows of TextCase: the one FeedText test hands a row's bytes,
// path and record class to mapReply, then firstRecordsValue walks to the named property of the
// first record. The suites differ only in their rows, so a new text usually needs a row and no
// code. Separate tests cover what a row cannot express: a property that is itself a collection,
// and replies that must end in a fault with no value.
const valueobjects::RecordClass &itemClass()
{
    return Item::staticRecordClass();
}

// One row of a suite, filled by position. The last two members have defaults, so most rows stop
// after expected; a row that names its own recordClass must also give path, as the root-level rows
// do with "/".
struct TextCase {
    const char *name;
    QByteArray xml;
    const char16_t *property; // "enclosure.url" reads a property of a record property
    // Two kinds of nothing are kept apart: std::nullopt means that no text was mapped, while
    // QString() means that a text was there and empty. The row "another URI" wants the first, the
    // EmptyTexts suite the second.
    std::optional<QString> expected;
    const char16_t *path = u"/::channel/::item";
    // A function and not a reference to the class, so the record class is fetched when the test
    // body calls it, not when the rows are built.
    const valueobjects::RecordClass &(*recordClass)() = itemClass;
};

// gtest uses this to print a row in its messages; without it a failing case would show as the raw
// bytes of the struct.
std::ostream &operator<<(std::ostream &os, const TextCase &c)
{
    return os << c.name;
}

// Turns a readable row name into one gtest accepts, which may hold only letters, digits and
// underscores: "KOI8-R" becomes "KOI8_R". The results must differ within a suite, so two rows
// whose names differ only in punctuation would clash.
std::string testName(const char *name)
{
    std::string out = name;
    for (char &ch : out)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return out;
}

// Maps a reply to a collection of records of the given type, found at path. The result of parsing
// the path is dereferenced unchecked, so path must be a well-formed element path.
XmlMapping mapReply(const QByteArray &xml, const char16_t *path, const valueobjects::RecordClass &type)
{
    static const XmlReplyFilter filter;
    // The filter works inside the bytes it is given, so it gets its own buffer and the row's xml
    // stays as written. The buffer is gone when the caller reads the mapping, so the mapped texts
    // must not depend on this local variable.
    QByteArray buffer = xml;
    // The last argument is the class for the entries of a collection; the one before it, null
    // here, asks for a single record instead.
    return filter.deserialize(buffer, *ElementPath::parse(QStringView(path)), nullptr, &type);
}

// The property of the first record the reply maps to.
Value firstRecordsValue(const XmlMapping &m, const QString &property)
{
    const CollectionPtr records = m.value.collection();
    // No collection and an empty one give the same default Value, so a test that needs to tell
    // them apart has to look at the mapping itself.
    if (!records || records->length() == 0)
        return {};
    RecordPtr record = records->getItemAt(0).record();
    const QStringList steps = property.split(u'.');
    // For "enclosure.url" the first step finds enclosure and moves into its record, and the second
    // returns the value of url. The test of record ends the walk when a property on the way holds
    // no record.
    for (qsizetype i = 0; record && i < steps.size(); ++i) {
        const int index = record->recordClass().indexOf(steps[i]);
        // A name the record class does not have gives the same default Value as a missing record,
        // so a misspelt property in a row that expects no text would go unnoticed.
        if (index < 0)
            return {};
        Value value = record->propertyValue(index);
        if (i == steps.size() - 1)
            return value;
        record = value.record();
    }
    return {};
}

// Holds no state; it only ties the rows of all the suites below to one test body.
class FeedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FeedText, ReadsBackAsWritten)
{
    const TextCase &c = GetParam();
    const XmlMapping m = mapReply(c.xml, c.path, c.recordClass());
    // The message can dereference m.fault because gtest evaluates it only when the assertion has
    // failed, which is when there is a fault.
    ASSERT_FALSE(m.fault) << m.fault->faultString.toStdString();
    const Value value = firstRecordsValue(m, QString::fromUtf16(c.property));
    // Compared as optionals, so an empty text does not pass for an absent one or the other way
    // round.
    EXPECT_EQ(value.text(), c.expected);
    // Read again: the first read made the text; the second must give the same.
    EXPECT_EQ(firstRecordsValue(m, QString::fromUtf16(c.property)).text(), c.expected);
}

// A reply whose mapped texts are all empty once left its records pointing into a freed block.
INSTANTIATE_TEST_SUITE_P(
    EmptyTexts, FeedText,
    ::testing::Values(
        TextCase{"an item whose only text is an empty title",
                 "<rss><channel><item><title></title></item></channel></rss>", u"title", QString()},
        TextCase{"an empty element along the root", "<rss><title/></rss>", u"title", QString(), u"/"},
        TextCase{"an empty CDATA section",
                 "<rss><channel><item><title><![CDATA[]]></title></item></channel></rss>", u"title",
                 QString()},
        TextCase{"an empty attribute", "<rss><channel><item><enclosure url=\"\"/></item></channel></rss>",
                 u"enclosure.url", QString()},
        TextCase{"an empty identifier beside an empty attribute",
                 "<rss><channel><item><guid isPermaLink=\"\"><![CDATA[]]></guid></item></channel></rss>",
                 u"guid.guid", QString()},
        TextCase{"a configuration of empty texts", "<clubconfig><title/><clubName></clubName></clubconfig>",
                 u"clubName", QString(), u"/", &ClubConfig1::staticRecordClass}),
    [](const auto &info) { return testName(info.param.name); });

// Blanks between the pieces of one element's text are part of it.
INSTANTIATE_TEST_SUITE_P(
    Blanks, FeedText,
    ::testing::Values(
        TextCase{
            "between two CDATA sections",
            "<rss><channel><item><title><![CDATA[Derby]]> <![CDATA[day]]></title></item></channel></rss>",
            u"title", QStringLiteral("Derby day")},
        TextCase{"between inline elements",
                 "<rss><channel><item><description>Derby <b>day</b> <i>at</i> <b>home</b></description>"
                 "</item></channel></rss>",
                 u"description", QStringLiteral("Derby day at home")},
        TextCase{"around a CDATA section",
                 "<rss><channel><item><title>\n  <![CDATA[Derby day]]>\n</title></item></channel></rss>",
                 u"title", QStringLiteral("\n  Derby day\n")},
        TextCase{"only blanks", "<rss><channel><item><title> \t </title></item></channel></rss>", u"title",
                 QStringLiteral(" \t ")},
        TextCase{"in an element's own text",
                 "<rss><channel><item><guid isPermaLink=\"false\"><![CDATA[id]]> <![CDATA[7]]></guid></item>"
                 "</channel></rss>",
                 u"guid.guid", QStringLiteral("id 7")},
        TextCase{
            "in an indented feed",
            "<rss>\n  <channel>\n    <item>\n      <title>Derby day</title>\n      <enclosure url=\"u\"/>\n"
            "    </item>\n  </channel>\n</rss>\n",
            u"enclosure.url", QStringLiteral("u")}),
    [](const auto &info) { return testName(info.param.name); });

// A category is read from a collection inside the record, and firstRecordsValue steps through
// records only, so this case cannot be a FeedText row.
TEST(FeedTexts, BlanksBetweenPiecesOfACategoryStay)
{
    const XmlMapping m =
        mapReply("<rss><channel><item><category><![CDATA[First]]> <![CDATA[team]]></category>"
                 "</item></channel></rss>",
                 u"/::channel/::item", itemClass());
    ASSERT_FALSE(m.fault);
    const CollectionPtr categories = firstRecordsValue(m, QStringLiteral("category")).collection();
    ASSERT_TRUE(categories);
    // The two CDATA sections and the blank between them make one category, not two or three.
    ASSERT_EQ(categories->length(), 1);
    EXPECT_EQ(categories->getItemAt(0).text(), QStringLiteral("First team"));
}

// Builds a one-item feed whose declaration names the encoding and whose title holds the given
// bytes untouched; nothing here converts them, so a row can pair a declaration with bytes that
// break it. The title is a QByteArray so that it can carry a NUL, which a plain C string would end
// at.
QByteArray declared(const char *encoding, const QByteArray &title)
{
    // The raw literal ends with the opening quote of the encoding's value; the ordinary literal
    // after the name closes it.
    return QByteArray(R"(<?xml version="1.0" encoding=")") + encoding + "\"?>\n<rss><channel><item><title>" +
           title + "</title></item></channel></rss>";
}

// A reply in UTF-16 or UTF-32, from its first bytes: with a byte-order mark or without.
QByteArray wide(const QString &xml, QStringConverter::Encoding encoding, bool mark)
{
    // Without the mark a reader has only the pattern of the first bytes to go by: "<" is 00 3C in
    // big-endian UTF-16 and 3C 00 in little-endian.
    QStringEncoder encoder(encoding,
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // encode returns a lazy object that refers to the encoder. The QByteArray return type forces
    // the conversion while the encoder still exists; returning auto would leave a dangling
    // reference.
    return encoder.encode(xml);
}

// The declaration says UTF-16 in the UTF-32 row as well, so there the byte-order mark has to win
// over the declared name.
const QString WideFeed =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss><channel><item>"
                   "<title>Kingsbridge \u00e9 \U0001F3C6</title></item></channel></rss>");
// Must stay equal to the title inside WideFeed. It holds one character of a single UTF-16 unit
// beyond ASCII, U+00E9, and one that needs a surrogate pair: U+1F3C6 is D83C DFC6.
const QString WideTitle = QStringLiteral("Kingsbridge \u00e9 \U0001F3C6");

// A declared encoding is decoded as declared.
INSTANTIATE_TEST_SUITE_P(
    Encodings, FeedText,
    ::testing::Values(
        TextCase{"windows-1252", declared("windows-1252", "caf\xe9 \x80 5"), u"title",
                 QStringLiteral("caf\u00e9 \u20ac 5")},
        TextCase{"KOI8-R", declared("KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4"), u"title",
                 QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")},
        TextCase{"EUC-KR", declared("EUC-KR", "\xc7\xd1\xb1\xdb"), u"title", QStringLiteral("\ud55c\uae00")},
        TextCase{"Shift_JIS", declared("Shift_JIS", "\x93\xfa\x96{\x8c\xea"), u"title",
                 QStringLiteral("\u65e5\u672c\u8a9e")},
        TextCase{"ISO-8859-1", declared("ISO-8859-1", "caf\xe9"), u"title", QStringLiteral("caf\u00e9")},
        TextCase{"ISO-8859-15", declared("iso-8859-15", "\xa4uro"), u"title", QStringLiteral("\u20acuro")},
        TextCase{"UTF-8 in capitals and not", declared("utf-8", "caf\xc3\xa9"), u"title",
                 QStringLiteral("caf\u00e9")},
        TextCase{"an entity in windows-1252", declared("windows-1252", "&#x20AC;&amp;\x80"), u"title",
                 QStringLiteral("\u20ac&\u20ac")},
        TextCase{"UTF-16 little-endian with a mark", wide(WideFeed, QStringConverter::Utf16LE, true),
                 u"title", WideTitle},
        TextCase{"UTF-16 big-endian without a mark", wide(WideFeed, QStringConverter::Utf16BE, false),
                 u"title", WideTitle},
        TextCase{"UTF-32 little-endian with a mark", wide(WideFeed, QStringConverter::Utf32LE, true),
                 u"title", WideTitle},
        TextCase{"a UTF-8 mark before a declaration of another encoding",
                 "\xef\xbb\xbf" + declared("windows-1252", "caf\xc3\xa9"), u"title",
                 QStringLiteral("caf\u00e9")}),
    [](const auto &info) { return testName(info.param.name); });

// Feeds write the podcast namespace's URI with other capitals; it is the same namespace.
QByteArray podcastItem(const char *uri)
{
    // The prefix is the same in every row and only the URI changes, so whether itunes_duration is
    // filled depends on the URI alone. The first literal is wrapped in a QByteArray because two
    // char pointers cannot be added.
    return QByteArray("<rss xmlns:itunes=\"") + uri +
           "\"><channel><item><itunes:duration>00:31:07</itunes:duration></item></channel></rss>";
}

// Case is the only freedom: the last row has the registered capitals but 2.0 in place of 1.0,
// which makes it another namespace and leaves the property without a text.
INSTANTIATE_TEST_SUITE_P(
    PodcastNamespace, FeedText,
    ::testing::Values(TextCase{"as registered", podcastItem("http://www.itunes.com/dtds/podcast-1.0.dtd"),
                               u"itunes_duration", QStringLiteral("00:31:07")},
                      TextCase{"in the capitals feeds use",
                               podcastItem("http://www.itunes.com/DTDs/Podcast-1.0.dtd"), u"itunes_duration",
                               QStringLiteral("00:31:07")},
                      TextCase{"all in capitals", podcastItem("HTTP://WWW.ITUNES.COM/DTDS/PODCAST-1.0.DTD"),
                               u"itunes_duration", QStringLiteral("00:31:07")},
                      TextCase{"another URI", podcastItem("http://www.itunes.com/dtds/podcast-2.0.dtd"),
                               u"itunes_duration", std::nullopt}),
    [](const auto &info) { return testName(info.param.name); });

// The mapping moves each text into the reply's own bytes over what it has read; every order in
// which it reads a document must leave the bytes it has still to read alone.
INSTANTIATE_TEST_SUITE_P(
    TextsInTheReplysBytes, FeedText,
    ::testing::Values(
        TextCase{"a prefix declared before texts that cover it",
                 "<rss xmlns:d=\"http://purl.org/dc/elements/1.1/\"><channel><item><title>" +
                     QByteArray(300, 'x') + "</title><d:creator>me</d:creator></item></channel></rss>",
                 u"dc_creator", QStringLiteral("me")},
        TextCase{
            "an element's own text around a child element",
            "<rss><channel><item><guid>abc<isPermaLink>true</isPermaLink>def</guid></item></channel></rss>",
            u"guid.isPermaLink", QStringLiteral("true")},
        TextCase{"the own text itself",
                 "<rss><channel><item><guid>abc<isPermaLink>true</isPermaLink>def</guid>"
                 "</item></channel></rss>",
                 u"guid.guid", QStringLiteral("abcdef")},
        TextCase{"an element's own name after its attributes",
                 "<guid isPermaLink=\"a long value that covers the element's name\">g-1</guid>", u"guid",
                 QStringLiteral("g-1"), u"/", &Guid::staticRecordClass},
        TextCase{"attributes in order",
                 "<rss><channel><item><enclosure url=\"" + QByteArray(200, 'u') +
                     "\" type=\"audio/mpeg\" length=\"9\"/></item></channel></rss>",
                 u"enclosure.length", QStringLiteral("9")},
        TextCase{
            "entities shorten a text in place",
            "<rss><channel><item><title>a&amp;b&lt;c</title><link>&#x41;&#66;</link></item></channel></rss>",
            u"link", QStringLiteral("AB")}),
    [](const auto &info) { return testName(info.param.name); });

// What cannot be decoded is refused, never shown with U+FFFD in its place.
TEST(FeedTexts, UndecodableRepliesAreFaults)
{
    // Replies with NULs in them are built with an explicit size, as the literal would otherwise
    // end at the first one. The sizes matter: 18 is the mark and eight whole UTF-16 units, while 9
    // cuts the last unit in half. Some references and sequences would look harmless if decoded
    // carelessly: 0x100000041 kept in 32 bits wraps to 0x41, the letter A, and the bytes C0 AF
    // carry the bits of a plain slash.
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"an encoding nobody knows", declared("x-no-such-encoding", "t")},
        {"bytes that are not Shift_JIS", declared("Shift_JIS", "\x82\xff")},
        {"bytes that are not US-ASCII", declared("US-ASCII", "caf\xe9")},
        {"Latin-1 declared as UTF-8", declared("UTF-8", "caf\xe9")},
        {"Latin-1 with no declaration", "<rss><channel><item><title>caf\xe9</title></item></channel></rss>"},
        {"a cut UTF-8 sequence in an attribute",
         "<rss><channel><item><enclosure url=\"a\xe2\x82\"/></item></channel></rss>"},
        {"an overlong form", "<rss><channel><item><title>\xc0\xaf</title></item></channel></rss>"},
        {"a surrogate by reference", "<rss><channel><item><title>&#xD800;</title></item></channel></rss>"},
        {"past U+10FFFF by reference",
         "<rss><channel><item><title>&#x110000;</title></item></channel></rss>"},
        {"a surrogate in a category",
         "<rss><channel><item><category>&#xDFFF;</category></item></channel></rss>"},
        {"a reference that wraps around",
         "<rss><channel><item><title>&#x100000041;</title></item></channel></rss>"},
        {"a lone surrogate in UTF-16", QByteArray("\xff\xfe<\0r\0>\0\x00\xd8<\0/\0r\0>\0", 18)},
        {"a cut last unit in UTF-16", QByteArray("\xff\xfe<\0r\0/\0>", 9)},
        {"past U+10FFFF in UTF-32",
         QByteArray("\xff\xfe\0\0<\0\0\0r\0\0\0>\0\0\0\0\0\x11\0<\0\0\0/\0\0\0r\0\0\0>"
                    "\0\0\0",
                    36)},
        {"a NUL in windows-1252", declared("windows-1252", QByteArray("a\0b", 3))},
    };
    for (const auto &[name, xml] : cases) {
        // The hand-built UTF-16 and UTF-32 replies have no channel or item, so their fault cannot
        // depend on anything being found at the path.
        const XmlMapping m = mapReply(xml, u"/::channel/::item", itemClass());
        // Has to be an ASSERT, as the next line dereferences the fault; the first case that fails
        // therefore ends the whole loop.
        ASSERT_TRUE(m.fault) << name;
        EXPECT_EQ(m.fault->faultCode, FaultCode::NotXml) << name;
        // A fault comes without a value: records filled before the bad bytes were met are not
        // handed out.
        EXPECT_TRUE(m.value.isAbsent()) << name;
    }
}

// The names are checked on the mapping's own walk; a malformed one anywhere is still a fault,
// where the mapping fills nothing as much as where it does.
TEST(FeedTexts, AMalformedNameAnywhereIsAFault)
{
    // The names are malformed in three ways: nothing before the colon as in ":title", nothing
    // after it as in "b:", or two colons as in "a:b:c". Each row puts one where the mapping takes
    // another way through the document: skipped siblings, unknown elements, a repeated field,
    // attributes, the first or last entry, and the root.
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"beside the path", "<rss><channel><:title>t</:title><item/></channel></rss>"},
        {"below an element beside the path",
         "<rss><head><a><b:>t</b:></a></head><channel><item/></channel></rss>"},
        {"an attribute beside the path", "<rss><channel><image :url=\"u\"/><item/></channel></rss>"},
        {"inside a text", "<rss><channel><item><title>a<a:b:c/>b</title></item></channel></rss>"},
        {"below an element nothing maps",
         "<rss><channel><item><unknown><x xmlns:=\"urn:x\"/></unknown></item></channel></rss>"},
        {"below a second value of a field",
         "<rss><channel><item><title>a</title><title><:b/></title></item></channel></rss>"},
        {"on an entry", "<rss><channel><item :x=\"1\"/></channel></rss>"},
        {"in the last entry",
         "<rss><channel><item/><item/><item><enclosure a:=\"1\"/></item></channel></rss>"},
        {"on the root", "<rss :x=\"1\"><channel/></rss>"},
    };
    for (const auto &[name, xml] : cases) {
        const XmlMapping m = mapReply(xml, u"/::channel/::item", itemClass());
        ASSERT_TRUE(m.fault) << name;
        EXPECT_EQ(m.fault->faultCode, FaultCode::NotXml) << name;
        // Also holds for "in the last entry", where two good items precede the bad name: they are
        // dropped with it.
        EXPECT_TRUE(m.value.isAbsent()) << name;
    }
    // One record: the rest of the reply after it is checked too.
    static const XmlReplyFilter filter;
    // The first channel is enough to fill the record, and the malformed name stands in the second,
    // so stopping at the first match would miss it.
    QByteArray after = "<rss><channel><title>t</title></channel><channel><:x/></channel></rss>";
    // Passing the class third and null last asks for one record at the path instead of a
    // collection.
    const XmlMapping one = filter.deserialize(after, *ElementPath::parse(u"/::channel"),
                                              &ClubConfig1::staticRecordClass(), nullptr);
    ASSERT_TRUE(one.fault);
    EXPECT_EQ(one.fault->faultCode, FaultCode::NotXml);
}

} // namespace
