// corvane-push --title TEXT --info URL: delivers one push message to the app running for this
// user and exits 0 once the app has taken it. It exits 1 with a line on standard error when no
// app is listening, the message is longer than the app takes, or the app refuses it, and 2 for a
// bad command line.
// --unregister makes the stand-in drop the device's registration; --print-launch-argument
// prints the launch argument of a tapped notification with that title and link instead.
#include "platform/extensions/PushProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>

using namespace platform::extensions;

namespace {

// The app's answer is one short line.
constexpr qsizetype MaxAnswerSize = 4096;

// Hands the code back so that callers can print and leave in one statement.
int fail(int code, const QString &message)
{
    std::fprintf(stderr, "corvane-push: %s\n", qPrintable(message));
    return code;
}

} // namespace

// Builds and checks the request first, and then lets socket signals and a timer decide the exit
// code through finish.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Delivers one push message to the running Corvane app."));
    parser.addHelpOption();
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("The story's title."),
                                   QStringLiteral("text"));
    const QCommandLineOption info(QStringLiteral("info"), QStringLiteral("The story's web address."),
                                  QStringLiteral("url"));
    const QCommandLineOption socketName(
        QStringLiteral("socket"),
        QStringLiteral("The app's push socket (default: CORVANE_PUSH_SOCKET or the user's)."),
        QStringLiteral("name"));
    const QCommandLineOption unregister(QStringLiteral("unregister"),
                                        QStringLiteral("Drop the device's registration instead."));
    const QCommandLineOption printLaunch(
        QStringLiteral("print-launch-argument"),
        QStringLiteral("Print the launch argument of the message and exit."));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Milliseconds to wait for the app."),
                                     QStringLiteral("ms"), QStringLiteral("5000"));
    parser.addOptions({title, info, socketName, unregister, printLaunch, timeout});
    // parse is used instead of process, which would exit with 1 on a bad option; here 1 means that
    // delivery failed and 2 that the command line is wrong. For the same reason --help is handled
    // by hand.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(2, parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(2, QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    PushRequest request;
    // With --unregister, a title or link given as well is ignored.
    if (parser.isSet(unregister)) {
        request.kind = PushRequest::Kind::Unregister;
    } else {
        if (!parser.isSet(title) || !parser.isSet(info))
            return fail(2, QStringLiteral("--title and --info are required"));
        request.values.insert(QStringLiteral("title"), parser.value(title));
        request.values.insert(QStringLiteral("info"), parser.value(info));
    }
    // Ends before the socket is set up, so no running app is needed. Combined with --unregister it
    // is refused, as there is no message to encode.
    if (parser.isSet(printLaunch)) {
        if (request.kind != PushRequest::Kind::Message)
            return fail(2, QStringLiteral("--print-launch-argument needs --title and --info"));
        std::printf("%s\n", qPrintable(encodeLaunchArgument(request.values)));
        return 0;
    }
    bool timeoutOk = false;
    const int timeoutMs = parser.value(timeout).toInt(&timeoutOk);
    // toInt gives 0 for text that is not a number; zero and negative times are refused too.
    if (!timeoutOk || timeoutMs <= 0)
        return fail(2, QStringLiteral("--timeout must be a positive number of milliseconds"));

    // The app refuses a longer one; saying so here names the reason before anything is sent.
    const QByteArray line = encodeRequest(request);
    if (line.size() > MaxRequestSize)
        return fail(1, QStringLiteral("the request is too long: %1 bytes, where the app takes at most %2")
                           .arg(line.size())
                           .arg(MaxRequestSize));

    // The option comes first, then the environment variable, then the default. An empty value
    // counts as not given at each step.
    QString name = parser.value(socketName);
    if (name.isEmpty())
        name = QProcessEnvironment::systemEnvironment().value(QStringLiteral("CORVANE_PUSH_SOCKET"));
    if (name.isEmpty())
        name = defaultPushSocketName();

    QLocalSocket socket;
    QByteArray answer;
    // -1 means undecided; exit codes are 0 or more.
    int result = -1;
    // The first outcome wins. Later signals, such as the app closing the connection after its "ok"
    // or the timer running out, find result set and change nothing.
    const auto finish = [&](int code, const QString &message = {}) {
        if (result >= 0)
            return;
        result = message.isEmpty() ? code : fail(code, message);
        QCoreApplication::exit(result);
    };
    // The request is written only once the connection stands.
    QObject::connect(&socket, &QLocalSocket::connected, [&] { socket.write(line); });
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
        // The answer may arrive in pieces, so they are collected until a line feed comes. Each
        // read is limited to the room left, so answer never grows past MaxAnswerSize; reaching
        // that size without a line feed counts as a failure.
        answer += socket.read(MaxAnswerSize - answer.size());
        if (!answer.contains('\n')) {
            if (answer.size() >= MaxAnswerSize)
                finish(1, QStringLiteral("the app answered with an over-long line"));
            return;
        }
        // Only the first line counts, and trimmed also removes a carriage return. "error: too
        // long" loses its first 7 characters and is reported as "too long"; a line without that
        // prefix is reported as it is.
        QByteArray reply = answer.left(answer.indexOf('\n')).trimmed();
        if (reply == "ok") {
            finish(0);
            return;
        }
        if (reply.startsWith("error: "))
            reply.remove(0, 7);
        finish(1, QStringLiteral("the app refused the message: %1").arg(QString::fromUtf8(reply)));
    });
    // Gives the common failures messages of their own. A close by the app is a failure only if no
    // full answer came first, since finish ignores it afterwards.
    QObject::connect(&socket, &QLocalSocket::errorOccurred, [&](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError)
            finish(
                1,
                QStringLiteral("no Corvane app is running for this user (nothing listens on %1)").arg(name));
        else if (error == QLocalSocket::PeerClosedError)
            finish(1, QStringLiteral("the app closed the connection without taking the message"));
        else
            finish(1, QStringLiteral("cannot reach the app: %1").arg(socket.errorString()));
    });
    // Started before connecting, so the one time limit covers both the connection and the wait for
    // the answer.
    QTimer::singleShot(timeoutMs, [&] { finish(1, QStringLiteral("the app did not answer in time")); });
    // Called after all handlers are connected, because a failure can be signalled from inside this
    // call.
    socket.connectToServer(name);
    // If finish has already run during connectToServer, its exit() came before the event loop
    // started and had no effect; entering exec() then would wait for an exit that never comes. The
    // stored result is returned instead.
    const int code = result >= 0 ? result : QCoreApplication::exec();
    return code;
}
