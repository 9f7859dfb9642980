// The Twitter tab's work per tweet: the four tag passes and the picture search over 10,000
// tweets like the feeds' (mentions, bracket tags, web addresses, curly quotes, plain ones),
// and one frame of scrolling 1,000 tweet rows (scroll step, row hand-overs, paint).
#include "AppContext.h"
#include "common/ScrollFrames.h"
#include "renderers/TweetTag.h"
#include "renderers/tweetRenderer.h"
#include "valueObjects/TwitterPlayerItem.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace platform;

namespace {

const QString Web = QStringLiteral("https://twitter.com/");

// Tweets of the sample feeds' kinds, numbered so that no two are the same text.
QString tweetText(int i)
{
    switch (i % 6) {
    case 0:
        return QStringLiteral(
                   "What a finish from @okafor9, what a ball from @hart%1. Top of the league #corvane")
            .arg(i);
    case 1:
        return QStringLiteral("RT @harbourgazette: Lowe: \u201CWe go again on Saturday\u201D "
                              "http://gazette.example/stories/%1.html #corvane")
            .arg(i);
    case 2:
        return QStringLiteral("[tidewatersport] Preview: Kingsbridge v Corvane, Lind a doubt "
                              "https://tidewater.example/preview/%1 [@lind4]")
            .arg(i);
    case 3:
        return QStringLiteral("Salty's is back behind the East Stand. Haddock at half-time, number %1")
            .arg(i);
    case 4:
        return QStringLiteral("@okafor9: the overhead kick was luck, admit it \u201C@lind4\u201D %1").arg(i);
    default:
        return QStringLiteral(
                   "Tickets http://t.example/%1 and https://s.example/%1 cc @corvanefc @corvanewomen")
            .arg(i);
    }
}

QString tweetDescription(int i)
{
    if (i % 10 == 9)
        return QStringLiteral("<p>No picture %1</p>").arg(i);
    return QStringLiteral(
               "<img src='http://127.0.0.1:8049/pictures/avatars/user%1.png' width='48' height='48' "
               "alt='' /> ")
               .arg(i % 40) +
           tweetText(i).toHtmlEscaped();
}

constexpr int Tweets = 10000;

void BM_TagPasses(benchmark::State &state)
{
    QList<QString> texts;
    for (int i = 0; i < Tweets; ++i)
        texts << tweetText(i);
    const QString link = QStringLiteral("https://twitter.com/corvanefc/status/1");
    qsizetype tags = 0;
    for (auto _ : state) {
        for (const QString &text : texts) {
            const QList<TweetTag> found = tweettags::tagsOf(text, link, Web);
            tags += found.size();
            benchmark::DoNotOptimize(found.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * Tweets);
    state.counters["tweets_per_s"] =
        benchmark::Counter(double(state.iterations()) * Tweets, benchmark::Counter::kIsRate);
    state.counters["tags_per_tweet"] = double(tags) / (double(state.iterations()) * Tweets);
}
BENCHMARK(BM_TagPasses)->Unit(benchmark::kMillisecond);

void BM_UserImageSearch(benchmark::State &state)
{
    QList<std::optional<QString>> descriptions;
    for (int i = 0; i < Tweets; ++i)
        descriptions << tweetDescription(i);
    for (auto _ : state) {
        for (const auto &d : descriptions)
            benchmark::DoNotOptimize(tweettags::userImageAddress(d));
    }
    state.counters["tweets_per_s"] =
        benchmark::Counter(double(state.iterations()) * Tweets, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UserImageSearch)->Unit(benchmark::kMillisecond);

constexpr int Rows = 1000;
constexpr QSize Viewport(480, 760);
constexpr double Step = 8; // layout units per frame

CollectionPtr tweetRecords()
{
    QList<Value> items;
    for (int i = 0; i < Rows; ++i) {
        auto tweet = std::make_shared<TwitterPlayerItem>();
        tweet->title(tweetText(i));
        tweet->link(QStringLiteral("http://127.0.0.1:8049/social/status.html?id=%1").arg(i));
        tweet->pubDate(QStringLiteral("Sat, 14 Sep 2024 16:48:00 +0100"));
        // Pictures are not fetched here (no network): the frame is the text, the frame and the tags.
        tweet->description(tweetDescription(i));
        tweet->retweet(i % 4 == 1 ? QStringLiteral("1") : QString());
        tweet->origname(QStringLiteral("The Roost"));
        tweet->origtweeter(QStringLiteral("ravenroost"));
        items << Value(RecordPtr(tweet));
    }
    return std::make_shared<collections::ArrayCollection>(items);
}

// One iteration is one frame: a scroll step, then the list laid out and painted into an
// image. The iterations make one pass from the top to the bottom of 1,000 rows.
void BM_TweetRowsScrollFrame(benchmark::State &state)
{
    AppContext context;
    context.settings = AppSettings::defaults();
    ui::List list;
    list.resize(Viewport);
    list.setItemRendererFactory([&context] { return new tweetRenderer(context, [](const std::any &) {}); });
    list.setRowHeight(tweetRenderer::RowHeight);
    list.setDataProvider(tweetRecords());
    list.show();
    QImage image(Viewport, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    bench::timeScrollFrames(state, list, list, image, Step, frames);
    std::sort(frames.begin(), frames.end());
    state.counters["slowest_ms"] = frames.back() * 1000;
    state.counters["p99_ms"] = frames[std::size_t(double(frames.size() - 1) * 0.99)] * 1000;
    state.counters["renderers"] = list.rendererCount();
}
constexpr std::int64_t PassFrames =
    std::int64_t((Rows * tweetRenderer::RowHeight - Viewport.height()) / Step) + 1;
BENCHMARK(BM_TweetRowsScrollFrame)->Iterations(PassFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runWidgetBenchmarks(argc, argv);
}
