// The content server's reading of a request: the request target split as QtHttpServer splits
// it, the path made safe, the arguments and the Range header, then the whole answer of the
// server over a small content folder. Input: a request head as sent ("GET /x?y HTTP/1.1",
// header lines, a blank line) and a body.
#include "FuzzSupport.h"

#include "ContentServer.h"
#include "RequestParsing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using fuzzsupport::check;
using namespace requestparsing;

namespace {

// The parts of a request head that the target uses; a part the input lacks stays empty.
struct Head {
    QByteArray method;
    QByteArray target;
    QByteArray range;
    QByteArray contentType;
    QByteArray body;
};

// Cuts the input leniently, so that malformed requests still reach the server: without a blank
// line the whole input is the head and the body is empty.
Head split(const QByteArray &input)
{
    Head head;
    qsizetype end = input.indexOf("\r\n\r\n");
    const QByteArray top = end < 0 ? input : input.left(end);
    head.body = end < 0 ? QByteArray() : input.mid(end + 4);
    // Lines are cut at '\n' and trimmed later, which drops the '\r' and lets bare line feeds
    // through as well.
    const QList<QByteArray> lines = top.split('\n');
    // Each single space separates, so two spaces after the method leave an empty target.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    head.method = requestLine.value(0);
    head.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // Header names compare in lower case, and when a header is repeated the last one wins.
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "range")
            head.range = line.mid(colon + 1).trimmed();
        else if (name == "content-type")
            head.contentType = line.mid(colon + 1).trimmed();
    }
    return head;
}

// Holds parseRange to its result for a file of the given size. The range starts as -1, so a Part
// result that leaves it unfilled fails. For size 0 no Part can pass, as last would have to be
// below 0.
void checkRange(const QByteArray &header, qint64 size)
{
    ByteRange range{-1, -1};
    const RangeResult result = parseRange(header, size, &range);
    if (result == RangeResult::Part)
        check(range.first >= 0 && range.first <= range.last && range.last < size,
              "a part lies inside the file");
    if (result == RangeResult::Unsatisfiable)
        check(header.contains("bytes"), "only a bytes range is unsatisfiable");
}

struct Site {
    QTemporaryDir dir;
    QString root; // canonical
    std::unique_ptr<ContentServer> server;
};

// Builds the folder and the server on the first call and returns the same ones afterwards, so all
// inputs of a run share one server.
Site &site()
{
    static Site *s = [] {
        fuzzsupport::ensureApplication();
        auto *made = new Site;
        QDir root(made->dir.path());
        root.mkpath(QStringLiteral("content/feedmill/feeds"));
        root.mkpath(QStringLiteral("content/audio"));
        root.mkpath(QStringLiteral("content/podcast"));
        // Opening a file does not create its folder, so the mkpath calls must come first.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(root.filePath(name));
            check(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(),
                  "the content folder is written");
        };
        // Lies beside the content folder, not in it. Its text and that of .hidden.xml are the
        // markers searched for in each reply.
        write(QStringLiteral("outside.xml"), "<secret/>");
        write(QStringLiteral("content/routes.conf"), "GET /feedmill/news.php club=49 feedmill/news-49.rss\n");
        write(QStringLiteral("content/feedmill/news-49.rss"),
              "<rss><channel><link>{{MAIN_BASE}}/x</link></channel></rss>");
        write(QStringLiteral("content/feedmill/feeds/49.xml"), "<sources/>");
        write(QStringLiteral("content/audio/tone.mp3"), QByteArray(70000, '\x55'));
        write(QStringLiteral("content/podcast/index.html"), "<p>{{SECOND_BASE}}</p>");
        write(QStringLiteral("content/.hidden.xml"), "<hidden/>");
        // The link has a harmless name inside the content folder but leads outside it, a case that
        // checking path segments alone cannot catch.
        QFile::link(root.filePath(QStringLiteral("outside.xml")),
                    root.filePath(QStringLiteral("content/link.xml")));
        QString error;
        // The server's routes come from the sample table in the source tree, not from the
        // routes.conf written above.
        QFile routesFile(QStringLiteral(CORVANE_SOURCE_DIR "/sample-content/routes.conf"));
        std::optional<RouteTable> routes = RouteTable::load(routesFile.fileName(), &error);
        check(routes.has_value(), "the sample route table loads");
        made->server =
            std::make_unique<ContentServer>(root.filePath(QStringLiteral("content")), std::move(*routes));
        return made;
    }();
    return *s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const Head head = split(input);

    // QtHttpServer hands over the target's path and query as Latin-1, tolerantly encoded.
    const qsizetype question = head.target.indexOf('?');
    QUrl url;
    url.setPath(QString::fromLatin1(question < 0 ? head.target : head.target.left(question)),
                QUrl::TolerantMode);
    if (question >= 0)
        url.setQuery(QString::fromLatin1(head.target.mid(question + 1)), QUrl::TolerantMode);

    // Path and query are passed on percent-encoded, so any decoding is left to the code under
    // test.
    ContentRequest request;
    request.method = head.method;
    request.path = url.path(QUrl::FullyEncoded).toUtf8();
    request.query = url.query(QUrl::FullyEncoded).toUtf8();
    request.range = head.range;
    request.contentType = head.contentType;
    request.body = head.body;

    // A refused path is no failure here; the request still goes to the server below.
    if (const std::optional<QStringList> segments = safeSegments(request.path)) {
        for (const QString &segment : *segments)
            check(!segment.isEmpty() && !segment.startsWith(u'.') && !segment.contains(u'/') &&
                      !segment.contains(u'\\') && !segment.contains(QChar(0)),
                  "a safe segment stays in its folder");
    }
    (void)parseArguments(request.query);
    (void)parseArguments(request.body);
    // An empty file, a single byte, the size of tone.mp3 above, and 1099511627776 bytes, which
    // does not fit in 32 bits.
    for (const qint64 fileSize : {qint64(0), qint64(1), qint64(70000), qint64(1) << 40})
        checkRange(head.range, fileSize);

    // The reply is judged by its status and body alone; which route or file answered is not
    // checked.
    const ContentReply reply = site().server->respond(request);
    static const QList<int> statuses = {200, 206, 400, 404, 405, 415, 416};
    check(statuses.contains(reply.status), "the server answers with a status it means");
    check(!reply.body.contains("<secret/>") && !reply.body.contains("<hidden/>"),
          "nothing outside or hidden is served");
    return 0;
}
