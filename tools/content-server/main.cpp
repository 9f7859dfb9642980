// content-server --root DIR [--generated DIR] [--host 127.0.0.1] [--port N]: serves the sample
// content for the demo and the end-to-end tests on a loopback address; --generated adds a folder
// of what the build writes (the podcast audio), served as if it were under the root.
#include "ContentServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <cstdio>

// Checks the whole command line and the route table before a server exists, so a mistake ends with
// exit code 2 and one line on standard error.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("content-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves the club's sample content on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption rootOption(
        QStringLiteral("root"), QStringLiteral("Folder of the sample content."), QStringLiteral("dir"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Loopback address to listen on."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption generatedOption(
        QStringLiteral("generated"), QStringLiteral("Folder of generated content, served beside the root."),
        QStringLiteral("dir"));
    parser.addOptions({rootOption, generatedOption, hostOption, portOption});
    parser.process(app);

    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "content-server: %s\n", qPrintable(message));
        return 2;
    };
    if (!parser.isSet(rootOption))
        return fail(QStringLiteral("--root is required"));
    const QString root = parser.value(rootOption);

    const QString hostText = parser.value(hostOption);
    // QHostAddress reads numeric addresses only, so the name is mapped by hand; any other name
    // becomes a null address and is refused below. start tries ::1 as well.
    const QHostAddress host(hostText == u"localhost" ? QStringLiteral("127.0.0.1") : hostText);
    if (host.isNull() || !host.isLoopback())
        return fail(
            QStringLiteral("refusing to listen on %1: only loopback addresses are allowed").arg(hostText));

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Without the upper limit the cast to quint16 below would wrap: 65536 would become 0 and
    // quietly pick a free port.
    if (!portOk || port > 65535)
        return fail(QStringLiteral("bad port %1").arg(parser.value(portOption)));

    // The table lies inside the content root, but "conf" is not among the served file types.
    QString error;
    std::optional<RouteTable> routes =
        RouteTable::load(QDir(root).filePath(QStringLiteral("routes.conf")), &error);
    if (!routes)
        return fail(QStringLiteral("route table: %1").arg(error));

    const QStringList generated = parser.values(generatedOption);
    // The ContentServer constructor silently skips a folder that does not exist, so a mistyped one
    // has to be reported here.
    for (const QString &folder : generated) {
        if (!QFileInfo(folder).isDir())
            return fail(QStringLiteral("%1 is not a folder").arg(folder));
    }
    ContentServer server(root, std::move(*routes), generated);
    if (!server.start(host, static_cast<quint16>(port), &error))
        return fail(error);
    // With port 0 this line tells the caller which port was chosen. The flush is needed because
    // standard output is block-buffered when it goes to a pipe, and exec() does not return while
    // the server runs.
    std::printf("listening on %s\n", qPrintable(server.mainBase()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
