// Descriptions and long texts written by others, through the real screens: the GUI thread's time
// to show each hostile input, next to a normal input of the same kind measured in the same
// iteration. Counters: ms (the hostile input), normal_ms, x_normal (the ratio). Nothing is asserted.
// Beside them, the same input through the path the screens took before they bounded their texts,
// so that one run gives both (before_ms, after_ms):
//   before/description/<case>  the description imported whole, as the player once did (one
//                              iteration: some take minutes)
//   label_wrapped/<case>       a row-sized word-wrapped label: the whole text in a QLabel, against
//                              the fitted label
//   label_line/<case>          a call-out tag's label: the whole text elided, against the fitted label
//   description/<case>  the podcast player opened on an episode with that description, its
//                       document laid out whole and the window painted
//   tweet_row/<case>    a Twitter row handed a tweet of that text, and the list painted
//   call_out/<case>     that row tapped: its call-out of tags opened and painted
//   news_row, podcast_row, player_row, video_row/<case>  a row of each list with that title
//   player_title, story_title/<case>  the player and the story opened with that title
#include "AppContext.h"
#include "ScreenClass.h"
#include "StoryLink.h"
#include "hostile/HostileTexts.h"
#include "renderers/PodcastRenderer.h"
#include "renderers/newsRenderer.h"
#include "renderers/playerRenderer.h"
#include "renderers/tweetRenderer.h"
#include "renderers/videoPlayerRenderer.h"
#include "support/FakeWebView.h"
#include "valueObjects/Item.h"
#include "valueObjects/Player.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "valueObjects/Video.h"
#include "views/NewsStory.h"
#include "views/PlayPodcast.h"

#include "common/AppBench.h"
#include "platform/collections/ArrayCollection.h"
#include "platform/ui/CallOut.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/List.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace {

constexpr QSize Window(480, 800);

void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void paint(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs one pair per iteration: the normal input, then the hostile one.
void measurePairs(benchmark::State &state, const std::function<double()> &normal,
                  const std::function<double()> &hostile)
{
    double normalMs = 0;
    double hostileMs = 0;
    for (auto _ : state) {
        normalMs += normal();
        const double ms = hostile();
        hostileMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const auto n = double(state.iterations());
    state.counters["ms"] = hostileMs / n;
    state.counters["normal_ms"] = normalMs / n;
    state.counters["x_normal"] = normalMs > 0 ? hostileMs / normalMs : 0;
}

// A frame with one tab, as the app's, whose screens are pushed without transition.
class Frame {
public:
    Frame()
    {
        context.settings = AppSettings::defaults();
        context.webViews = &webViews;
        navigator = new ui::ViewNavigator(ui::ViewClass::make<ui::View>([] { return new ui::View; }));
        app.addNavigator(navigator);
        app.resize(Window);
        app.start();
        bench::runUntil([this] { return app.isCreationComplete(); }, 5000);
    }

    // Pushes the screen with its data, waits for its creation, lays it out and paints the window;
    // then pops it, untimed.
    template <typename Screen>
    double open(const std::any &data, const std::function<void(Screen &)> &finish = {})
    {
        const double ms = timedMs([&] {
            navigator->pushView(screenClass<Screen>(context), data, ui::ViewTransition::None);
            auto *screen = qobject_cast<Screen *>(navigator->activeView());
            bench::runUntil([screen] { return screen && screen->isCreationComplete(); }, 600000);
            if (screen && finish)
                finish(*screen);
            paint(app);
        });
        navigator->popView(ui::ViewTransition::None);
        drain();
        return ms;
    }

    testsupport::FakeWebViewFactory webViews;
    AppContext context;
    ui::TabbedViewNavigatorApplication app{nullptr, ui::FrameOptions{.transitions = false}};
    ui::ViewNavigator *navigator;
};

std::shared_ptr<Item> episode(const QString &title, const QString &description)
{
    auto item = std::make_shared<Item>();
    item->title(title);
    item->description(description);
    item->itunes_duration(QStringLiteral("00:47:30"));
    return item;
}

double openPlayer(Frame &frame, const std::shared_ptr<Item> &item)
{
    return frame.open<PlayPodcast>(item, [](PlayPodcast &player) {
        // The whole document, as a scroll to its end would need it.
        benchmark::DoNotOptimize(player.lbDesc()->document()->documentLayout()->documentSize());
    });
}

void BM_Description(benchmark::State &state, const hostile::TextCase &c)
{
    Frame frame;
    const auto normal = episode(QStringLiteral("Episode 12"), hostile::normalDescription());
    const auto hostileItem = episode(QStringLiteral("Episode 13"), c.text);
    measurePairs(
        state, [&] { return openPlayer(frame, normal); }, [&] { return openPlayer(frame, hostileItem); });
}

void BM_PlayerTitle(benchmark::State &state, const hostile::TextCase &c)
{
    Frame frame;
    const auto normal = episode(QStringLiteral("Episode 12: Kingsbridge, Lind and the long ball"),
                                hostile::normalDescription());
    const auto hostileItem = episode(c.text, hostile::normalDescription());
    measurePairs(
        state, [&] { return openPlayer(frame, normal); }, [&] { return openPlayer(frame, hostileItem); });
}

void BM_StoryTitle(benchmark::State &state, const hostile::TextCase &c)
{
    Frame frame;
    const StoryLink normal{QStringLiteral("Smith's late goal seals the derby"),
                           QStringLiteral("http://127.0.0.1:9/story.html")};
    const StoryLink hostileLink{c.text, normal.link};
    measurePairs(
        state, [&] { return frame.open<NewsStory>(normal); },
        [&] { return frame.open<NewsStory>(hostileLink); });
}

// A list of one kind of row, handed one entry at a time.
class Rows {
public:
    Rows(const std::function<ui::ItemRenderer *()> &factory, int rowHeight)
    {
        list.resize(Window);
        list.setItemRendererFactory(factory);
        list.setRowHeight(rowHeight);
        list.show();
    }

    double show(const RecordPtr &record)
    {
        return timedMs([&] {
            list.setDataProvider(std::make_shared<collections::ArrayCollection>(QList<Value>{Value(record)}));
            drain();
            paint(list);
        });
    }

    ui::List list;
};

void measureRows(benchmark::State &state, Rows &rows, const RecordPtr &normal, const RecordPtr &hostileRecord)
{
    rows.show(normal); // the renderer is made outside the timing
    measurePairs(
        state, [&] { return rows.show(normal); }, [&] { return rows.show(hostileRecord); });
}

RecordPtr tweet(const QString &text)
{
    auto item = std::make_shared<TwitterPlayerItem>();
    item->title(text);
    item->link(QStringLiteral("http://127.0.0.1:9/social/status.html?id=1"));
    item->pubDate(QStringLiteral("Sat, 14 Sep 2024 16:48:00 +0100"));
    item->description(QStringLiteral("<p>No picture</p>"));
    return item;
}

void BM_TweetRow(benchmark::State &state, const hostile::TextCase &c)
{
    AppContext context;
    context.settings = AppSettings::defaults();
    Rows rows([&context] { return new tweetRenderer(context, [](const std::any &) {}); },
              tweetRenderer::RowHeight);
    measureRows(state, rows, tweet(hostile::normalTweet()), tweet(c.text));
}

// The row is shown outside the timing; the tap, the call-out's opening and its paint are timed.
double openCallOut(Rows &rows, const RecordPtr &record)
{
    rows.show(record);
    auto *row = qobject_cast<tweetRenderer *>(rows.list.rendererAt(0));
    if (!row)
        return 0;
    const double ms = timedMs([&] {
        QTest::mouseClick(&rows.list, Qt::LeftButton, {}, row->geometry().center());
        drain();
        if (row->theCallout()->isOpen())
            paint(*row->theCallout());
    });
    row->theCallout()->close();
    drain();
    return ms;
}

void BM_CallOut(benchmark::State &state, const hostile::TextCase &c)
{
    AppContext context;
    context.settings = AppSettings::defaults();
    Rows rows([&context] { return new tweetRenderer(context, [](const std::any &) {}); },
              tweetRenderer::RowHeight);
    const RecordPtr normal = tweet(hostile::normalTweet());
    const RecordPtr hostileRecord = tweet(c.text);
    measurePairs(
        state, [&] { return openCallOut(rows, normal); }, [&] { return openCallOut(rows, hostileRecord); });
}

RecordPtr newsItem(const QString &title)
{
    auto item = std::make_shared<Item>();
    item->title(title);
    item->description(QStringLiteral("Harbour Gazette"));
    item->pubDate(QStringLiteral("Sat, 14 Sep 2024 16:48:00 +0100"));
    return item;
}

void BM_NewsRow(benchmark::State &state, const hostile::TextCase &c)
{
    Rows rows([] { return new newsRenderer; }, newsRenderer::RowHeight);
    measureRows(state, rows, newsItem(QStringLiteral("Smith's late goal seals the derby")), newsItem(c.text));
}

RecordPtr podcastItem(const QString &title)
{
    auto item = std::make_shared<Item>();
    item->title(title);
    item->pubDate(QStringLiteral("Sun, 22 Sep 2024 20:00:00 +0100"));
    item->itunes_duration(QStringLiteral("00:47:30"));
    return item;
}

void BM_PodcastRow(benchmark::State &state, const hostile::TextCase &c)
{
    Rows rows([] { return new PodcastRenderer; }, 92);
    measureRows(state, rows, podcastItem(QStringLiteral("Episode 12: Kingsbridge, Lind and the long ball")),
                podcastItem(c.text));
}

RecordPtr player(const QString &surname)
{
    auto p = std::make_shared<Player>();
    p->firstname(QStringLiteral("Daniel"));
    p->surname(surname);
    p->position(QStringLiteral("Striker"));
    p->nationality(QStringLiteral("Nigeria"));
    p->squadno(QStringLiteral("9"));
    return p;
}

void BM_PlayerRow(benchmark::State &state, const hostile::TextCase &c)
{
    AppContext context;
    context.settings = AppSettings::defaults();
    Rows rows([&context] { return new playerRenderer(context, [](const std::any &) {}); }, 130);
    measureRows(state, rows, player(QStringLiteral("Okafor")), player(c.text));
}

RecordPtr video(const QString &title)
{
    auto v = std::make_shared<Video>();
    v->title(title);
    return v;
}

void BM_VideoRow(benchmark::State &state, const hostile::TextCase &c)
{
    Rows rows([] { return new videoPlayerRenderer(nullptr); },
              videoPlayerRenderer::ThumbnailBox.height() + 22);
    measureRows(state, rows, video(QStringLiteral("Highlights: Corvane 2 Kingsbridge 1")), video(c.text));
}

// --- Before: the paths the screens took when they laid out whole texts --------------------------

// The player's description as it was imported before the reduction: the whole fragment parsed
// into a document that refuses resources, its images cut, and the rest moved into the shown text.
class ClosedDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

double importWhole(const QString &html)
{
    QTextEdit shown;
    shown.resize(448, 560);
    return timedMs([&] {
        ClosedDocument parsed;
        parsed.setHtml(html);
        std::vector<std::pair<int, int>> images;
        for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                    images.emplace_back(it.fragment().position(), it.fragment().length());
            }
        }
        QTextCursor cutter(&parsed);
        // From the last, so that each cut leaves the positions before it as they were.
        std::reverse(images.begin(), images.end());
        for (const auto &[position, length] : images) {
            cutter.setPosition(position);
            cutter.setPosition(position + length, QTextCursor::KeepAnchor);
            cutter.removeSelectedText();
        }
        QTextCursor(shown.document()).insertFragment(QTextDocumentFragment(&parsed));
        benchmark::DoNotOptimize(shown.document()->documentLayout()->documentSize());
        paint(shown);
    });
}

void BM_DescriptionBefore(benchmark::State &state, const hostile::TextCase &c)
{
    double total = 0;
    for (auto _ : state) {
        const double ms = importWhole(c.text);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["before_ms"] = total / double(state.iterations());
}

// A label in a row of a list, as the rows' texts are shown.
template <typename Label> double showInRow(const QString &text, QSize size, bool wordWrap, bool elideFirst)
{
    ui::ItemRenderer row;
    row.resize(Window.width(), size.height() + 24);
    auto *label = new Label(&row);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wordWrap);
    label->setGeometry(QRect(QPoint(12, 12), size));
    row.show();
    return timedMs([&] {
        // The call-out once elided the whole text itself before handing it to its label.
        label->setText(elideFirst ? label->fontMetrics().elidedText(text, Qt::ElideRight, size.width())
                                  : text);
        paint(row);
    });
}

void measureBeforeAfter(benchmark::State &state, const std::function<double()> &before,
                        const std::function<double()> &after)
{
    double beforeMs = 0;
    double afterMs = 0;
    for (auto _ : state) {
        beforeMs += before();
        const double ms = after();
        afterMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    const auto n = double(state.iterations());
    state.counters["before_ms"] = beforeMs / n;
    state.counters["after_ms"] = afterMs / n;
}

void BM_LabelWrapped(benchmark::State &state, const hostile::TextCase &c)
{
    // The tweet row's text: what is left of a 480-pixel row beside the picture, between its lines.
    const QSize size(330, 60);
    measureBeforeAfter(
        state, [&] { return showInRow<QLabel>(c.text, size, true, false); },
        [&] { return showInRow<ui::FittedLabel>(c.text, size, true, false); });
}

void BM_LabelLine(benchmark::State &state, const hostile::TextCase &c)
{
    const QSize size(380, 40);
    measureBeforeAfter(
        state, [&] { return showInRow<QLabel>(c.text, size, false, true); },
        [&] { return showInRow<ui::FittedLabel>(c.text, size, false, false); });
}

using Bench = void (*)(benchmark::State &, const hostile::TextCase &);

void registerCases(const char *kind, Bench bench, const QList<hostile::TextCase> &cases, int iterations = 0)
{
    for (const hostile::TextCase &c : cases) {
        auto *registered =
            benchmark::RegisterBenchmark((std::string(kind) + '/' + c.name).c_str(),
                                         [bench, c](benchmark::State &state) { bench(state, c); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        if (iterations > 0)
            registered->Iterations(iterations);
        else
            registered->MinTime(0.2);
    }
}

const bool registered = [] {
    const QList<hostile::TextCase> descriptions = hostile::hostileDescriptions();
    const QList<hostile::TextCase> texts = hostile::longTexts();
    registerCases("description", BM_Description, descriptions);
    registerCases("before/description", BM_DescriptionBefore, descriptions, 1);
    // Each iteration pays the slow former path too.
    registerCases("label_wrapped", BM_LabelWrapped, texts, 20);
    registerCases("label_line", BM_LabelLine, texts, 20);
    registerCases("tweet_row", BM_TweetRow, texts);
    registerCases("call_out", BM_CallOut, texts);
    registerCases("news_row", BM_NewsRow, texts);
    registerCases("podcast_row", BM_PodcastRow, texts);
    registerCases("player_row", BM_PlayerRow, texts);
    registerCases("video_row", BM_VideoRow, texts);
    registerCases("player_title", BM_PlayerTitle, texts);
    registerCases("story_title", BM_StoryTitle, texts);
    return true;
}();

} // namespace
