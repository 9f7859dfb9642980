/*
 * Builds a reply as a plain value first and sends it afterwards. handleRequest copies what it
 * needs into a ContentRequest, respond chooses a route or a file without touching the socket, and
 * the connection's ReplyWriter sends the result as the socket drains. Route files and plain paths
 * both end in fileReply, so confinement (resolve) and the list of served kinds (fileTypes) apply
 * to both. start has to succeed before requests are answered, because the base addresses that
 * replace the placeholders are known only once a port is bound.
 */
#include "ContentServer.h"
#include "RequestParsing.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

using namespace requestparsing;

namespace {

// Extensions are lower case and have no dot, because fileTypeOf compares them with a lower-cased
// suffix. The text flag also decides how a body travels: from memory when set, from the file in
// chunks when not.
struct FileType {
    const char *extension;
    const char *contentType;
    bool text; // gets the base-address placeholders filled in
};

// Only files of these kinds are served; anything else under the root (the route table, notes)
// stays private.
constexpr FileType fileTypes[] = {
    {"xml", "application/xml", true},
    {"rss", "application/rss+xml", true},
    {"html", "text/html; charset=utf-8", true},
    {"htm", "text/html; charset=utf-8", true},
    {"css", "text/css; charset=utf-8", true},
    {"js", "text/javascript; charset=utf-8", true},
    {"json", "application/json", true},
    {"txt", "text/plain; charset=utf-8", true},
    {"png", "image/png", false},
    {"jpg", "image/jpeg", false},
    {"jpeg", "image/jpeg", false},
    {"gif", "image/gif", false},
    {"webp", "image/webp", false},
    {"ico", "image/x-icon", false},
    {"svg", "image/svg+xml", false},
    {"mp3", "audio/mpeg", false},
    {"ogg", "audio/ogg", false},
    {"oga", "audio/ogg", false},
    {"wav", "audio/wav", false},
    {"m4a", "audio/mp4", false},
    {"mp4", "video/mp4", false},
    {"webm", "video/webm", false},
};

// The suffix is what follows the last dot, so "a.b.XML" is looked up as "xml". A name without a
// dot matches no row, and nullptr tells the caller not to serve the file.
const FileType *fileTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FileType &type : fileTypes) {
        if (suffix == QLatin1String(type.extension))
            return &type;
    }
    return nullptr;
}

// The added line feed is part of the body, so bodySize() and Content-Length count it.
ContentReply plain(int status, const QByteArray &text)
{
    ContentReply reply;
    reply.status = status;
    reply.headers.emplaceBack("Content-Type", "text/plain; charset=utf-8");
    reply.body = text + '\n';
    return reply;
}

ContentReply notFound()
{
    return plain(404, "not found");
}

// HTTP requires a 405 to name the methods that would work, hence the Allow header.
ContentReply methodNotAllowed(const QByteArray &allow)
{
    ContentReply reply = plain(405, "method not allowed");
    reply.headers.emplaceBack("Allow", allow);
    return reply;
}

// The first of several equal names wins. An argument that is present but empty yields an empty
// string; nullopt means that the name is absent.
std::optional<QString> argumentValue(const QList<QPair<QString, QString>> &arguments, const QString &name)
{
    for (const auto &[key, value] : arguments) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        // Matches none of the method comparisons in respond and routeReply, so such a request ends
        // in a 405 if its path is acceptable.
        return "OTHER";
    }
}

// HTTP header names ignore case. A missing header gives an empty value, which the callers treat as
// "not sent".
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

// A root that does not exist leaves m_canonicalRoot empty; the constructor does not report that,
// start does.
ContentServer::ContentServer(const QString &root, RouteTable routes, const QStringList &generated,
                             QObject *parent)
    : QAbstractHttpServer(parent), m_root(root), m_canonicalRoot(QFileInfo(root).canonicalFilePath()),
      m_routes(std::move(routes))
{
    for (const QString &folder : generated) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // An empty entry must stay out of the list: resolve accepts paths that begin with the
        // folder plus "/", and for an empty folder that prefix would be just "/", which fits any
        // absolute Unix path.
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            m_canonicalGenerated.append(canonical);
    }
}

// On false, *error holds the reason, so error must not be null. The root is checked before a port
// is taken.
bool ContentServer::start(const QHostAddress &host, quint16 port, QString *error)
{
    if (!host.isLoopback()) {
        *error = QStringLiteral("%1 is not a loopback address").arg(host.toString());
        return false;
    }
    if (m_canonicalRoot.isEmpty() || !QFileInfo(m_canonicalRoot).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(m_root.path());
        return false;
    }
    auto *server = new QTcpServer(this);
    if (!server->listen(host, port)) {
        *error = server->errorString();
        delete server;
        return false;
    }
    // Read back from the socket, because with port 0 the system has chosen the number; the second
    // listener and both base addresses depend on it.
    m_port = server->serverPort();
    bind(server);
    // "localhost" may resolve to either loopback address first; answer on both.
    for (const QHostAddress &other :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        if (other == host)
            continue;
        // Failure here is not an error: the machine may have no IPv6, or the port may be taken on
        // that address. The main listener goes on alone.
        auto *extra = new QTcpServer(this);
        if (extra->listen(other, m_port))
            bind(extra);
        else
            delete extra;
    }
    const QString hostText = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(host.toString())
                                 : host.toString();
    m_mainBase = QStringLiteral("http://%1:%2").arg(hostText).arg(m_port);
    // Same port but another host name, so a browser treats pages from the two bases as different
    // origins.
    m_secondBase = QStringLiteral("http://localhost:%1").arg(m_port);
    return true;
}

// The order matters. A refused path is a 404 before anything is looked up, and routes come before
// the method check because a route may take POST while plain files take only GET and HEAD.
ContentReply ContentServer::respond(const ContentRequest &request) const
{
    const std::optional<QStringList> segments = safeSegments(request.path);
    if (!segments)
        return notFound();
    // Rebuilt from the decoded segments because route paths are stored decoded: "/a%20b" has to
    // find the route "/a b".
    const QString path = u'/' + segments->join(u'/');
    if (const Route *route = m_routes.find(path))
        return routeReply(*route, request);
    if (request.method != "GET" && request.method != "HEAD")
        return methodNotAllowed("GET, HEAD");
    // Passed without a leading "/", since QDir::filePath returns an absolute path unchanged and
    // the root would be lost.
    return fileReply(segments->join(u'/'), request);
}

// Checks run from method to form type to arguments, and the first that fails decides the status.
ContentReply ContentServer::routeReply(const Route &route, const ContentRequest &request) const
{
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    if (route.method == "GET" && !isGet)
        return methodNotAllowed("GET, HEAD");
    if (route.method == "POST" && request.method != "POST")
        return methodNotAllowed("POST");
    // A post without a Content-Type is let through. Comparing only the start accepts parameters,
    // as in "application/x-www-form-urlencoded; charset=utf-8".
    if (route.method == "POST" && !request.contentType.isEmpty() &&
        !request.contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded")) {
        return plain(415, "form posts must be application/x-www-form-urlencoded");
    }

    // A POST route reads its arguments from the body alone; a query string on the address is not
    // looked at.
    const auto arguments = parseArguments(route.method == "POST" ? request.body : request.query);
    // For a route with "a,b=49", a request with a=1 and b=50 gets "unknown b", one without a gets
    // "missing argument a", and a may hold any value. Arguments that the route does not list are
    // ignored.
    for (const RouteArgument &argument : route.arguments) {
        const std::optional<QString> value = argumentValue(arguments, argument.name);
        if (!value)
            return plain(400, "missing argument " + argument.name.toUtf8());
        if (argument.requiredValue && *value != *argument.requiredValue)
            return plain(400, "unknown " + argument.name.toUtf8());
    }
    if (route.file.isEmpty())
        return plain(200, "OK");
    return fileReply(route.file, request);
}

// Returns the canonical name of a readable regular file, or an empty string. The root is tried
// first and then the generated folders in their given order, so a file under the root hides one of
// the same name in the others.
QString ContentServer::resolve(const QString &relativePath) const
{
    const auto under = [&](const QString &canonicalRoot) -> QString {
        QFileInfo info(QDir(canonicalRoot).filePath(relativePath));
        // A folder stands for its index.html, and an empty relative path means the root folder
        // itself.
        if (info.isDir())
            info.setFile(QDir(info.filePath()).filePath(QStringLiteral("index.html")));
        // The canonical path follows symbolic links, so a link that points out of the root is refused.
        QString canonical = info.canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist. The added "/" matters:
        // without it "/srv/content-old/x" would pass as lying under "/srv/content".
        if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
            return {};
        const QFileInfo target(canonical);
        if (!target.isFile() || !target.isReadable())
            return {};
        return canonical;
    };
    if (QString found = under(m_canonicalRoot); !found.isEmpty())
        return found;
    for (const QString &folder : m_canonicalGenerated) {
        if (QString found = under(folder); !found.isEmpty())
            return found;
    }
    return {};
}

ContentReply ContentServer::fileReply(const QString &relativePath, const ContentRequest &request) const
{
    const QString fileName = resolve(relativePath);
    if (fileName.isEmpty())
        return notFound();
    // Judged by the canonical name, so a link "page.html" that leads to "routes.conf" counts as a
    // conf file and is not served.
    const FileType *type = fileTypeOf(fileName);
    if (!type)
        return notFound();
    // Text files are small feeds and pages whose placeholders are filled in, so they are read
    // whole; everything else (audio above all) is sent from the file as it goes out.
    QByteArray content;
    qint64 size = 0;
    // size is taken after the placeholders are replaced, because ranges and Content-Length must
    // count the bytes that are sent, not those on disk.
    if (type->text) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return notFound();
        content = file.readAll();
        content.replace("{{MAIN_BASE}}", m_mainBase.toUtf8());
        content.replace("{{SECOND_BASE}}", m_secondBase.toUtf8());
        size = content.size();
    } else {
        size = QFileInfo(fileName).size();
    }

    ContentReply reply;
    reply.headers.emplaceBack("Content-Type", type->contentType);
    reply.headers.emplaceBack("Accept-Ranges", "bytes");
    reply.headers.emplaceBack("Cache-Control", "no-cache");
    // last is inclusive. An empty file gives {0, -1}, and the length worked out below is then -1 -
    // 0 + 1 = 0.
    ByteRange range{0, size - 1};
    switch (request.range.isEmpty() ? RangeResult::Whole : parseRange(request.range, size, &range)) {
    case RangeResult::Whole:
        range = {0, size - 1};
        break;
    case RangeResult::Part:
        reply.status = 206;
        // For "bytes=200-299" of a 1000-byte file this is "bytes 200-299/1000", and the body is
        // 299 - 200 + 1 = 100 bytes.
        reply.headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                                       QByteArray::number(range.last) + '/' +
                                                       QByteArray::number(size));
        break;
    case RangeResult::Unsatisfiable:
        reply = plain(416, "range not satisfiable");
        reply.headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(size));
        return reply;
    }
    if (type->text)
        reply.body = content.mid(range.first, range.last - range.first + 1);
    else
        reply.file = FileSlice{fileName, range.first, range.last - range.first + 1};
    return reply;
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    default:
        return "Status";
    }
}

// Writes a connection's replies in order, each body from memory or from its file in chunks
// whenever the socket has sent what it held, so the event loop never waits for a file and a
// request for a large file costs a chunk of memory, not the file. Replies to requests that
// arrive while a body is still going out wait their turn. Lives as a child of its socket.
class ReplyWriter : public QObject {
    Q_OBJECT
public:
    // One writer per socket keeps the replies of a connection in a single queue; two writers would
    // mix their bytes. The socket owns the writer and deletes it with itself.
    static ReplyWriter *of(QTcpSocket *socket)
    {
        if (auto *writer = socket->findChild<ReplyWriter *>(QString(), Qt::FindDirectChildrenOnly))
            return writer;
        return new ReplyWriter(socket);
    }

    // Pumps at once, because bytesWritten comes only after something has been written. While a
    // file body is under way this just tops up the buffer, and the new reply waits in the queue.
    void send(ContentReply reply)
    {
        m_queue.append(std::move(reply));
        pump();
    }

private:
    static constexpr qint64 ChunkSize = qint64(64) * 1024;
    // The level is tested before each write, so with file bodies the buffer can pass it by about
    // one chunk: just under 256 KiB plus 64 KiB. Bodies held in memory are written in one piece.
    static constexpr qint64 HighWater = qint64(256) * 1024;

    explicit ReplyWriter(QTcpSocket *socket) : QObject(socket), m_socket(socket)
    {
        connect(socket, &QTcpSocket::bytesWritten, this, &ReplyWriter::pump);
    }

    // Works through two states. With m_remaining above 0 the file is open and the next chunk goes
    // out; at 0 the next reply is started. It returns when the buffer is full or the queue is
    // empty, and bytesWritten or send calls it again.
    void pump()
    {
        while (m_socket->bytesToWrite() < HighWater) {
            if (m_remaining > 0) {
                const QByteArray chunk = m_file.read(qMin(ChunkSize, m_remaining));
                if (chunk.isEmpty()) {
                    // The file shrank or failed under us: the promised length cannot be kept.
                    m_socket->abort();
                    return;
                }
                m_socket->write(chunk);
                m_remaining -= chunk.size();
                if (m_remaining == 0)
                    m_file.close();
                continue;
            }
            if (m_queue.isEmpty())
                return;
            const ContentReply reply = m_queue.takeFirst();
            QByteArray head =
                "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
            for (const auto &[key, value] : reply.headers)
                head += key + ": " + value + "\r\n";
            // Also sent for a HEAD request, with the length that the body would have had.
            head += "Content-Length: " + QByteArray::number(reply.bodySize()) + "\r\n\r\n";
            m_socket->write(head);
            if (reply.headOnly)
                continue;
            if (!reply.file) {
                m_socket->write(reply.body);
                continue;
            }
            // Opening the file here would leave it open, since it is closed only when a chunk
            // brings m_remaining down to 0.
            if (reply.file->length == 0)
                continue;
            m_file.setFileName(reply.file->fileName);
            if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(reply.file->offset)) {
                // The status line and length have already been written, so no error reply is
                // possible any more; dropping the connection is the one signal left.
                m_socket->abort();
                return;
            }
            m_remaining = reply.file->length;
        }
    }

    QTcpSocket *m_socket;
    QList<ContentReply> m_queue;
    QFile m_file;
    // Bytes of the current file body still to be read; above 0 exactly while m_file is being sent.
    qint64 m_remaining = 0;
};

} // namespace

bool ContentServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ContentRequest in;
    in.method = methodName(request.method());
    // Kept encoded, since safeSegments and parseArguments do the decoding. Decoding here as well
    // would do it twice: "%2541" would become "%41" and then "A".
    in.path = request.url().path(QUrl::FullyEncoded).toUtf8();
    in.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    in.range = headerValue(request, "Range");
    in.contentType = headerValue(request, "Content-Type");
    in.body = request.body();

    ContentReply reply = respond(in);
    // Set after respond, so HEAD gets the same status, headers and length as GET.
    reply.headOnly = in.method == "HEAD";

    // Both values are taken before the reply is moved into the writer.
    const qint64 bodySize = reply.bodySize();
    const int status = reply.status;
    ReplyWriter::of(socket)->send(std::move(reply));

    // Form bodies are not logged: they carry device registration ids.
    const QByteArray target = in.query.isEmpty() ? in.path : in.path + '?' + in.query;
    std::fprintf(stderr, "%s %s %d %lld\n", in.method.constData(), target.constData(), status,
                 static_cast<long long>(bodySize));
    const QByteArray note = registrationNote(in, status);
    if (!note.isEmpty())
        std::fprintf(stderr, "%s\n", note.constData());
    std::fflush(stderr);
    // True tells Qt that the request is dealt with, so missingHandler is not called for it.
    return true;
}

// Gives an empty note unless a POST to a known route was answered with 200 and its body holds a
// deviceRegId.
QByteArray ContentServer::registrationNote(const ContentRequest &request, int status) const
{
    if (status != 200 || request.method != "POST")
        return {};
    const std::optional<QStringList> segments = safeSegments(request.path);
    if (!segments)
        return {};
    const Route *route = m_routes.find(u'/' + segments->join(u'/'));
    if (!route)
        return {};
    const auto arguments = parseArguments(request.body);
    const std::optional<QString> id = argumentValue(arguments, QStringLiteral("deviceRegId"));
    if (!id)
        return {};
    // Never the id itself: its length and a short digest, enough to pair a registration with
    // its unregistration.
    const QByteArray digest =
        QCryptographicHash::hash(id->toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    // The route's path alone tells the two apart: anything containing "unreg" counts as an
    // unregistration.
    const bool unregistration = route->path.contains(u"unreg");
    QByteArray note = unregistration ? "push unregistration" : "push registration";
    if (const std::optional<QString> club = argumentValue(arguments, QStringLiteral("clubId")))
        note += " for club " + club->toUtf8();
    note += ": device id of " + QByteArray::number(id->size()) + " characters, sha256 " + digest;
    return note;
}

// Qt calls this for a request that handleRequest declines by returning false. Body and type match
// those of notFound().
void ContentServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QByteArray("not found\n"), "text/plain; charset=utf-8",
                    QHttpServerResponder::StatusCode::NotFound);
}

#include "ContentServer.moc"
