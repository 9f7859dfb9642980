// The news tab's handling of a 1,000-story reply with 10 configured sources, in its parts: the
// source lookup over every story, the filter by a source's display name (bare, and with the
// list bound to the collection), and the list refill with a repaint; then the whole reply as
// the tab gets it from a loopback server (transfer and XML mapping included). And the source
// lookup under a hostile configuration of 100,000 sources against 10,000 stories.
#include "AppContext.h"
#include "common/AppBench.h"
#include "configs/ClubConfig.h"
#include "renderers/newsRenderer.h"
#include "support/AppFixture.h"
#include "support/LoopbackServer.h"
#include "valueObjects/Item.h"
#include "views/CorvaneHomeView.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

constexpr int Stories = 1000;

// Ten sources as a club configures them, in the configuration's own text form.
const QString SourceTokens = QStringLiteral(
    "corvanefc,harbourgazette,gazetteonline,tidewatersport,corvaneecho,lanternfm,ravenzine,coastwire,"
    "coastalleague,quayradio");
const QString SourceNames = QStringLiteral(
    "Corvane FC,Harbour Gazette,Harbour Gazette,Tidewater Sport,Corvane Echo,Lantern FM,The Raven Zine,"
    "Coast Wire,Coastal League,Quay Radio");

void configureSources(ClubConfig &config)
{
    // As the app cuts them: "allsources" and "All" first, then the ten.
    config.sources = ClubConfig::cutSourceList(QStringLiteral("allsources"), SourceTokens);
    config.sourceNames = ClubConfig::cutSourceList(QStringLiteral("All"), SourceNames);
}

QString token(int i)
{
    return SourceTokens.split(u',').at(i % 10);
}

QString linkOf(int i)
{
    return QStringLiteral("http://127.0.0.1:8080/stories/%1/story-%2.html").arg(token(i)).arg(i);
}

std::vector<std::shared_ptr<Item>> makeStories()
{
    std::vector<std::shared_ptr<Item>> items;
    items.reserve(Stories);
    for (int i = 0; i < Stories; ++i) {
        auto item = std::make_shared<Item>();
        item->title(QStringLiteral("Story %1: Corvane &amp; the late winner at the Quay").arg(i));
        item->link(linkOf(i));
        item->pubDate(QStringLiteral("Sat, 21 Sep 2024 17:05:00 +0100"));
        items.push_back(std::move(item));
    }
    return items;
}

CollectionPtr collectionOf(const std::vector<std::shared_ptr<Item>> &items)
{
    QList<Value> values;
    values.reserve(qsizetype(items.size()));
    for (const auto &item : items)
        values << Value(RecordPtr(item));
    return std::make_shared<collections::ArrayCollection>(values);
}

std::vector<std::shared_ptr<Item>> storiesWithSources(const ClubConfig &config)
{
    auto items = makeStories();
    for (const auto &item : items)
        item->description(config.sourceNameOf(item->link()));
    return items;
}

// Reaches the tab's own filter rule and request.
class HomeView : public CorvaneHomeView {
public:
    using CorvaneHomeView::CorvaneHomeView;
    using CorvaneHomeView::filterNews;
    using CorvaneHomeView::getData;
};

bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_SourceLookup(benchmark::State &state)
{
    ClubConfig config;
    configureSources(config);
    const auto items = makeStories();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto &item : items)
            item->description(std::nullopt); // a reply brings stories without a source name
        state.ResumeTiming();
        for (const auto &item : items)
            item->description(config.sourceNameOf(item->link()));
    }
    if (items.back()->description() != u"Quay Radio")
        state.SkipWithError("wrong source name");
    state.SetItemsProcessed(state.iterations() * Stories);
}

// A hostile configuration: 100,000 news sources of 16 characters (1.6 MB of newsSources) that no
// link holds but the last, against a feed of 10,000 stories. Each round takes the configuration
// afresh (cutting its lists and the first lookup's automaton), then tags every story.
void BM_HostileSourceLookup(benchmark::State &state)
{
    constexpr int Sources = 100000;
    constexpr int HostileStories = 10000;
    QStringList tokens;
    tokens.reserve(Sources);
    for (int i = 0; i < Sources - 1; ++i)
        tokens << QStringLiteral("zq%1x").arg(i, 13, 10, QLatin1Char('0'));
    tokens << QStringLiteral("quayradio");
    const QString newsSources = tokens.join(u',');
    const QString newsSourceNames = QStringList(Sources, QStringLiteral("Name")).join(u',');
    std::vector<std::optional<QString>> links;
    links.reserve(HostileStories);
    for (int i = 0; i < HostileStories; ++i)
        links.emplace_back(linkOf(i));
    int tagged = 0;
    for (auto _ : state) {
        ClubConfig config;
        config.sources = ClubConfig::cutSourceList(QStringLiteral("allsources"), newsSources);
        config.sourceNames = ClubConfig::cutSourceList(QStringLiteral("All"), newsSourceNames);
        tagged = 0;
        for (const auto &link : links)
            tagged += config.sourceNameOf(link).value_or(QString()).isEmpty() ? 0 : 1;
    }
    if (tagged != HostileStories / 10)
        state.SkipWithError("wrong number of tagged stories");
    state.counters["newsSources_bytes"] = double(newsSources.size());
    state.SetItemsProcessed(state.iterations() * HostileStories);
}

// One pick in the drop-down: the filter by a display name shared by two sources, then refresh.
void filterOnce(collections::ArrayCollection &stories)
{
    const QString name = QStringLiteral("Harbour Gazette");
    stories.setFilterFunction([name](const Value &story) { return HomeView::filterNews(story, name); });
    stories.refresh();
}

void BM_Filter(benchmark::State &state)
{
    ClubConfig config;
    configureSources(config);
    const auto items = storiesWithSources(config);
    const CollectionPtr stories = collectionOf(items);
    for (auto _ : state)
        filterOnce(*stories);
    if (stories->length() != Stories / 5)
        state.SkipWithError("wrong filtered length");
    state.SetItemsProcessed(state.iterations() * Stories);
}

ui::List *newsList()
{
    auto *list = new ui::List;
    list->setItemRenderer<newsRenderer>();
    list->setRowHeight(newsRenderer::RowHeight);
    // The list's room in a 480x800 window below the action bar and the filter.
    list->resize(480, 636);
    list->show();
    return list;
}

void BM_FilterWithList(benchmark::State &state)
{
    ClubConfig config;
    configureSources(config);
    const auto items = storiesWithSources(config);
    const CollectionPtr stories = collectionOf(items);
    std::unique_ptr<ui::List> list(newsList());
    list->setDataProvider(stories);
    for (auto _ : state) {
        state.PauseTiming();
        stories->setFilterFunction(nullptr); // back to "All"
        stories->refresh();
        state.ResumeTiming();
        filterOnce(*stories);
    }
    state.SetItemsProcessed(state.iterations() * Stories);
}

void BM_ListRefill(benchmark::State &state)
{
    ClubConfig config;
    configureSources(config);
    const auto items = storiesWithSources(config);
    // Each reply brings a collection of its own.
    const CollectionPtr replies[] = {collectionOf(items), collectionOf(items)};
    std::unique_ptr<ui::List> list(newsList());
    QImage frame(list->size() * list->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(list->devicePixelRatio());
    int next = 0;
    for (auto _ : state) {
        list->setDataProvider(replies[next]);
        next = 1 - next;
        frame.fill(Qt::transparent);
        list->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["renderers"] = list->rendererCount();
}

// A feed of the given stories as the news service answers it.
QByteArray feed()
{
    static const QByteArray entry = R"xml(<item>
  <title>Story @N: Corvane &amp;amp; the late winner at the Quay</title>
  <link>@LINK</link>
  <description><![CDATA[<p><img src="http://127.0.0.1:8080/pictures/@N.jpg"/></p><p>A point on the road as Lind returns and a free kick cancels out an early goal.</p>]]></description>
  <dc:creator>Sam Pryor</dc:creator>
  <category>First team</category>
  <category>Match report</category>
  <pubDate>Sat, 21 Sep 2024 17:05:00 +0100</pubDate>
  <guid isPermaLink="false">corvane-49-news-@N</guid>
  <media:content url="http://127.0.0.1:8080/pictures/@N.jpg" fileSize="16344" type="image/jpeg"/>
  <feedburner:origLink>@LINK</feedburner:origLink>
</item>
)xml";
    QByteArray xml = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:media="http://search.yahoo.com/mrss/" xmlns:feedburner="http://rssnamespace.org/feedburner/ext/1.0">
<channel>
<title>Corvane: latest news</title>
)xml";
    for (int i = 0; i < Stories; ++i)
        xml += QByteArray(entry).replace("@LINK", linkOf(i).toUtf8()).replace("@N", QByteArray::number(i));
    return xml + "</channel>\n</rss>\n";
}

void BM_WholeReply(benchmark::State &state)
{
    testsupport::LoopbackServer server;
    const QByteArray body = feed();
    server.respond(testsupport::NewsPath, body);
    rpc::NetworkAccess network;
    AppContext context;
    context.settings = AppSettings::defaults();
    context.settings.mainBase = server.url();
    context.settings.secondBase = server.url();
    context.network = &network;
    configureSources(context.clubConfig);
    HomeView view(context);
    view.resize(480, 704);
    view.show();
    QImage frame(view.size() * view.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(view.devicePixelRatio());
    for (auto _ : state) {
        const CollectionPtr before = view.lsNews()->dataProvider();
        view.getData();
        if (!runUntil([&] { return view.lsNews()->dataProvider() != before; })) {
            state.SkipWithError("no reply");
            break;
        }
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    if (view.lsNews()->length() != Stories)
        state.SkipWithError("wrong number of stories");
    state.SetItemsProcessed(state.iterations() * Stories);
    state.SetBytesProcessed(state.iterations() * body.size());
}

BENCHMARK(BM_SourceLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileSourceLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterWithList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListRefill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeReply)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return bench::runAppBenchmarks(argc, argv);
}
