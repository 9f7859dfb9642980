// StageWebView over the fake backend: what it hands the native view and what it reports.
#include "platform/web/StageWebView.h"
#include "support/FakeWebView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::web;
using testsupport::FakeWebViewBackend;
using testsupport::FakeWebViewFactory;
using namespace Qt::StringLiterals;

namespace {

// Both rectangles are x, y, width, height, so a row gives a size and not a far corner; the far
// edge to check by hand is the sum, such as 97 + 993 = 1090.
struct RectCase {
    QRect device;
    qreal ratio;
    QRect logical;
};

TEST(ToLogicalRect, ConvertsDevicePixelsByTheRatio)
{
    // Edges are rounded and the size follows from them. At 2.0 the height 993 alone would round
    // from 496.5 to 497, but the edges 49 and 545 leave 496. The last three rows fix the empty
    // results: a zero width drops the height of 100 too, and a ratio of 0 yields an empty
    // rectangle instead of a division by zero.
    const RectCase cases[] = {
        {{0, 97, 720, 993}, 1.0, {0, 97, 720, 993}},
        {{0, 97, 720, 993}, 1.5, {0, 65, 480, 662}}, // edges 64.67 and 726.67 round to 65 and 727
        {{0, 97, 720, 993}, 2.0, {0, 49, 360, 496}}, // 48.5 rounds up, bottom 545
        {{10, 20, 100, 50}, 2.0, {5, 10, 50, 25}},
        {{3, 3, 3, 3}, 1.5, {2, 2, 2, 2}},
        {{0, 0, 1, 1}, 2.0, {0, 0, 1, 1}},
        {{}, 1.5, {}},
        {{0, 0, 0, 100}, 1.0, {}},
        {{0, 0, 100, 100}, 0.0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toLogicalRect(c.device, c.ratio), c.logical)
            << c.device.x() << "," << c.device.y() << " " << c.device.width() << "x" << c.device.height()
            << " at " << c.ratio;
}

TEST(ToLogicalRect, RectanglesThatMeetInDevicePixelsStillMeet)
{
    // The fractional ratios are the telling ones, since there most edges fall between logical
    // pixels. At 2.625 an edge of 100 lands on 38.1, so the upper rectangle must end at 38 and the
    // lower one start there, or a gap or overlap would show between them.
    for (const qreal ratio : {1.0, 1.5, 2.0, 2.625, 3.0}) {
        for (int edge = 1; edge < 200; ++edge) {
            const QRect above = toLogicalRect({0, 0, 720, edge}, ratio);
            const QRect below = toLogicalRect({0, edge, 720, 300}, ratio);
            // A thin strip can vanish in rounding: at ratio 3.0 an edge of 1 becomes 0, which
            // leaves no upper rectangle whose border could be compared.
            if (!above.isEmpty()) {
                // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the
                // first row below it needs the + 1.
                EXPECT_EQ(above.bottom() + 1, below.top()) << "ratio " << ratio << " edge " << edge;
            }
        }
    }
}

// GoogleTest builds a new fixture for each test, so the factory's counts start afresh. A view
// declared in a test body is destroyed before these members, which lets it refer to the factory
// and the window for its whole life.
class StageWebViewFake : public ::testing::Test {
protected:
    FakeWebViewFactory factory;
    QWidget window;
};

TEST_F(StageWebViewFake, SupportFollowsTheFactoryAndMakesNoViewToAnswer)
{
    EXPECT_TRUE(StageWebView::isSupported(&factory));
    factory.setSupported(false);
    EXPECT_FALSE(StageWebView::isSupported(&factory));
    EXPECT_EQ(factory.createdCount(), 0);
}

TEST_F(StageWebViewFake, WithoutSupportEverythingIsANoOp)
{
    // Support has to be withdrawn before the view is constructed, because the constructor is what
    // asks the factory for a native view.
    factory.setSupported(false);
    StageWebView view(factory);
    EXPECT_TRUE(view.isDisposed());
    EXPECT_EQ(factory.createdCount(), 0);
    view.setStage(&window);
    view.setViewPort({0, 0, 100, 100});
    EXPECT_FALSE(view.loadURL(QStringLiteral("https://example.com/")));
    view.historyBack();
    view.historyForward();
    EXPECT_EQ(view.location(), QString());
    // The rectangle set above is not kept either. This differs from a supported view without a
    // stage, which remembers its rectangle.
    EXPECT_EQ(view.viewPort(), QRect());
    EXPECT_FALSE(view.isHistoryBackEnabled());
    EXPECT_FALSE(view.isHistoryForwardEnabled());
}

TEST_F(StageWebViewFake, LoadsOnlyWebAddresses)
{
    StageWebView view(factory);
    // The constructor has already created the backend, so last() is the one that belongs to this
    // view.
    FakeWebViewBackend *backend = factory.last();
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(view.loadURL(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(view.loadURL(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(view.loadURL(QStringLiteral("data:text/html,x")));
    EXPECT_FALSE(view.loadURL(QStringLiteral("corvane://story")));
    EXPECT_FALSE(view.loadURL(QString()));
    // The false results alone would not show that nothing was passed on; the empty list does, for
    // all five refused addresses.
    EXPECT_TRUE(backend->loads().isEmpty());

    // Surrounding blanks are trimmed before the address is judged and handed on, so the backend
    // receives it without them.
    EXPECT_TRUE(view.loadURL(QStringLiteral(" https://example.com/story?id=4 ")));
    EXPECT_EQ(backend->loads(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/story?id=4"))});
}

TEST_F(StageWebViewFake, PlacesOverTheTopLevelWindowOnlyWithAStageAndARectangle)
{
    window.resize(480, 800);
    QWidget child(&window);
    StageWebView view(factory);
    FakeWebViewBackend *backend = factory.last();

    // The rectangle comes before the stage on purpose: it is stored and readable at once, but the
    // native view stays hidden until both are there.
    view.setViewPort({0, 65, 480, 662});
    EXPECT_EQ(view.viewPort(), QRect(0, 65, 480, 662));
    EXPECT_FALSE(backend->isShown());

    // Any widget will do as a stage; the view resolves it to its top-level window, and both
    // stage() and the backend report that window, not the child.
    view.setStage(&child);
    EXPECT_EQ(view.stage(), &window);
    EXPECT_EQ(backend->window(), &window);
    // The ratio is read from the window because it depends on the screen the test runs on. At 2.0
    // the expected geometry would be {0, 33, 240, 331}, from edges 32.5 and 363.5 rounded up.
    const qreal ratio = window.devicePixelRatioF();
    EXPECT_EQ(backend->geometry(), toLogicalRect({0, 65, 480, 662}, ratio));
    EXPECT_TRUE(backend->isShown());

    view.setViewPort({});
    EXPECT_EQ(view.viewPort(), QRect());
    EXPECT_FALSE(backend->isShown());

    // A zero-height rectangle hides too and reads back as none.
    view.setViewPort({0, 65, 480, 0});
    EXPECT_EQ(view.viewPort(), QRect());
    EXPECT_FALSE(backend->isShown());

    // The stage is still set from before, so a usable rectangle is enough to bring the view back.
    view.setViewPort({0, 10, 200, 100});
    EXPECT_TRUE(backend->isShown());
    view.setStage(nullptr);
    EXPECT_EQ(backend->window(), nullptr);
    EXPECT_FALSE(backend->isShown());
    // Losing the stage hides the view but keeps its rectangle, ready for a later stage.
    EXPECT_EQ(view.viewPort(), QRect(0, 10, 200, 100));
}

TEST_F(StageWebViewFake, ReportsLocationChangesCompletionAndHistory)
{
    platform::Subscriptions subs;
    StageWebView view(factory);
    FakeWebViewBackend *backend = factory.last();
    QStringList events;
    // The listener reads the address and history from the view, not from the event, so the view
    // must be up to date before it dispatches.
    subs += platform::listen<LocationChangeEvent>(view, [&](const LocationChangeEvent &e) {
        EXPECT_EQ(e.target(), &view);
        events << QStringLiteral("location ") + view.location() +
                      (view.isHistoryBackEnabled() ? QStringLiteral(" back") : QString());
    });
    subs += platform::listen<CompleteEvent>(
        view, [&](const CompleteEvent &) { events << QStringLiteral("complete"); });

    view.loadURL(QStringLiteral("https://example.com/a"));
    backend->emitLocationChange(QUrl(QStringLiteral("https://example.com/a")));
    backend->emitComplete();
    // Changing the history records no event of its own; the new state shows up as " back" on the
    // next location entry.
    backend->setHistory(true, false);
    backend->emitLocationChange(QUrl(QStringLiteral("https://example.com/a b#part")));
    // A failed or abandoned load is no completed page.
    backend->emitComplete(false);

    // Comparing the whole list checks order and number together. The space in the last address
    // comes back percent-encoded while the fragment is kept.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("location https://example.com/a"), QStringLiteral("complete"),
                           QStringLiteral("location https://example.com/a%20b#part back")}));
    EXPECT_TRUE(view.isHistoryBackEnabled());
    EXPECT_FALSE(view.isHistoryForwardEnabled());

    view.historyBack();
    view.historyForward();
    // Forward calls reach the backend even though forward history is reported as unavailable: the
    // view passes them on without checking.
    view.historyForward();
    EXPECT_EQ(backend->backCalls(), 1);
    EXPECT_EQ(backend->forwardCalls(), 2);
}

// The engine keeps reporting the shown page until a new one arrives, as the fake does.
TEST_F(StageWebViewFake, TheAddressAskedForStandsUntilItsLoadEnds)
{
    StageWebView view(factory);
    FakeWebViewBackend *backend = factory.last();
    const QString scores = QStringLiteral("https://example.com/scores");
    const QString table = QStringLiteral("https://example.com/table?round=4");
    EXPECT_EQ(view.requestedLocation(), QString());
    view.loadURL(scores);
    EXPECT_EQ(view.requestedLocation(), scores) << "before any page";
    backend->emitLocationChange(QUrl(scores));
    backend->emitComplete();
    EXPECT_EQ(view.requestedLocation(), scores);

    EXPECT_TRUE(view.loadURL(QStringLiteral(" https://example.com/table?round=4 ")));
    // From here the two addresses differ: location() is the page still shown, requestedLocation()
    // the trimmed address of the pending load.
    EXPECT_EQ(view.location(), scores);
    EXPECT_EQ(view.requestedLocation(), table);
    EXPECT_FALSE(view.loadURL(QStringLiteral("file:///etc/passwd")));
    EXPECT_EQ(view.requestedLocation(), table) << "a refused address asks for nothing";
    view.loadURL(scores);
    EXPECT_EQ(view.requestedLocation(), scores) << "the last one asked for";
    // No location change precedes this completion, so the engine still stands at the scores page.
    // Completion drops the pending request and requestedLocation() falls back to location().
    backend->emitComplete();
    EXPECT_EQ(view.requestedLocation(), view.location());

    // A failed load ends it as well; the view then stands where the engine left it.
    view.loadURL(table);
    backend->emitComplete(false);
    EXPECT_EQ(view.requestedLocation(), scores);
    // A link followed inside the page moves it with the page.
    backend->emitLocationChange(QUrl(QStringLiteral("https://example.com/scores/derby")));
    EXPECT_EQ(view.requestedLocation(), QStringLiteral("https://example.com/scores/derby"));

    // Disposing with a load still pending must clear the request as well, or the disposed view
    // would go on naming the table page.
    view.loadURL(table);
    view.dispose();
    EXPECT_EQ(view.requestedLocation(), QString());
}

// Kept at namespace scope because qInstallMessageHandler takes a plain function pointer, which
// cannot carry captured state.
QStringList g_warnings;

// Messages of other types are dropped while this handler is installed, so they neither print nor
// upset the count of one warning per failure.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

TEST_F(StageWebViewFake, AFailedLoadIsReportedAndLogged)
{
    platform::Subscriptions subs;
    StageWebView view(factory);
    FakeWebViewBackend *backend = factory.last();
    QStringList events;
    subs += platform::listen<CompleteEvent>(view, [&](const CompleteEvent &) { events << u"complete"_s; });
    subs += platform::listen<LoadErrorEvent>(view, [&](const LoadErrorEvent &e) {
        EXPECT_EQ(e.target(), &view);
        events << u"error"_s;
    });
    // The first row has both addresses and expects the requested one to win over the shown one.
    // Texts are matched at the end of the message, so the last row also proves that nothing
    // follows when there is no address.
    const struct {
        const char *name;
        QString load;     // asked for, or nothing
        QString shown;    // where the engine stands when it fails
        QString logHolds; // what the warning names
    } cases[] = {
        {"the address asked for, without its query", u"https://example.com/table?key=secret#x"_s,
         u"https://example.com/scores"_s, u"page failed to load: https://example.com/table"_s},
        {"a link's load: the page's address", QString(), u"https://example.com/scores/derby?id=9"_s,
         u"page failed to load: https://example.com/scores/derby"_s},
        {"of another scheme only the scheme", QString(), u"data:text/html,<p>secret</p>"_s,
         u"page failed to load at an address of scheme data"_s},
        {"no address at all", QString(), QString(), u"page failed to load"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // The engine's position is set before the load is requested, so the request is still
        // pending when the failure arrives. The failure then ends it, which keeps one row's
        // request out of the next row's warning.
        backend->emitLocationChange(QUrl(c.shown));
        if (!c.load.isEmpty())
            ASSERT_TRUE(view.loadURL(c.load));
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        backend->emitComplete(false);
        // The old handler goes back before any check runs, since a failing ASSERT returns from the
        // test and would otherwise leave the collector installed for later tests.
        qInstallMessageHandler(previous);
        EXPECT_EQ(events, QStringList{u"error"_s});
        ASSERT_EQ(g_warnings.size(), 1);
        EXPECT_TRUE(g_warnings.first().endsWith(c.logHolds)) << g_warnings.first().toStdString();
        // The word sits in the first row's query and the third row's data, the parts of an address
        // that must stay out of the log.
        EXPECT_FALSE(g_warnings.first().contains(u"secret"_s)) << g_warnings.first().toStdString();
    }
    events.clear();
    backend->emitComplete(true);
    EXPECT_EQ(events, QStringList{u"complete"_s}) << "a completed page is no failure";

    // A listener may dispose of the view from the failure, as from any of its events.
    subs += platform::listen<LoadErrorEvent>(view, [&](const LoadErrorEvent &) { view.dispose(); });
    // QPointer turns null when its object is deleted, so the test can ask about the backend's life
    // without touching freed memory.
    QPointer<FakeWebViewBackend> alive = backend;
    backend->emitComplete(false);
    EXPECT_TRUE(view.isDisposed());
    EXPECT_FALSE(alive.isNull());
    // No event loop runs here, so the deferred deletion has to be delivered by hand; until then
    // the backend outlives the signal it is emitting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(StageWebViewFake, DisposeIsImmediateAndFinal)
{
    platform::Subscriptions subs;
    auto view = std::make_unique<StageWebView>(factory);
    QPointer<FakeWebViewBackend> backend = factory.last();
    view->setStage(&window);
    view->setViewPort({0, 0, 100, 100});
    view->loadURL(QStringLiteral("https://example.com/"));
    // The view is given a page, stage and rectangle first, so the empty values read after
    // dispose() show that state was cleared and not merely unset.
    backend->emitLocationChange(QUrl(QStringLiteral("https://example.com/")));
    int events = 0;
    subs += platform::listen<LocationChangeEvent>(*view, [&](const LocationChangeEvent &) { ++events; });

    view->dispose();
    // Outside any event of the view the backend is deleted within dispose() itself, with no posted
    // deletion to wait for.
    EXPECT_TRUE(backend.isNull());
    EXPECT_EQ(factory.liveCount(), 0);
    EXPECT_TRUE(view->isDisposed());

    view->setStage(&window);
    view->setViewPort({0, 0, 100, 100});
    EXPECT_FALSE(view->loadURL(QStringLiteral("https://example.com/again")));
    view->historyBack();
    view->historyForward();
    view->dispose();
    EXPECT_EQ(view->location(), QString());
    EXPECT_EQ(view->viewPort(), QRect());
    EXPECT_EQ(view->stage(), nullptr);
    EXPECT_FALSE(view->isHistoryBackEnabled());
    // Clearing the location during dispose() is not announced as a location change.
    EXPECT_EQ(events, 0);
    // The calls made after dispose(), a load among them, did not bring a second native view into
    // being.
    EXPECT_EQ(factory.createdCount(), 1);

    // Destroying the StageWebView disposes of a view that is still there.
    view = std::make_unique<StageWebView>(factory);
    EXPECT_EQ(factory.liveCount(), 1);
    view.reset();
    EXPECT_EQ(factory.liveCount(), 0);
}

TEST_F(StageWebViewFake, DisposeFromItsOwnEventHidesAtOnceAndFreesAfter)
{
    platform::Subscriptions subs;
    StageWebView view(factory);
    QPointer<FakeWebViewBackend> backend = factory.last();
    view.setStage(&window);
    view.setViewPort({0, 0, 100, 100});
    int completes = 0;
    // The listener disposes of the view while the backend is still in the middle of emitting, so
    // deleting it on the spot would return into a destroyed object.
    subs += platform::listen<LocationChangeEvent>(view, [&](const LocationChangeEvent &) { view.dispose(); });
    subs += platform::listen<CompleteEvent>(view, [&](const CompleteEvent &) { ++completes; });

    backend->emitLocationChange(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_TRUE(view.isDisposed());
    ASSERT_FALSE(backend.isNull()); // still inside its own signal
    EXPECT_FALSE(backend->isShown());
    // The backend can still emit until it is freed, but the disposed view no longer passes its
    // signals on to listeners.
    backend->emitComplete();
    EXPECT_EQ(completes, 0);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(backend.isNull());
}

TEST_F(StageWebViewFake, EachViewComesFromTheFactoryItIsGivenAndNoneFromNoFactory)
{
    FakeWebViewFactory other;
    const StageWebView mine(factory);
    const StageWebView theirs(other);
    // Each factory counts one creation, so neither view took its backend from the other's factory
    // or from a shared one.
    EXPECT_EQ(factory.createdCount(), 1);
    EXPECT_EQ(other.createdCount(), 1);
    EXPECT_FALSE(StageWebView::isSupported(nullptr));
}

} // namespace
