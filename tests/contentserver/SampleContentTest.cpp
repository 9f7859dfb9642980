// The sample content as the app will see it through the server: complete, consistent, and
// with every address it names really served.
#include "ServerFixture.h"
#include "support/TestRecords.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feed elements are looked up by these namespace URIs and not by prefix, as XML leaves the prefix
// to the document. A feed may bind the first of them to a prefix other than dc, and the lookup
// still finds the element.
const QString dcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString mediaNs = QStringLiteral("http://search.yahoo.com/mrss/");
const QString feedburnerNs = QStringLiteral("http://rssnamespace.org/feedburner/ext/1.0");
const QString itunesNs = QStringLiteral("http://www.itunes.com/dtds/podcast-1.0.dtd");

// A small namespace-aware element tree, enough to look at feeds.
struct Element {
    // Empty for an element in no namespace, which is what the lookups below ask for when they are
    // given no URI.
    QString ns;
    QString name; // local name
    // Plays no part in the lookups; kept so that a test can count the items that bind a namespace
    // to an unusual prefix.
    QString prefix;
    QMap<QString, QString> attributes; // by local name
    // The character data directly inside this element, joined across its children:
    // <a>x<b>y</b>z</a> gives "xz" for a and "y" for b.
    QString text;
    QList<Element> children;

    // Looks at direct children only, in document order, and needs both the local name and the URI
    // to match. The pointers lead into this element's own list, so the tree has to be held in a
    // named variable that outlives them and is not changed meanwhile.
    [[nodiscard]] QList<const Element *> all(const QString &local, const QString &uri = {}) const
    {
        QList<const Element *> found;
        for (const Element &child : children) {
            if (child.name == local && child.ns == uri)
                found.append(&child);
        }
        return found;
    }
    // Null when no child matches, so a caller that dereferences the result has to check it first;
    // the tests do so with ASSERT_NE.
    [[nodiscard]] const Element *first(const QString &local, const QString &uri = {}) const
    {
        const auto found = all(local, uri);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A missing child and an empty one both give an empty string. One check for non-empty text
    // therefore also proves that the element is there, but a test for mere presence has to use
    // first().
    [[nodiscard]] QString childText(const QString &local, const QString &uri = {}) const
    {
        const Element *child = first(local, uri);
        return child ? child->text : QString();
    }
};

// Expects the reader to stand on a start element and leaves it on the matching end element. Each
// recursive call uses up its child's end tag, so the end tag that stops the loop is this element's
// own.
void readInto(QXmlStreamReader &xml, Element &element)
{
    element.ns = xml.namespaceUri().toString();
    element.name = xml.name().toString();
    element.prefix = xml.prefix().toString();
    for (const QXmlStreamAttribute &attribute : xml.attributes())
        element.attributes.insert(attribute.name().toString(), attribute.value().toString());
    // A document that breaks off never delivers the end element; the reader's error state ends the
    // loop instead, at every level of the recursion. Comments and processing instructions match
    // neither branch and are passed over.
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.hasError()) {
        if (xml.isCharacters()) {
            // Appended, not assigned: the reader can hand over the text in several pieces, for
            // instance around a child element.
            element.text += xml.text();
        } else if (xml.isStartElement()) {
            // The child is put in the list first and filled in place. The reference stays valid
            // during the recursion because that only adds to the child's own list, not to this
            // one.
            element.children.append(Element{});
            readInto(xml, element.children.last());
        }
    }
}

// Builds the tree of the root element, or answers nullopt and puts the reader's message in
// `error`. That pointer must not be null; on success nothing is written to it.
std::optional<Element> parse(const QByteArray &body, QString *error)
{
    QXmlStreamReader xml(body);
    // Skips the XML declaration, comments and a document type. atEnd() is also true after an
    // error, so an empty or broken body leaves the loop too and is caught by the check at the end.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    Element root;
    if (xml.isStartElement())
        readInto(xml, root);
    // Reads on past the root element, so that a body with something malformed after it, such as a
    // second root, is refused although the tree itself is complete.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError()) {
        *error = xml.errorString();
        return std::nullopt;
    }
    return root;
}

// Used in two ways: as the set of names that must each turn up once, and as the order from which
// the served one has to differ.
const QStringList &clubConfigFields = testsupport::configPropertyNames();

// The tests work in layers: get() fetches, document() adds the status check and the parsing,
// clubConfig() and items() pick out what is wanted, and expectServed() follows an address found
// there. These helpers record failures with EXPECT, so a test runs on after one.
class SampleContentTest : public ServedSampleSuite {
protected:
    static HttpResult get(const QString &url) { return fetch(*manager, QUrl(url)); }

    // On a failed fetch or parse the failure is recorded and an empty element comes back. A loop
    // over its items then runs zero times without complaint, which is one reason why tests also
    // demand a minimum number of items.
    static Element document(const QString &url)
    {
        const HttpResult r = get(url);
        EXPECT_EQ(r.status, 200) << qPrintable(url);
        QString error;
        std::optional<Element> root = parse(r.body, &error);
        EXPECT_TRUE(root.has_value()) << qPrintable(url) << ": " << qPrintable(error);
        return root.value_or(Element{});
    }

    // Fetches and parses afresh on each call and returns the tree by value; keep it in a variable
    // before taking element pointers from it.
    static Element clubConfig()
    {
        return document(server->mainBase().toString() + QStringLiteral("/fanlane/clubconfig.php?clubid=49"));
    }

    // Answers pointers into `rss`, which must outlive the list. Without a channel the list is
    // empty, and entries that lie in a namespace are not found.
    static QList<const Element *> items(const Element &rss, const QString &entry = QStringLiteral("item"))
    {
        const Element *channel = rss.first(QStringLiteral("channel"));
        return channel ? channel->all(entry) : QList<const Element *>();
    }

    // Expects the address to be served with a type that starts with `type`; answers its size.
    static qint64 expectServed(const QString &url, const QByteArray &type)
    {
        // The type is compared by its start, so that a parameter after it does no harm:
        // "text/html; charset=utf-8" passes for "text/html". The size is returned even when a
        // check has failed.
        const HttpResult r = get(url);
        EXPECT_EQ(r.status, 200) << qPrintable(url);
        EXPECT_TRUE(r.header("Content-Type").startsWith(type))
            << qPrintable(url) << " is " << r.header("Content-Type").constData();
        return r.body.size();
    }
};

TEST_F(SampleContentTest, ClubConfigurationHasThe23FieldsInAnotherOrder)
{
    const Element root = clubConfig();
    QStringList order;
    QMap<QString, QString> values;
    for (const Element &child : root.children) {
        // Children with other names are tolerated and left out of the order, yet the check for
        // attributes below applies to them as well.
        if (clubConfigFields.contains(child.name)) {
            order.append(child.name);
            values.insert(child.name, child.text);
        }
        EXPECT_TRUE(child.attributes.isEmpty());
    }
    // A count of one rules out both a missing and a repeated field. Once that holds, the order is
    // as long as the list of names, so the check for 23 also pins the length of that list.
    for (const QString &field : clubConfigFields)
        EXPECT_EQ(order.count(field), 1) << qPrintable(field);
    EXPECT_EQ(order.size(), 23);
    EXPECT_NE(order, clubConfigFields) << "the fields should come shuffled";

    EXPECT_FALSE(values.value(QStringLiteral("podcastUrl")).isEmpty());
    EXPECT_TRUE(values.value(QStringLiteral("twitterHashtag")).startsWith(u'#'));
    EXPECT_FALSE(values.value(QStringLiteral("twitterPlayerList")).isEmpty());

    // Colours as the app reads them: decimal digits, or hexadecimal after 0x.
    for (const QString &field : {QStringLiteral("subColour1"), QStringLiteral("mainColour1")}) {
        const QString text = values.value(field).trimmed();
        bool ok = false;
        // The prefix is cut off before the conversion, so "0x0000FF" is read as "0000FF" in base
        // 16 and gives 255, the same as "255" in base 10. The result has to fit in 24 bits, and
        // zero is refused.
        const uint colour =
            text.startsWith(QStringLiteral("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
        EXPECT_TRUE(ok && colour > 0 && colour <= 0xFFFFFF) << qPrintable(field) << " " << qPrintable(text);
    }
    // One field is held to the decimal form and the other to the hexadecimal one, so that both
    // ways of reading a colour stay covered by the sample.
    EXPECT_FALSE(values.value(QStringLiteral("subColour1")).startsWith(QStringLiteral("0x")));
    EXPECT_TRUE(values.value(QStringLiteral("mainColour1")).startsWith(QStringLiteral("0x")));

    // Ad unit ids of the right form, none of them real.
    static const QRegularExpression adUnit(QStringLiteral("^ca-app-pub-\\d{16}/\\d{10}$"));
    for (const QString &field : {QStringLiteral("bannerAdId"), QStringLiteral("interstitialAdId"),
                                 QStringLiteral("iOSBannerAdId"), QStringLiteral("iOSInterstitialAdId")}) {
        EXPECT_TRUE(adUnit.match(values.value(field)).hasMatch()) << qPrintable(field);
    }

    for (const QString &field :
         {QStringLiteral("forumUrl"), QStringLiteral("liveScoresUrl"), QStringLiteral("liveTableUrl")}) {
        SCOPED_TRACE(qPrintable(field));
        // The slash closes the port number. Without it an address on port 80801 would pass for one
        // on port 8080.
        EXPECT_TRUE(values.value(field).startsWith(server->mainBase().toString() + u'/'));
        expectServed(values.value(field), "text/html");
    }

    // Two parallel lists, the name at a position belonging to the token at the same position,
    // hence the equal sizes.
    const QStringList tokens = values.value(QStringLiteral("newsSources")).split(u',');
    const QStringList names = values.value(QStringLiteral("newsSourceNames")).split(u',');
    EXPECT_GE(tokens.size(), 5);
    EXPECT_LE(tokens.size(), 8);
    EXPECT_EQ(tokens.size(), names.size());
    // split() keeps empty parts, so "a,,b" or an absent field yields an empty token. Such a token
    // is contained in every link and would make each story match in the source test below.
    EXPECT_FALSE(tokens.contains(QString()));
    EXPECT_LT(QSet<QString>(names.begin(), names.end()).size(), names.size())
        << "two sources should share a name";
}

TEST_F(SampleContentTest, NewsFeedCarriesEveryElementTheAppMaps)
{
    const Element rss =
        document(server->mainBase().toString() + QStringLiteral("/feedmill/news.php?club=49"));
    const auto stories = items(rss);
    EXPECT_GE(stories.size(), 30);

    int otherPrefix = 0;
    int noCategory = 0;
    int threeCategories = 0;
    for (const Element *item : stories) {
        const QString link = item->childText(QStringLiteral("link"));
        SCOPED_TRACE(qPrintable(link));
        EXPECT_FALSE(item->childText(QStringLiteral("title")).isEmpty());
        EXPECT_FALSE(item->childText(QStringLiteral("pubDate")).isEmpty());
        EXPECT_FALSE(item->childText(QStringLiteral("description")).isEmpty());
        const Element *creator = item->first(QStringLiteral("creator"), dcNs);
        // ASSERT leaves the whole test at once, so the stories after this one go unchecked; it is
        // needed here because the next line dereferences the pointer.
        ASSERT_NE(creator, nullptr);
        EXPECT_FALSE(creator->text.isEmpty());
        if (creator->prefix != u"dc")
            ++otherPrefix;
        const qsizetype categories = item->all(QStringLiteral("category")).size();
        EXPECT_LE(categories, 3);
        // The comparison adds 0 or 1. Together with the limit of three above, the two counters
        // show that the sample covers both ends of the range.
        noCategory += categories == 0;
        threeCategories += categories == 3;

        const Element *guid = item->first(QStringLiteral("guid"));
        ASSERT_NE(guid, nullptr);
        EXPECT_TRUE(guid->attributes.contains(QStringLiteral("isPermaLink")));
        EXPECT_FALSE(guid->text.isEmpty());

        const Element *media = item->first(QStringLiteral("content"), mediaNs);
        ASSERT_NE(media, nullptr);
        const QString type = media->attributes.value(QStringLiteral("type"));
        // The media address is really fetched, and the number of bytes received has to equal the
        // stated fileSize; a missing attribute counts as 0.
        EXPECT_EQ(expectServed(media->attributes.value(QStringLiteral("url")), type.toUtf8()),
                  media->attributes.value(QStringLiteral("fileSize")).toLongLong());

        EXPECT_FALSE(item->childText(QStringLiteral("origLink"), feedburnerNs).isEmpty());
        EXPECT_TRUE(link.startsWith(server->mainBase().toString() + u'/'));
        expectServed(link, "text/html");
    }
    EXPECT_EQ(otherPrefix, 1) << "one item declares the dc namespace under another prefix";
    EXPECT_GE(noCategory, 1);
    EXPECT_GE(threeCategories, 1);
}

TEST_F(SampleContentTest, EveryConfiguredSourceMatchesSomeStory)
{
    const Element config = clubConfig();
    const QStringList tokens = config.childText(QStringLiteral("newsSources")).split(u',');
    const Element rss =
        document(server->mainBase().toString() + QStringLiteral("/feedmill/news.php?club=49"));
    // A token matches when it occurs anywhere in a story's link. One story may count for several
    // tokens, so the counts can add up to more than the number of stories.
    QMap<QString, int> matches;
    int unmatched = 0;
    for (const Element *item : items(rss)) {
        const QString link = item->childText(QStringLiteral("link"));
        bool any = false;
        for (const QString &token : tokens) {
            if (link.contains(token)) {
                ++matches[token];
                any = true;
            }
        }
        unmatched += !any;
    }
    for (const QString &token : tokens)
        EXPECT_GE(matches.value(token), 1) << qPrintable(token);
    EXPECT_GE(unmatched, 1) << "a few stories should come from sources the club does not list";
}

TEST_F(SampleContentTest, NewsTitlesExerciseTheEntityCleanUp)
{
    const Element rss =
        document(server->mainBase().toString() + QStringLiteral("/feedmill/news.php?club=49"));
    QStringList titles;
    for (const Element *item : items(rss))
        titles.append(item->childText(QStringLiteral("title")));
    // Each fragment as the title holds it after XML parsing.
    static const QRegularExpression bareAmp(QStringLiteral("(^|[^&A-Za-z0-9])amp;"));
    // Needs a character other than & in front: "It#39;s" matches, "It&#39;s" does not, and neither
    // does a title that begins with "#39;".
    static const QRegularExpression bareApostrophe(QStringLiteral("[^&]#39;"));
    const struct {
        const char *what;
        // Each predicate has to hold for at least one title, and different titles may satisfy
        // different cases. The lambdas can use the two expressions above without capturing them
        // because those are static.
        std::function<bool(const QString &)> holds;
    } cases[] = {
        {"a bare amp;", [](const QString &t) { return bareAmp.match(t).hasMatch(); }},
        {"&amp; once", [](const QString &t) { return t.contains(u"&amp; "); }},
        {"&amp;amp;", [](const QString &t) { return t.contains(u"&amp;amp;"); }},
        {"a bare #39;", [](const QString &t) { return bareApostrophe.match(t).hasMatch(); }},
        {"&#39;", [](const QString &t) { return t.contains(u"&#39;"); }},
        {"&quot;...&quot;", [](const QString &t) { return t.count(u"&quot;") == 2; }},
        {"a word ending in amp;", [](const QString &t) { return t.contains(u"camp;"); }},
        {"another entity, left alone", [](const QString &t) { return t.contains(u"&lt;b&gt;"); }},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(std::any_of(titles.cbegin(), titles.cend(), c.holds)) << c.what;
    }
}

TEST_F(SampleContentTest, SourceTableNamesAServedIconForEverySource)
{
    const Element table = document(server->mainBase().toString() + QStringLiteral("/feedmill/feeds/49.xml"));
    EXPECT_TRUE(table.ns.isEmpty()) << "the app reads the table in no namespace";
    QStringList matchTexts;
    for (const Element *source : table.all(QStringLiteral("source"))) {
        const QString matchText = source->childText(QStringLiteral("matchText")).trimmed();
        // A bare file name, to be put after the icon folder's address, not an address of its own.
        const QString icon = source->childText(QStringLiteral("icon")).trimmed();
        EXPECT_FALSE(matchText.isEmpty());
        EXPECT_FALSE(icon.isEmpty());
        matchTexts.append(matchText);
        expectServed(server->mainBase().toString() + QStringLiteral("/feedmill/icons/") + icon, "image/png");
    }
    expectServed(server->mainBase().toString() + QStringLiteral("/feedmill/icons/other.png"), "image/png");
    // Checked in one direction only: each configured token needs a row with exactly that text,
    // while the table may hold further rows. The table's text was trimmed and the token is not, so
    // a space after a comma in the configuration fails here.
    for (const QString &token : clubConfig().childText(QStringLiteral("newsSources")).split(u','))
        EXPECT_TRUE(matchTexts.contains(token)) << qPrintable(token);
}

TEST_F(SampleContentTest, PodcastEpisodesPointAtAudioOfTheirStatedLength)
{
    const Element rss =
        document(server->secondBase().toString() + QStringLiteral("/fanlane/podcastbyclub.php?clubid=49"));
    const auto episodes = items(rss);
    EXPECT_GE(episodes.size(), 3);
    for (const Element *item : episodes) {
        SCOPED_TRACE(qPrintable(item->childText(QStringLiteral("title"))));
        const Element *enclosure = item->first(QStringLiteral("enclosure"));
        ASSERT_NE(enclosure, nullptr);
        const QString url = enclosure->attributes.value(QStringLiteral("url"));
        EXPECT_TRUE(url.startsWith(server->secondBase().toString() + u'/'));
        const HttpResult audio = get(url);
        ASSERT_EQ(audio.status, 200);
        EXPECT_EQ(audio.header("Content-Type"), enclosure->attributes.value(QStringLiteral("type")).toUtf8());
        EXPECT_EQ(audio.body.size(), enclosure->attributes.value(QStringLiteral("length")).toLongLong());

        // The player's slider runs to the stated duration: it must match the audio.
        ASSERT_GE(audio.body.size(), 44);
        // Reads four bytes at a given offset. The highest offset used is 40, so the last byte read
        // is 43, which the minimum size of 44 just covers.
        const auto le32 = [&](int at) { return qFromLittleEndian<quint32>(audio.body.constData() + at); };
        // Makes the fixed offsets below valid: with "data" at byte 36 its size stands at byte 40.
        // An extra chunk before it would move both.
        ASSERT_TRUE(audio.body.startsWith("RIFF") && audio.body.mid(36, 4) == "data");
        // The size of the sound data divided by the bytes per second, with any fraction dropped.
        // At 16000 bytes per second, 960000 bytes give 60, which the feed has to state as
        // "00:01:00": 0 * 3600 + 1 * 60 + 0.
        const quint32 seconds = le32(40) / le32(28);
        const QStringList hms = item->childText(QStringLiteral("duration"), itunesNs).split(u':');
        ASSERT_EQ(hms.size(), 3);
        EXPECT_EQ(hms.at(0).toUInt() * 3600 + hms.at(1).toUInt() * 60 + hms.at(2).toUInt(), seconds);

        for (const char *field : {"author", "explicit", "keywords", "subtitle", "summary"})
            EXPECT_FALSE(item->childText(QString::fromUtf8(field), itunesNs).isEmpty()) << field;
        EXPECT_FALSE(item->childText(QStringLiteral("description")).isEmpty());
    }
}

TEST_F(SampleContentTest, SquadVideoAndTweetFeedsNameServedPicturesAndPages)
{
    const Element squad =
        document(server->secondBase().toString() + QStringLiteral("/fanlane/squadbyclub.php?clubid=49"));
    const auto players = items(squad, QStringLiteral("player"));
    EXPECT_GE(players.size(), 11);
    for (const Element *player : players) {
        // Only presence is asked for, so a player may have an empty field; childText() could not
        // tell that from a missing one.
        for (const char *field :
             {"firstname", "surname", "position", "squadno", "playerimg", "playerprofile", "nationality"})
            EXPECT_NE(player->first(QString::fromUtf8(field)), nullptr) << field;
        expectServed(player->childText(QStringLiteral("playerimg")), "image/jpeg");
        expectServed(player->childText(QStringLiteral("playerprofile")), "text/html");
    }

    const Element videos =
        document(server->secondBase().toString() + QStringLiteral("/fanlane/videosbyclub.php?clubid=49"));
    const auto clips = items(videos, QStringLiteral("video"));
    EXPECT_GE(clips.size(), 3);
    for (const Element *video : clips) {
        EXPECT_FALSE(video->childText(QStringLiteral("title")).isEmpty());
        // The app takes out the first "#{" and the first "}" before it loads the thumbnail.
        QString image = video->childText(QStringLiteral("imageurl"));
        // The count of 0 makes the call remove nothing when the mark is absent and indexOf() gives
        // -1. Taking "pics/#{a}.jpg", this line leaves "pics/a}.jpg" and the next one
        // "pics/a.jpg".
        image.remove(image.indexOf(QStringLiteral("#{")), image.contains(QStringLiteral("#{")) ? 2 : 0);
        image.remove(image.indexOf(u'}'), image.contains(u'}') ? 1 : 0);
        expectServed(image, "image/jpeg");
        expectServed(video->childText(QStringLiteral("link")), "text/html");
    }

    for (const QString &feed : {QStringLiteral("/tweetledee/searchrss.php?q=%23corvane"),
                                QStringLiteral("/tweetledee/listsrss.php?list=corvane-squad")}) {
        const Element rss = document(server->mainBase().toString() + feed);
        const auto tweets = items(rss);
        EXPECT_GE(tweets.size(), 30);
        int withoutPicture = 0;
        int retweets = 0;
        QString texts;
        for (const Element *tweet : tweets) {
            SCOPED_TRACE(qPrintable(tweet->childText(QStringLiteral("title"))));
            // The line break keeps one title's end and the next one's start from forming a mark
            // that neither title holds.
            texts += tweet->childText(QStringLiteral("title")) + u'\n';
            expectServed(tweet->childText(QStringLiteral("link")), "text/html");
            if (!tweet->childText(QStringLiteral("retweet")).isEmpty()) {
                ++retweets;
                EXPECT_FALSE(tweet->childText(QStringLiteral("origname")).isEmpty());
                EXPECT_FALSE(tweet->childText(QStringLiteral("origtweeter")).isEmpty());
            }
            // The user's picture: 10 characters after "<img", up to the next apostrophe.
            const QString description = tweet->childText(QStringLiteral("description")).trimmed();
            const qsizetype img = description.indexOf(QStringLiteral("<img"));
            if (img < 0) {
                ++withoutPicture;
                continue;
            }
            // In "<img src='u.png'>" the tag starts at 0, the address at 10 and the closing
            // apostrophe is at 15, so mid(10, 5) gives "u.png". The fixed 10 demands exactly one
            // space, src= and an apostrophe after "<img".
            const qsizetype end = description.indexOf(u'\'', img + 10);
            expectServed(description.mid(img + 10, end - img - 10), "image/png");
        }
        // What the rows and the call-out have to cope with.
        EXPECT_GE(withoutPicture, 1);
        EXPECT_GE(retweets, 3);
        // Each mark has to occur somewhere in the titles of each of the two feeds, not in every
        // tweet.
        for (const QString &kind : {QStringLiteral("@"), QStringLiteral("["), QStringLiteral("http://"),
                                    QStringLiteral("https://"), QStringLiteral("\u201D")})
            EXPECT_TRUE(texts.contains(kind)) << qPrintable(kind);
    }
    {
        const Element rss = document(server->mainBase().toString() +
                                     QStringLiteral("/tweetledee/searchrss.php?q=%23corvane"));
        // Asked of the search feed alone. The title is the text after XML parsing, so the feed has
        // to carry the tag escaped; as real markup it would become a child element and be missing
        // from the text.
        bool markup = false;
        for (const Element *tweet : items(rss))
            markup = markup || tweet->childText(QStringLiteral("title")).contains(QStringLiteral("<script>"));
        EXPECT_TRUE(markup);
    }
}

TEST_F(SampleContentTest, EveryAddressInTheContentIsServed)
{
    const QString port = QString::number(server->port());
    // Works on the raw body, before any XML parsing, so an address ends at a quote, bracket or
    // space, and also at &, where an entity would begin. Only the two loopback names with the
    // server's own port count, which keeps the crawl off other hosts.
    const QRegularExpression absolute(
        QStringLiteral("https?://(?:127\\.0\\.0\\.1|localhost):%1[^\\s\"'<>(){}\\[\\]&]*").arg(port));
    // The closing quote must follow directly, so a reference with a fragment, "#top" as well as
    // "a.html#top", does not match at all.
    static const QRegularExpression attribute(QStringLiteral("(?:href|src)=\"([^\"#]+)\""));

    // The crawl is breadth first: addresses are taken from the front and new ones added at the
    // back. The start page and the feeds are its seeds.
    QStringList queue = {server->mainBase().toString() + u'/'};
    const Element config = clubConfig();
    for (const char *path :
         {"/fanlane/clubconfig.php?clubid=49", "/feedmill/news.php?club=49", "/feedmill/feeds/49.xml",
          "/tweetledee/searchrss.php?q=%23corvane", "/tweetledee/listsrss.php?list=corvane-squad"})
        queue.append(server->mainBase().toString() + QString::fromUtf8(path));
    for (const char *path : {"/fanlane/podcastbyclub.php?clubid=49", "/fanlane/squadbyclub.php?clubid=49",
                             "/fanlane/videosbyclub.php?clubid=49"})
        queue.append(server->secondBase().toString() + QString::fromUtf8(path));

    QSet<QString> seen;
    QStringList failures;
    // The limit guarantees an end even if pages keep producing new addresses. The queue may hold
    // repeats; they are dropped when taken out, so each address is fetched once at most.
    while (!queue.isEmpty() && seen.size() < 2000) {
        const QString url = queue.takeFirst();
        if (seen.contains(url))
            continue;
        seen.insert(url);
        const HttpResult r = get(url);
        if (r.status != 200) {
            failures.append(QStringLiteral("%1 -> %2").arg(url).arg(r.status));
            continue;
        }
        const QByteArray type = r.header("Content-Type");
        // Pictures and audio only have to be served; they are not searched for addresses. The
        // second test lets through types such as application/rss+xml.
        if (!type.startsWith("text/") && !type.contains("xml"))
            continue;
        const QString body = QString::fromUtf8(r.body);
        if (body.contains(QStringLiteral("{{")))
            failures.append(url + QStringLiteral(" still holds a placeholder"));
        for (auto it = absolute.globalMatch(body); it.hasNext();)
            queue.append(it.next().captured(0));
        if (type.startsWith("text/html")) {
            for (auto it = attribute.globalMatch(body); it.hasNext();) {
                // Relative references are resolved against the page they stand on: "../img/p.png"
                // on /stories/a/b.html becomes /stories/img/p.png. Only targets on the page's own
                // host and the server's port are followed.
                const QUrl target = QUrl(url).resolved(QUrl(it.next().captured(1)));
                if (target.host() == QUrl(url).host() && target.port() == server->port())
                    queue.append(target.toString());
            }
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));
    // An empty list of failures proves nothing if the crawl found hardly any links, so its reach
    // is checked too, by number and by two particular pages.
    EXPECT_GT(seen.size(), 100) << "the crawl should reach the story pages, pictures and audio";
    EXPECT_TRUE(seen.contains(server->mainBase().toString() +
                              QStringLiteral("/stories/corvanefc/kingsbridge-report.html")));
    EXPECT_TRUE(seen.contains(config.childText(QStringLiteral("forumUrl"))));
}

} // namespace
