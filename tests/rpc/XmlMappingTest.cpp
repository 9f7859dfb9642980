// The XML reply mapping on its own: element paths, names and namespaces, records,
// collections, faults, and documents that try entity expansion or external entities.
#include "support/Printers.h"
#include "support/TestRecords.h"

#include "FeedSamples.h"

#include "platform/rpc/XmlReplyFilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::rpc;
using namespace testsupport;
using namespace feedsamples;

namespace {

// Runs the filter directly, without a service or a server. The buffer dies when this function
// returns, so nothing in the mapping may point into it. A path that does not parse fails the test
// but falls back to a default path, which avoids reading an empty optional.
XmlMapping map(const QByteArray &xml, const QString &path, const valueobjects::RecordClass *type,
               const valueobjects::RecordClass *elementType = nullptr)
{
    // One const filter serves all calls, so no mapping may depend on the one before it.
    static const XmlReplyFilter filter;
    QByteArray buffer = xml; // parsed in place
    const std::optional<ElementPath> parsed = ElementPath::parse(path);
    EXPECT_TRUE(parsed.has_value()) << path.toStdString();
    return filter.deserialize(buffer, parsed.value_or(ElementPath()), type, elementType);
}

// For replies that should map to one record. A fault is reported here without stopping the test,
// so callers assert the returned pointer before they use it.
std::shared_ptr<TestRecord> mapOne(const QByteArray &xml, const valueobjects::RecordClass &type,
                                   const QString &path = QStringLiteral("/"))
{
    const XmlMapping m = map(xml, path, &type);
    EXPECT_FALSE(m.fault) << (m.fault ? m.fault->faultString.toStdString() : std::string());
    return asTestRecord(m.value);
}

// Maps the entries of a feed, always with the same path and an element type. After a fault the
// list is empty as well, so callers that check the size stop there.
QList<std::shared_ptr<TestRecord>> mapItems(const QByteArray &xml,
                                            const valueobjects::RecordClass &type = feedItemClass())
{
    const XmlMapping m = map(xml, QStringLiteral("/::channel/::item"), nullptr, &type);
    EXPECT_FALSE(m.fault) << (m.fault ? m.fault->faultString.toStdString() : std::string());
    QList<std::shared_ptr<TestRecord>> out;
    if (const CollectionPtr c = m.value.collection())
        for (const Value &v : c->source())
            out.append(asTestRecord(v));
    return out;
}

TEST(XmlMapping, FillsEveryFieldOfAFeedEntry)
{
    const auto items = mapItems(feed(FullItem));
    ASSERT_EQ(items.size(), 1); // a single entry still gives a collection
    const auto &item = *items.first();

    // Names with an underscore belong to elements in a namespace: dc_creator is the creator
    // element of the dc namespace. All the values are compared as text, dates and durations
    // included.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("dc_creator"), QStringLiteral("A. Writer")},
        {QStringLiteral("itunes_author"), QStringLiteral("Club Media")},
        {QStringLiteral("itunes_explicit"), QStringLiteral("no")},
        {QStringLiteral("itunes_keywords"), QStringLiteral("football,corvane")},
        {QStringLiteral("itunes_subtitle"), QStringLiteral("The late winner")},
        {QStringLiteral("itunes_summary"), QStringLiteral("All about the late winner.")},
        {QStringLiteral("itunes_duration"), QStringLiteral("00:31:07")},
        {QStringLiteral("feedburner_origLink"), QStringLiteral("http://origin.example/7")},
        {QStringLiteral("title"), QStringLiteral("Corvane 2 & Harbour 1: a late winner")},
        {QStringLiteral("pubDate"), QStringLiteral("Sat, 14 Sep 2024 17:05:00 +0100")},
        {QStringLiteral("link"), QStringLiteral("http://127.0.0.1/news/late-winner?id=7&src=bbc")},
        {QStringLiteral("origtweeter"), QStringLiteral("corvanefc")},
        {QStringLiteral("origname"), QStringLiteral("Corvane FC")},
        {QStringLiteral("description"), QStringLiteral("<p>Report <b>inside</b></p>")},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(item.text(name), value) << name.toStdString();

    // A property that takes a list keeps every repeated element, in document order. For a plain
    // text property such as title only the first one counts.
    EXPECT_EQ(
        texts(item.get(QStringLiteral("category"))),
        (QStringList{QStringLiteral("First team"), QStringLiteral("Match report"), QStringLiteral("Home")}));

    const auto enclosure = asTestRecord(item.get(QStringLiteral("enclosure")));
    ASSERT_TRUE(enclosure);
    EXPECT_EQ(enclosure->text(QStringLiteral("url")), QStringLiteral("http://127.0.0.1/audio/ep7.mp3"));
    // Numbers are not converted: the length is the text 0.
    EXPECT_EQ(enclosure->text(QStringLiteral("length")), QStringLiteral("0"));
    EXPECT_EQ(enclosure->text(QStringLiteral("type")), QStringLiteral("audio/mpeg"));

    const auto media = asTestRecord(item.get(QStringLiteral("media_content")));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->text(QStringLiteral("url")), QStringLiteral("http://127.0.0.1/img/7.jpg"));
    EXPECT_EQ(media->text(QStringLiteral("fileSize")), QStringLiteral("52011"));
    EXPECT_EQ(media->text(QStringLiteral("type")), QStringLiteral("image/jpeg"));

    // The element's own text fills the property of the element's name.
    const auto guid = asTestRecord(item.get(QStringLiteral("guid")));
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->text(QStringLiteral("isPermaLink")), QStringLiteral("false"));
    EXPECT_EQ(guid->text(QStringLiteral("guid")), QStringLiteral("corvane-news-7"));
}

// Absent and empty are different states, and code that reads a record may rely on that: text()
// gives no value for the first and an empty string for the second.
TEST(XmlMapping, MissingElementsLeaveTheirPropertiesAbsent)
{
    const auto items = mapItems(feed("<item><title>Only a title</title><link></link></item>"));
    ASSERT_EQ(items.size(), 1);
    const auto &item = *items.first();
    EXPECT_EQ(item.text(QStringLiteral("title")), QStringLiteral("Only a title"));
    // Present but empty is the empty text, not absent.
    ASSERT_TRUE(item.text(QStringLiteral("link")).has_value());
    EXPECT_TRUE(item.text(QStringLiteral("link"))->isEmpty());
    // The names cover a plain text, a list and nested records. A missing list is absent too, not
    // an empty collection.
    for (const QString &name :
         {QStringLiteral("description"), QStringLiteral("category"), QStringLiteral("enclosure"),
          QStringLiteral("guid"), QStringLiteral("dc_creator")})
        EXPECT_TRUE(item.get(name).isAbsent()) << name.toStdString();
}

TEST(XmlMapping, EntriesComeInDocumentOrderAcrossChannels)
{
    // Two channels, with one entry placed under an element that is not a channel. The path matches
    // each channel in turn, but the entry inside other is not a direct child of one and is left
    // out.
    const QByteArray xml =
        "<rss><channel><item><title>1</title></item><other><item><title>no</title></item></other>"
        "<item><title>2</title></item></channel><channel><item><title>3</title></item></channel></rss>";
    QStringList titles;
    for (const auto &item : mapItems(xml))
        titles << item->text(QStringLiteral("title")).value_or(QString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST(XmlMapping, EmptyFeedGivesAnEmptyCollection)
{
    // With an element type, finding no entry is a normal result. With a record type, a path that
    // matches nothing is a NoResult fault instead.
    const XmlMapping m = map(feed(""), QStringLiteral("/::channel/::item"), nullptr, &feedItemClass());
    ASSERT_FALSE(m.fault);
    ASSERT_TRUE(m.value.collection());
    EXPECT_EQ(m.value.collection()->length(), 0);
}

TEST(XmlMapping, RootRecordFieldsInAnyOrder)
{
    // Reversed order, an element naming no field, and the root's name is irrelevant.
    QByteArray xml = "<clubconfig><unknownThing>x</unknownThing>";
    const QStringList &names = configPropertyNames();
    // The index is signed, so the loop can count down past 0 and stop at -1.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QByteArray name = names[i].toUtf8();
        xml += "<" + name + ">v-" + name + "</" + name + ">";
    }
    xml += "</clubconfig>";
    const auto config = mapOne(xml, configClass());
    ASSERT_TRUE(config);
    // The text is made from the name, so a value that went to the wrong property would not match.
    for (const QString &name : names)
        EXPECT_EQ(config->text(name), QStringLiteral("v-") + name) << name.toStdString();
}

TEST(XmlMapping, WholeTextContentAndFirstElementWins)
{
    const auto config = mapOne("<c><title>Cor<b>va</b><![CDATA[ne]]></title><title>second</title>"
                               "<clubName>  spaced  </clubName><forumUrl>   </forumUrl></c>",
                               configClass());
    ASSERT_TRUE(config);
    // Text is joined across child elements and CDATA: Cor, va and ne give Corvane. The later title
    // element is ignored.
    EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("Corvane"));
    EXPECT_EQ(config->text(QStringLiteral("clubName")), QStringLiteral("  spaced  "));
    // Whitespace is kept as it is, even when an element holds nothing else; the three spaces do
    // not become an empty text.
    EXPECT_EQ(config->text(QStringLiteral("forumUrl")), QStringLiteral("   "));
}

TEST(XmlMapping, AttributesFillTextProperties)
{
    const auto config = mapOne(
        R"(<c clubName="Corvane" title="from attribute"><title>from element</title></c>)", configClass());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->text(QStringLiteral("clubName")), QStringLiteral("Corvane"));
    // When an attribute and a child element name the same property, the attribute wins.
    EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("from attribute"));
}

TEST(XmlMapping, NamespacesResolveByUri)
{
    // The expected value is empty when the property must stay absent, which is not the same as an
    // empty text.
    struct Case {
        const char *name;
        QByteArray item;
        QString property;
        std::optional<QString> expected;
    };
    // What decides is the URI that a prefix is bound to at that point in the document, not the
    // prefix as written. The cases therefore change the prefix, the place of the declaration and
    // its scope separately.
    const QList<Case> cases = {
        {"another prefix for a known namespace",
         "<item "
         "xmlns:it=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"><it:duration>1:02</it:duration></item>",
         QStringLiteral("itunes_duration"), QStringLiteral("1:02")},
        {"declared on the element itself",
         "<item><x:creator xmlns:x=\"http://purl.org/dc/elements/1.1/\">me</x:creator></item>",
         QStringLiteral("dc_creator"), QStringLiteral("me")},
        {"a known prefix bound to an unknown namespace",
         "<item xmlns:itunes=\"http://example.org/not-itunes\"><itunes:duration>9</itunes:duration></item>",
         QStringLiteral("itunes_duration"), std::nullopt},
        {"an unknown namespace fills nothing",
         "<item xmlns:x=\"http://example.org/x\"><x:title>no</x:title></item>", QStringLiteral("title"),
         std::nullopt},
        {"an unbound prefix fills nothing", "<item><zz:title>no</zz:title></item>", QStringLiteral("title"),
         std::nullopt},
        {"a default known namespace maps unprefixed elements",
         "<item><creator xmlns=\"http://purl.org/dc/elements/1.1/\">dc by default</creator></item>",
         QStringLiteral("dc_creator"), QStringLiteral("dc by default")},
        {"an unknown default namespace fills nothing",
         "<item><title xmlns=\"http://example.org/x\">no</title></item>", QStringLiteral("title"),
         std::nullopt},
        {"an inner declaration shadows an outer one",
         "<item xmlns:a=\"http://purl.org/dc/elements/1.1/\"><a:creator xmlns:a=\"http://example.org/x\">no"
         "</a:creator></item>",
         QStringLiteral("dc_creator"), std::nullopt},
        {"a declaration ends with its element",
         "<item><wrap xmlns:d=\"http://purl.org/dc/elements/1.1/\"/><d:creator>no</d:creator></item>",
         QStringLiteral("dc_creator"), std::nullopt},
    };
    for (const Case &c : cases) {
        // The wrapper declares no namespace, so each case has only the declarations in its own
        // item.
        const auto items = mapItems("<rss><channel>" + c.item + "</channel></rss>");
        // The entry itself is delivered even when its child names nothing known: an unknown name
        // is skipped and is not a fault.
        ASSERT_EQ(items.size(), 1) << c.name;
        EXPECT_EQ(items.first()->text(c.property), c.expected) << c.name;
    }
}

TEST(XmlMapping, PathStepsAreNamespaceAware)
{
    // The root's default namespace is unknown: the unprefixed channel is not "channel".
    EXPECT_TRUE(mapItems("<rss xmlns=\"http://example.org/x\"><channel><item/></channel></rss>").isEmpty());
    // A namespace declared on the root is in scope for the entries' names.
    const auto items = mapItems("<rss xmlns:q=\"http://search.yahoo.com/mrss/\"><channel><item>"
                                "<q:content url=\"u\"/></item></channel></rss>");
    ASSERT_EQ(items.size(), 1);
    // The prefix q is declared two levels above the entry and differs from the usual one, yet its
    // URI still leads to media_content.
    const auto media = asTestRecord(items.first()->get(QStringLiteral("media_content")));
    ASSERT_TRUE(media);
    EXPECT_EQ(media->text(QStringLiteral("url")), QStringLiteral("u"));
}

TEST(XmlMapping, CollectionsOfRecordsAndNestedRecords)
{
    const QByteArray xml =
        feed("<atom:link href=\"http://127.0.0.1/feed\" rel=\"self\" type=\"application/rss+xml\"/>"
             "<item><title>a</title><guid>g-a</guid></item><item><title>b</title></item>");
    // Here the path ends at the channel and a record type is given, so the entries come as a
    // property of one record and not as the result itself.
    const auto channel = mapOne(xml, channelClass(), QStringLiteral("/::channel"));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->text(QStringLiteral("title")), QStringLiteral("Corvane news"));
    const auto link = asTestRecord(channel->get(QStringLiteral("atom_link")));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(QStringLiteral("href")), QStringLiteral("http://127.0.0.1/feed"));
    EXPECT_EQ(link->text(QStringLiteral("rel")), QStringLiteral("self"));

    // The item property holds a collection of records, each of which can hold records in turn,
    // such as guid in the first entry.
    const CollectionPtr items = channel->get(QStringLiteral("item")).collection();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->length(), 2);
    const auto first = asTestRecord(items->getItemAt(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(QStringLiteral("title")), QStringLiteral("a"));
    const auto guid = asTestRecord(first->get(QStringLiteral("guid")));
    ASSERT_TRUE(guid);
    // The guid element has no attributes here but still becomes a record: its text goes to the
    // property named like the element, and the attribute's property stays absent.
    EXPECT_EQ(guid->text(QStringLiteral("guid")), QStringLiteral("g-a"));
    EXPECT_TRUE(guid->get(QStringLiteral("isPermaLink")).isAbsent());
    EXPECT_EQ(asTestRecord(items->getItemAt(1))->text(QStringLiteral("title")), QStringLiteral("b"));
}

TEST(XmlMapping, FaultsOnRepliesItCannotMap)
{
    struct Case {
        const char *name;
        QByteArray xml;
        QString path;
        QString code;
    };
    // The first four are not well-formed documents. The last one is, but it has no channel, so it
    // gets a code of its own and a caller can tell a broken reply from one that lacks the data.
    const QList<Case> cases = {
        {"empty", "", QStringLiteral("/"), FaultCode::NotXml},
        {"plain text", "Unable to connect to database", QStringLiteral("/"), FaultCode::NotXml},
        {"mismatched tags", "<html><body><p>oops</body></html>", QStringLiteral("/"), FaultCode::NotXml},
        {"truncated", "<c><title>half", QStringLiteral("/"), FaultCode::NotXml},
        {"nothing at the path", "<rss><other/></rss>", QStringLiteral("/::channel"), FaultCode::NoResult},
    };
    for (const Case &c : cases) {
        const XmlMapping m = map(c.xml, c.path, &configClass());
        ASSERT_TRUE(m.fault) << c.name;
        EXPECT_EQ(m.fault->faultCode, c.code) << c.name;
        EXPECT_FALSE(m.fault->faultString.isEmpty()) << c.name;
        // A fault never comes with a partial value, as the truncated case shows: the half title it
        // had read is not handed out.
        EXPECT_TRUE(m.value.isAbsent()) << c.name;
    }
}

// pugixml ends a string at a NUL, so a reply with one would be cut short without a word; and it
// takes names with an empty prefix, which would resolve through the default namespace.
TEST(XmlMapping, NulCharactersAndEmptyPrefixesAreNotXml)
{
    struct Case {
        const char *name;
        QByteArray xml;
    };
    // Byte arrays with a NUL are given a length, because a plain literal would end at the first
    // one. In the first case 23 bytes form a complete reply, followed by the NUL and 7 more bytes.
    // In UTF-16 single zero bytes are normal, as every ASCII character has one; only a unit of two
    // zero bytes is a NUL.
    const QList<Case> cases = {
        {"NUL after a valid reply", QByteArray("<c><title>t</title></c>\0<garbage", 31)},
        {"NUL inside a text", QByteArray("<c><title>abc\0def</title></c>", 30)},
        {"reference to NUL in a text", "<c><title>abc&#0;def</title></c>"},
        {"hexadecimal reference to NUL in a link", "<c><forumUrl>http://a.example/&#x000;x</forumUrl></c>"},
        {"reference to NUL in an attribute", "<c title=\"a&#00;b\"/>"},
        {"NUL in UTF-16", QByteArray("\xff\xfe<\0c\0>\0\0\0<\0/\0c\0>\0", 18)},
        {"empty prefix declared", "<c xmlns:=\"urn:x\"><title>t</title></c>"},
        {"element with an empty prefix", "<c><:title>wrong field</:title></c>"},
        {"attribute with an empty prefix", "<c :title=\"t\"/>"},
        {"element with an empty local name",
         "<c xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:>t</dc:></c>"},
        {"name with two colons", "<c><a:b:title>t</a:b:title></c>"},
    };
    for (const Case &c : cases) {
        // The record type has a title property, so a name with an empty prefix that was let
        // through could fill it unnoticed.
        const XmlMapping m = map(c.xml, QStringLiteral("/"), &configClass());
        ASSERT_TRUE(m.fault) << c.name;
        EXPECT_EQ(m.fault->faultCode, FaultCode::NotXml) << c.name;
        EXPECT_TRUE(m.value.isAbsent()) << c.name;
    }
    // The same in a feed: no entry of a reply with a NUL is delivered.
    const XmlMapping feedReply =
        map(QByteArray("<rss><channel><item><title>a</title></item></channel></rss>\0x", 61),
            QStringLiteral("/::channel/::item"), nullptr, &feedItemClass());
    // The feed takes 59 bytes, then come the NUL and one more character, 61 in all. The entry is
    // complete before the NUL, and the reply is refused all the same.
    ASSERT_TRUE(feedReply.fault);
    EXPECT_EQ(feedReply.fault->faultCode, FaultCode::NotXml);

    // References that only look alike, references where nothing is decoded (CDATA, comments,
    // processing instructions, the document type), and a reply in UTF-16 without a NUL, still map.
    const auto config = mapOne("<!DOCTYPE c [<!ENTITY e \"&#0;\"><!-- it's &#0; -->]><?pi &#0;?>"
                               "<c><!-- &#0; --><title>&#10;&#x30;&#48;0&amp;#0;<![CDATA[&#0;]]></title></c>",
                               configClass());
    ASSERT_TRUE(config);
    // The first reference gives the line break, the next two give 0 each and the plain 0 follows.
    // The escaped ampersand then yields the characters of a reference, which are not decoded a
    // second time, and the CDATA section adds the same characters as they stand.
    EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("\n000&#0;&#0;"));
    const QString wide = QStringLiteral("<c><title>wide</title></c>");
    // These two bytes are the byte order mark for little-endian UTF-16. The units appended next
    // are in the order of the machine, so mark and text agree on a little-endian one.
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
    const auto wideConfig = mapOne(utf16, configClass());
    ASSERT_TRUE(wideConfig);
    EXPECT_EQ(wideConfig->text(QStringLiteral("title")), QStringLiteral("wide"));
}

TEST(XmlMapping, ElementPathSyntax)
{
    // A single slash has no steps and means the root element itself, whatever its name.
    EXPECT_TRUE(ElementPath::parse(u"/")->steps().empty());
    EXPECT_EQ(ElementPath::parse(u"/::channel/::item")->steps(),
              (std::vector<std::string>{"channel", "item"}));
    // The two colons mark an empty namespace and are optional, so this gives the same step as the
    // longer form.
    EXPECT_EQ(ElementPath::parse(u"/channel")->steps(), (std::vector<std::string>{"channel"}));
    // In turn: an empty path, no leading slash, a trailing slash, an empty step, a space inside a
    // name, and a prefix. Prefixes are refused, so a path can name only elements without a
    // namespace.
    for (const char16_t *bad : {u"", u"channel", u"/::channel/", u"//item", u"/::a b", u"/::x:y"})
        EXPECT_FALSE(ElementPath::parse(QStringView(bad)).has_value())
            << QString::fromUtf16(bad).toStdString();
}

TEST(XmlMapping, EntityDeclarationsAreNeverExpanded)
{
    // The billion laughs: ten levels of ten references each.
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE c [\n<!ENTITY lol \"lol\">\n";
    // Each entity refers ten times to the one before it: lol1 to lol, lol2 to lol1. Full expansion
    // of lol9 would give a billion copies of three characters, so a parser that expanded it would
    // run out of memory or time here.
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY lol" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<c><title>&lol9;</title><clubName>&amp;&lt;&#65;&#x42;</clubName></c>";
    const auto config = mapOne(bomb, configClass());
    ASSERT_TRUE(config);
    // The reference stays in the text as written. It is neither expanded nor dropped, and it is
    // not a fault.
    EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("&lol9;"));
    // The predefined entities and character references still work.
    EXPECT_EQ(config->text(QStringLiteral("clubName")), QStringLiteral("&<AB"));
}

TEST(XmlMapping, ExternalEntitiesAndDtdsAreNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file really exists and can be read, so a parser that followed the reference would
    // succeed and its content would show up in the title.
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOP-SECRET-MARKER");
    // Closing writes the content to disk before any document refers to the file.
    secret.close();
    const QByteArray fileUrl = QUrl::fromLocalFile(secretPath).toEncoded();

    // Three ways to point at the file: an ordinary entity, a parameter entity that would pull in
    // more declarations, and an external document type.
    const QList<QByteArray> documents = {
        "<!DOCTYPE c [<!ENTITY xxe SYSTEM \"" + fileUrl + "\">]><c><title>&xxe;</title></c>",
        "<!DOCTYPE c [<!ENTITY % p SYSTEM \"" + fileUrl + "\"> %p;]><c><title>&xxe;</title></c>",
        "<!DOCTYPE c SYSTEM \"" + fileUrl + "\"><c><title>&xxe;</title></c>",
    };
    for (const QByteArray &xml : documents) {
        const auto config = mapOne(xml, configClass());
        ASSERT_TRUE(config) << xml.constData();
        // The exact comparison covers both outcomes: the file's text has not been inserted, and
        // the unknown reference is left as it was.
        EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("&xxe;")) << xml.constData();
    }
}

TEST(XmlMapping, DeepNestingIsHandled)
{
    // Deeper than any record nesting, inside a text property: the whole text is gathered.
    QByteArray xml = "<c><title>";
    // With 20000 levels, code that called itself once for each level could exhaust the stack, so
    // gathering the text must not depend on the depth.
    for (int i = 0; i < 20000; ++i)
        xml += "<b>";
    xml += "deep";
    for (int i = 0; i < 20000; ++i)
        xml += "</b>";
    xml += "</title></c>";
    const auto config = mapOne(xml, configClass());
    ASSERT_TRUE(config);
    // The only text sits at the innermost level, so this fails if the gathering stops early at
    // some depth.
    EXPECT_EQ(config->text(QStringLiteral("title")), QStringLiteral("deep"));
}

TEST(XmlMapping, Utf8AndOtherEncodings)
{
    // The two characters take two and three bytes in UTF-8. There is no XML declaration, so the
    // document is read as UTF-8 by default.
    const auto utf8 = mapOne("<c><clubName>Corvane \xC3\xA9\xE2\x82\xAC</clubName></c>", configClass());
    ASSERT_TRUE(utf8);
    EXPECT_EQ(utf8->text(QStringLiteral("clubName")), QString::fromUtf8("Corvane \xC3\xA9\xE2\x82\xAC"));

    const QString text = QStringLiteral("<c><clubName>Corvane \u00e9</clubName></c>");
    // Again without a declaration: the byte order mark alone tells the parser the encoding. The
    // length is doubled because size() counts units of two bytes.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const auto wide = mapOne(utf16, configClass());
    ASSERT_TRUE(wide);
    // The same text comes out whatever encoding the reply used, so code that reads records need
    // not know it.
    EXPECT_EQ(wide->text(QStringLiteral("clubName")), QStringLiteral("Corvane \u00e9"));
}

} // namespace
