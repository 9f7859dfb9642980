/*
 * Checks how a news link is turned into an icon file: sources are parsed from XML, and a link gets
 * the icon of the first source whose match text it contains, or other.png when none fits. Several
 * tests hand the XML straight to processXML, with no network configured. The last two go through
 * loadFeed against a local server, where the reply arrives later through the event loop and has to
 * be waited for.
 */
#include "configs/NewsRendererIconControl.h"

#include "support/LoopbackServer.h"

#include "platform/rpc/NetworkAccess.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Order matters here: a link with gazetteonline also contains gazette, so the longer text must
// stand first to win. The bbc entry under another element name precedes the bbc source, so a
// parser that took any element would answer wrong.png instead of an empty icon.
const QByteArray Table = R"(<?xml version="1.0"?>
<feeds>
  <source><matchText>gazetteonline</matchText><icon>gazette-online.png</icon></source>
  <source><matchText> gazette </matchText><icon> gazette.png </icon></source>
  <other><matchText>bbc</matchText><icon>wrong.png</icon></other>
  <source><matchText>bbc</matchText></source>
  <source><matchText>Sky</matchText><icon>sky.png</icon></source>
</feeds>)";

class IconControl : public ::testing::Test {
protected:
    // The null network suits tests that call processXML themselves. The address is still needed,
    // because getIconURL builds its answer on it.
    void SetUp() override { control.configure(nullptr, QUrl(QStringLiteral("http://127.0.0.1:1"))); }
    NewsRendererIconControl control;
};

TEST_F(IconControl, UnloadedTableAnswersOther)
{
    EXPECT_EQ(control.getIconFile(QStringLiteral("http://x/gazette/1")), u"other.png");
    EXPECT_EQ(control.getIconURL(std::nullopt), u"http://127.0.0.1:1/feedmill/icons/other.png");
}

TEST_F(IconControl, LooksUpTheFirstMatchingSourceInDocumentOrder)
{
    control.processXML(Table);
    const struct {
        std::optional<QString> link;
        const char16_t *icon;
    } cases[] = {
        {QStringLiteral("http://news/gazetteonline/derby"), u"gazette-online.png"},
        {QStringLiteral("http://news/gazette/derby"), u"gazette.png"}, // texts are trimmed
        {QStringLiteral("http://bbc.example/sport"), u""},             // a source without an icon
        {QStringLiteral("http://Sky.example/a"), u"sky.png"},
        {QStringLiteral("http://sky.example/a"), u"other.png"}, // case-sensitive
        {QStringLiteral("http://elsewhere/"), u"other.png"},
        {QString(), u"other.png"},
        {std::nullopt, u"other.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(control.getIconFile(c.link), QString::fromUtf16(c.icon))
            << c.link.value_or(QStringLiteral("<absent>")).toStdString();
    // A source that matches but has no icon ends the search with an empty file name, so the
    // address stops at the icon folder instead of falling back to other.png.
    EXPECT_EQ(control.getIconURL(QStringLiteral("http://bbc.example/")),
              u"http://127.0.0.1:1/feedmill/icons/");
}

// A missing match text counts as empty, and an empty text is contained in any link. So "b" gets
// any.png although a source for b follows, while "xa1" is caught earlier by a1.
TEST_F(IconControl, SourceWithoutMatchTextMatchesEveryLaterLink)
{
    control.processXML(R"(<t><source><matchText>a1</matchText><icon>a.png</icon></source>
        <source><icon>any.png</icon></source><source><matchText>b</matchText><icon>b.png</icon></source></t>)");
    EXPECT_EQ(control.getIconFile(QStringLiteral("xa1")), u"a.png");
    EXPECT_EQ(control.getIconFile(QStringLiteral("b")), u"any.png");
}

TEST_F(IconControl, NamespacedTableMatchesNothing)
{
    for (const QByteArray &table :
         {QByteArray(R"(<t xmlns="urn:x"><source><matchText>a</matchText><icon>a.png</icon></source></t>)"),
          QByteArray(R"(<x:t xmlns:x="urn:x"><x:source><x:matchText>a</x:matchText><x:icon>a.png</x:icon>)"
                     R"(</x:source></x:t>)")}) {
        // Hides the fixture's control so that each table starts unloaded. With a shared one,
        // isLoaded would still be true from the first table when the second is checked.
        NewsRendererIconControl control;
        control.processXML(table);
        EXPECT_TRUE(control.isLoaded());
        EXPECT_EQ(control.getIconFile(QStringLiteral("a")), u"other.png");
    }
}

TEST_F(IconControl, ReplyThatIsNotXmlKeepsTheTable)
{
    control.processXML(Table);
    control.processXML("<feeds><source>");
    control.processXML("not xml at all");
    EXPECT_EQ(control.getIconFile(QStringLiteral("Sky")), u"sky.png");
}

TEST_F(IconControl, ElementTextIsReadWholeThenTrimmed)
{
    // The pieces around a comment, a CDATA section or a child element are joined before trimming:
    // "gaz" and "ette" give gazette. Were reading to stop at the comment, the text would be "gaz"
    // and the link with /gaz/ would match.
    control.processXML(R"(<feeds>
  <source><matchText>gaz<!-- c -->ette</matchText><icon> gaz<![CDATA[ette]]>.png <!-- x --></icon></source>
  <source><matchText>sk<b>y</b></matchText><icon>sky.png</icon></source>
</feeds>)");
    EXPECT_EQ(control.getIconFile(QStringLiteral("http://x/gaz/1")), u"other.png");
    EXPECT_EQ(control.getIconFile(QStringLiteral("http://x/gazette/1")), u"gazette.png");
    EXPECT_EQ(control.getIconFile(QStringLiteral("http://x/sky/1")), u"sky.png");
}

TEST_F(IconControl, TableWithANulCharacterIsNotXml)
{
    control.processXML(Table);
    // The explicit size of 78 carries the bytes behind the NUL: 74 up to the closing feeds tag,
    // the NUL, two for "<x" and the literal's own terminator. Without a size the array would end
    // at the NUL and hold a well-formed table.
    for (const QByteArray &bad :
         {QByteArray("<feeds><source><matchText>a</matchText><icon>a.png</icon></source></feeds>\0<x", 78),
          QByteArray("<feeds><source><matchText>a&#0;b</matchText><icon>a.png</icon></source></feeds>"),
          QByteArray("<feeds><:source><matchText>a</matchText><icon>a.png</icon></:source></feeds>")}) {
        control.processXML(bad);
        EXPECT_EQ(control.getIconFile(QStringLiteral("a")), u"other.png") << bad.toStdString();
        EXPECT_EQ(control.getIconFile(QStringLiteral("Sky")), u"sky.png");
    }
}

TEST_F(IconControl, LoadFeedFetchesTheClubTableOnce)
{
    testsupport::LoopbackServer server;
    platform::rpc::NetworkAccess network;
    server.respond(QStringLiteral("/feedmill/feeds/49.xml"), Table);
    NewsRendererIconControl table; // made after the network it sends through, so it goes first
    table.configure(&network, server.url());
    table.loadFeed();
    EXPECT_EQ(table.FeedControlXML(), server.url(QStringLiteral("/feedmill/feeds/49.xml")).toString());
    QTRY_VERIFY(table.isLoaded());
    EXPECT_EQ(server.requestCount(QStringLiteral("/feedmill/feeds/49.xml")), 1);
    EXPECT_TRUE(server.requests().first().query.isEmpty());
    EXPECT_EQ(table.getIconFile(QStringLiteral("Sky")), u"sky.png");
}

TEST_F(IconControl, FailedRequestLeavesTheTableUnloaded)
{
    testsupport::LoopbackServer server;
    platform::rpc::NetworkAccess network;
    // A well-formed error document must not become the table.
    server.respond(QStringLiteral("/feedmill/feeds/49.xml"),
                   "<t><source><matchText></matchText><icon>x.png</icon></source></t>", 404);
    NewsRendererIconControl table; // made after the network it sends through, so it goes first
    table.configure(&network, server.url());
    table.loadFeed();
    QTRY_COMPARE(server.requestCount(QStringLiteral("/feedmill/feeds/49.xml")), 1);
    // The server counting the request does not mean that the client has handled the reply. The
    // wait lets events run, since otherwise the table could be unloaded merely because the 404 had
    // not arrived yet.
    QTest::qWait(50);
    EXPECT_FALSE(table.isLoaded());
}

} // namespace
