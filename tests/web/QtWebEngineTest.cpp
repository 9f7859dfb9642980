// The web view over the real QtWebEngine, against pages from a loopback server.
#include "PageServer.h"
#include "WebTestSupport.h"
#include "platform/web/StageWebView.h"
#include "platform/web/WebEngineModule.h"
#include "support/LoopbackServer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using namespace platform::web;
using webtests::clickElement;
using webtests::runScript;
using webtests::settle;
using namespace Qt::StringLiterals;

namespace {

// The ids are what the tests click, and the title is how they tell which page is shown. Links are
// blocks 30 pixels high to give the click an area, and the wide margin puts the fragment's target
// far below the view.
const QByteArray kPageA = R"html(<!doctype html><html><head><title>A</title>
<style>body { margin: 0; background: #ff0000; } a { display: block; height: 30px; }</style></head><body>
<a id="toB" href="/b.html">to B</a>
<a id="toFile" href="file:///etc/hostname">file</a>
<a id="toData" href="data:text/html,<title>D</title>data">data</a>
<a id="toJs" href="javascript:void(location.href='file:///etc/hostname')">javascript</a>
<a id="toCustom" href="corvane://story/1">custom scheme</a>
<a id="toMail" href="mailto:someone@example.com">mail</a>
<a id="toAbout" href="about:blank">about</a>
<a id="blankB" target="_blank" href="/b.html">B in a new window</a>
<a id="blankFile" target="_blank" href="file:///etc/hostname">file in a new window</a>
<a id="frag" href="#second">fragment</a>
<a id="download" href="/file.bin">download</a>
<div id="second" style="margin-top: 3000px">second</div>
</body></html>)html";

// Plain blue without a margin, so that single pixels can show where the view is painted.
const QByteArray kPageB = R"html(<!doctype html><html><head><title>B</title></head>
<body style="margin: 0; background: #0000ff">B</body></html>)html";

// The process's own children named after Chromium's helper: the engine has started.
int webEngineChildren()
{
    int count = 0;
    const QString me = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        // Entries of /proc that are no process have no such file, and a process may end between
        // the listing and the opening. Both are passed over.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        // The name stands in parentheses and may hold spaces or parentheses itself, so it runs
        // from the first opening to the last closing one. In "4711 (QtWebEngineProc) S 4700" these
        // are at 5 and 21; the rest from 23 on splits into the state S and the parent 4700.
        const qsizetype open = line.indexOf(u'(');
        const qsizetype close = line.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QString name = line.mid(open + 1, close - open - 1);
        const QStringList rest = line.mid(close + 2).split(u' ');
        // Linux cuts this name to 15 characters, which is why only its start is compared. Children
        // of children have another parent and are not counted, so the result serves to tell none
        // from some.
        if (rest.size() > 1 && rest.at(1) == me && name.startsWith(QLatin1String("QtWebEngine")))
            ++count;
    }
    return count;
}

int webEngineViews()
{
    int count = 0;
    // Takes in hidden widgets and those without a parent, so a view that was detached but not
    // destroyed is still counted.
    for (QWidget *w : QApplication::allWidgets())
        count += qobject_cast<QWebEngineView *>(w) != nullptr;
    return count;
}

// Must run before anything else in its process has made a web view; CTest runs every test in
// a process of its own.
TEST(QtWebEngineStart, EngineStartsWithTheFirstWebViewOnly)
{
    platform::Subscriptions subs;
    if (webEngineViews() > 0)
        GTEST_SKIP() << "another test in this process already started the engine";
    ModuleWebViewFactory webViews;
    EXPECT_TRUE(StageWebView::isSupported(&webViews));
    // Time for an engine start that was merely put off to show itself before the checks below.
    settle(200);
    EXPECT_FALSE(webViews.isLoaded());
    EXPECT_EQ(webEngineViews(), 0);
    EXPECT_EQ(webEngineChildren(), 0);

    webtests::PageServer server;
    server.setHtml(QStringLiteral("/b.html"), kPageB);
    StageWebView view(webViews);
    // Making the view loads the module, before any address is given to it.
    EXPECT_TRUE(webViews.isLoaded());
    EXPECT_EQ(webEngineViews(), 1);
    int completes = 0;
    // Listening starts before the load, so that the completion cannot be missed.
    subs += platform::listen<CompleteEvent>(view, [&](const CompleteEvent &) { ++completes; });
    view.loadURL(server.url(QStringLiteral("/b.html")).toString());
    WAIT_UNTIL(completes == 1);
    // Checked once the page is complete, when the helper processes must be up.
    EXPECT_GT(webEngineChildren(), 0);
}

class QtWebEngineView : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setHtml(QStringLiteral("/a.html"), kPageA);
        server.setHtml(QStringLiteral("/b.html"), kPageB);
        server.setPage(QStringLiteral("/file.bin"),
                       {QByteArray(2048, 'x'), "application/octet-stream",
                        "Content-Disposition: attachment; filename=\"file.bin\"\r\n"});
        window.resize(480, 640);
        window.show();
        // Clicks and painting need a window that is really on the screen, so the tests wait for
        // that and not just for show().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        view = std::make_unique<StageWebView>(webViews);
        view->setStage(&window);
        view->setViewPort({0, 0, 480, 640});
        // Reads the view from inside the event, as a screen would. history thus holds what the two
        // buttons would have shown at that moment, not what became true later.
        subs += platform::listen<LocationChangeEvent>(*view, [this](const LocationChangeEvent &) {
            locations << view->location();
            history << std::pair(view->isHistoryBackEnabled(), view->isHistoryForwardEnabled());
        });
        // Counts on through the whole test; a test either expects the running total or compares it
        // with an earlier count.
        subs += platform::listen<CompleteEvent>(*view, [this](const CompleteEvent &) { ++completes; });
    }

    [[nodiscard]] QWebEngineView *native() const
    {
        // Null once the view has no backend.
        return view->backend() ? qobject_cast<QWebEngineView *>(view->backend()->nativeView()) : nullptr;
    }
    [[nodiscard]] QString url(const QString &path) const
    {
        return server.url(path).toString(QUrl::FullyEncoded);
    }
    [[nodiscard]] QString title() const
    {
        // Asked of the document itself, so it shows a changed page even when the view's own
        // location says otherwise.
        return runScript(native()->page(), QStringLiteral("document.title")).toString();
    }

    // What the page fetched, without the favicon Chromium asks for on its own time.
    [[nodiscard]] QStringList pageRequests() const
    {
        // A copy, so that taking out the favicon leaves the server's record as it is.
        QStringList r = server.requests();
        r.removeAll(QStringLiteral("/favicon.ico"));
        return r;
    }

    void loadA()
    {
        // The count only grows, so the wait is for more than there were. The address is checked as
        // well, so that the end of another load does not pass for this one.
        const int before = completes;
        ASSERT_TRUE(view->loadURL(url(QStringLiteral("/a.html"))));
        WAIT_UNTIL(completes > before && view->location() == url(QStringLiteral("/a.html")));
    }

    webtests::PageServer server;
    QWidget window;
    ModuleWebViewFactory webViews;
    // Declared after the window and the factory, so it is destroyed before either of them.
    std::unique_ptr<StageWebView> view;
    QStringList locations;
    QList<std::pair<bool, bool>> history;
    int completes = 0;
    // Declared last and so destroyed first: the listeners are gone before the view and the lists
    // and counter they write to.
    platform::Subscriptions subs;
};

TEST_F(QtWebEngineView, FollowsALinkAndStepsThroughTheHistory)
{
    loadA();
    EXPECT_EQ(locations.last(), url(QStringLiteral("/a.html")));
    EXPECT_FALSE(view->isHistoryBackEnabled());
    EXPECT_FALSE(view->isHistoryForwardEnabled());

    // With both lists emptied, last() below can only be something the click caused. completes is
    // not reset, so the click's load is number 2.
    locations.clear();
    history.clear();
    clickElement(native(), QStringLiteral("toB"));
    WAIT_UNTIL(completes == 2);
    EXPECT_EQ(view->location(), url(QStringLiteral("/b.html")));
    ASSERT_FALSE(locations.isEmpty());
    EXPECT_EQ(locations.last(), url(QStringLiteral("/b.html")));
    // What a screen's location-change handler reads for its history buttons.
    EXPECT_EQ(history.last(), std::pair(true, false));

    view->historyBack();
    // Waits for the address and not for a completion, so it does not matter whether a step through
    // the history counts as a load.
    WAIT_UNTIL(view->location() == url(QStringLiteral("/a.html")));
    WAIT_UNTIL(view->isHistoryForwardEnabled());
    EXPECT_FALSE(view->isHistoryBackEnabled());
    EXPECT_EQ(history.last(), std::pair(false, true));

    view->historyForward();
    WAIT_UNTIL(view->location() == url(QStringLiteral("/b.html")));
    EXPECT_TRUE(view->isHistoryBackEnabled());
    EXPECT_FALSE(view->isHistoryForwardEnabled());
    // The address can change before the new document is in place, so its title is waited for too.
    WAIT_UNTIL(title() == QStringLiteral("B"));
}

TEST_F(QtWebEngineView, InPageNavigationReportsTheNewLocation)
{
    loadA();
    locations.clear();
    clickElement(native(), QStringLiteral("frag"));
    WAIT_UNTIL(view->location() == url(QStringLiteral("/a.html")) + QStringLiteral("#second"));
    // Exactly one event for the move to the fragment, with the new address already readable in it.
    EXPECT_EQ(locations, QStringList{view->location()});

    // The closing 1 gives the script a plain value as its result.
    runScript(native()->page(), QStringLiteral("history.pushState({}, '', '/pushed?x=1'); 1"));
    WAIT_UNTIL(locations.size() == 2);
    EXPECT_EQ(locations.last(), url(QStringLiteral("/pushed")) + QStringLiteral("?x=1"));
    EXPECT_TRUE(view->isHistoryBackEnabled());
    // The one completion is that of page A: moves within a page are reported as locations but are
    // not loads.
    EXPECT_EQ(completes, 1);
}

// One of the two is set and the other null. The link wins if both are, as the script is looked at
// only without a link.
struct RefusedCase {
    const char *name;
    const char16_t *clickId; // a link to click, or
    const char16_t *script;  // a script to run in page A
};

TEST_F(QtWebEngineView, NavigationToAnythingButTheWebIsRefused)
{
    platform::Subscriptions subs;
    // A script's window.open is refused even for a web page, while a clicked link with a new
    // window as its target opens in the same view, as a later test shows.
    const RefusedCase cases[] = {
        {"file link", u"toFile", nullptr},
        {"data link", u"toData", nullptr},
        {"javascript link to a file", u"toJs", nullptr},
        {"custom scheme link", u"toCustom", nullptr},
        {"mailto link", u"toMail", nullptr},
        {"about link", u"toAbout", nullptr},
        {"new window for a file", u"blankFile", nullptr},
        {"script to a file", nullptr, u"location.href = 'file:///etc/hostname'"},
        {"script to data", nullptr, u"location.href = 'data:text/html,<title>D</title>x'"},
        {"script to a custom scheme", nullptr, u"location.replace('corvane://story/2')"},
        {"script to about", nullptr, u"location.href = 'about:blank'"},
        {"script opening a file window", nullptr, u"window.open('file:///etc/hostname')"},
        {"script opening a web window", nullptr, u"window.open('/b.html')"},
    };
    // Counted before the first case, so a window left open by one case also fails those after it.
    const int windows = int(QApplication::topLevelWidgets().size());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Afresh for each case, so that one refusal that failed does not hide the others.
        view = std::make_unique<StageWebView>(webViews);
        view->setStage(&window);
        view->setViewPort({0, 0, 480, 640});
        int caseCompletes = 0;
        subs += platform::listen<CompleteEvent>(*view, [&](const CompleteEvent &) { ++caseCompletes; });
        QStringList caseLocations;
        subs += platform::listen<LocationChangeEvent>(
            *view, [&](const LocationChangeEvent &) { caseLocations << view->location(); });
        ASSERT_TRUE(view->loadURL(url(QStringLiteral("/a.html"))));
        WAIT_UNTIL(caseCompletes == 1);
        // Lets what still follows the load die down, so that the checks below see the effect of
        // the click or script.
        settle(100);
        if (c.clickId)
            clickElement(native(), QString::fromUtf16(c.clickId));
        else
            runScript(native()->page(), QString::fromUtf16(c.script) + QStringLiteral("; 1"));
        // A refusal sends no event to wait for, so a wrong navigation is given a fixed time to
        // happen.
        settle(300);
        EXPECT_EQ(view->location(), url(QStringLiteral("/a.html")));
        EXPECT_EQ(title(), QStringLiteral("A"));
        // Nothing but page A was ever reported.
        EXPECT_EQ(caseLocations.filter(QStringLiteral("/a.html")), caseLocations);
        // Going to a refused address and coming back would leave the location right but an entry
        // in the history.
        EXPECT_FALSE(view->isHistoryBackEnabled());
        EXPECT_FALSE(view->isHistoryForwardEnabled());
        EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
        // Nothing else was fetched (page A may be fetched again to go back to it).
        QStringList others = pageRequests();
        // The server's record runs over all cases so far. Page B must not be in it, which is what
        // catches the script that opens a web window.
        others.removeAll(QStringLiteral("/a.html"));
        EXPECT_EQ(others, QStringList{});
    }
}

TEST_F(QtWebEngineView, AFailedLoadIsReportedOnceWhereverItLeavesTheView)
{
    using Reply = testsupport::LoopbackServer::Reply;
    testsupport::LoopbackServer failing;
    // Makes a 302 reply that sends the engine on to the given address, so that the refusal has to
    // come in the middle of a load that began on the web.
    const auto redirectTo = [](const QByteArray &location) {
        return Reply{.status = 302, .contentType = "text/html", .headers = {{"Location", location}}};
    };
    // Six replies, each tried as the first page and after page B, make twelve loads.
    const struct {
        const char *name;
        Reply reply;
    } cases[] = {
        {"redirect to a file", redirectTo("file:///etc/hostname")},
        // Refused by the page itself, before anything is committed: no address is left at all.
        {"redirect to a custom scheme", redirectTo("corvane://story/1")},
        {"redirect to a host that refuses",
         redirectTo(testsupport::LoopbackServer::refusedUrl(u"/x"_s).toEncoded())},
        {"HTTP error with a page",
         Reply{.status = 404, .body = "<title>gone</title>gone", .contentType = "text/html"}},
        {"HTTP error without a page", Reply{.status = 500, .contentType = "text/html"}},
        {"connection closed", Reply{.mode = testsupport::LoopbackServer::Mode::Close}},
    };
    platform::Subscriptions subs;
    for (const auto &c : cases) {
        failing.setReply(u"/failing"_s, c.reply);
        // As the first page there is nothing to fall back on; after page B there is a shown page
        // and a completion already counted.
        for (const bool afterAPage : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (afterAPage ? ", after a page" : ", as the first page"));
            view = std::make_unique<StageWebView>(webViews);
            view->setStage(&window);
            view->setViewPort({0, 0, 480, 640});
            int caseCompletes = 0;
            int errors = 0;
            subs += platform::listen<CompleteEvent>(*view, [&](const CompleteEvent &) { ++caseCompletes; });
            subs += platform::listen<LoadErrorEvent>(*view, [&](const LoadErrorEvent &) { ++errors; });
            if (afterAPage) {
                ASSERT_TRUE(view->loadURL(url(u"/b.html"_s)));
                WAIT_UNTIL(caseCompletes == 1);
            }
            const QString target = failing.url(u"/failing"_s).toString(QUrl::FullyEncoded);
            ASSERT_TRUE(view->loadURL(target));
            // Set as soon as loadURL returns, before the server has answered.
            EXPECT_EQ(view->requestedLocation(), target);
            WAIT_UNTIL(errors == 1);
            // Waits on after the first error so that a second one for the same load would be
            // counted.
            settle(200);
            EXPECT_EQ(errors, 1);
            // The one completion is page B's; the failed load must not add its own, not even for
            // an error reply that brings a page.
            EXPECT_EQ(caseCompletes, afterAPage ? 1 : 0);
            // Which address remains differs from case to case, so the test asks just that the
            // requested and the shown one agree again.
            EXPECT_EQ(view->requestedLocation(), view->location()) << "nothing is on its way";
            EXPECT_TRUE(native()->isVisible());
        }
    }
}

// QDesktopServices calls its handler as a slot by name, so this has to be a QObject with Q_OBJECT.
// Being declared in a source file, it also needs the .moc include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> caught;
public Q_SLOTS:
    void open(const QUrl &url) { caught.append(url); }
};

TEST_F(QtWebEngineView, UnknownSchemeLinksNeverReachTheDesktop)
{
    UrlCatcher catcher;
    // With the catcher in place, a link that gets through is recorded and no mail program opens on
    // the machine running the test.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("corvane"), &catcher, "open");
    loadA();
    clickElement(native(), QStringLiteral("toMail"));
    clickElement(native(), QStringLiteral("toCustom"));
    settle(300);
    // Handlers are set for the whole process and hold a pointer to the catcher, so they are taken
    // back before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("corvane"));
    EXPECT_TRUE(catcher.caught.isEmpty());
}

TEST_F(QtWebEngineView, ANewWindowLinkOpensInTheSameView)
{
    loadA();
    const int windows = int(QApplication::topLevelWidgets().size());
    clickElement(native(), QStringLiteral("blankB"));
    // The second completion of the same view: a separate window's load would not have been counted
    // here.
    WAIT_UNTIL(completes == 2);
    EXPECT_EQ(view->location(), url(QStringLiteral("/b.html")));
    EXPECT_TRUE(view->isHistoryBackEnabled());
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
}

TEST_F(QtWebEngineView, FramesShowOnlyWebAddresses)
{
    // The page of a data address has an origin of its own, so had the first frame loaded, its
    // contentDocument would be null and the script would answer 'opaque'. An empty string
    // therefore means the frame was kept empty.
    server.setHtml(QStringLiteral("/frames.html"),
                   R"html(<!doctype html><title>F</title>
<iframe id="inline" src="data:text/html,<title>D</title>inline"></iframe>
<iframe id="web" src="/b.html"></iframe>)html");
    ASSERT_TRUE(view->loadURL(url(QStringLiteral("/frames.html"))));
    WAIT_UNTIL(completes == 1);
    // Asks for the frame's own title, which shows that frames as such still work and only the
    // address decides.
    WAIT_UNTIL(
        runScript(native()->page(), QStringLiteral("document.getElementById('web').contentDocument.title"))
            .toString() == QStringLiteral("B"));
    // A refused frame stays an empty document of the page's own origin.
    EXPECT_EQ(runScript(native()->page(),
                        QStringLiteral("(() => { const d = document.getElementById('inline').contentDocument;"
                                       " return d ? d.body.innerHTML : 'opaque'; })()"))
                  .toString(),
              QString());
}

TEST_F(QtWebEngineView, LoadURLRefusesNonWebAddresses)
{
    // Besides the foreign schemes these are a path without a host and an empty text, neither of
    // which names a web page.
    const char16_t *refused[] = {u"file:///etc/hostname",
                                 u"data:text/html,<title>D</title>x",
                                 u"javascript:document.title='J'",
                                 u"about:blank",
                                 u"corvane://story/1",
                                 u"/a.html",
                                 u""};
    // A fresh view shows nothing for them.
    for (const char16_t *address : refused)
        EXPECT_FALSE(view->loadURL(QString::fromUtf16(address))) << QString::fromUtf16(address).toStdString();
    settle(300);
    // Still empty, so a refused address is not even kept as the current one.
    EXPECT_EQ(view->location(), QString());
    EXPECT_TRUE(locations.isEmpty());
    EXPECT_EQ(completes, 0);

    // A shown page stays.
    loadA();
    for (const char16_t *address : refused)
        EXPECT_FALSE(view->loadURL(QString::fromUtf16(address))) << QString::fromUtf16(address).toStdString();
    settle(300);
    EXPECT_EQ(view->location(), url(QStringLiteral("/a.html")));
    // Had the javascript address been run in the shown page, the title would now be J.
    EXPECT_EQ(title(), QStringLiteral("A"));
    EXPECT_EQ(completes, 1);
}

// Paints the window into an image and reads one pixel of it. The position is in image pixels,
// which match the window's own coordinates at a pixel ratio of 1.
QRgb pixelAt(QWidget &window, QPoint at)
{
    return window.grab().toImage().pixel(at);
}

TEST_F(QtWebEngineView, PlacedAtTheViewPortAndHiddenByClearingIt)
{
    ASSERT_EQ(window.devicePixelRatioF(), 1.0);
    // Covers x 40 to 239 and y 100 to 249. QRect's bottomRight() is the last point inside, (239,
    // 249), so one step further, (240, 250), must already be outside.
    const QRect port(40, 100, 200, 150);
    view->setViewPort(port);
    // Page B is all blue and too short to scroll.
    ASSERT_TRUE(view->loadURL(url(QStringLiteral("/b.html"))));
    WAIT_UNTIL(completes == 1);
    EXPECT_EQ(native()->parentWidget(), &window);
    EXPECT_EQ(native()->geometry(), port);
    EXPECT_TRUE(native()->isVisible());

    const QRgb blue = qRgb(0, 0, 255);
    // The first frames after loading can still be blank.
    WAIT_UNTIL(pixelAt(window, port.center()) == blue);
    EXPECT_EQ(pixelAt(window, port.topLeft()), blue);
    EXPECT_EQ(pixelAt(window, port.bottomRight()), blue);
    EXPECT_NE(pixelAt(window, port.topLeft() - QPoint(1, 1)), blue);
    EXPECT_NE(pixelAt(window, port.bottomRight() + QPoint(1, 1)), blue);

    // An empty rectangle hides the view but keeps its page, which the last part of the test shows
    // again without a new load.
    view->setViewPort({});
    EXPECT_EQ(view->viewPort(), QRect());
    EXPECT_FALSE(native()->isVisible());
    WAIT_UNTIL(pixelAt(window, port.center()) != blue);

    // Shown again, anywhere, with the same page.
    view->setViewPort({0, 300, 480, 100});
    EXPECT_TRUE(native()->isVisible());
    EXPECT_EQ(native()->geometry(), QRect(0, 300, 480, 100));
    // The point lies in the new place, y 300 to 399, and outside the old one, so blue here cannot
    // be left over from before.
    WAIT_UNTIL(pixelAt(window, {240, 350}) == blue);
    EXPECT_EQ(view->location(), url(QStringLiteral("/b.html")));
}

TEST_F(QtWebEngineView, PermissionsDownloadsAndDialogsAreRefused)
{
    // The three dialogs hold up the script until they are answered, then the two permissions are
    // asked for in turn. The title is set last, so once it holds "position" all five answers are
    // in it.
    server.setHtml(QStringLiteral("/asks.html"), R"html(<!doctype html><title>asking</title><script>
alert('hello');
const answers = ['confirm:' + confirm('sure?'), 'prompt:' + prompt('name?', 'x')];
Notification.requestPermission().then(p => {
    answers.push('notifications:' + p);
    navigator.geolocation.getCurrentPosition(
        () => { answers.push('position'); document.title = answers.join(' '); },
        e => { answers.push('position:' + e.code); document.title = answers.join(' '); });
});
</script>)html");
    QList<QWebEnginePage::Feature> asked;
    // Noting the requests shows that the page really asked, and was not just denied something the
    // engine lacks.
    QObject::connect(native()->page(), &QWebEnginePage::featurePermissionRequested, native(),
                     [&](const QUrl &, QWebEnginePage::Feature feature) { asked << feature; });
    // The default dialogs would sit modal over the page: close any at once, and fail.
    bool sawDialog = false;
    // A modal dialog would block the script, but its event loop still runs timers, so this one can
    // close it and let the test end with a failure instead of hanging.
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, &dialogWatch, [&] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            sawDialog = true;
            dialog->close();
        }
    });
    dialogWatch.start(20);
    ASSERT_TRUE(view->loadURL(url(QStringLiteral("/asks.html"))));
    WAIT_UNTIL(title().contains(QStringLiteral("position")));
    EXPECT_FALSE(sawDialog);
    // These are the answers of dialogs that were dismissed; position:1 is the geolocation error
    // for a denied permission.
    EXPECT_EQ(title(), QStringLiteral("confirm:false prompt:null notifications:denied position:1"));
    EXPECT_TRUE(asked.contains(QWebEnginePage::Notifications));

    loadA();
    // The engine may delete a request once it is over. The QPointer then turns null, which the
    // wait below accepts as an end just like the cancelled state.
    QList<QPointer<QWebEngineDownloadRequest>> downloads;
    QObject::connect(native()->page()->profile(), &QWebEngineProfile::downloadRequested, native(),
                     [&](QWebEngineDownloadRequest *d) { downloads << d; });
    clickElement(native(), QStringLiteral("download"));
    WAIT_UNTIL(!downloads.isEmpty());
    WAIT_UNTIL(downloads.first().isNull() ||
               downloads.first()->state() == QWebEngineDownloadRequest::DownloadCancelled);
    // A cancelled request alone does not show that nothing was saved, so the folder is looked at
    // as well.
    EXPECT_FALSE(QFile::exists(
        QDir(native()->page()->profile()->downloadPath()).filePath(QStringLiteral("file.bin"))));
    EXPECT_EQ(view->location(), url(QStringLiteral("/a.html")));
}

TEST_F(QtWebEngineView, DisposeDestroysTheNativeViewAtOnceAndIsFinal)
{
    loadA();
    // Turns null when the widget is destroyed. It is checked right after dispose() without running
    // the event loop, so a deletion put off until later would fail.
    QPointer<QWebEngineView> nativeView = native();
    ASSERT_FALSE(nativeView.isNull());
    const int before = completes;
    const qsizetype events = locations.size();

    // Closing while a page still loads.
    view->loadURL(url(QStringLiteral("/b.html")));
    view->dispose();
    EXPECT_TRUE(nativeView.isNull());
    EXPECT_TRUE(window.findChildren<QWebEngineView *>().isEmpty());
    EXPECT_EQ(view->location(), QString());
    EXPECT_FALSE(view->isHistoryBackEnabled());
    // This address loaded before, so the refusal comes from the disposal alone.
    EXPECT_FALSE(view->loadURL(url(QStringLiteral("/a.html"))));
    // Calls that come after disposal must do nothing, a second dispose() included.
    view->setViewPort({0, 0, 100, 100});
    view->setStage(&window);
    view->historyBack();
    view->dispose();
    // Gives the load that was cut off time to deliver late events, which must no longer arrive.
    settle(300);
    EXPECT_EQ(completes, before);
    EXPECT_EQ(locations.size(), events);
    // Counted over the whole application, so a view taken out of the window but still alive would
    // show.
    EXPECT_EQ(webEngineViews(), 0);

    // Destroying a StageWebView takes its native view with it.
    view = std::make_unique<StageWebView>(webViews);
    view->setStage(&window);
    // The native view is a child of the window from setStage on, before a view port is set.
    EXPECT_EQ(window.findChildren<QWebEngineView *>().size(), 1);
    view.reset();
    EXPECT_TRUE(window.findChildren<QWebEngineView *>().isEmpty());
}

} // namespace

#include "QtWebEngineTest.moc"
