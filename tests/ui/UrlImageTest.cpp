// The picture element against a loopback server: only http(s) addresses are asked for, one
// request serves every row that shows an address, and a picture that arrives after its row
// moved on to another address never lands there.
#include "support/LoopbackServer.h"
#include "support/Wait.h"
#include "ui/PictureCorpus.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/UrlImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtMath>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;
using namespace platform::ui;
using namespace testsupport;
using namespace Qt::StringLiterals;

namespace {

// Encodes a picture of one solid colour in memory, so a single pixel read from its middle tells
// which picture an element ended up with. The default 40 by 40 is smaller than the portrait box
// used below, so it needs no scaling down there.
QByteArray png(const QColor &colour, QSize size = {40, 40})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

using picturecorpus::corpusFile;
using picturecorpus::generatedFile;

// The member order matters. The cache is built on a reference to the network object, so the
// network is declared before it and destroyed after it. The elements are declared first and
// therefore go last, once the cache they point to is already gone; that an element tolerates this
// is checked by the test in which the cache is reset early.
class UrlImageTest : public ::testing::Test {
protected:
    // Gives the two standard addresses an immediate good answer. A test that needs another answer
    // registers it on the same path before any element asks for it.
    void SetUp() override
    {
        server.respond(Red, png(Qt::red), 200, "image/png");
        server.respond(Blue, png(Qt::blue), 200, "image/png");
    }

    [[nodiscard]] QString address(const QString &path) const { return server.url(path).toString(); }
    // Returns 0 when there is no picture. That is a fully transparent pixel, while the colours the
    // tests compare with have alpha 255, so an equality check against a colour fails for a missing
    // picture too.
    [[nodiscard]] static QRgb centre(const UrlImage &image)
    {
        return image.hasPicture() ? image.image().pixel(image.image().width() / 2, image.image().height() / 2)
                                  : 0;
    }

    // Serves the bytes at their own path and shows them in an element of a portrait's size; true
    // when a picture was shown.
    bool shows(const QString &path, const QByteArray &bytes, const QByteArray &contentType,
               UrlImage **shownIn = nullptr)
    {
        // The answer is registered before the address is set, so the request finds it in place.
        server.respond(path, bytes, 200, contentType);
        auto *image = new UrlImage(&cache);
        // The fixture takes ownership, which keeps the pointer handed out through shownIn valid
        // until the test ends.
        elements.emplace_back(image);
        // The size is set before the source because the decoded picture is fitted to the size of
        // the element that shows it.
        image->resize(Portrait);
        image->setSource(address(path));
        // Waits for loading to end, not for a picture, since many callers expect a refusal and
        // would otherwise sit out the whole timeout. It has to be an EXPECT: the fatal ASSERT form
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(waitFor([&] { return !image->isLoading(); }, 10000)) << path.toStdString();
        if (shownIn)
            *shownIn = image;
        // The element is passed back whether or not it shows anything, so a caller may look at it
        // after a refusal as well.
        return image->hasPicture();
    }

    // In logical pixels; on a screen with a higher pixel ratio the decoded picture may be larger
    // than this.
    static constexpr QSize Portrait{88, 110};
    std::vector<std::unique_ptr<UrlImage>> elements;
    const QString Red = QStringLiteral("/pictures/red.png");
    const QString Blue = QStringLiteral("/pictures/blue.png");
    LoopbackServer server;
    rpc::NetworkAccess network;
    ImageCache cache{network};
};

TEST_F(UrlImageTest, ShowsThePictureAtItsAddress)
{
    UrlImage image(&cache);
    int shown = 0;
    QObject::connect(&image, &UrlImage::pictureShown, [&] { ++shown; });
    image.setSource(address(Red));
    // Checked before the event loop has run: loading is reported from within setSource, not from
    // the moment the request goes out.
    EXPECT_TRUE(image.isLoading());
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    EXPECT_EQ(centre(image), QColor(Qt::red).rgb());
    EXPECT_FALSE(image.isLoading());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(server.requestCount(Red), 1);
    // Setting the same address again keeps the picture and asks nothing.
    image.setSource(address(Red));
    // No wait here on purpose. The picture must still be there straight after the call, which
    // rules out an element that drops it and fetches it again.
    EXPECT_TRUE(image.hasPicture());
    EXPECT_EQ(shown, 1);
}

TEST_F(UrlImageTest, ASlowReplyForAnAddressTheRowNoLongerShowsDoesNotLand)
{
    // A held reply stays at the server until it is released, which lets the test decide the order
    // in which the two answers arrive.
    server.setReply(Red,
                    {.body = png(Qt::red), .contentType = "image/png", .mode = LoopbackServer::Mode::Hold});
    UrlImage image(&cache);
    image.setSource(address(Red));
    // Makes sure the request has really reached the server before the row moves on; otherwise the
    // first address might be dropped before it was sent and nothing would be late.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(Red) == 1; }));
    // The row is handed another player before the first picture has come.
    image.setSource(address(Blue));
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    EXPECT_EQ(centre(image), QColor(Qt::blue).rgb());
    server.release(Red);
    // That something does not happen cannot be waited for, so the event loop gets 150 ms in which
    // a stray reply could land.
    spin(150);
    EXPECT_EQ(centre(image), QColor(Qt::blue).rgb());
    // Neither the abandoned load nor the finished one may stay on the books.
    EXPECT_EQ(cache.loadingCount(), 0);
}

TEST_F(UrlImageTest, ASlowReplyDoesNotLandOnARowThatWasClearedOrGivenARefusedAddress)
{
    // Three ways of having nothing to load: no value at all, a value that is an empty string, and
    // an address of a scheme that is refused. They must all drop the load in progress, not just
    // decline to start a new one.
    for (const std::optional<QString> &next : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional(QStringLiteral("file:///x.png"))}) {
        // The server and the cache are shared by the rounds, so the record of requests and the
        // pictures are wiped to make the next round wait for a held reply of its own.
        server.clearRequests();
        cache.clear();
        server.setReply(
            Red, {.body = png(Qt::red), .contentType = "image/png", .mode = LoopbackServer::Mode::Hold});
        UrlImage image(&cache);
        image.setSource(address(Red));
        ASSERT_TRUE(waitFor([&] { return server.heldCount(Red) == 1; }));
        image.setSource(next);
        // Loading has to end inside setSource, before the event loop runs again.
        EXPECT_FALSE(image.isLoading());
        server.release(Red);
        spin(100);
        EXPECT_FALSE(image.hasPicture()) << next.value_or(QStringLiteral("(absent)")).toStdString();
    }
}

TEST_F(UrlImageTest, AnElementGoneBeforeItsPictureIsLeftAlone)
{
    server.setReply(Red,
                    {.body = png(Qt::red), .contentType = "image/png", .mode = LoopbackServer::Mode::Hold});
    UrlImage survivor(&cache);
    {
        // Both elements wait for the same load, and this one is destroyed at the end of the block
        // while the reply is still held. Delivery must skip it and still reach the survivor.
        UrlImage gone(&cache);
        gone.setSource(address(Red));
        survivor.setSource(address(Red));
        ASSERT_TRUE(waitFor([&] { return server.heldCount(Red) == 1; }));
    }
    server.release(Red);
    ASSERT_TRUE(waitFor([&] { return survivor.hasPicture(); }));
    // A count of 1 shows that the destroyed element did not take the shared load down with it and
    // force a second request.
    EXPECT_EQ(server.requestCount(Red), 1);
}

TEST_F(UrlImageTest, OneAddressIsRequestedOnceForManyRows)
{
    // With the reply held, all 25 rows are waiting on the address at once, so this tests joining a
    // load in progress; the later row below tests the finished picture.
    server.setReply(Red,
                    {.body = png(Qt::red), .contentType = "image/png", .mode = LoopbackServer::Mode::Hold});
    std::vector<std::unique_ptr<UrlImage>> rows;
    for (int i = 0; i < 25; ++i) {
        rows.push_back(std::make_unique<UrlImage>(&cache));
        rows.back()->setSource(address(Red));
    }
    ASSERT_TRUE(waitFor([&] { return server.heldCount(Red) == 1; }));
    server.release(Red);
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(rows.begin(), rows.end(), [](const auto &row) { return row->hasPicture(); });
    }));
    // A row made afterwards shows it at once, from the cache.
    UrlImage later(&cache);
    later.setSource(address(Red));
    // Checked without running the event loop, so the cache must hand over a picture it holds
    // during setSource itself.
    EXPECT_TRUE(later.hasPicture());
    // Leaves time for a surplus request to reach the server before the requests are counted.
    spin(50);
    EXPECT_EQ(server.requestCount(Red), 1);
    EXPECT_EQ(cache.requestsSent(), 1);
    EXPECT_EQ(cache.cachedCount(), 1);
}

TEST_F(UrlImageTest, ARefusedAddressShowsNothingAndSendsNothing)
{
    // The real port goes into several of the addresses below. If a missing scheme were filled in
    // with http, the request would reach this server and show up in its list.
    const QString port = QString::number(server.port());
    const std::vector<std::optional<QString>> refused = {
        std::nullopt,
        QString(),
        QStringLiteral("   "),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("qrc:/buttons/close.png"),
        QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
        QStringLiteral("ftp://127.0.0.1:%1/pictures/red.png").arg(port),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("/pictures/red.png"),
        QStringLiteral("//127.0.0.1:%1/pictures/red.png").arg(port),
        QStringLiteral("http://"),
        QStringLiteral("127.0.0.1:%1/pictures/red.png").arg(port),
    };
    for (const auto &source : refused) {
        const std::string shown = source.value_or(QStringLiteral("(absent)")).toStdString();
        UrlImage image(&cache);
        image.setSource(source);
        EXPECT_FALSE(image.isLoading()) << shown;
        // The static check must agree with what the element does, so both are asked about the same
        // value.
        EXPECT_FALSE(ImageCache::loadableUrl(source)) << shown;
        spin(20);
        EXPECT_FALSE(image.hasPicture()) << shown;
    }
    // Looked at once after the whole table: a single request from any of the addresses would show
    // here.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(cache.requestsSent(), 0);
}

TEST_F(UrlImageTest, SchemeAndSurroundingBlanksAreForgiven)
{
    UrlImage image(&cache);
    image.setSource(u"  HTTP://127.0.0.1:"_s + QString::number(server.port()) + Red + u"\n"_s);
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    EXPECT_EQ(server.requestCount(Red), 1);
}

TEST_F(UrlImageTest, AFailedAddressShowsNothingAndIsNotAskedAgainAtOnce)
{
    struct Case {
        const char *name;
        LoopbackServer::Reply reply;
    };
    // The replies fail at different stages: by status, by content, by having no content, and by
    // the connection. The PNG cut to 30 bytes ends inside its first chunk, which with the 8-byte
    // signature would take 33.
    const std::vector<Case> cases = {
        {"missing", {.status = 404, .body = "no", .contentType = "text/plain"}},
        {"not a picture", {.body = "<html>hello</html>", .contentType = "image/png"}},
        {"empty", {.body = "", .contentType = "image/png"}},
        {"cut short", {.body = png(Qt::red).left(30), .contentType = "image/png"}},
        {"connection closed", {.mode = LoopbackServer::Mode::Close}},
    };
    for (const Case &c : cases) {
        // A path of its own for each case, such as /pictures/not-a-picture.png, so that a failure
        // remembered for one does not answer for the next.
        const QString path = u"/pictures/"_s + QString::fromLatin1(c.name).replace(u' ', u'-') + u".png"_s;
        server.setReply(path, c.reply);
        // The cache counts its requests over all the cases, so each one is measured as a
        // difference.
        const int before = cache.requestsSent();
        UrlImage first(&cache);
        first.setSource(address(path));
        ASSERT_TRUE(waitFor([&] { return !first.isLoading(); })) << c.name;
        EXPECT_FALSE(first.hasPicture()) << c.name;
        EXPECT_EQ(cache.requestsSent(), before + 1) << c.name;
        // (Qt itself may send a request again when the server closed the connection unanswered.)
        const int sent = server.requestCount(path);
        UrlImage second(&cache);
        second.setSource(address(path));
        // False directly after setSource: the remembered failure answers at once and no load is
        // started.
        EXPECT_FALSE(second.isLoading()) << c.name;
        spin(20);
        EXPECT_EQ(server.requestCount(path), sent) << c.name;
        EXPECT_EQ(cache.requestsSent(), before + 1) << c.name;
    }
    // Once the pause has passed the address is asked again.
    const QString path = QStringLiteral("/pictures/missing.png");
    // Still within the pause, so this element fails from memory and the server's count for the
    // path stays at 1.
    UrlImage first(&cache);
    first.setSource(address(path));
    ASSERT_TRUE(waitFor([&] { return !first.isLoading(); }));
    server.respond(path, png(Qt::green), 200, "image/png");
    // Set after the failure was recorded and still effective, so the pause is judged when the
    // address is asked for, not fixed at the time of failure.
    cache.setRetryAfter(std::chrono::milliseconds(0));
    UrlImage again(&cache);
    again.setSource(address(path));
    ASSERT_TRUE(waitFor([&] { return again.hasPicture(); }));
    // One request from the table above and one after the pause; the element in between added none.
    EXPECT_EQ(server.requestCount(path), 2);
}

TEST_F(UrlImageTest, ALoadNobodyWaitsForIsAbandoned)
{
    // This reply does not come at all, so the load can end only by being given up.
    server.setReply(Red,
                    {.body = png(Qt::red), .contentType = "image/png", .mode = LoopbackServer::Mode::Never});
    UrlImage image(&cache);
    image.setSource(address(Red));
    ASSERT_TRUE(waitFor([&] { return server.requestCount(Red) == 1; }));
    EXPECT_EQ(cache.loadingCount(), 1);
    image.setSource(std::nullopt);
    // The last element waiting has left, and the load is dropped within that same call.
    EXPECT_EQ(cache.loadingCount(), 0);
    // Waited for, unlike the count above, because the server learns of the closed connection
    // through the event loop.
    EXPECT_TRUE(waitFor([&] { return server.openConnections() == 0; }));
}

TEST_F(UrlImageTest, AnElementOutlivingItsCacheShowsNothing)
{
    // A cache of the test's own, so that it can be destroyed early; the network object belongs to
    // the fixture and outlives it.
    auto own = std::make_unique<ImageCache>(network);
    UrlImage image(own.get());
    image.setSource(address(Red));
    // Destroyed with a load still in progress. After this the element has to cope with a new
    // address while having no cache to ask.
    own.reset();
    image.setSource(address(Blue));
    spin(50);
    EXPECT_FALSE(image.hasPicture());
    EXPECT_FALSE(image.isLoading());
}

TEST_F(UrlImageTest, TheCacheKeepsToItsByteBudget)
{
    // 200 x 200 pixels at 4 bytes each. Three such pictures make 480,000 bytes and fit the budget
    // of 500,000; a fourth would make 640,000.
    const QByteArray big = png(Qt::red, {200, 200}); // 160,000 bytes decoded
    for (int i = 0; i < 6; ++i)
        server.respond(u"/pictures/big-%1.png"_s.arg(i), big, 200, "image/png");
    cache.setMaxBytes(500'000);
    std::vector<std::unique_ptr<UrlImage>> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(std::make_unique<UrlImage>(&cache));
        rows.back()->setSource(address(u"/pictures/big-%1.png"_s.arg(i)));
    }
    // All six rows keep their pictures although the cache can hold three, so dropping a picture
    // from the cache does not take it from a row that shows it.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(rows.begin(), rows.end(), [](const auto &row) { return row->hasPicture(); });
    }));
    EXPECT_LE(cache.cachedBytes(), 500'000);
    EXPECT_EQ(cache.cachedCount(), 3);
    // The first pictures were pushed out of the decoded budget; their bytes are still held, so
    // they come back without a request, decoded again from them.
    EXPECT_EQ(cache.encodedCount(), 6);
    for (int i = 0; i < 6; ++i) {
        UrlImage again(&cache);
        again.setSource(address(u"/pictures/big-%1.png"_s.arg(i)));
        // Waited for, since a picture decoded again from its held bytes need not be there when
        // setSource returns.
        EXPECT_TRUE(waitFor([&] { return again.hasPicture(); })) << i;
    }
    // Still the six requests of the first round; the second round added none.
    EXPECT_EQ(cache.requestsSent(), 6);
    EXPECT_LE(cache.cachedBytes(), 500'000);
}

TEST_F(UrlImageTest, PicturesOutOfBothBudgetsAreAskedForAgain)
{
    // One byte is less than any picture needs, decoded or encoded, so neither store can keep it.
    // The row must show it all the same.
    cache.setMaxBytes(1);
    cache.setMaxEncodedBytes(1);
    UrlImage image(&cache);
    image.setSource(address(Red));
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    EXPECT_EQ(cache.cachedCount(), 0);
    UrlImage again(&cache);
    again.setSource(address(Red));
    // Contrast with a cached picture, which would be there already at this point.
    EXPECT_FALSE(again.hasPicture());
    ASSERT_TRUE(waitFor([&] { return again.hasPicture(); }));
    EXPECT_EQ(server.requestCount(Red), 2);
}

// The table can be followed by hand. A 400 x 200 picture in a box of 100 x 100 shrinks to a
// quarter, 100 x 50, and the 50 left over are split, giving a top of 25. A 50 x 40 picture in a
// box starting at 10, 10 keeps its size and starts at 10 + (100 - 50) / 2 = 35 and 10 + (100 - 40)
// / 2 = 40. An empty picture or box gives an empty rectangle.
TEST(UrlImagePlacement, ScalesDownToItsBoxAndNeverUp)
{
    struct Case {
        QSize picture;
        QRectF box;
        QRectF expected;
    };
    const Case cases[] = {
        {{200, 200}, {0, 0, 100, 100}, {0, 0, 100, 100}},   // square into square
        {{400, 200}, {0, 0, 100, 100}, {0, 25, 100, 50}},   // wide: fits the width
        {{100, 400}, {0, 0, 100, 100}, {37.5, 0, 25, 100}}, // tall: fits the height
        {{50, 40}, {10, 10, 100, 100}, {35, 40, 50, 40}},   // smaller: natural size, centred
        {{320, 180}, {0, 0, 160, 90}, {0, 0, 160, 90}},     // same shape
        {{0, 0}, {0, 0, 100, 100}, {}},                     // nothing to draw
        {{100, 100}, {0, 0, 0, 50}, {}},                    // no room
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlImage::placement(c.picture, c.box), c.expected)
            << c.picture.width() << 'x' << c.picture.height();
}

TEST(UrlImageDecode, PicturesAreBoundedWhateverTheServerSends)
{
    const auto encode = [](QSize size, const char *format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    // Pictures within the limit keep their exact size in both formats.
    EXPECT_EQ(ImageCache::decode(encode({64, 48}, "PNG")).size(), QSize(64, 48));
    EXPECT_EQ(ImageCache::decode(encode({64, 48}, "JPEG")).size(), QSize(64, 48));
    // Too big for a thumbnail: decoded scaled down.
    EXPECT_EQ(ImageCache::decode(encode({3000, 1500}, "JPEG")).size(),
              QSize(ImageCache::MaxDimension, ImageCache::MaxDimension / 2));
    // The limit applies to the longer side, whichever it is, and the other side follows in
    // proportion.
    EXPECT_EQ(ImageCache::decode(encode({1500, 3000}, "PNG")).size(),
              QSize(ImageCache::MaxDimension / 2, ImageCache::MaxDimension));
    EXPECT_TRUE(ImageCache::decode(QByteArray()).isNull());
    // The right signature is not enough; what follows it has to be decodable.
    EXPECT_TRUE(ImageCache::decode("GIF89a nonsense").isNull());

    // A header that claims an enormous picture is refused before any decoding.
    QByteArray bomb = encode({8, 8}, "PNG");
    // IHDR width and height sit at bytes 16..23.
    const auto put = [&bomb](int at, quint32 v) {
        // Writes the number with its highest byte first, as PNG stores it: 100000 becomes 00 01 86
        // A0.
        for (int i = 0; i < 4; ++i)
            bomb[at + i] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, 100000);
    put(20, 100000);
    // The header's checksum over its type and fields, so that the reader believes it.
    quint32 crc = 0xffffffffu;
    // Covers the 4 bytes of the chunk's type and its 13 bytes of fields, 12 to 28; the length
    // before them is not part of a PNG checksum.
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bomb[i]);
        // One step of CRC-32 for each bit. Subtracting the lowest bit from zero gives a mask of
        // all ones or all zeros, so the polynomial is applied just when that bit is set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The checksum is stored inverted, directly behind the fields it covers.
    put(29, ~crc);
    QBuffer probe(&bomb);
    probe.open(QIODevice::ReadOnly);
    // Proves that the reader accepts the forged header. Without this, the null picture below could
    // come from a bad checksum and would say nothing about the size limit.
    ASSERT_EQ(QImageReader(&probe).size(), QSize(100000, 100000));
    EXPECT_TRUE(ImageCache::decode(bomb).isNull());
}

TEST_F(UrlImageTest, DrawsThePictureInsideItsBoxWithRoundedCorners)
{
    // Twice as wide as high, so in the 100 x 100 element it is drawn at 0, 25 with a size of 100 x
    // 50. The pixels checked below follow from that.
    server.respond(Red, png(Qt::red, {200, 100}), 200, "image/png");
    UrlImage image(&cache);
    image.resize(100, 100);
    image.setCornerRadius(10);
    image.setSource(address(Red));
    ASSERT_TRUE(waitFor([&] { return image.hasPicture(); }));
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the checks for clear pixels need a known start.
    canvas.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, which would otherwise fill the
    // letterbox and the corners.
    image.render(&canvas, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(canvas.pixel(50, 50), QColor(Qt::red).rgb()); // the middle of the picture
    EXPECT_EQ(qAlpha(canvas.pixel(50, 10)), 0);             // above it: letterbox, left clear
    EXPECT_EQ(qAlpha(canvas.pixel(0, 25)), 0);              // a rounded corner
    EXPECT_EQ(canvas.pixel(50, 26), QColor(Qt::red).rgb()); // just inside the top edge
}

} // namespace

namespace {

TEST_F(UrlImageTest, APictureIsShownByItsOwnBytesNeverByWhatItIsServedAs)
{
    struct Case {
        const char *file;
        const char *servedAs;
        bool shown;
    };
    // Of the formats listed, the ones shown are PNG, JPEG and GIF, under whatever type they are
    // served. The WebP file is refused even with its true type, and two files that open with a
    // valid signature are refused for what comes after it.
    const Case cases[] = {
        {"normal.png", "image/svg+xml", true},
        {"normal.jpg", "text/html", true},
        {"normal.gif", "application/octet-stream", true},
        {"normal-progressive.jpg", "image/png", true},
        {"animated.gif", "image/gif", true},
        {"plain.svg", "image/png", false},
        {"svg-after-blanks.svg", "image/jpeg", false},
        {"svg-utf16.svg", "image/gif", false},
        {"small.svgz", "image/png", false},
        {"other.bmp", "image/png", false},
        {"other.tiff", "image/png", false},
        {"other.webp", "image/webp", false},
        {"other.ico", "image/png", false},
        {"other.icns", "image/png", false},
        {"other.xpm", "image/png", false},
        {"other.xbm", "image/png", false},
        {"other.ppm", "image/png", false},
        {"other.pbm", "image/jpeg", false},
        {"other.pgm", "image/jpeg", false},
        {"other.wbmp", "image/png", false},
        {"png-signature-then-svg.png", "image/png", false},
        {"jpeg-signature-then-html.jpg", "image/jpeg", false},
        {"html.html", "image/png", false},
    };
    for (const Case &c : cases) {
        // The address claims another format than the bytes, too.
        const QString path = u"/pictures/"_s + QString::fromLatin1(c.file) + u".png"_s;
        // For normal.jpg the path becomes /pictures/normal.jpg.png, so the ending of the address
        // is as misleading as the content type.
        EXPECT_EQ(shows(path, corpusFile(c.file), c.servedAs), c.shown)
            << c.file << " served as " << c.servedAs;
    }
}

TEST_F(UrlImageTest, AnSvgThatNamesALocalPictureShowsNothingOfIt)
{
    // A picture of the user's, outside anything the app serves; an SVG reader would draw it.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString canary = home.filePath(u"canary.png"_s);
    QImage magenta(48, 48, QImage::Format_RGB32);
    // A colour that the test uses for nothing else, so finding it in the element would mean the
    // local file had been read.
    magenta.fill(Qt::magenta);
    ASSERT_TRUE(magenta.save(canary, "PNG"));
    const auto svg = [](const QString &href) {
        return QByteArray(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "width=\"48\" height=\"48\"><image width=\"48\" height=\"48\" xlink:href=\"") +
               href.toUtf8() + "\"/></svg>";
    };
    // The same file named as a plain path and as a file URL, since a reader might resolve one and
    // not the other.
    const QByteArray cases[] = {svg(canary), svg(QUrl::fromLocalFile(canary).toString())};
    int n = 0;
    for (const QByteArray &bytes : cases) {
        for (const QByteArray &servedAs : {QByteArray("image/png"), QByteArray("image/svg+xml")}) {
            UrlImage *image = nullptr;
            // The running number gives the four combinations separate addresses; with a shared
            // one, the remembered refusal of the first would answer for the rest.
            EXPECT_FALSE(shows(u"/players/%1.png"_s.arg(n++), bytes, servedAs, &image)) << bytes.constData();
            EXPECT_NE(centre(*image), QColor(Qt::magenta).rgb());
        }
    }
}

TEST_F(UrlImageTest, APictureTooCostlyByItsHeaderIsRefusedAndOneWithinTheLimitsIsShown)
{
    struct Case {
        const char *file;
        bool generated;
        bool shown;
    };
    // The area limit lies at 4096 x 4096 = 16,777,216 pixels, which is still shown; one more
    // column adds 4,096 pixels and is refused. Refusal does not depend on the file being large or
    // the claim being true: small files with oversized headers are refused as well.
    const Case cases[] = {
        {"png-16384-mono.png", true, false},     // 1 MB or less, but a quarter of a gigapixel
        {"png-8000-gray.png", true, false},      // 64 megapixels
        {"png-5792-gray.png", true, false},      // 33.5 megapixels, under Qt's own limit
        {"png-4097x4096-gray.png", true, false}, // one column past the area limit
        {"png-4096-gray.png", true, true},       // at the limit
        {"png-2900-rgba16.png", true, false},    // within the area, past the allocation limit
        {"jpeg-4000x3000.jpg", true, true},      // a phone's photo
        {"png-ihdr-100000.png", false, false},   // headers that lie about a small picture
        {"png-ihdr-8000.png", false, false},     {"png-ihdr-1x20000000.png", false, false},
        {"jpeg-sof-65500.jpg", false, false},    {"jpeg-sof-10000x2.jpg", false, false},
        {"gif-screen-65535.gif", false, false},  {"gif-frame-past-screen.gif", false, false},
    };
    for (const Case &c : cases) {
        // Some files are generated and the others come from the stored corpus; the flag picks the
        // source.
        const QByteArray bytes = c.generated ? generatedFile(c.file) : corpusFile(c.file);
        UrlImage *image = nullptr;
        EXPECT_EQ(shows(u"/pictures/"_s + QString::fromLatin1(c.file), bytes, "image/png", &image), c.shown)
            << c.file;
        if (image->hasPicture()) {
            // Being accepted does not mean being kept at full size: what the element holds still
            // respects the limit on each side.
            EXPECT_LE(image->image().width(), ImageCache::MaxDimension) << c.file;
            EXPECT_LE(image->image().height(), ImageCache::MaxDimension) << c.file;
        }
    }
}

TEST_F(UrlImageTest, APictureIsDecodedNoLargerThanItIsShown)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize picture;
    };
    const auto encode = [](QSize size, const char *format) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    const Case cases[] = {
        {"png", encode({600, 400}, "PNG"), {600, 400}},
        {"jpeg", generatedFile("jpeg-4000x3000.jpg"), {4000, 3000}},
        {"tall jpeg", encode({300, 900}, "JPEG"), {300, 900}},
        {"gif", corpusFile("normal.gif"), {40, 30}}, // smaller than its box: as it is
    };
    for (const Case &c : cases) {
        UrlImage *image = nullptr;
        ASSERT_TRUE(
            shows(u"/pictures/shown-%1"_s.arg(QString::fromLatin1(c.name)), c.bytes, "image/png", &image))
            << c.name;
        // The box is measured in device pixels and rounded up. At a ratio of 1.25 the portrait of
        // 88 x 110 becomes 110 x 138.
        const qreal ratio = image->devicePixelRatioF();
        const QSize box(qCeil(Portrait.width() * ratio), qCeil(Portrait.height() * ratio));
        // At a ratio of 1, 600 x 400 becomes 88 x 58, limited by the width, and 300 x 900 becomes
        // 36 x 110, limited by the height. QSize drops the fraction, and the decoded size has to
        // match it exactly.
        const QSize expected = c.picture.width() <= box.width() && c.picture.height() <= box.height()
                                   ? c.picture
                                   : c.picture.scaled(box, Qt::KeepAspectRatio);
        EXPECT_EQ(image->image().size(), expected) << c.name;
    }
}

TEST_F(UrlImageTest, APictureNotShownLogsOneWarningWithItsAddressButNotItsQuery)
{
    // Static because a Qt message handler is a plain function pointer: the lambda may not capture,
    // so it can reach only a variable with static storage.
    static QStringList warnings;
    // The list outlives the test body, so a repeated run in the same process would start with the
    // old warnings.
    warnings.clear();
    // The handler applies to the whole process. Until it is put back, the test uses no ASSERT,
    // whose early return would leave it installed.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            // The category may be null, and warnings from other categories must not disturb the
            // count.
            if (type == QtWarningMsg && context.category && QByteArrayView(context.category) == "corvane.ui")
                warnings.append(message);
        });
    const QString path = u"/pictures/portrait.png"_s;
    server.respond(path, corpusFile("plain.svg"), 200, "image/png");
    const QString at = address(path) + u"?token=s3cret"_s;
    UrlImage first(&cache);
    UrlImage second(&cache);
    // Two elements join one load, so its failure is reported once and not once for each element.
    first.setSource(at);
    second.setSource(at);
    EXPECT_TRUE(waitFor([&] { return !first.isLoading() && !second.isLoading(); }));
    UrlImage later(&cache);
    // Asks within the pause after the failure, and so must add neither a request nor a second
    // warning.
    later.setSource(at);
    spin(50);
    // Restored before the checks, so that the fatal one among them cannot skip it.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(first.hasPicture() || second.hasPicture() || later.hasPicture());
    EXPECT_EQ(server.requestCount(path), 1);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    // The address without its query must appear, so that the warning still tells which picture
    // failed.
    EXPECT_TRUE(warnings.first().contains(address(path))) << warnings.first().toStdString();
    EXPECT_FALSE(warnings.first().contains(u"s3cret"_s)) << warnings.first().toStdString();
}

} // namespace
