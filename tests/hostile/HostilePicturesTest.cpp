// The hostile picture corpus as players' portraits in the squad screen, through the app's own
// picture path (renderer, element, cache, network): SVGs that name the user's files and a FIFO,
// an SVGZ bomb, pictures whose header costs too much or lies, cut-short files, formats that are
// not shown, all served under content types that lie. Whatever comes, no file outside the test's
// own folder is opened, memory and pictures stay bounded, and only PNG, JPEG and GIF show.
#include "app/CommunityFeeds.h"
#include "renderers/playerRenderer.h"
#include "support/AppFixture.h"
#include "support/OpenWatch.h"
#include "support/Wait.h"
#include "views/Squad.h"

#include "platform/ui/ImageCache.h"
#include "platform/ui/List.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/ViewNavigator.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtMath>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace testsupport;
using namespace communitytest;
using namespace Qt::StringLiterals;

namespace {

struct Picture {
    QString name;
    QByteArray bytes;
};

QList<Picture> filesIn(const QString &folder)
{
    QList<Picture> found;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        found.append({QFileInfo(file).fileName(), file.readAll()});
    }
    std::sort(found.begin(), found.end(), [](const Picture &a, const Picture &b) { return a.name < b.name; });
    return found;
}

QByteArray svgNaming(const QString &href)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" height=\"48\">"
                      "<image width=\"48\" height=\"48\" xlink:href=\"") +
           href.toUtf8() + "\"/></svg>\n";
}

enum class Expect { Shown, NotShown, Either };

// What the app must make of each picture, by its name.
Expect expected(const QString &name)
{
    // (A GIF whose screen has no size is drawn at its first frame's.)
    const QStringList shown = {u"normal"_s,
                               u"animated.gif"_s,
                               u"png-mono-64.png"_s,
                               u"jpeg-exif-rotated.jpg"_s,
                               u"gif-screen-zero.gif"_s,
                               u"png-4096-gray.png"_s,
                               u"jpeg-4000x3000.jpg"_s};
    // A file cut inside its picture data may show what arrived.
    const QStringList partial = {u"png-truncated-data.png"_s, u"png-no-end.png"_s,
                                 u"jpeg-truncated-scan.jpg"_s, u"gif-truncated-frame.gif"_s};
    if (std::any_of(shown.begin(), shown.end(), [&](const QString &s) { return name.startsWith(s); }))
        return Expect::Shown;
    return partial.contains(name) ? Expect::Either : Expect::NotShown;
}

// The peak resident memory since the last reset, in bytes.
qint64 peakResident()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void resetPeakResident()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Ends any wait on the FIFO: opens its other end whenever a reader waits there, with the system
// call itself, so that the open watch does not count it.
class FifoWriter {
public:
    explicit FifoWriter(QByteArray path)
        : m_path(std::move(path)), m_thread([this] {
              while (!m_stop.load()) {
                  const long fd = syscall(SYS_openat, AT_FDCWD, m_path.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      m_unblocked.fetch_add(1);
                      syscall(SYS_close, fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {
    }
    ~FifoWriter()
    {
        m_stop.store(true);
        m_thread.join();
    }
    FifoWriter(const FifoWriter &) = delete;
    FifoWriter &operator=(const FifoWriter &) = delete;

    [[nodiscard]] int unblocked() const { return m_unblocked.load(); }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_unblocked{0};
    std::thread m_thread;
};

class HostilePictures : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(ownFolder.isValid() && usersFolder.isValid());
        server.respond(NewsPath, newsFeedXml({}));
        // The user's own files, which no picture may reach: a picture, and a FIFO that blocks
        // whoever opens it to read.
        canary = usersFolder.filePath(u"canary.png"_s);
        QImage magenta(48, 48, QImage::Format_RGB32);
        magenta.fill(Qt::magenta);
        ASSERT_TRUE(magenta.save(canary, "PNG"));
        fifo = usersFolder.filePath(u"fifo"_s);
        ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        pictures = filesIn(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus/picture_gate"));
        const QList<Picture> generated = filesIn(QStringLiteral(CORVANE_BINARY_DIR "/hostile-pictures"));
        ASSERT_GE(generated.size(), 7) << "the build's hostile_pictures target writes them";
        pictures += generated;
        pictures += {{u"svg-href-canary.svg"_s, svgNaming(canary)},
                     {u"svg-href-canary-url.svg"_s, svgNaming(QUrl::fromLocalFile(canary).toString())},
                     {u"svg-href-fifo.svg"_s, svgNaming(fifo)}};
        ASSERT_GT(pictures.size(), 60);
        // Qt's readers of every format, loaded before the watch: what the watch then sees is only
        // what the pictures make the app open.
        for (const char *name :
             {"normal.png", "normal.jpg", "normal.gif", "plain.svg", "small.svgz", "other.bmp", "other.tiff",
              "other.webp", "other.ico", "other.icns", "other.xpm", "other.pbm", "other.wbmp"}) {
            const auto it = std::find_if(pictures.begin(), pictures.end(),
                                         [&](const Picture &p) { return p.name == QLatin1String(name); });
            ASSERT_NE(it, pictures.end()) << name;
            (void)QImage::fromData(it->bytes);
        }
        (void)QImageReader::supportedImageFormats();
    }

    Squad &openSquad()
    {
        startApp();
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->setSelectedIndex(SquadTabIndex);
        EXPECT_TRUE(waitFor([this] { return squad() && squad()->isCreationComplete(); }));
        return *squad();
    }
    Squad *squad() const { return qobject_cast<Squad *>(app->navigatorAt(SquadTabIndex)->activeView()); }

    QTemporaryDir ownFolder;
    QTemporaryDir usersFolder;
    QString canary;
    QString fifo;
    QList<Picture> pictures;
};

TEST_F(HostilePictures, OpenNothingOfTheUsersStayBoundedAndShowOnlyPngJpegAndGif)
{
    // Each picture is one player's portrait, served under a content type that lies as often as not.
    const QByteArray types[] = {"image/png", "image/jpeg", "image/svg+xml", "text/html", "image/gif"};
    QList<PlayerEntry> players;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString path = u"/pictures/hostile/%1/%2"_s.arg(i).arg(pictures[i].name);
        server.respond(path, pictures[i].bytes, 200, types[i % std::size(types)]);
        players.append({u"Player"_s, QString::number(i), u"Midfielder"_s, QString::number(i),
                        server.url(path).toString(), server.url(u"/squad/%1.html"_s.arg(i)).toString(),
                        u"England"_s});
    }
    server.setReply(SquadPath, {.body = squadXml(players), .mode = LoopbackServer::Mode::Hold});
    Squad &view = openSquad();
    ASSERT_TRUE(waitFor([&] { return server.heldCount(SquadPath) == 1; }));

    const FifoWriter writer(QFile::encodeName(fifo));
    resetPeakResident();
    const qint64 before = peakResident();
    const OpenWatch watch;
    server.release(SquadPath);
    ASSERT_TRUE(waitFor([&] { return view.lsSquad()->length() == pictures.size(); }));

    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const Picture &picture = pictures[i];
        const std::string name = picture.name.toStdString();
        view.lsSquad()->setVerticalScrollPosition(double(i * playerRenderer::RowHeight));
        auto *row = qobject_cast<playerRenderer *>(view.lsSquad()->rendererAt(int(i)));
        ASSERT_NE(row, nullptr) << name;
        platform::ui::UrlImage *portrait = row->theImage();
        ASSERT_TRUE(waitFor(
            [&] { return portrait->source() == players[i].playerimg && !portrait->isLoading(); }, 20000))
            << name;
        const Expect expect = expected(picture.name);
        if (expect != Expect::Either)
            EXPECT_EQ(portrait->hasPicture(), expect == Expect::Shown) << name;
        if (portrait->hasPicture()) {
            // Never larger than the portrait in device pixels, and never the user's picture.
            const qreal ratio = portrait->devicePixelRatioF();
            EXPECT_LE(portrait->image().width(), qCeil(portrait->width() * ratio)) << name;
            EXPECT_LE(portrait->image().height(), qCeil(portrait->height() * ratio)) << name;
            const QImage &shown = portrait->image();
            EXPECT_NE(shown.pixel(shown.width() / 2, shown.height() / 2), QColor(Qt::magenta).rgb()) << name;
        }
    }

    const QStringList outside = watch.openedOutside(ownFolder.path());
    EXPECT_TRUE(outside.isEmpty()) << "files the pictures made the app open:\n"
                                   << outside.join(u'\n').toStdString();
    EXPECT_EQ(writer.unblocked(), 0) << "something waited on the FIFO";
    EXPECT_LE(images.cachedBytes(), images.maxBytes());
    // The largest picture shown decodes into 64 MiB; an SVGZ bomb into gigabytes.
    const qint64 peak = peakResident();
    EXPECT_LT(peak - before, qint64(512) * 1024 * 1024)
        << "peak resident memory grew by " << (peak - before) / 1024 / 1024 << " MiB";
}

} // namespace
