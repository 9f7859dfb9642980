// Pictures are decoded on the thread pool, never on the GUI thread: the GUI thread runs on while a
// decoder works, at most two decode at once, and a requester or a cache that goes mid-decode is
// left alone. A decoder held shut by the test shows each of these.
#include "support/LoopbackServer.h"
#include "support/Wait.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/PictureGate.h"
#include "platform/ui/UrlImage.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;
using namespace platform::ui;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Makes real PNG bytes, because the held decoder passes them on to the real one once it is opened.
QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A decoder that waits until the test opens it, and notes where and how often it ran.
struct HeldDecoder {
    // The decoder runs on pool threads while the test looks on, so the decoder, release() and
    // enteredCount() all take this lock before touching the fields below.
    QMutex mutex;
    QWaitCondition opened;
    bool open = false;
    // entered counts all calls and never falls, running those now in the held part, and mostAtOnce
    // is the highest value running has reached.
    int entered = 0;
    int running = 0;
    int mostAtOnce = 0;
    QSet<QThread *> threads;

    // The returned function holds a shared pointer of its own, so a worker still waiting in it
    // keeps this object alive even when the cache that called it is gone.
    ImageCache::Decoder decoder(const std::shared_ptr<HeldDecoder> &self)
    {
        return [self](const QByteArray &bytes, const QSize &shown) {
            {
                QMutexLocker lock(&self->mutex);
                ++self->entered;
                self->mostAtOnce = std::max(self->mostAtOnce, ++self->running);
                self->threads.insert(QThread::currentThread());
                // The wait gives up the mutex, so a second decoder can enter and be counted
                // meanwhile. The loop is needed because a wait can end without the gate being
                // open.
                while (!self->open)
                    self->opened.wait(&self->mutex);
                --self->running;
            }
            // Outside the lock, so that opened decoders can work side by side.
            return PictureGate::decode(bytes, shown);
        };
    }
    // The gate stays open for good: decoders that come later pass straight through, and a second
    // call does no harm. wakeAll is needed as more than one may be waiting.
    void release()
    {
        QMutexLocker lock(&mutex);
        open = true;
        opened.wakeAll();
    }
    int enteredCount()
    {
        QMutexLocker lock(&mutex);
        return entered;
    }
};

class ImageCacheDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five pictures, more than may be decoded at once, so that some have to queue.
        for (int i = 0; i < 5; ++i)
            server.respond(path(i), png({120, 150}), 200, "image/png");
        cache.setDecoder(held->decoder(held));
    }
    // A failed ASSERT leaves a test early with the gate still shut. Opening it here, before the
    // members are destroyed, keeps a pool thread from waiting for ever.
    void TearDown() override { held->release(); }

    [[nodiscard]] static QString path(int i) { return u"/pictures/%1.png"_s.arg(i); }
    [[nodiscard]] QString address(int i) const { return server.url(path(i)).toString(); }

    std::shared_ptr<HeldDecoder> held = std::make_shared<HeldDecoder>();
    LoopbackServer server;
    // Declared before the cache, which is built on it, and so destroyed after it.
    rpc::NetworkAccess network;
    ImageCache cache{network};
};

TEST_F(ImageCacheDecode, APictureIsDecodedOffTheGuiThreadWhileTheGuiThreadRunsOn)
{
    UrlImage image(&cache);
    image.resize(88, 110);
    image.setSource(address(0));
    // The event loop keeps running (waitFor runs it) while the decoder is held.
    ASSERT_TRUE(waitFor([&] { return held->enteredCount() == 1; }));
    // The ticks come from the GUI thread's event loop. Five of them while the decoder is held show
    // that this thread isn't waiting for it.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(1);
    ASSERT_TRUE(waitFor([&] { return ticks >= 5; }));
    EXPECT_TRUE(image.isLoading());
    EXPECT_FALSE(image.hasPicture());
    EXPECT_EQ(cache.decodingCount(), 1);
    held->release();
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    // The decoder noted the thread it ran on; the test itself runs on the GUI thread, which must
    // not be among them.
    EXPECT_FALSE(held->threads.contains(QThread::currentThread()));
    EXPECT_EQ(cache.decodingCount(), 0);
    EXPECT_EQ(cache.loadingCount(), 0);
}

TEST_F(ImageCacheDecode, AtMostTwoPicturesDecodeAtOnceAndTheOthersWaitTheirTurn)
{
    std::vector<std::unique_ptr<UrlImage>> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back(std::make_unique<UrlImage>(&cache));
        rows.back()->resize(88, 110);
        rows.back()->setSource(address(i));
    }
    ASSERT_TRUE(waitFor([&] { return held->enteredCount() == ImageCache::MaxDecodesAtOnce; }));
    // All five requests reach the server though only two decoders have started: the limit holds
    // back decoding, not loading.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 5; }));
    // Gives a third decoder time to start if anything would let it; without the pause the next
    // check could pass too early.
    spin(50);
    EXPECT_EQ(held->enteredCount(), ImageCache::MaxDecodesAtOnce);
    EXPECT_EQ(cache.decodingCount(), ImageCache::MaxDecodesAtOnce);
    held->release();
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(rows.begin(), rows.end(), [](const auto &row) { return row->hasPicture(); });
    }));
    // Checked after all five are done, so it also covers the three that started after the gate
    // opened.
    EXPECT_EQ(held->mostAtOnce, ImageCache::MaxDecodesAtOnce);
}

TEST_F(ImageCacheDecode, ARequesterGoneMidDecodeIsLeftAloneAndThePictureKeptForTheNext)
{
    UrlImage stays(&cache);
    stays.resize(88, 110);
    {
        UrlImage goes(&cache);
        goes.resize(88, 110);
        goes.setSource(address(0));
        // Both want the same picture, so one decode serves the two. When goes is destroyed at the
        // end of the block, that decode still has stays to answer.
        stays.setSource(address(0));
        ASSERT_TRUE(waitFor([&] { return held->enteredCount() == 1; }));
    }
    {
        // The only requester of the second picture, gone while its decoder is held, so that no one
        // is left to receive the result.
        UrlImage alone(&cache);
        alone.resize(88, 110);
        alone.setSource(address(1));
        ASSERT_TRUE(waitFor([&] { return held->enteredCount() == 2; }));
    }
    held->release();
    ASSERT_TRUE(waitFor([&] { return stays.hasPicture(); }));
    ASSERT_TRUE(waitFor([&] { return cache.loadingCount() == 0; }));
    // The picture nobody waited for any more was decoded all the same.
    UrlImage later(&cache);
    later.resize(88, 110);
    later.setSource(address(1));
    // There is no wait before this check: the picture must come from the cache within setSource,
    // and the single request shows that it wasn't loaded again.
    EXPECT_TRUE(later.hasPicture());
    EXPECT_EQ(server.requestCount(path(1)), 1);
}

TEST_F(ImageCacheDecode, ACacheGoneMidDecodeIsLeftAloneAndItsQueuedDecodesNeverRun)
{
    // A cache of its own, since the fixture's can't be destroyed in the middle of a test.
    auto own = std::make_unique<ImageCache>(network);
    own->setDecoder(held->decoder(held));
    std::vector<std::unique_ptr<UrlImage>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(std::make_unique<UrlImage>(own.get()));
        rows.back()->setSource(address(i));
    }
    // Two decoders are held and the third picture has been asked for, so there is both running and
    // waiting work when the cache goes.
    ASSERT_TRUE(waitFor([&] { return held->enteredCount() == 2 && server.requests().size() == 3; }));
    spin(20);
    // Must come before release(): with the gate open first, the third decode could start while the
    // cache still lived. The rows outlive the cache here and must end up neither loading nor
    // showing a picture.
    own.reset();
    held->release();
    spin(100);
    EXPECT_EQ(held->enteredCount(), 2);
    for (const auto &row : rows) {
        EXPECT_FALSE(row->hasPicture());
        EXPECT_FALSE(row->isLoading());
    }
}

TEST_F(ImageCacheDecode, APictureWantedLargerIsDecodedAgainFromItsBytesWithoutARequest)
{
    // Opened at the start, because this test uses the decoder only to count its calls.
    held->release();
    UrlImage small(&cache);
    small.resize(24, 30);
    small.setSource(address(0));
    ASSERT_TRUE(waitFor([&] { return small.hasPicture(); }));
    const QSize smallSize = small.image().size();
    // The decoded picture is no wider than its box in device pixels: 24 at a ratio of 1, 48 at a
    // ratio of 2.
    EXPECT_LE(smallSize.width(), 24 * small.devicePixelRatioF());

    UrlImage large(&cache);
    large.resize(120, 150);
    large.setSource(address(0));
    EXPECT_FALSE(large.hasPicture()); // the small one will not do
    ASSERT_TRUE(waitFor([&] { return large.hasPicture(); }));
    EXPECT_EQ(large.image().size(), QSize(120, 150));
    EXPECT_EQ(server.requestCount(path(0)), 1);
    // Two decodes but one request: the second one worked from the bytes kept from the first load.
    EXPECT_EQ(held->enteredCount(), 2);

    // The larger picture serves a small box at once.
    UrlImage again(&cache);
    // The reverse order of sizes needs no work: the 120 by 150 picture is large enough for 24 by
    // 30, so it is there at once and the decode count stays at two.
    again.resize(24, 30);
    again.setSource(address(0));
    EXPECT_TRUE(again.hasPicture());
    EXPECT_EQ(held->enteredCount(), 2);
}

} // namespace
