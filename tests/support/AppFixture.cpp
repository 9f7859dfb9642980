/*
 * Builds the XML replies that app tests serve, and wires a Corvane app to the fixture's fakes.
 * SetUp points the context at the fixture's own members and gives the server a working
 * configuration reply. makeApp then constructs the app over that context on demand, and startApp
 * runs it until its creation completes. TearDown deletes leftover alerts before it destroys the
 * app.
 */
#include "support/AppFixture.h"

#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "support/Wait.h"

#include "platform/ui/ViewNavigator.h"

#include <QApplication>

namespace testsupport {

namespace {
// Written into the XML unescaped and in this order, so a value must not hold & or <. newsSources
// and newsSourceNames have three entries each, and two of the names are the same.
const QList<std::pair<const char *, const char *>> SampleFields = {
    {"title", "Corvane FC"},
    {"categoryMetaId", "12"},
    {"categoryId", "49"},
    {"clubName", "Corvane"},
    {"podcastUrl", "http://127.0.0.1/podcasts"},
    {"forumTitle", "The Roost"},
    {"forumUrl", "http://127.0.0.1/forum"},
    {"twitterHashtag", "#corvane"},
    {"twitterPlayerList", "corvane-squad"},
    {"twitterMatchday", "#corvanematchday"},
    {"mainColour1", "0x0B3954"},
    {"mainColour2", "0xF5B700"},
    {"subColour1", "556683"},
    {"subColour2", "16777215"},
    {"bannerAdId", "ca-app-pub-0000000000004949/1000004901"},
    {"interstitialAdId", "ca-app-pub-0000000000004949/1000004902"},
    {"iOSBannerAdId", "ca-app-pub-0000000000004949/2000004901"},
    {"iOSInterstitialAdId", "ca-app-pub-0000000000004949/2000004902"},
    {"newsSources", "corvanefc,harbourgazette,gazetteonline"},
    {"newsSourceNames", "Corvane FC,Harbour Gazette,Harbour Gazette"},
    {"leagueTitle", "Coastal League"},
    {"liveScoresUrl", "http://127.0.0.1/scores"},
    {"liveTableUrl", "http://127.0.0.1/table"},
};
} // namespace

// A field is replaced by leaving it out and passing its new element: names {"title"} with extra
// "<title>X</title>" gives one title, placed last. Without the omission the reply would hold two.
// Extra goes in verbatim, so it must be well-formed.
QByteArray clubConfigXmlWithout(const QStringList &names, const QByteArray &extra)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<clubconfig>\n";
    for (const auto &[name, value] : SampleFields) {
        if (!names.contains(QString::fromLatin1(name)))
            xml += "  <" + QByteArray(name) + '>' + value + "</" + name + ">\n";
    }
    return xml + extra + "</clubconfig>\n";
}

QByteArray newsFeedXml(const QList<FeedEntry> &entries)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>News</title>\n";
    for (const FeedEntry &e : entries) {
        // Escaping lets a title such as "A & B" survive parsing. The description is escaped
        // markup, so a parser yields the text <p>Story</p>. Every item has the same date, so only
        // document order tells entries apart.
        xml += "<item><title>" + e.title.toHtmlEscaped().toUtf8() + "</title><link>" +
               e.link.toHtmlEscaped().toUtf8() +
               "</link><description>&lt;p&gt;Story&lt;/p&gt;</description><pubDate>Mon, 23 Sep 2024 18:00:00 "
               "+0100</pubDate></item>\n";
    }
    return xml + "</channel></rss>\n";
}

QByteArray podcastFeedXml(const QList<EpisodeEntry> &episodes)
{
    QByteArray xml =
        "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
        "xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"><channel><title>Pod</title>\n";
    for (const EpisodeEntry &e : episodes) {
        xml += "<item><title>" + e.title.toHtmlEscaped().toUtf8() + "</title><description>" +
               e.description.toHtmlEscaped().toUtf8() + "</description><pubDate>" + e.pubDate.toUtf8() +
               "</pubDate><itunes:duration>" + e.duration.toHtmlEscaped().toUtf8() + "</itunes:duration>";
        // enclosureWithoutUrl wins over audio: the element is then written without its url even if
        // audio is set. With neither, the item has no enclosure.
        if (e.enclosureWithoutUrl)
            xml += R"(<enclosure length="1000" type="audio/wav"/>)";
        else if (!e.audio.isEmpty())
            xml += R"(<enclosure url=")" + e.audio.toHtmlEscaped().toUtf8() +
                   R"(" length="1000" type="audio/wav"/>)";
        xml += "</item>\n";
    }
    return xml + "</channel></rss>\n";
}

QByteArray clubConfigXml(const QByteArray &fields)
{
    return clubConfigXmlWithout({}, fields);
}

void AppFixture::SetUp()
{
    // Bounds how long a request the server leaves unanswered can hold up a test.
    network.setTransferTimeout(std::chrono::milliseconds(2000));
    context.settings = AppSettings::defaults();
    // Both bases lead to the one server, so a path set on it answers whichever base the app uses.
    context.settings.mainBase = server.url();
    context.settings.secondBase = server.url();
    context.network = &network;
    context.browser = &browser;
    context.analytics = &analytics;
    context.images = &images;
    context.audio = &audio;
    context.webViews = &webViews;
    context.push = &push;
    context.launch = &launch;
    context.adverts = &adverts;
    context.ratePrompt = &ratePrompt;
    server.respond(ConfigPath, clubConfigXml());
}

void AppFixture::TearDown()
{
    // Done while the app still exists, because alerts() also searches its children; a box without
    // a parent would outlive the app.
    for (QMessageBox *box : alerts())
        delete box;
    app.reset();
}

Corvane &AppFixture::makeApp()
{
    if (!app)
        app = std::make_unique<Corvane>(context, nullptr, platform::ui::FrameOptions{.transitions = false});
    return *app;
}

Corvane &AppFixture::startApp()
{
    makeApp();
    app->resize(480, 800);
    app->start();
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value: a
    // timeout fails the test, but the app is still returned.
    EXPECT_TRUE(waitFor([this] { return app->isCreationComplete(); }));
    return *app;
}

QList<QMessageBox *> AppFixture::alerts() const
{
    QList<QMessageBox *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->objectName() == u"alert")
            found << box;
    }
    // Catches boxes embedded in the app, which are not top-level widgets. The contains check keeps
    // a box found by both searches from being listed twice, which would make TearDown delete it
    // twice.
    if (app) {
        for (auto *box : app->findChildren<QMessageBox *>(QStringLiteral("alert")))
            if (!found.contains(box))
                found << box;
    }
    return found;
}

} // namespace testsupport
