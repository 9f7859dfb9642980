// The squad tab: rows with pictures in the reply's order, and a tap that opens the player's
// profile in the story view, every time, and only for a web address.
#include "app/CommunityFeeds.h"
#include "background.h"
#include "renderers/playerRenderer.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/Player.h"
#include "views/NewsStory.h"
#include "views/Squad.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/ViewNavigator.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace testsupport;
using namespace communitytest;
using namespace Qt::StringLiterals;

namespace {

class SquadTab : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The news feed is answered with no stories, so it adds nothing to these tests.
        server.respond(NewsPath, newsFeedXml({}));
        // Pictures exist for squad numbers 1, 4 and 9, with hues 30, 120 and 270. The player with
        // number 10 has no picture address.
        for (int n : {1, 4, 9})
            server.respond(u"/pictures/squad/%1.png"_s.arg(n), png(QColor::fromHsv(n * 30, 200, 200)), 200,
                           "image/png");
    }

    // Makes a path absolute on the loopback server. Profile links need this, since a relative one
    // opens nothing.
    [[nodiscard]] QString at(const QString &path) const { return server.url(path).toString(); }
    // Built on each call because the addresses depend on the running server. The four entries
    // cover a plain player, blanks around the names, an empty first name without a picture, and
    // texts holding markup and an entity.
    [[nodiscard]] QList<PlayerEntry> players() const
    {
        return {
            {u"Jamie"_s, u"Cole"_s, u"Goalkeeper"_s, u"1"_s, at(u"/pictures/squad/1.png"_s),
             at(u"/squad/jamie-cole.html"_s), u"England"_s},
            {u" Tomasz"_s, u"Lind "_s, u"Defender"_s, u"4"_s, at(u"/pictures/squad/4.png"_s),
             at(u"/squad/tomasz-lind.html?from=app&x=1"_s), u"Poland"_s},
            {QString(), u"Nen\u00e9"_s, u"Midfielder"_s, u"10"_s, std::nullopt, at(u"/squad/nene.html"_s),
             u"Brazil"_s},
            {u"<b>Daniel</b>"_s, u"Okafor &amp; co"_s, u"Striker"_s, u"9"_s, at(u"/pictures/squad/9.png"_s),
             at(u"/squad/daniel-okafor.html"_s), u"<i>Nigeria</i>"_s},
        };
    }

    // Null while another view is active, for instance the story opened by a tap, so waits test the
    // pointer before using it.
    Squad *squad() const { return qobject_cast<Squad *>(app->navigatorAt(SquadTabIndex)->activeView()); }
    platform::ui::ViewNavigator *navigator() const { return app->navigatorAt(SquadTabIndex); }

    // Starts the app and shows the squad tab; waits until the squad view has been created.
    Squad &openSquad()
    {
        startApp();
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->setSelectedIndex(SquadTabIndex);
        // The view may be active before its creation is complete, so both are awaited.
        EXPECT_TRUE(waitFor([this] { return squad() && squad()->isCreationComplete(); }));
        return *squad();
    }
    Squad &openSquadWithPlayers()
    {
        // Registered before the tab opens, since opening it sends the request.
        server.respond(SquadPath, squadXml(players()));
        Squad &view = openSquad();
        EXPECT_TRUE(waitFor([&] { return view.lsSquad()->length() == players().size(); }));
        return view;
    }
    static playerRenderer *row(const Squad &view, int index)
    {
        return qobject_cast<playerRenderer *>(view.lsSquad()->rendererAt(index));
    }
    // Scrolls the row towards the top and clicks its middle. The scroll may stop short at the end
    // of the list, so the position actually reached is subtracted. With rows of 140, row 3 starts
    // at 420: if the list stops at 300, the click lands at 420 + 70 - 300 = 190.
    static void tap(Squad &view, int index)
    {
        view.lsSquad()->setVerticalScrollPosition(index * playerRenderer::RowHeight);
        QTest::mouseClick(view.lsSquad(), Qt::LeftButton, {},
                          QPoint(view.lsSquad()->width() / 2,
                                 index * playerRenderer::RowHeight + playerRenderer::RowHeight / 2 -
                                     int(view.lsSquad()->verticalScrollPosition())));
    }
    // The list's own record, not a copy, so changes made by a tap can be seen through it.
    static std::shared_ptr<Player> player(const Squad &view, int index)
    {
        return std::dynamic_pointer_cast<Player>(view.lsSquad()->dataProvider()->getItemAt(index).record());
    }
    NewsStory *story() const { return qobject_cast<NewsStory *>(navigator()->activeView()); }
};

TEST_F(SquadTab, RowsFollowTheReplyWithPicturesAndPlainTexts)
{
    // Holding the reply keeps the waiting state in place while the indicator and the empty list
    // are checked.
    server.setReply(SquadPath, {.body = squadXml(players()), .mode = LoopbackServer::Mode::Hold});
    Squad &view = openSquad();
    EXPECT_EQ(view.title(), u"Squad");
    EXPECT_TRUE(view.biLoading()->isVisible());
    EXPECT_EQ(view.lsSquad()->length(), 0);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(SquadPath) == 1; }));
    server.release(SquadPath);
    ASSERT_TRUE(waitFor([&] { return view.lsSquad()->length() == 4; }));
    EXPECT_FALSE(view.biLoading()->isVisible());
    EXPECT_NE(view.theBack(), nullptr);
    EXPECT_TRUE(view.theBack()->isVisible());

    // Blanks at the ends are gone, an empty first name leaves no leading blank, and markup stays
    // as typed.
    const QStringList names = {u"Jamie Cole"_s, u"Tomasz Lind"_s, u"Nen\u00e9"_s,
                               u"<b>Daniel</b> Okafor &amp; co"_s};
    for (int i = 0; i < 4; ++i) {
        // Each row is scrolled to before its renderer is asked for, so the check does not depend
        // on rows out of view having one.
        view.lsSquad()->setVerticalScrollPosition(i * playerRenderer::RowHeight);
        playerRenderer *r = row(view, i);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->height(), 140);
        EXPECT_EQ(r->lbName()->text(), names[i]);
        EXPECT_EQ(r->lbName()->textFormat(), Qt::PlainText);
        EXPECT_EQ(r->lbSquadno()->text(), players()[i].squadno);
    }
    EXPECT_EQ(row(view, 3)->lbNationality()->text(), u"<i>Nigeria</i>");
    // The reply says "Striker"; the row shows the position in capitals.
    EXPECT_EQ(row(view, 3)->lbPosition()->text(), u"STRIKER");
    // The picture arrives after the row is shown. The row is looked up again at each try instead
    // of keeping a pointer to it.
    EXPECT_TRUE(waitFor([&] { return row(view, 3)->theImage()->hasPicture(); }));

    view.lsSquad()->setVerticalScrollPosition(0);
    ASSERT_TRUE(waitFor(
        [&] { return row(view, 0)->theImage()->hasPicture() && row(view, 1)->theImage()->hasPicture(); }));
    EXPECT_EQ(row(view, 0)->theImage()->source(), players()[0].playerimg);
    // A player without a picture address shows the row without a picture, and asks nothing.
    EXPECT_FALSE(row(view, 2)->theImage()->hasPicture());
    // Tells a row that has no picture from one whose picture is still on its way.
    EXPECT_FALSE(row(view, 2)->theImage()->isLoading());
    // The first row was scrolled away and back, yet its picture was requested once.
    EXPECT_EQ(server.requestCount(u"/pictures/squad/1.png"_s), 1);
}

TEST_F(SquadTab, AReplyWithoutPlayersHidesTheBusyIndicatorAndShowsAnEmptyList)
{
    server.respond(SquadPath, squadXml({}));
    Squad &view = openSquad();
    // With no rows to count, the hidden indicator is the sign that the reply has come.
    ASSERT_TRUE(waitFor([&] { return !view.biLoading()->isVisible(); }));
    EXPECT_EQ(view.lsSquad()->length(), 0);
}

// Needs neither app nor server, as the title is computed from the record alone.
TEST(PlayerProfileTitle, FirstNameAndSurnameTrimmedWithEitherMissing)
{
    // The parts are joined with one blank and the result is trimmed at its ends. "Jean " and "
    // Paul" therefore keep three blanks between them, while a missing part leaves none behind.
    const struct {
        std::optional<QString> firstname;
        std::optional<QString> surname;
        QString title;
    } cases[] = {
        {u"Jamie"_s, u"Cole"_s, u"Jamie Cole"_s},
        {QString(), u"Nen\u00e9"_s, u"Nen\u00e9"_s},       // empty first name: the blank is trimmed
        {std::nullopt, u"Okafor"_s, u"Okafor"_s},          // missing first name
        {u"Kofi"_s, std::nullopt, u"Kofi"_s},              // missing surname
        {u"Kofi"_s, QString(), u"Kofi"_s},                 // empty surname
        {u"  Finn"_s, u"O'Leary \t"_s, u"Finn O'Leary"_s}, // blanks at both ends go
        {u"Jean "_s, u" Paul"_s, u"Jean   Paul"_s},        // blanks inside stay
        {std::nullopt, std::nullopt, QString()},
        {u"<b>A</b>"_s, u"&amp;"_s, u"<b>A</b> &amp;"_s}, // as the record holds it
    };
    for (const auto &c : cases) {
        Player p;
        p.firstname(c.firstname);
        p.surname(c.surname);
        EXPECT_EQ(playerRenderer::profileTitle(p), c.title)
            << c.firstname.value_or(u"<absent>"_s).toStdString() << '|'
            << c.surname.value_or(u"<absent>"_s).toStdString();
    }
}

TEST_F(SquadTab, ATapOpensTheProfileInTheStoryViewTitledFirstLast)
{
    Squad &view = openSquadWithPlayers();
    int announced = 0;
    // Shares the record in the list, so the change that the tap makes to it can be counted and
    // read here.
    const auto tomasz = player(view, 1);
    platform::Subscription watch = platform::listenProperty(
        *tomasz, u"firstname"_s, [&](const platform::PropertyChangeEvent &) { ++announced; });
    tap(view, 1);
    // Checked without waiting: the story has to be on the stack by the time the click returns.
    ASSERT_EQ(navigator()->length(), 2);
    NewsStory *page = story();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->isCreationComplete(); }));
    EXPECT_EQ(page->title(), u"Tomasz Lind");
    ASSERT_NE(webViews.last(), nullptr);
    // The profile address goes to the story view exactly as the record holds it.
    EXPECT_EQ(webViews.last()->loads(), QList<QUrl>{QUrl(*players()[1].playerprofile)});
    // The record keeps the trimmed first name, announced once; the surname is left as it was.
    EXPECT_EQ(tomasz->firstname(), u"Tomasz");
    EXPECT_EQ(tomasz->surname(), u"Lind ");
    EXPECT_EQ(announced, 1);
}

TEST_F(SquadTab, ATapOnTheSameEntryOpensItAgainAfterReturning)
{
    Squad &first = openSquadWithPlayers();
    tap(first, 0);
    ASSERT_EQ(navigator()->length(), 2);
    ASSERT_TRUE(waitFor([&] { return story()->isCreationComplete(); }));
    QTest::mouseClick(story()->closeButton(), Qt::LeftButton);
    // The length alone does not show that the list is ready, because its view may still be in
    // creation.
    ASSERT_TRUE(
        waitFor([&] { return navigator()->length() == 1 && squad() && squad()->isCreationComplete(); }));
    // Looked up again, since the view that was tapped need not outlive the story.
    Squad &again = *squad();
    ASSERT_TRUE(waitFor([&] { return again.lsSquad()->length() == 4; }));
    // With nothing selected, the same row counts as a new choice at the next tap.
    EXPECT_EQ(again.lsSquad()->selectedIndex(), -1);
    tap(again, 0);
    ASSERT_EQ(navigator()->length(), 2);
    ASSERT_TRUE(waitFor([&] { return story()->isCreationComplete(); }));
    EXPECT_EQ(story()->title(), u"Jamie Cole");
}

TEST_F(SquadTab, ATapOnTheSameEntryOpensItAgainWhileTheViewIsKept)
{
    // With the list kept whole (a frame that does not discard the view), the entry tapped
    // before is still in the list: it must open again, and nothing stays selected.
    Squad &view = openSquadWithPlayers();
    // Set before the first tap, because opening the story is the moment when the list's view would
    // be discarded.
    view.setDestructionPolicy(platform::ui::View::DestructionPolicy::Never);
    for (int round = 0; round < 2; ++round) {
        tap(view, 0);
        ASSERT_EQ(navigator()->length(), 2) << round;
        EXPECT_EQ(view.lsSquad()->selectedIndex(), -1);
        ASSERT_TRUE(waitFor([&] { return story()->isCreationComplete(); }));
        QTest::mouseClick(story()->closeButton(), Qt::LeftButton);
        // The same address shows that the view was kept, not rebuilt.
        ASSERT_TRUE(waitFor([&] { return navigator()->length() == 1 && squad() == &view; }));
    }
    // A kept view does not ask for its rows again: one request serves both rounds.
    EXPECT_EQ(server.requestCount(SquadPath), 1);
}

TEST_F(SquadTab, TapsThatCannotOpenAnythingOpenNothing)
{
    // A missing, an empty and a relative link, and schemes other than web ones. Row i carries
    // links[i], so one index serves both below.
    const std::optional<QString> links[] = {
        std::nullopt,
        QString(),
        u"javascript:alert(1)"_s,
        u"file:///etc/passwd"_s,
        u"/squad/relative.html"_s,
        u"mailto:office@corvane.example"_s,
    };
    QList<PlayerEntry> entries;
    // The blank before "Jamie" is the probe: opening a profile trims it, so a record that still
    // has it was not opened.
    for (const auto &link : links)
        entries.append({u" Jamie"_s, u"Cole"_s, u"Goalkeeper"_s, u"1"_s, std::nullopt, link, u"England"_s});
    server.respond(SquadPath, squadXml(entries));
    Squad &view = openSquad();
    ASSERT_TRUE(waitFor([&] { return view.lsSquad()->length() == int(std::size(links)); }));
    for (int i = 0; i < int(std::size(links)); ++i) {
        tap(view, i);
        EXPECT_EQ(navigator()->length(), 1) << links[i].value_or(u"<absent>"_s).toStdString();
        // Nothing opened, so the record is left as it came.
        EXPECT_EQ(player(view, i)->firstname(), u" Jamie");
    }
    // No web view was created either, not even one that was left unused.
    EXPECT_EQ(webViews.liveCount(), 0);
}

TEST_F(SquadTab, ARowWhoseViewHasNoNavigatorOpensNothing)
{
    server.respond(SquadPath, squadXml(players()));
    // Stands outside any navigator. Nothing else completes its creation, so the event is sent by
    // hand, and the view then requests its rows.
    Squad loose(context);
    loose.resize(480, 700);
    loose.show();
    loose.dispatchEvent(platform::ui::CreationCompleteEvent());
    ASSERT_TRUE(waitFor([&] { return loose.lsSquad()->length() == 4; }));
    // The middle of the first row, which is 140 high.
    QTest::mouseClick(loose.lsSquad(), Qt::LeftButton, {}, QPoint(200, 70));
    EXPECT_EQ(webViews.liveCount(), 0);
    EXPECT_EQ(player(loose, 0)->firstname(), u"Jamie");
}

TEST_F(SquadTab, AViewMadeAnewShowsTheBusyIndicatorUntilItsOwnReply)
{
    Squad &first = openSquadWithPlayers();
    const QPointer<Squad> gone(&first);
    app->setSelectedIndex(0);
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    // Changed only after the first view has gone, so the held reply belongs to the new view's
    // request.
    server.setReply(SquadPath, {.body = squadXml(players()), .mode = LoopbackServer::Mode::Hold});
    app->setSelectedIndex(SquadTabIndex);
    ASSERT_TRUE(waitFor([&] { return squad() && squad()->isCreationComplete(); }));
    Squad &again = *squad();
    EXPECT_TRUE(again.biLoading()->isVisible());
    // The rows of the earlier view are not carried over.
    EXPECT_EQ(again.lsSquad()->length(), 0);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(SquadPath) == 1; }));
    server.release(SquadPath);
    ASSERT_TRUE(waitFor([&] { return again.lsSquad()->length() == 4; }));
    EXPECT_EQ(server.requestCount(SquadPath), 2);
}

} // namespace
