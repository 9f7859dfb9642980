// The forum, match-day and story screens with the real web engine against a loopback server that
// can hold a page or fail it: what a supporter sees while a page is slow or never comes. Presses
// go to the window as a person's would.
#include "E2eSupport.h"
#include "ScreenClass.h"
#include "StoryLink.h"
#include "WebViews.h"

#include "support/AppFixture.h"
#include "views/CorvaneForums.h"
#include "views/MatchDay.h"
#include "views/NewsStory.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"
#include "platform/web/WebEngineModule.h"
#include "platform/web/WebViewBackend.h"

#include <QMutex>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;
using e2e::near;
using e2e::waitUntil;
using testsupport::LoopbackServer;

namespace {

// Opens the forum, match-day and story screens on pages from a loopback server whose reply for
// each path is set by the test: a coloured page, a redirect, an error, or a reply held back. The
// fixture writes a configuration that points the web tabs at that server, so the replies for the
// first load must be set before startShown() runs the app. Tests then press real buttons and
// recognise the page on show by its title and by the pixel in the middle of the engine view.
// Failed loads are read from the log through WebWarnings.
constexpr int ForumTab = 4;
constexpr int MatchDayTab = 5;
// These two must stay equal to the "#00c000" and "#0000ff" given to the pages, as showsPage()
// compares a painted pixel with them.
const QRgb Green = qRgb(0, 0xc0, 0);
const QRgb Blue = qRgb(0, 0, 0xff);

// The title doubles as the page's only text, which sits at the top left. With no margin, the
// middle of the view is therefore plain background colour.
QByteArray colourPage(const char *title, const char *colour)
{
    return QByteArray("<!doctype html><html><head><title>") + title +
           "</title></head><body style=\"margin: 0; background: " + colour + "\">" + title + "</body></html>";
}

// The web view's warnings while it lives; everything still goes to the handler before it.
class WebWarnings {
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept for passing messages
    // on and for restoring later. Only one instance may live at a time, because s_current holds a
    // single pointer.
    WebWarnings() : m_previous(qInstallMessageHandler(collect)) { s_current = this; }
    ~WebWarnings()
    {
        // The old handler goes back in before the pointer is cleared, so new messages no longer
        // pass through collect() by then.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WebWarnings(const WebWarnings &) = delete;
    WebWarnings &operator=(const WebWarnings &) = delete;

    [[nodiscard]] QStringList lines() const
    {
        // Messages can be logged from any thread, so the list is copied out under the same lock
        // that guards the appending.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    // Qt takes a plain function as its handler, so this has to be static and finds its object
    // through s_current.
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        WebWarnings *self = s_current;
        if (!self)
            return;
        if (type == QtWarningMsg && context.category && qstrcmp(context.category, "corvane.web") == 0) {
            // The lock covers the append alone and is released before the previous handler is
            // called, so that handler never runs with it held.
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
        }
        if (self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline WebWarnings *s_current = nullptr;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

class WebTabsEndToEnd : public testsupport::AppFixture {
protected:
    web::ModuleWebViewFactory realWebViews;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppFixture::SetUp());
        // The real engine in place of the fixture's fakes.
        context.webViews = &realWebViews;
        server.respond(u"/scores"_s, colourPage("Scores", "#00c000"), 200, "text/html; charset=utf-8");
        server.respond(u"/table"_s, colourPage("Table", "#0000ff"), 200, "text/html; charset=utf-8");
        server.respond(u"/forum/b"_s, colourPage("B", "#0000ff"), 200, "text/html; charset=utf-8");
        server.respond(testsupport::NewsPath, testsupport::newsFeedXml({}));
        // Only the default: a test that needs another forum page sets it again before starting the
        // app.
        setForumPage(colourPage("Forum", "#00c000"));
        // Makes one element of the configuration, such as <forumUrl>, holding the server's full
        // address for a path.
        const auto field = [this](const char *name, const QString &path) {
            return QByteArray("<") + name + '>' + server.url(path).toEncoded() + "</" + name + ">\n";
        };
        // The three addresses are left out of the standard configuration and added again with the
        // loopback server's own, so that each appears once.
        server.respond(testsupport::ConfigPath,
                       testsupport::clubConfigXmlWithout(
                           {u"forumUrl"_s, u"liveScoresUrl"_s, u"liveTableUrl"_s},
                           field("forumUrl", u"/forum"_s) + field("liveScoresUrl", u"/scores"_s) +
                               field("liveTableUrl", u"/table"_s)));
    }

    void setForumPage(const QByteArray &html, int status = 200,
                      QList<std::pair<QByteArray, QByteArray>> headers = {})
    {
        server.setReply(u"/forum"_s, {.status = status,
                                      .body = html,
                                      .contentType = "text/html; charset=utf-8",
                                      .headers = std::move(headers)});
    }

    // Starts the app as main() does and gives its window the keyboard.
    void startShown()
    {
        startApp();
        // The window must be exposed and active before any press is sent, since the tests read
        // painted pixels and rely on input being delivered.
        ASSERT_TRUE(waitUntil([this] { return app->windowHandle() && app->windowHandle()->isExposed(); }));
        app->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return app->isActiveWindow(); }));
        // Input stays disabled until the configuration has arrived, so the first press has to wait
        // for this.
        ASSERT_TRUE(waitUntil([this] { return app->isInputEnabled(); }, 15000)) << "no configuration";
    }

    void click(const QWidget *w)
    {
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, w->mapTo(app.get(), w->rect().center()));
    }

    template <typename V> V *openTab(int tab)
    {
        click(app->tabBar()->buttonAt(tab));
        V *screen = nullptr;
        // Waits for the tab's view to be active and to have its engine view, not for a page to
        // load. If that fails the result may be null or not ready, so callers check it and then
        // wait for the page they expect.
        EXPECT_TRUE(waitUntil([&] {
            screen = qobject_cast<V *>(app->navigatorAt(tab)->activeView());
            return screen && screen->isActive() && e2e::webEngineView(screen->webView());
        })) << "no web view on tab "
            << tab;
        return screen;
    }

    [[nodiscard]] static QWebEngineView *nativeOf(const WebPageTab *screen)
    {
        return screen ? e2e::webEngineView(screen->webView()) : nullptr;
    }

    // The page with this title is shown, placed and painted in this colour.
    [[nodiscard]] bool showsPage(const WebPageTab *screen, const QString &title, QRgb colour) const
    {
        // Title and colour are both needed. The title can change before the page is painted, and
        // the colour alone would not tell "Table" from "B", as both are blue.
        QWebEngineView *native = nativeOf(screen);
        if (!native || !native->isVisible() || native->geometry().isEmpty() ||
            native->page()->title() != title)
            return false;
        return near(app->grab().toImage().pixel(native->geometry().center()), colour, 8);
    }
};

TEST_F(WebTabsEndToEnd, LiveScoresPressedWhileASlowTableLoadsShowsTheLiveScores)
{
    ASSERT_NO_FATAL_FAILURE(startShown());
    auto *m = openTab<MatchDay>(MatchDayTab);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(waitUntil([&] { return showsPage(m, u"Scores"_s, Green); }, 20000));

    // In Hold mode the request is taken and counted but gets no reply until release(), which
    // freezes the load in its middle.
    server.setReply(u"/table"_s, {.body = colourPage("Table", "#0000ff"),
                                  .contentType = "text/html; charset=utf-8",
                                  .mode = LoopbackServer::Mode::Hold});
    click(m->btLiveTable());
    ASSERT_TRUE(waitUntil([&] { return server.heldCount(u"/table"_s) == 1; }));
    EXPECT_FALSE(nativeOf(m)->isVisible());
    EXPECT_TRUE(m->biLoading()->isVisible());
    // The location changes only when a new page takes over, so during the held load it still names
    // the scores.
    EXPECT_EQ(m->webView()->location(), server.url(u"/scores"_s).toString())
        << "the engine still has the scores";

    // The supporter changes their mind before the table came.
    const int scoresAsked = server.requestCount(u"/scores"_s);
    click(m->btLiveScores());
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(u"/scores"_s) > scoresAsked; }))
        << "the press for the live scores did nothing";
    ASSERT_TRUE(waitUntil([&] { return showsPage(m, u"Scores"_s, Green); }, 20000));
    // The table's reply comes late and takes nothing over.
    server.release(u"/table"_s);
    // Nothing signals that a late reply was ignored, so the test leaves it half a second to do
    // damage and then looks again.
    e2e::settle(500);
    EXPECT_TRUE(showsPage(m, u"Scores"_s, Green));
    EXPECT_EQ(m->webView()->location(), server.url(u"/scores"_s).toString());

    // And the table, asked for again, comes.
    server.respond(u"/table"_s, colourPage("Table", "#0000ff"), 200, "text/html; charset=utf-8");
    click(m->btLiveTable());
    EXPECT_TRUE(waitUntil([&] { return showsPage(m, u"Table"_s, Blue); }, 20000));
}

TEST_F(WebTabsEndToEnd, AFailedLiveTableShowsThePageAgainAndEndsTheSpinner)
{
    using Reply = LoopbackServer::Reply;
    const auto redirectTo = [](const QByteArray &location) {
        return Reply{.status = 302, .contentType = "text/html", .headers = {{"Location", location}}};
    };
    // Different ways for a load to fail: a redirect to an address that is no web page, a redirect
    // to a host that refuses, an error status with a body, and a connection closed without a
    // reply.
    const struct {
        const char *name;
        Reply reply;
    } cases[] = {
        {"redirect to a file", redirectTo("file:///etc/hostname")},
        {"redirect to a custom scheme", redirectTo("corvane://story/1")},
        {"redirect to a host that refuses", redirectTo(LoopbackServer::refusedUrl(u"/table"_s).toEncoded())},
        {"HTTP error", Reply{.status = 503, .body = "busy", .contentType = "text/plain"}},
        {"connection closed", Reply{.mode = LoopbackServer::Mode::Close}},
    };
    ASSERT_NO_FATAL_FAILURE(startShown());
    auto *m = openTab<MatchDay>(MatchDayTab);
    ASSERT_NE(m, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from the scores being shown; after the first, this waits for the press
        // that ended the round before.
        ASSERT_TRUE(waitUntil([&] { return showsPage(m, u"Scores"_s, Green); }, 20000));
        server.setReply(u"/table"_s, c.reply);
        // Made anew for each case, so a warning from an earlier failure cannot satisfy the check.
        WebWarnings warnings;
        click(m->btLiveTable());
        // Seeing the view hidden first gives the next wait its meaning, which would otherwise
        // succeed at once on a view that was never hidden.
        EXPECT_FALSE(nativeOf(m)->isVisible());
        EXPECT_TRUE(waitUntil([&] { return nativeOf(m)->isVisible(); }, 15000)) << "the page stayed hidden";
        EXPECT_FALSE(m->biLoading()->isVisible());
        EXPECT_EQ(nativeOf(m)->geometry(), m->webView()->viewPort()) << "placed by the rule, at density 1";
        // The warning must name the address that was asked for, even where the failure happened at
        // the target of a redirect.
        EXPECT_TRUE(
            warnings.lines().contains(u"page failed to load: "_s + server.url(u"/table"_s).toString()))
            << warnings.lines().join(u" | "_s).toStdString();
        // Back to the live scores for the next case.
        click(m->btLiveScores());
    }
}

TEST_F(WebTabsEndToEnd, AForumThatNeverCameEndsItsSpinnerAndSaysSo)
{
    // Refused by the page itself before anything is shown: the view is left with no address.
    setForumPage({}, 302, {{"Location", "corvane://forum"}});
    // Created before the app starts, so that no warning is missed however early the load fails.
    WebWarnings warnings;
    ASSERT_NO_FATAL_FAILURE(startShown());
    auto *f = openTab<CorvaneForums>(ForumTab);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !f->biLoading()->isVisible(); }, 15000)) << "the spinner kept running";
    EXPECT_TRUE(nativeOf(f)->isVisible());
    EXPECT_TRUE(warnings.lines().contains(u"page failed to load: "_s + server.url(u"/forum"_s).toString()))
        << warnings.lines().join(u" | "_s).toStdString();
}

TEST_F(WebTabsEndToEnd, AStoryThatFailsStaysShownAndSaysSo)
{
    server.setReply(u"/story"_s,
                    {.status = 302, .contentType = "text/html", .headers = {{"Location", "corvane://x"}}});
    WebWarnings warnings;
    ASSERT_NO_FATAL_FAILURE(startShown());
    // The story is pushed straight onto the news navigator with its title and address, so no news
    // item has to be listed and tapped.
    app->theNewsViewNav->pushView(screenClass<NewsStory>(context),
                                  StoryLink{u"Derby day"_s, server.url(u"/story"_s).toString()});
    NewsStory *story = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        story = qobject_cast<NewsStory *>(app->theNewsViewNav->activeView());
        return story && story->isCreationComplete() && e2e::webEngineView(story->webView());
    }));
    EXPECT_TRUE(waitUntil([&] {
        return warnings.lines().contains(u"page failed to load: "_s + server.url(u"/story"_s).toString());
    })) << warnings.lines().join(u" | "_s).toStdString();
    EXPECT_TRUE(e2e::webEngineView(story->webView())->isVisible());
    // Still the supporter's to close.
    click(story->closeButton());
    // A length of 1 means the story was removed and only the navigator's first view is left.
    EXPECT_TRUE(waitUntil([&] { return app->theNewsViewNav->length() == 1; }));
}

TEST_F(WebTabsEndToEnd, ForumHistoryButtonsLookDisabledOnTheBar)
{
    // The link is a block 400 pixels high at the top of a page without margins, so a press at (40,
    // 100) inside the view is sure to hit it.
    setForumPage(R"html(<!doctype html><title>Forum</title>
<body style="margin: 0; background: #00c000"><a id="toB" href="/forum/b" style="display: block; height: 400px">B</a></body>)html");
    ASSERT_NO_FATAL_FAILURE(startShown());
    auto *f = openTab<CorvaneForums>(ForumTab);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(waitUntil([&] { return showsPage(f, u"Forum"_s, Green); }, 20000));
    QToolButton *prev = f->btPrevPage();
    // Cuts the button's rectangle out of the window and does not grab the button alone, so the bar
    // behind it is part of the picture.
    const auto looks = [&] {
        return app->grab(QRect(prev->mapTo(app.get(), QPoint(0, 0)), prev->size())).toImage();
    };
    ASSERT_FALSE(prev->isEnabled());
    const QImage disabled = looks();

    // A tap on the page's link, through the window.
    QWebEngineView *native = nativeOf(f);
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {},
                      native->geometry().topLeft() + QPoint(40, 100));
    // The page and the button are waited for together, as the button need not be enabled at the
    // moment the page is painted.
    ASSERT_TRUE(waitUntil([&] { return showsPage(f, u"B"_s, Blue) && prev->isEnabled(); }, 20000));
    const QImage enabled = looks();
    EXPECT_NE(enabled, disabled) << "the same pixels enabled and disabled";
    // The icon stands out from the bar much less while there is no page to go back to.
    const auto contrast = [](const QImage &image) {
        // The corner pixel stands for the bar's own lightness. Each pixel adds its distance from
        // it, so a fainter icon gives a smaller sum.
        const int bar = image.pixelColor(0, 0).lightness();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += std::abs(image.pixelColor(x, y).lightness() - bar);
        return sum;
    };
    // Whole-number form of "less than 60 percent": if the enabled button sums to 1000, the
    // disabled one must stay below 600. It also fails when both sums are 0, that is, when no icon
    // is visible at all.
    EXPECT_LT(contrast(disabled) * 10, contrast(enabled) * 6);
}

} // namespace
