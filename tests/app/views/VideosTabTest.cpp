// The videos tab: rows with thumbnails and titles, the "#{...}" clean-up of thumbnail addresses
// stored back into the record at each showing, and a tap that opens the video's page in the
// system browser, every time.
#include "app/CommunityFeeds.h"
#include "renderers/videoPlayerRenderer.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/Video.h"
#include "views/VideoPlayer.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/List.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/ViewNavigator.h"

#include <QTest>

using namespace testsupport;
using namespace communitytest;
using namespace Qt::StringLiterals;

namespace {

// Tests set the reply for VideosPath first and then open the tab through openVideos() or
// openVideosWithEntries(). row() then reads what the list shows, while video() reads the record
// behind it, so a test can tell a change on screen from one written back to the data.
class VideosTab : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The news feed is left empty so that it brings no pictures of its own; the first test
        // counts image requests and expects just the two thumbnails.
        server.respond(NewsPath, newsFeedXml({}));
        server.respond(u"/pictures/videos/1.png"_s, png(Qt::darkCyan, {320, 180}), 200, "image/png");
        server.respond(u"/pictures/videos/2.png"_s, png(Qt::darkYellow, {320, 180}), 200, "image/png");
    }

    [[nodiscard]] QString at(const QString &path) const { return server.url(path).toString(); }
    // Tests address these entries by index, so their order matters: 0 has a wrapped thumbnail
    // address, 1 has markup in its title and a query in its link, 2 lacks both addresses, and 3
    // has both but neither is a web address.
    [[nodiscard]] QList<VideoEntry> videos() const
    {
        return {
            {u"Highlights: Corvane 1-0 Port Ellery"_s, at(u"/videos/1.html"_s),
             u"#{"_s + at(u"/pictures/videos/1.png"_s) + u"}"_s},
            {u"<b>Under the lights</b> &amp; more"_s, at(u"/videos/2.html?t=10&q=a"_s),
             at(u"/pictures/videos/2.png"_s)},
            {u"No link, no picture"_s, std::nullopt, std::nullopt},
            {u"Not the web"_s, u"javascript:alert(1)"_s, u"#{file:///etc/passwd}"_s},
        };
    }

    VideoPlayer *videosView() const
    {
        // The cast gives null while the active view is missing or of another type, which is what
        // openVideos() polls for.
        return qobject_cast<VideoPlayer *>(app->navigatorAt(VideosTabIndex)->activeView());
    }
    VideoPlayer &openVideos()
    {
        startApp();
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->setSelectedIndex(VideosTabIndex);
        // The null check has to come first, because the view may not exist yet in the early rounds
        // of the wait. EXPECT is used in these helpers because the ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(waitFor([this] { return videosView() && videosView()->isCreationComplete(); }));
        return *videosView();
    }
    VideoPlayer &openVideosWithEntries()
    {
        server.respond(VideosPath, videosXml(videos()));
        VideoPlayer &view = openVideos();
        // Waiting for the rows lets a test tap straight away, without hitting a list that is still
        // empty.
        EXPECT_TRUE(waitFor([&] { return view.lsPlayer()->length() == videos().size(); }));
        return view;
    }
    static videoPlayerRenderer *row(const VideoPlayer &view, int index)
    {
        return qobject_cast<videoPlayerRenderer *>(view.lsPlayer()->rendererAt(index));
    }
    static void tap(VideoPlayer &view, int index)
    {
        const int h = view.lsPlayer()->rowHeight();
        // Clicks the middle of the row, counting from the top of the list: with rows 80 high,
        // index 1 gives y = 80 + 40 = 120. This holds only while the list is not scrolled and its
        // rows are equally high.
        QTest::mouseClick(view.lsPlayer(), Qt::LeftButton, {},
                          QPoint(view.lsPlayer()->width() / 2, index * h + h / 2));
    }
    static std::shared_ptr<Video> video(const VideoPlayer &view, int index)
    {
        return std::dynamic_pointer_cast<Video>(view.lsPlayer()->dataProvider()->getItemAt(index).record());
    }
};

TEST_F(VideosTab, RowsShowThumbnailsAndTitlesAsTheRecordHoldsThem)
{
    // Holding the reply keeps the request pending, so the busy indicator can be checked before any
    // data arrives.
    server.setReply(VideosPath, {.body = videosXml(videos()), .mode = LoopbackServer::Mode::Hold});
    VideoPlayer &view = openVideos();
    EXPECT_EQ(view.title(), u"Videos");
    EXPECT_TRUE(view.biLoading()->isVisible());
    // The request must have reached the server before release() is called, or there would be no
    // held reply to let go.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(VideosPath) == 1; }));
    server.release(VideosPath);
    ASSERT_TRUE(waitFor([&] { return view.lsPlayer()->length() == 4; }));
    EXPECT_FALSE(view.biLoading()->isVisible());
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(row(view, i), nullptr) << i;
        EXPECT_EQ(row(view, i)->lbTitle()->text(), videos()[i].title);
        // Title 1 contains "<b>" and "&amp;"; plain text format keeps both visible as characters
        // instead of rendering them.
        EXPECT_EQ(row(view, i)->lbTitle()->textFormat(), Qt::PlainText);
    }
    ASSERT_TRUE(waitFor(
        [&] { return row(view, 0)->theImage()->hasPicture() && row(view, 1)->theImage()->hasPicture(); }));
    EXPECT_EQ(row(view, 0)->theImage()->source(), at(u"/pictures/videos/1.png"_s));
    EXPECT_EQ(video(view, 0)->imageurl(), at(u"/pictures/videos/1.png"_s));
    // No address, or one that is not on the web: no picture and no request.
    EXPECT_FALSE(row(view, 2)->theImage()->hasPicture());
    // The wrapper is stripped here too, so the clean-up does not depend on the kind of address;
    // only the loading is withheld.
    EXPECT_EQ(row(view, 3)->theImage()->source(), u"file:///etc/passwd");
    EXPECT_FALSE(row(view, 3)->theImage()->isLoading());
    EXPECT_EQ(images.requestsSent(), 2);
}

TEST_F(VideosTab, AReplyWithoutVideosHidesTheBusyIndicatorAndShowsAnEmptyList)
{
    server.respond(VideosPath, videosXml({}));
    VideoPlayer &view = openVideos();
    // The wait is on the indicator, not on the length, because a list that has had no reply yet is
    // also empty.
    ASSERT_TRUE(waitFor([&] { return !view.biLoading()->isVisible(); }));
    EXPECT_EQ(view.lsPlayer()->length(), 0);
}

TEST(VideoThumbnailCleanUp, EachShowingStoresTheCleanedAddressBack)
{
    const struct {
        std::optional<QString> address;
        std::optional<QString> afterFirst;
        int announcedFirst;
        std::optional<QString> afterSecond;
        int announcedSecond;
    } cases[] = {
        // One "#{" and one "}": both go at the first showing; later showings change nothing.
        {u"#{http://h/a.jpg}"_s, u"http://h/a.jpg"_s, 2, u"http://h/a.jpg"_s, 0},
        // Two "}": the second goes at the next showing.
        {u"#{http://h/a.jpg}}"_s, u"http://h/a.jpg}"_s, 2, u"http://h/a.jpg"_s, 1},
        // A "}" before the "#{" goes first, wherever it stands.
        {u"http://h/}a#{b.jpg"_s, u"http://h/ab.jpg"_s, 2, u"http://h/ab.jpg"_s, 0},
        {u"}#{http://h/a.jpg}"_s, u"http://h/a.jpg}"_s, 2, u"http://h/a.jpg"_s, 1},
        // Only one of the two.
        {u"#{http://h/a.jpg"_s, u"http://h/a.jpg"_s, 1, u"http://h/a.jpg"_s, 0},
        {u"http://h/a.jpg}"_s, u"http://h/a.jpg"_s, 1, u"http://h/a.jpg"_s, 0},
        // Neither: shown unchanged, nothing announced.
        {u"http://h/a.jpg"_s, u"http://h/a.jpg"_s, 0, u"http://h/a.jpg"_s, 0},
        {QString(), QString(), 0, QString(), 0},
        {std::nullopt, std::nullopt, 0, std::nullopt, 0},
    };
    platform::rpc::NetworkAccess network;
    platform::ui::ImageCache images(network);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.value_or(u"<absent>"_s).toStdString());
        auto record = std::make_shared<Video>();
        record->imageurl(c.address);
        record->title(u"Title"_s);
        // Declared before the subscription because the listener holds a reference to it. The
        // address is already set by then, so that first assignment is not counted.
        int announced = 0;
        platform::Subscription watch = platform::listenProperty(
            *record, u"imageurl"_s, [&](const platform::PropertyChangeEvent &) { ++announced; });
        auto entries = std::make_shared<platform::collections::ArrayCollection>(
            QList<platform::Value>{platform::Value(platform::RecordPtr(record))});
        platform::ui::List list;
        // The factory is set before the data provider, so that the row is built with the renderer
        // under test.
        list.setItemRendererFactory([&images] { return new videoPlayerRenderer(&images); });
        list.resize(360, 400);
        list.setDataProvider(entries);
        auto *shown = qobject_cast<videoPlayerRenderer *>(list.rendererAt(0));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(record->imageurl(), c.afterFirst);
        EXPECT_EQ(announced, c.announcedFirst);
        EXPECT_EQ(shown->theImage()->source(), c.afterFirst);
        // The same entry handed to a renderer again, as when its row scrolls back into view.
        announced = 0;
        // The counter was reset just before, so it now covers this second showing alone.
        list.setDataProvider(entries);
        EXPECT_EQ(record->imageurl(), c.afterSecond);
        EXPECT_EQ(announced, c.announcedSecond);
        // The renderer is fetched again rather than reusing the earlier pointer, as the list may
        // have replaced it.
        EXPECT_EQ(qobject_cast<videoPlayerRenderer *>(list.rendererAt(0))->theImage()->source(),
                  c.afterSecond);
    }
}

TEST_F(VideosTab, ATapOpensTheVideoInTheSystemBrowserEveryTimeAndTheTabStays)
{
    VideoPlayer &view = openVideosWithEntries();
    tap(view, 1);
    ASSERT_EQ(browser.opened().size(), 1);
    // The address exactly as the record holds it.
    EXPECT_EQ(browser.opened().first(), QUrl(*videos()[1].link));
    // A length of 1 means that no further view was pushed on top of the list.
    EXPECT_EQ(app->navigatorAt(VideosTabIndex)->length(), 1);
    EXPECT_EQ(app->selectedIndex(), VideosTabIndex);
    EXPECT_EQ(videosView(), &view);
    // The selection is cleared after a tap, so tapping the same row again is a fresh choice and
    // not a repeat of the current one.
    EXPECT_EQ(view.lsPlayer()->selectedIndex(), -1);
    // The same entry again, after the supporter came back from the browser.
    tap(view, 1);
    tap(view, 0);
    EXPECT_EQ(browser.opened(),
              (QList<QUrl>{QUrl(*videos()[1].link), QUrl(*videos()[1].link), QUrl(*videos()[0].link)}));
    // Still a single request, so neither the taps nor the openings made the tab load its list
    // again.
    EXPECT_EQ(server.requestCount(VideosPath), 1);
}

TEST_F(VideosTab, TapsWithoutAWebAddressOpenNothing)
{
    VideoPlayer &view = openVideosWithEntries();
    tap(view, 2); // no link
    // Unlike the row before, this one has a link, so it is the scheme that must stop it and not a
    // missing value.
    tap(view, 3); // javascript:
    // Below the last row: not an entry of the list.
    QTest::mouseClick(
        view.lsPlayer(), Qt::LeftButton, {},
        QPoint(20, std::min(view.lsPlayer()->height() - 2, 4 * view.lsPlayer()->rowHeight() + 10)));
    // One check after all three clicks is enough, since the list of opened addresses would keep an
    // entry from any of them.
    EXPECT_TRUE(browser.opened().isEmpty());
    EXPECT_EQ(app->navigatorAt(VideosTabIndex)->length(), 1);
}

} // namespace
