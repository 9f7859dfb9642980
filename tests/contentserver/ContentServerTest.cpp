/*
 * Runs the content server as a separate process and checks over HTTP what it serves, refuses and
 * logs. Most tests share the server and network manager of ServedSampleSuite and differ in the
 * table of requests they send. Tests that need their own log, root directory or command line start
 * a ContentServerProcess themselves. Requests go through fetch(), except for the path tests, which
 * use rawStatus() so that the target reaches the server unchanged.
 */
#include "ServerFixture.h"

#include "support/Wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a file of the sample root for comparison with a reply. A file that cannot be opened gives
// an empty array.
QByteArray fileBytes(const QString &relative)
{
    QFile file(QDir(ContentServerProcess::sampleRoot()).filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The helpers are static because they use the server and manager that belong to the suite and not
// to a single test.
class ContentServerTest : public ServedSampleSuite {
protected:
    // The path is parsed as part of a URL, so special characters have to be percent-encoded by the
    // caller, as in q=%23corvane.
    static HttpResult get(const QString &pathAndQuery, bool secondBase = false,
                          const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        const QString base = (secondBase ? server->secondBase() : server->mainBase()).toString();
        return fetch(*manager, QUrl(base + pathAndQuery), "GET", headers);
    }
    // Posts go to the main base. The content type can be replaced to try the types that the server
    // must refuse.
    static HttpResult post(const QString &path, const QByteArray &form,
                           const QByteArray &contentType = "application/x-www-form-urlencoded")
    {
        return fetch(*manager, QUrl(server->mainBase().toString() + path), "POST",
                     {{"Content-Type", contentType}}, form);
    }
};

// The base is compared as a whole, so the address has to be the numeric loopback one and carry the
// port the server reports.
TEST_F(ContentServerTest, PrintsItsMainBaseOnLoopback)
{
    EXPECT_EQ(server->mainBase(), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->port())));
}

// One request that must succeed; the marker shows that the right file came back and not just some
// file of the right type.
struct RouteCase {
    const char *pathAndQuery;
    bool secondBase;
    const char *contentType;
    const char *marker; // a text the reply must hold
};

// The markers of the pictures and the audio are the signature bytes of their formats. The search
// with an empty q is answered with items, while the same script without q is refused with 400 in a
// later test.
TEST_F(ContentServerTest, AnswersEveryRouteWithItsFileAndType)
{
    const RouteCase cases[] = {
        {"/fanlane/clubconfig.php?clubid=49", false, "application/xml", "<clubconfig>"},
        {"/feedmill/news.php?club=49", false, "application/rss+xml", "<rss version=\"2.0\""},
        {"/feedmill/feeds/49.xml", false, "application/xml", "<matchText>corvanefc</matchText>"},
        {"/feedmill/icons/other.png", false, "image/png", "\x89PNG"},
        {"/feedmill/icons/harbourgazette.png", false, "image/png", "\x89PNG"},
        {"/fanlane/podcastbyclub.php?clubid=49", true, "application/rss+xml", "<itunes:duration>"},
        {"/fanlane/videosbyclub.php?clubid=49", true, "application/xml", "<video>"},
        {"/fanlane/squadbyclub.php?clubid=49", true, "application/xml", "<player>"},
        {"/tweetledee/searchrss.php?q=%23corvane", false, "application/rss+xml", "#corvane"},
        {"/tweetledee/searchrss.php?q=", false, "application/rss+xml", "<item>"},
        {"/tweetledee/listsrss.php?list=corvane-squad", false, "application/rss+xml", "<item>"},
        {"/forum/index.html", false, "text/html", "The Roost"},
        {"/matchday/scores.html", false, "text/html", "live scores"},
        {"/matchday/table.html", false, "text/html", "Kingsbridge Athletic"},
        {"/stories/corvanefc/kingsbridge-report.html", false, "text/html", "Ferri"},
        {"/css/site.css", false, "text/css", "font-family"},
        {"/pictures/match-action.jpg", false, "image/jpeg", "\xFF\xD8\xFF"},
        {"/pictures/squad/9.jpg", true, "image/jpeg", "\xFF\xD8\xFF"},
        {"/audio/raven-nest-01.wav", true, "audio/wav", "RIFF"},
        {"/social/okafor9/", false, "text/html", "Daniel Okafor"},
        {"/", false, "text/html", "Sample content for club 49"},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        const HttpResult r = get(QString::fromUtf8(c.pathAndQuery), c.secondBase);
        EXPECT_EQ(r.status, 200);
        // Compared by its beginning, so that a parameter such as a charset may follow the type.
        EXPECT_TRUE(r.header("Content-Type").startsWith(c.contentType))
            << r.header("Content-Type").constData();
        EXPECT_TRUE(r.body.contains(c.marker));
        // The length has to count the bytes actually sent, which for text files can differ from
        // the size on disk once the base addresses are filled in.
        EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size());
    }
}

// The third path does not exist, so the rule is checked for an error reply too: same status, type
// and length as for GET, but no body.
TEST_F(ContentServerTest, HeadAnswersTheHeadersAlone)
{
    for (const char *path :
         {"/feedmill/news.php?club=49", "/audio/raven-nest-02.wav", "/nothing/here.html"}) {
        SCOPED_TRACE(path);
        const QUrl url(server->mainBase().toString() + QString::fromUtf8(path));
        const HttpResult whole = fetch(*manager, url);
        const HttpResult head = fetch(*manager, url, "HEAD");
        EXPECT_EQ(head.status, whole.status);
        EXPECT_TRUE(head.body.isEmpty());
        // The length announced is that of the body a GET would bring, although HEAD itself sends
        // none.
        EXPECT_EQ(head.header("Content-Length").toLongLong(), whole.body.size());
        EXPECT_EQ(head.header("Content-Type"), whole.header("Content-Type"));
    }
}

struct ErrorCase {
    const char *pathAndQuery;
    int status;
};

// A known script with a wrong or missing argument gives 400, and a path that leads to nothing
// servable gives 404. Arguments are compared as text: 049 is refused although it is the same
// number as 49.
TEST_F(ContentServerTest, RefusesOtherClubsMissingArgumentsAndUnknownPaths)
{
    const ErrorCase cases[] = {
        {"/fanlane/clubconfig.php?clubid=50", 400},
        {"/feedmill/news.php?club=50", 400},
        {"/fanlane/podcastbyclub.php?clubid=50", 400},
        {"/fanlane/squadbyclub.php?clubid=049", 400},
        {"/fanlane/videosbyclub.php?clubid=", 400},
        {"/fanlane/clubconfig.php", 400},
        {"/feedmill/news.php?clubid=49", 400}, // the news script names its argument "club"
        {"/tweetledee/searchrss.php", 400},
        {"/tweetledee/listsrss.php?q=corvane-squad", 400},
        {"/fanlane/unknown.php?clubid=49", 404},
        {"/feedmill/feeds/50.xml", 404},
        {"/feedmill/icons/nosuchsource.png", 404},
        {"/nothing/here.html", 404},
        {"/routes.conf", 404}, // only known kinds of file are served
        {"/README.md", 404},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.pathAndQuery);
        EXPECT_EQ(get(QString::fromUtf8(c.pathAndQuery)).status, c.status);
    }
}

// A bad or missing field gives 400, a body that is not a form 415, and a post to something meant
// for reading 405. The second row shows that the order of the fields and a charset after the type
// make no difference.
TEST_F(ContentServerTest, AcceptsFormPostsAndRefusesBadOnes)
{
    const struct {
        const char *path;
        QByteArray form;
        QByteArray contentType;
        int status;
    } cases[] = {
        {"/fanlane/gcm/regdevice.php", "deviceRegId=APA91b%2Bx-12_3&clubId=49",
         "application/x-www-form-urlencoded", 200},
        {"/fanlane/gcm/regdevice.php", "clubId=49&deviceRegId=abc",
         "application/x-www-form-urlencoded; charset=UTF-8", 200},
        {"/fanlane/gcm/unregdevice.php", "deviceRegId=abc", "application/x-www-form-urlencoded", 200},
        {"/fanlane/gcm/regdevice.php", "deviceRegId=abc&clubId=50", "application/x-www-form-urlencoded", 400},
        {"/fanlane/gcm/regdevice.php", "clubId=49", "application/x-www-form-urlencoded", 400},
        {"/fanlane/gcm/unregdevice.php", "", "application/x-www-form-urlencoded", 400},
        {"/fanlane/gcm/regdevice.php", R"({"deviceRegId":"abc"})", "application/json", 415},
        {"/fanlane/clubconfig.php", "clubid=49", "application/x-www-form-urlencoded", 405},
        {"/forum/index.html", "x=1", "application/x-www-form-urlencoded", 405},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.path + QByteArray(" ") + c.form).constData());
        const HttpResult r = post(QString::fromUtf8(c.path), c.form, c.contentType);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 200) {
            // Trimmed, so that a line end after the OK is allowed.
            EXPECT_EQ(r.body.trimmed(), "OK");
        }
    }
    // The opposite direction: a registration sent as GET is refused with 405 even though its
    // arguments are complete.
    EXPECT_EQ(get(QStringLiteral("/fanlane/gcm/regdevice.php?deviceRegId=abc&clubId=49")).status, 405);
}

// Uses a server of its own, so the log holds nothing but the requests made here and the checks for
// absent text mean something.
TEST(ContentServerLog, LogsRegistrationsWithoutTheirIds)
{
    ContentServerProcess server;
    ASSERT_TRUE(server.start());
    QNetworkAccessManager manager;
    const auto post = [&](const QString &path, const QByteArray &form, const QByteArray &contentType) {
        return fetch(manager, QUrl(server.mainBase().toString() + path), "POST",
                     {{"Content-Type", contentType}}, form);
    };
    // Kept outside the lambda, so that a failed check can print the text last read and the final
    // checks can search it.
    QByteArray log;
    const auto logged = [&](const QByteArray &text) {
        return testsupport::waitFor([&] {
            // The log reaches the test with a delay and is read anew on each try. The line end
            // added after the last line lets a text that ends in one match there as well, which
            // proves that nothing follows the digest on its line.
            log = server.log().join(u'\n').toUtf8() + '\n';
            return log.contains(text);
        });
    };
    // The id is sent encoded and logged by its decoded form: %2B and %3A become + and :, which
    // gives Secret+Reg:42 with its 13 characters.
    ASSERT_EQ(post(QStringLiteral("/fanlane/gcm/regdevice.php"), "deviceRegId=Secret%2BReg%3A42&clubId=49",
                   "application/x-www-form-urlencoded")
                  .status,
              200);
    // The first 8 hex digits of the hash stand for the id in the log, enough to match a
    // registration with its unregistration without showing the id.
    const QByteArray digest =
        QCryptographicHash::hash("Secret+Reg:42", QCryptographicHash::Sha256).toHex().left(8);
    EXPECT_TRUE(logged("push registration for club 49: device id of 13 characters, sha256 " + digest + '\n'))
        << log.constData();
    ASSERT_EQ(post(QStringLiteral("/fanlane/gcm/unregdevice.php"), "deviceRegId=Secret%2BReg%3A42",
                   "application/x-www-form-urlencoded")
                  .status,
              200);
    EXPECT_TRUE(logged("push unregistration: device id of 13 characters, sha256 " + digest + '\n'))
        << log.constData();
    // A refused post is only a request line.
    ASSERT_EQ(post(QStringLiteral("/fanlane/gcm/regdevice.php"), "deviceRegId=Other&clubId=50",
                   "application/x-www-form-urlencoded")
                  .status,
              400);
    // Waiting for the line of the last request comes first: it refreshes the log and makes sure
    // the refused post has been written before its id is looked for.
    EXPECT_TRUE(logged("POST /fanlane/gcm/regdevice.php 400"));
    EXPECT_FALSE(log.contains("Secret")) << log.constData();
    EXPECT_FALSE(log.contains("Other")) << log.constData();
}

TEST_F(ContentServerTest, AnswersByteRangesSoAudioCanSeek)
{
    // The audio is written by the build, so the expected bytes come from the generated root and
    // not from the sample root.
    QFile generated(
        QDir(ContentServerProcess::generatedRoot()).filePath(QStringLiteral("audio/raven-nest-01.wav")));
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
    const QByteArray wav = generated.readAll();
    // Guards the table below, whose fixed ranges such as 0-99 and the last 50 bytes need a file
    // longer than that.
    ASSERT_GT(wav.size(), 1000);
    const QByteArray size = QByteArray::number(wav.size());
    const qint64 n = wav.size();
    // With n = 2000, "bytes=-50" means 1950 to 1999, and an end or suffix beyond the file is cut
    // to what exists. "bytes=2000-" starts just after the last byte, 1999, so nothing can be sent
    // and the answer is 416. A header the server does not act on gives the whole file with 200.
    const struct {
        QByteArray range;
        int status;
        qint64 first; // expected part, for 206
        qint64 last;
    } cases[] = {
        {"bytes=0-99", 206, 0, 99},
        {"bytes=100-", 206, 100, n - 1},
        {"bytes=-50", 206, n - 50, n - 1},
        {"bytes=" + QByteArray::number(n - 1) + "-", 206, n - 1, n - 1},
        {"bytes=10-99999999", 206, 10, n - 1},
        {"bytes=-99999999", 206, 0, n - 1},
        {"bytes=" + size + "-", 416, 0, 0},
        {"bytes=" + QByteArray::number(n + 500) + "-" + QByteArray::number(n + 600), 416, 0, 0},
        {"bytes=-0", 416, 0, 0},
        {"bytes=5-2", 200, 0, n - 1},     // not a valid range: ignored
        {"items=0-1", 200, 0, n - 1},     // not bytes: ignored
        {"bytes=0-1,5-6", 200, 0, n - 1}, // several ranges: the whole file
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range.constData());
        const HttpResult r = get(QStringLiteral("/audio/raven-nest-01.wav"), true, {{"Range", c.range}});
        EXPECT_EQ(r.status, c.status);
        if (c.status == 416) {
            // A 416 names no part, just the full size, from which the client can work out a valid
            // range.
            EXPECT_EQ(r.header("Content-Range"), "bytes */" + size);
            continue;
        }
        EXPECT_EQ(r.header("Accept-Ranges"), "bytes");
        // Both ends of a byte range are included, hence the + 1: 0-99 is 100 bytes.
        EXPECT_EQ(r.body, wav.mid(c.first, c.last - c.first + 1));
        if (c.status == 206) {
            // The header states the part really sent: for n = 2000 the request 10-99999999 is
            // answered as 10-1999/2000.
            EXPECT_EQ(r.header("Content-Range"),
                      "bytes " + QByteArray::number(c.first) + '-' + QByteArray::number(c.last) + '/' + size);
        }
    }
}

TEST_F(ContentServerTest, FillsInBothBaseAddressesInTextOnly)
{
    const HttpResult config = get(QStringLiteral("/fanlane/clubconfig.php?clubid=49"));
    const QByteArray port = QByteArray::number(server->port());
    // The two bases differ in the host name and share the port, which gives the app two distinct
    // hosts from one server process.
    EXPECT_TRUE(config.body.contains("<forumUrl>http://127.0.0.1:" + port + "/forum/index.html</forumUrl>"));
    EXPECT_TRUE(config.body.contains("<podcastUrl>http://localhost:" + port + "/fanlane/podcastbyclub.php"));
    // No opening mark of a placeholder may be left, which also catches a misspelt name that was
    // not replaced.
    EXPECT_FALSE(config.body.contains("{{"));

    // A range of a text file counts bytes of what is served, not of the file on disk.
    const HttpResult part =
        get(QStringLiteral("/fanlane/clubconfig.php?clubid=49"), false, {{"Range", "bytes=-20"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, config.body.right(20));

    const HttpResult picture = get(QStringLiteral("/pictures/trophy.jpg"));
    // A picture has to arrive byte for byte as on disk; replacing text inside binary data could
    // damage it.
    EXPECT_EQ(picture.body, fileBytes(QStringLiteral("pictures/trophy.jpg")));
}

// The targets try parent directories in plain, encoded and mixed form, with an encoded backslash,
// an encoded null byte, hidden directories and a double slash. %252e decodes once to %2e, which is
// an ordinary name; decoding twice would turn it into a dot.
TEST_F(ContentServerTest, PathsNeverLeaveTheRoot)
{
    // Sent byte for byte: a client library would tidy some of these up before sending.
    const QByteArray targets[] = {
        "/../CMakeLists.txt",
        "/../../etc/passwd",
        "/css/../../CMakeLists.txt",
        "/%2e%2e/CMakeLists.txt",
        "/%2E%2E%2FCMakeLists.txt",
        "/css/%2e%2e/%2e%2e/CMakeLists.txt",
        "/css/..%2f..%2fCMakeLists.txt",
        "/..%5cCMakeLists.txt",
        "/%252e%252e/CMakeLists.txt",
        "/css/site.css%00.html",
        "/.git/HEAD",
        "/%2egit/HEAD",
        "//etc/passwd",
    };
    for (const QByteArray &target : targets) {
        SCOPED_TRACE(target.constData());
        EXPECT_EQ(rawStatus(server->port(), target), 404);
    }
    // An ordinary path sent the same way succeeds, so the 404s above come from the targets and not
    // from the way they were sent.
    EXPECT_EQ(rawStatus(server->port(), "/css/site.css"), 200);
}

// Builds a small root with links that stay inside it and links that leave it. Links are judged by
// where they lead: link-in.txt is served, link-out.txt is not.
TEST(ContentServerRoot, SymbolicLinksOutOfTheRootAreRefused)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(root.isValid() && outside.isValid());
    const auto writeFile = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // A route line names the method, the path, the argument it demands and the file that answers,
    // here inside.txt.
    writeFile(root.filePath(QStringLiteral("routes.conf")), "GET /config.php clubid=49 inside.txt\n");
    writeFile(root.filePath(QStringLiteral("inside.txt")), "inside {{MAIN_BASE}}");
    // An empty file exists all the same and has to give 200, not 404.
    writeFile(root.filePath(QStringLiteral("empty.txt")), "");
    writeFile(outside.filePath(QStringLiteral("secret.txt")), "secret");
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("inside.txt")),
                            root.filePath(QStringLiteral("link-in.txt"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")),
                            root.filePath(QStringLiteral("link-out.txt"))));
    // A link to a directory, so that the refusal is also checked when the link is in the middle of
    // the path and not at its end.
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("elsewhere"))));
    // What the build writes is served beside the root, confined the same way; the root wins.
    QTemporaryDir generated;
    ASSERT_TRUE(generated.isValid());
    writeFile(generated.filePath(QStringLiteral("built.txt")), "built");
    // The same name exists in the root with other content, so a reply that held this text would
    // show that the generated copy had won.
    writeFile(generated.filePath(QStringLiteral("inside.txt")), "shadowed");
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")),
                            generated.filePath(QStringLiteral("built-out.txt"))));

    ContentServerProcess server;
    ASSERT_TRUE(server.start(root.path(), {QStringLiteral("--generated"), generated.path()}));
    QNetworkAccessManager manager;
    const struct {
        const char *path;
        int status;
    } cases[] = {
        {"/inside.txt", 200}, {"/link-in.txt", 200},   {"/config.php?clubid=49", 200},
        {"/empty.txt", 200},  {"/link-out.txt", 404},  {"/elsewhere/secret.txt", 404},
        {"/built.txt", 200},  {"/built-out.txt", 404},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResult r = fetch(manager, QUrl(server.mainBase().toString() + QString::fromUtf8(c.path)));
        EXPECT_EQ(r.status, c.status);
        // Looks at the body as well as the status, so that content from outside the root is
        // noticed whatever the status says.
        EXPECT_FALSE(r.body.contains("secret"));
        EXPECT_FALSE(r.body.contains("shadowed"));
    }
}

TEST(ContentServerCommandLine, ListensOnLoopbackOnly)
{
    const struct {
        const char *host;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", true}, {"::1", true},         {"localhost", true},    {"0.0.0.0", false},
        {"::", false},       {"192.0.2.10", false}, {"example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        ContentServerProcess server;
        const bool started = server.start(ContentServerProcess::sampleRoot(),
                                          {QStringLiteral("--host"), QString::fromUtf8(c.host)});
        EXPECT_EQ(started, c.accepted);
        if (!c.accepted) {
            // The exit code can be read once the process has ended. The value 2 tells a deliberate
            // refusal from a crash or some other failure to start.
            server.process().waitForFinished(5000);
            EXPECT_EQ(server.process().exitCode(), 2);
        }
    }
}

// Three starts that must fail: a root without a routes.conf, a root that does not exist, and a
// good root with a generated directory that does not exist. The missing paths lie inside a new
// temporary directory, so nothing on the machine can happen to be there.
TEST(ContentServerCommandLine, RefusesAMissingRootOrRouteTable)
{
    QTemporaryDir empty;
    ContentServerProcess noRoutes;
    EXPECT_FALSE(noRoutes.start(empty.path()));
    ContentServerProcess noRoot;
    EXPECT_FALSE(noRoot.start(empty.filePath(QStringLiteral("missing"))));
    ContentServerProcess noGenerated;
    EXPECT_FALSE(
        noGenerated.start(ContentServerProcess::sampleRoot(),
                          {QStringLiteral("--generated"), empty.filePath(QStringLiteral("missing"))}));
}

} // namespace
