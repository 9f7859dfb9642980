#include "ContentServer.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

namespace {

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

const FileType *fileTypeOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FileType &type : fileTypes) {
        if (suffix == QLatin1String(type.extension))
            return &type;
    }
    return nullptr;
}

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

ContentReply methodNotAllowed(const QByteArray &allow)
{
    ContentReply reply = plain(405, "method not allowed");
    reply.headers.emplaceBack("Allow", allow);
    return reply;
}

// Form and query arguments: "+" is a blank, the rest percent-decoded; the first of a name wins.
QList<QPair<QString, QString>> parseArguments(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> arguments;
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        arguments.emplaceBack(decode(pair.left(eq < 0 ? pair.size() : eq)),
                              eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return arguments;
}

std::optional<QString> argumentValue(const QList<QPair<QString, QString>> &arguments, const QString &name)
{
    for (const auto &[key, value] : arguments) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

// The decoded path as segments below the root, or nothing when it could leave the root or
// name a hidden file: "..", ".", dot files, back slashes and NUL are all refused.
std::optional<QStringList> safeSegments(const QByteArray &encodedPath)
{
    const QByteArray decoded = QByteArray::fromPercentEncoding(encodedPath);
    if (decoded.contains('\0') || decoded.contains('\\'))
        return std::nullopt;
    const QString path = QString::fromUtf8(decoded);
    if (!path.startsWith(u'/') || path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    QStringList segments;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment.startsWith(u'.'))
            return std::nullopt;
        segments.append(segment);
    }
    return segments;
}

struct ByteRange {
    qint64 first = 0;
    qint64 last = 0;
};

enum class RangeResult { Whole, Part, Unsatisfiable };

// One "bytes=" range (first-last, first- or -suffix). A header we do not understand, or one
// with several ranges, is ignored and the whole file is sent, as HTTP allows.
RangeResult parseRange(const QByteArray &header, qint64 size, ByteRange *range)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes="))
        return RangeResult::Whole;
    const QByteArray spec = value.mid(6).trimmed();
    if (spec.contains(','))
        return RangeResult::Whole;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return RangeResult::Whole;
    const QByteArray firstText = spec.left(dash).trimmed();
    const QByteArray lastText = spec.mid(dash + 1).trimmed();
    const auto number = [](const QByteArray &text, qint64 *out) {
        if (text.isEmpty() || text.size() > 18)
            return false;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        *out = text.toLongLong();
        return true;
    };
    qint64 first = 0;
    qint64 last = 0;
    if (firstText.isEmpty()) {
        qint64 suffix = 0;
        if (!number(lastText, &suffix))
            return RangeResult::Whole;
        if (suffix == 0 || size == 0)
            return RangeResult::Unsatisfiable;
        range->first = qMax<qint64>(0, size - suffix);
        range->last = size - 1;
        return RangeResult::Part;
    }
    if (!number(firstText, &first))
        return RangeResult::Whole;
    if (lastText.isEmpty()) {
        last = size - 1;
    } else {
        if (!number(lastText, &last) || last < first)
            return RangeResult::Whole;
        last = qMin(last, size - 1);
    }
    if (first >= size)
        return RangeResult::Unsatisfiable;
    range->first = first;
    range->last = last;
    return RangeResult::Part;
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
        return "OTHER";
    }
}

QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

ContentServer::ContentServer(const QString &root, RouteTable routes, QObject *parent)
    : QAbstractHttpServer(parent), m_root(root), m_canonicalRoot(QFileInfo(root).canonicalFilePath()),
      m_routes(std::move(routes))
{
}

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
    m_port = server->serverPort();
    bind(server);
    // "localhost" may resolve to either loopback address first; answer on both.
    for (const QHostAddress &other :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        if (other == host)
            continue;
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
    m_secondBase = QStringLiteral("http://localhost:%1").arg(m_port);
    return true;
}

ContentReply ContentServer::respond(const ContentRequest &request) const
{
    const std::optional<QStringList> segments = safeSegments(request.path);
    if (!segments)
        return notFound();
    const QString path = u'/' + segments->join(u'/');
    if (const Route *route = m_routes.find(path))
        return routeReply(*route, request);
    if (request.method != "GET" && request.method != "HEAD")
        return methodNotAllowed("GET, HEAD");
    return fileReply(segments->join(u'/'), request);
}

ContentReply ContentServer::routeReply(const Route &route, const ContentRequest &request) const
{
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    if (route.method == "GET" && !isGet)
        return methodNotAllowed("GET, HEAD");
    if (route.method == "POST" && request.method != "POST")
        return methodNotAllowed("POST");
    if (route.method == "POST" && !request.contentType.isEmpty() &&
        !request.contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded")) {
        return plain(415, "form posts must be application/x-www-form-urlencoded");
    }

    const auto arguments = parseArguments(route.method == "POST" ? request.body : request.query);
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

QString ContentServer::resolve(const QString &relativePath) const
{
    QFileInfo info(m_root.filePath(relativePath));
    if (info.isDir())
        info.setFile(QDir(info.filePath()).filePath(QStringLiteral("index.html")));
    // The canonical path follows symbolic links, so a link that points out of the root is refused.
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(m_canonicalRoot + u'/'))
        return {};
    const QFileInfo target(canonical);
    if (!target.isFile() || !target.isReadable())
        return {};
    return canonical;
}

ContentReply ContentServer::fileReply(const QString &relativePath, const ContentRequest &request) const
{
    const QString fileName = resolve(relativePath);
    if (fileName.isEmpty())
        return notFound();
    const FileType *type = fileTypeOf(fileName);
    if (!type)
        return notFound();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    QByteArray content = file.readAll();
    if (type->text) {
        content.replace("{{MAIN_BASE}}", m_mainBase.toUtf8());
        content.replace("{{SECOND_BASE}}", m_secondBase.toUtf8());
    }

    ContentReply reply;
    reply.headers.emplaceBack("Content-Type", type->contentType);
    reply.headers.emplaceBack("Accept-Ranges", "bytes");
    reply.headers.emplaceBack("Cache-Control", "no-cache");
    const qint64 size = content.size();
    ByteRange range;
    switch (request.range.isEmpty() ? RangeResult::Whole : parseRange(request.range, size, &range)) {
    case RangeResult::Whole:
        reply.body = content;
        break;
    case RangeResult::Part:
        reply.status = 206;
        reply.headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                                       QByteArray::number(range.last) + '/' +
                                                       QByteArray::number(size));
        reply.body = content.mid(range.first, range.last - range.first + 1);
        break;
    case RangeResult::Unsatisfiable:
        reply = plain(416, "range not satisfiable");
        reply.headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(size));
        break;
    }
    return reply;
}

bool ContentServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ContentRequest in;
    in.method = methodName(request.method());
    in.path = request.url().path(QUrl::FullyEncoded).toUtf8();
    in.query = request.url().query(QUrl::FullyEncoded).toUtf8();
    in.range = headerValue(request, "Range");
    in.contentType = headerValue(request, "Content-Type");
    in.body = request.body();

    ContentReply reply = respond(in);
    reply.headOnly = in.method == "HEAD";

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto &[key, value] : std::as_const(reply.headers))
        responder.writeHeader(key, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    // The body call also ends the header block, so it is made for HEAD and empty bodies too.
    responder.writeBody(reply.headOnly ? QByteArray() : reply.body);

    // Form bodies are not logged: they carry device registration ids.
    const QByteArray target = in.query.isEmpty() ? in.path : in.path + '?' + in.query;
    std::fprintf(stderr, "%s %s %d %lld\n", in.method.constData(), target.constData(), reply.status,
                 static_cast<long long>(reply.body.size()));
    std::fflush(stderr);
    return true;
}

void ContentServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(QByteArray("not found\n"), "text/plain; charset=utf-8",
                    QHttpServerResponder::StatusCode::NotFound);
}
