// Scrolling the squad list with its pictures loaded, against the news list in the same run:
// one frame is a scroll step plus a layout and a repaint of the whole screen (background
// artwork, list, rows) through its window's backing store, over 1,000 rows from top to bottom,
// at device pixel ratio 1 and 2 (common/ScrollFrames.h). Pictures come from a loopback
// server and are all in the cache before the first frame; the squad runs with 25 portraits
// shared by the rows (a real squad repeated) and with 1,000 different addresses. Also reported:
// the pictures' memory (decoded bytes in the cache, rows' scaled copies, and the process's
// resident growth while the pictures were loaded).
#include "AppContext.h"
#include "background.h"
#include "common/ScrollFrames.h"
#include "renderers/newsRenderer.h"
#include "renderers/playerRenderer.h"
#include "support/LoopbackServer.h"
#include "valueObjects/Item.h"
#include "valueObjects/Player.h"
#include "views/Squad.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/List.h"
#include "platform/ui/UrlImage.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 1000;
constexpr QSize Screen(480, 704); // the tab's view area in the 480x800 window
constexpr double Step = 32;       // layout units per frame: a brisk scroll

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Runs the event loop until done() holds, for at most the given time.
bool runUntil(const std::function<bool()> &done, int ms = 60000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(2);
    loop.exec();
    return done();
}

// The loopback server answers every path with one of the sample portraits.
struct PictureServer {
    PictureServer()
    {
        QFile portrait(
            QDir(QStringLiteral(CORVANE_SOURCE_DIR)).filePath(u"sample-content/pictures/squad/9.jpg"_s));
        portrait.open(QIODevice::ReadOnly);
        server.setDefaultReply({.body = portrait.readAll(), .contentType = "image/jpeg"});
    }
    testsupport::LoopbackServer server;
};

QList<Value> players(const PictureServer &pictures, int distinctPictures)
{
    QList<Value> out;
    out.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        auto p = std::make_shared<Player>();
        p->firstname(QStringLiteral("Player"));
        p->surname(QStringLiteral("Number %1").arg(i));
        p->position(QStringLiteral("Midfielder"));
        p->squadno(QString::number(i % 99 + 1));
        p->nationality(QStringLiteral("England"));
        p->playerimg(pictures.server.url(QStringLiteral("/pictures/squad/%1.jpg").arg(i % distinctPictures))
                         .toString());
        p->playerprofile(pictures.server.url(QStringLiteral("/squad/%1.html").arg(i)).toString());
        out << Value(RecordPtr(p));
    }
    return out;
}

QList<Value> stories()
{
    QList<Value> out;
    out.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        auto item = std::make_shared<Item>();
        item->title(
            QStringLiteral("Story %1: the manager talks about the weekend&#39;s match at home").arg(i));
        item->description(QStringLiteral("Harbour Gazette"));
        item->pubDate(QStringLiteral("Mon, 23 Sep 2024 18:00:00 +0100"));
        out << Value(RecordPtr(item));
    }
    return out;
}

// Loads every picture address of the players into the cache, as scrolling once would.
void preload(ui::ImageCache &cache, const QList<Value> &entries)
{
    std::vector<ui::ImageCache::Ticket> tickets;
    for (const Value &entry : entries) {
        const auto p = std::dynamic_pointer_cast<Player>(entry.record());
        const auto url = ui::ImageCache::loadableUrl(p->playerimg());
        if (url && cache.cached(*url).isNull())
            tickets.push_back(cache.load(*url, [](const QImage &) {}));
    }
    runUntil([&] { return cache.loadingCount() == 0; });
}

// One pass of frames over a screen whose list is `list`, repainting `screen` each frame.
void scrollPass(benchmark::State &state, const std::string &label, QWidget &screen, ui::List &list,
                std::vector<double> &frames, const std::function<void()> &afterStep = {})
{
    bench::timeScrollFrames(state, label, list, screen, Step, frames, afterStep);
    bench::reportFrames(state, frames);
}

// Squad: the real view (background artwork, list, playerRenderer rows with UrlImage).
void BM_SquadScroll(benchmark::State &state)
{
    const int distinct = int(state.range(0));
    const int dpr = bench::scrollRatio();
    PictureServer pictures;
    rpc::NetworkAccess network;
    ui::ImageCache cache(network);
    cache.setMaxBytes(qint64(state.range(1)) * 1024 * 1024);
    AppContext context;
    context.settings = AppSettings::defaults();
    context.network = &network;
    context.images = &cache;

    const QList<Value> entries = players(pictures, distinct);
    const long before = residentBytes();
    preload(cache, entries);
    const long afterLoad = residentBytes();

    Squad view(context);
    view.resize(Screen);
    view.show();
    view.lsSquad()->setDataProvider(std::make_shared<collections::ArrayCollection>(entries));

    int missing = 0;
    const int sentBefore = cache.requestsSent();
    std::vector<double> frames;
    const std::string label =
        "squad pictures=" + std::to_string(distinct) + " budget=" + std::to_string(state.range(1));
    scrollPass(state, label, view, *view.lsSquad(), frames, [&] {
        for (int i = 0; i < view.lsSquad()->length(); ++i) {
            if (auto *r = qobject_cast<playerRenderer *>(view.lsSquad()->rendererAt(i));
                r && !r->theImage()->hasPicture())
                ++missing;
        }
    });

    qint64 scaledBytes = 0;
    for (auto *image : view.findChildren<ui::UrlImage *>())
        scaledBytes += qint64(image->width()) * image->height() * 4 * dpr * dpr;
    state.counters["cache_MB"] = double(cache.cachedBytes()) / (1024.0 * 1024.0);
    state.counters["cached_pictures"] = cache.cachedCount();
    state.counters["encoded_MB"] = double(cache.encodedBytes()) / (1024.0 * 1024.0);
    state.counters["rows_scaled_kB"] = double(scaledBytes) / 1024.0;
    state.counters["resident_growth_MB"] = double(afterLoad - before) / (1024.0 * 1024.0);
    state.counters["rows_without_picture"] = missing;
    state.counters["requests_while_scrolling"] = cache.requestsSent() - sentBefore;
    state.counters["renderers"] = view.lsSquad()->rendererCount();
}

// News: the real newsRenderer rows in a list over the same background artwork.
void BM_NewsScroll(benchmark::State &state)
{
    QWidget screen;
    screen.resize(Screen);
    auto *back = new background(&screen);
    back->setGeometry(screen.rect());
    auto *list = new ui::List(&screen);
    list->setGeometry(screen.rect());
    list->setItemRenderer<newsRenderer>();
    list->setRowHeight(newsRenderer::RowHeight);
    const long before = residentBytes();
    list->setDataProvider(std::make_shared<collections::ArrayCollection>(stories()));
    screen.show();
    std::vector<double> frames;
    scrollPass(state, "news", screen, *list, frames);
    state.counters["resident_growth_MB"] = double(residentBytes() - before) / (1024.0 * 1024.0);
    state.counters["renderers"] = list->rendererCount();
}

// The background artwork alone, repainted at the screen's size: a part of every frame above.
void BM_BackgroundOnly(benchmark::State &state)
{
    background back;
    back.resize(Screen);
    back.show();
    bench::runUntil([&] { return back.windowHandle() && back.windowHandle()->isExposed(); }, 10000);
    back.repaint();
    for (auto _ : state)
        back.repaint();
    state.counters["dpr"] = bench::scrollRatio();
}
BENCHMARK(BM_BackgroundOnly)->Unit(benchmark::kMicrosecond);

constexpr std::int64_t framesFor(int rowHeight)
{
    return std::int64_t((Rows * rowHeight - 704) / Step) + 1;
}

BENCHMARK(BM_NewsScroll)
    ->Iterations(framesFor(newsRenderer::RowHeight))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquadScroll)
    ->ArgNames({"pictures", "budget_MB"})
    ->Args({25, 48})
    ->Args({1000, 48})
    ->Args({1000, 96})
    ->Iterations(framesFor(playerRenderer::RowHeight))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runScrollBenchmarks(argc, argv);
}
