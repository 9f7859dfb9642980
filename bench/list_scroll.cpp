// Scrolling the list: one frame is a scroll step plus a layout and a repaint of the whole list
// through its window's backing store, over 1,000 rows from top to bottom, at device pixel ratio
// 1 and 2 (common/ScrollFrames.h). Rows are like the news list's: a framed box with a title and
// a source line.
#include "common/ScrollFrames.h"
#include "platform/collections/ArrayCollection.h"
#include "platform/ui/ItemRenderer.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace platform;
using namespace platform::ui;

namespace {

constexpr int Rows = 1000;
constexpr int RowHeight = 72;
constexpr QSize Viewport(480, 760);

// A news-like row: a framed box with a title and a source line. The box is either a plain
// rectangle or an antialiased rounded one, which Qt's raster engine fills on its thread pool
// and costs several times the rest of the frame.
class StoryRow : public ItemRenderer {
public:
    static inline bool rounded = false;

    StoryRow() : m_title(new QLabel(this)), m_source(new QLabel(this))
    {
        setAutoDrawBackground(false);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 8, 16, 8);
        column->setSpacing(2);
        m_title->setWordWrap(true);
        m_title->setTextFormat(Qt::PlainText);
        QFont bold = m_title->font();
        bold.setBold(true);
        m_title->setFont(bold);
        m_source->setTextFormat(Qt::PlainText);
        column->addWidget(m_title);
        column->addWidget(m_source);
    }
    [[nodiscard]] QSize sizeHint() const override { return {Viewport.width(), RowHeight}; }

protected:
    void dataChange() override
    {
        m_title->setText(data().text().value_or(QString()));
        m_source->setText(QStringLiteral("The Gazette"));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor(0, 0, 0, 80));
        p.setBrush(QColor(255, 255, 255, 200));
        if (rounded) {
            p.setRenderHint(QPainter::Antialiasing);
            p.drawRoundedRect(QRectF(rect()).adjusted(8.5, 3.5, -8.5, -3.5), 6, 6);
        } else {
            p.drawRect(rect().adjusted(8, 3, -9, -4));
        }
    }

private:
    QLabel *m_title;
    QLabel *m_source;
};

QList<Value> stories()
{
    QList<Value> items;
    items.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        items << Value(
            QStringLiteral("Story %1: the manager talks about the weekend's match at home").arg(i));
    return items;
}

constexpr double Step = 8; // layout units per frame: a slow, smooth scroll

// One iteration is one frame: a scroll step, then the list laid out and repainted. The
// iterations make exactly one pass from the top to the bottom of 1,000 rows; the slowest and
// the 99th-percentile frames are reported.
void BM_ListScrollFrame(benchmark::State &state)
{
    StoryRow::rounded = state.range(0) != 0;
    List list;
    list.resize(Viewport);
    list.setItemRenderer<StoryRow>();
    list.setDataProvider(std::make_shared<collections::ArrayCollection>(stories()));
    list.show();
    std::vector<double> frames;
    bench::timeScrollFrames(state, StoryRow::rounded ? "list rounded" : "list plain", list, list, Step,
                            frames);
    bench::reportFrames(state, frames);
    state.counters["renderers"] = list.rendererCount();
}

// Frames in one pass from top to bottom.
constexpr std::int64_t PassFrames = std::int64_t((Rows * RowHeight - Viewport.height()) / Step) + 1;

BENCHMARK(BM_ListScrollFrame)
    ->ArgName("rounded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(PassFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The list's own share of a frame: the scroll step with its recycling and hand-overs and
// the placing of the row widgets, without painting.
void BM_ListScrollLayoutOnly(benchmark::State &state)
{
    List list;
    list.resize(Viewport);
    list.setItemRenderer<StoryRow>();
    list.setDataProvider(std::make_shared<collections::ArrayCollection>(stories()));
    list.show();
    const double bottom = list.maxVerticalScrollPosition();
    double position = 0;
    for (auto _ : state) {
        list.setVerticalScrollPosition(position);
        position = position >= bottom ? 0 : std::min(bottom, position + Step);
    }
    state.counters["renderers"] = list.rendererCount();
}
BENCHMARK(BM_ListScrollLayoutOnly)->Iterations(PassFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runScrollBenchmarks(argc, argv);
}
