// The desktop push stand-in: its own storage of the registration id, registration, messages
// over the per-user local socket (also from the corvane-push tool), the in-app note, and the
// launch events held until someone listens.
#include "support/Printers.h"
#include "support/Wait.h"

#include "platform/extensions/LaunchEvents.h"
#include "platform/extensions/LocalPush.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::extensions;
using testsupport::spin;
using testsupport::waitFor;

namespace {

// Digits only, which the client accepts; the test of a wrong form passes letters instead. The
// logging test searches the captured lines for this value.
const QString SenderId = QStringLiteral("98765432109");

// Collects what a client reports. The handlers hold this object's address, so it has to stay where
// it was made, and the tests declare it after the client so that it goes first.
struct Recorder {
    explicit Recorder(PushClient &client)
    {
        subs +=
            listen<PushMessageEvent>(client, [this](const PushMessageEvent &e) { messages << e.values(); });
        subs += listen<PushRegisteredEvent>(client, [this](const PushRegisteredEvent &) { ++registered; });
        subs +=
            listen<PushUnregisteredEvent>(client, [this](const PushUnregisteredEvent &) { ++unregistered; });
        subs += listen<PushErrorEvent>(client, [this](const PushErrorEvent &e) { errors << e.kind(); });
    }
    Subscriptions subs;
    QList<PushValues> messages;
    int registered = 0;
    int unregistered = 0;
    QList<PushErrorEvent::Kind> errors;
};

// Each test gets a new temporary folder holding both the stored id and the socket, so it starts as
// an unregistered device and cannot reach the client of another test.
class LocalPush : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Built from the same folder on each call, so two clients in one test share the storage and
    // the socket name. The data/push folder does not exist at first; the client has to create it
    // when it registers.
    [[nodiscard]] LocalPushOptions options() const
    {
        return {dir.filePath(QStringLiteral("data/push")), dir.filePath(QStringLiteral("push.sock")), 20};
    }
    // A new client only reads what is stored. It does not listen until checkManifest() or
    // refreshResources() is called.
    std::unique_ptr<LocalPushClient> makeClient(QWidget *host = nullptr) const
    {
        return std::make_unique<LocalPushClient>(options(), SenderId, host);
    }

    // The start-up check; the socket is taken on a later turn of the loop.
    static bool startListening(LocalPushClient &client)
    {
        client.checkManifest();
        return waitFor([&] { return client.isListening(); });
    }

    // Sends one raw request line and answers the app's reply line.
    [[nodiscard]] QByteArray send(const QByteArray &bytes) const
    {
        QLocalSocket socket;
        QByteArray answer;
        bool closed = false;
        // The handlers are connected before connectToServer(), because a local socket can connect
        // or fail within that very call and its signal would otherwise be missed.
        QObject::connect(&socket, &QLocalSocket::connected, [&] { socket.write(bytes); });
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QLocalSocket::disconnected, [&] { closed = true; });
        QObject::connect(&socket, &QLocalSocket::errorOccurred, [&] { closed = true; });
        socket.connectToServer(options().socketName);
        // The app's end of the socket lives in this same thread, so the wait must keep the event
        // loop turning; a blocking read would stop the app from ever answering. An error or a
        // close ends the wait too, and the answer is then whatever had come in, possibly nothing.
        waitFor([&] { return closed || answer.contains('\n'); });
        return answer;
    }

    // Sends first, then, once the app has had time to read it, rest; answers the reply line.
    [[nodiscard]] QByteArray sendInTwo(const QByteArray &first, const QByteArray &rest) const
    {
        QLocalSocket socket;
        QByteArray answer;
        bool closed = false;
        QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QLocalSocket::disconnected, [&] { closed = true; });
        QObject::connect(&socket, &QLocalSocket::errorOccurred, [&] { closed = true; });
        socket.connectToServer(options().socketName);
        if (!waitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }))
            return {};
        socket.write(first);
        waitFor([&] { return socket.bytesToWrite() == 0; });
        // Gives the app time to read the first part by itself. Without the pause both parts could
        // arrive in one read, and the case of a late newline would not be tested.
        spin(100);
        // The app may have refused an overlong first part and hung up by now. The refusal is then
        // already in answer, and there is nobody left to write to.
        if (socket.state() == QLocalSocket::ConnectedState)
            socket.write(rest);
        waitFor([&] { return closed || answer.contains('\n'); });
        return answer;
    }

    QTemporaryDir dir;
};

TEST_F(LocalPush, AFreshFolderIsANewDeviceThatRegistersOnceAskedAndKeepsItsId)
{
    auto client = makeClient();
    Recorder log(*client);
    EXPECT_TRUE(client->registrationId().isEmpty());
    client->registerDevice();
    client->registerDevice(); // one registration in flight
    EXPECT_TRUE(client->registrationId().isEmpty());
    ASSERT_TRUE(waitFor([&] { return log.registered == 1; }));
    // Keeps the loop running after the first report, so that a second registration, if the second
    // call had started one, would show up in the count.
    spin(60);
    EXPECT_EQ(log.registered, 1);
    const QString id = client->registrationId();
    EXPECT_TRUE(id.startsWith(u"local:"));
    EXPECT_GT(id.size(), 40);

    const QString file = options().storageFolder + QStringLiteral("/registration-id");
    // QFile's permission flags are hex digits for owner, user, group and others. The mask drops
    // the owner digit, which Qt sets alongside the user's on one's own files, and leaves 0x0600:
    // the user may read and write, nobody else may do anything. The folder below comes to 0x0700.
    EXPECT_EQ(QFile::permissions(file) & 0x0777, QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFile::permissions(options().storageFolder) & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

    // The next run on the same folder is the same device; another folder is another device.
    EXPECT_EQ(makeClient()->registrationId(), id);
    QTemporaryDir other;
    LocalPushClient elsewhere({other.filePath(QStringLiteral("p")), options().socketName, 20}, SenderId);
    EXPECT_TRUE(elsewhere.registrationId().isEmpty());
}

TEST_F(LocalPush, AMalformedIdFileIsNoRegistration)
{
    // The client normally makes this folder while registering; here the file has to be there
    // before any client exists.
    QDir().mkpath(options().storageFolder);
    QFile file(options().storageFolder + QStringLiteral("/registration-id"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The blank inside is what spoils it: the client must treat such content as no id at all
    // instead of passing it on.
    file.write("two words\n");
    file.close();
    EXPECT_TRUE(makeClient()->registrationId().isEmpty());
}

TEST_F(LocalPush, AFolderThatCannotBeWrittenIsARegistrationError)
{
    // A file where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    // With a plain file named data, the folder data/push cannot be made beneath it. Unlike taking
    // away write permission, this also stops a user with full rights.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto client = makeClient();
    Recorder log(*client);
    client->registerDevice();
    ASSERT_TRUE(waitFor([&] { return !log.errors.isEmpty(); }));
    EXPECT_EQ(log.errors, QList<PushErrorEvent::Kind>{PushErrorEvent::Kind::Registration});
    EXPECT_EQ(log.registered, 0);
    EXPECT_TRUE(client->registrationId().isEmpty());
}

TEST_F(LocalPush, MessagesArriveOnTheSocketOnceChecked)
{
    auto client = makeClient();
    Recorder log(*client);
    EXPECT_FALSE(client->isListening());
    ASSERT_TRUE(startListening(*client));
    const PushValues values{{QStringLiteral("title"), QStringLiteral("Hart signs")},
                            {QStringLiteral("info"), QStringLiteral("http://127.0.0.1/s.html")}};
    EXPECT_EQ(send(encodeRequest({PushRequest::Kind::Message, values})), "ok\n");
    // No wait is needed: the message is handed to the listeners before the reply goes out, so it
    // is there once send() returns.
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages.first(), values);
}

TEST_F(LocalPush, BadRequestsAreAnsweredAndDeliverNothing)
{
    auto client = makeClient();
    Recorder log(*client);
    ASSERT_TRUE(startListening(*client));
    // Well-formed JSON, but without the info that a message needs.
    EXPECT_TRUE(send("{\"title\":\"A\"}\n").startsWith("error: "));
    EXPECT_TRUE(send("not json\n").startsWith("error: "));
    // There is no newline in these bytes, so the app has to refuse by size alone and not go on
    // waiting for the end of the line.
    EXPECT_TRUE(send(QByteArray(MaxRequestSize + 10, 'x')).startsWith("error: "));
    EXPECT_TRUE(log.messages.isEmpty());
    // The socket still takes the next good one.
    EXPECT_EQ(
        send(encodeRequest({PushRequest::Kind::Message, {{QStringLiteral("title"), QStringLiteral("A")}}})),
        "ok\n");
    EXPECT_EQ(log.messages.size(), 1);
}

// Requests around the size limit, their newline in the same write or in a later one. Each line
// is a valid message made longer with blanks before its newline, or by its title.
struct SizeCase {
    // Becomes the last part of the test's name, where googletest wants letters and digits only.
    const char *name;
    qsizetype lineSize; // with the newline; 0 for a request with a long title
    int titleLength;
    bool newlineLater;
    bool taken;
};

class RequestSize : public LocalPush, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RequestSize, IsTakenUpToTheLimitAndRefusedBeyondIt)
{
    const SizeCase &c = GetParam();
    auto client = makeClient();
    Recorder log(*client);
    ASSERT_TRUE(startListening(*client));
    const PushValues values{{QStringLiteral("title"),
                             c.titleLength ? QString(c.titleLength, u'T') : QStringLiteral("Hart signs")},
                            {QStringLiteral("info"), QStringLiteral("http://127.0.0.1/s.html")}};
    QByteArray body = encodeRequest({PushRequest::Kind::Message, values});
    body.chop(1); // the newline
    if (c.lineSize > 0) {
        // Keeps the number of blanks below from going negative.
        ASSERT_LT(body.size(), c.lineSize);
        // One byte is left for the newline. A body of 80 bytes for a line of 1000 gets 919 blanks,
        // which makes 999, and the newline brings it to 1000. Blanks after a JSON value mean
        // nothing, so the message still equals values.
        body.append(QByteArray(c.lineSize - 1 - body.size(), ' '));
    }
    // In two parts the newline travels alone, so the app holds the full body before it knows where
    // the line ends. For the cases over the limit it may answer and close before the newline is
    // sent.
    const QByteArray answer = c.newlineLater ? sendInTwo(body, "\n") : send(body + '\n');
    if (c.taken) {
        EXPECT_EQ(answer, "ok\n");
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_EQ(log.messages.first(), values);
    } else {
        EXPECT_EQ(answer, "error: the request is too long\n");
        EXPECT_TRUE(log.messages.isEmpty());
    }
    // The next connection is read afresh.
    const qsizetype before = log.messages.size();
    EXPECT_EQ(
        send(encodeRequest({PushRequest::Kind::Message, {{QStringLiteral("title"), QStringLiteral("A")}}})),
        "ok\n");
    EXPECT_EQ(log.messages.size(), before + 1);
}

// The newline counts towards the limit: a line of exactly MaxRequestSize is taken and one byte
// more is refused, whether the newline comes along or later. The long titles show that real
// content is refused just as padding is.
INSTANTIATE_TEST_SUITE_P(
    Push, RequestSize,
    ::testing::Values(SizeCase{"justUnder", MaxRequestSize - 1, 0, false, true},
                      SizeCase{"atTheLimit", MaxRequestSize, 0, false, true},
                      SizeCase{"atTheLimitNewlineLater", MaxRequestSize, 0, true, true},
                      SizeCase{"justOver", MaxRequestSize + 1, 0, false, false},
                      SizeCase{"justOverNewlineLater", MaxRequestSize + 1, 0, true, false},
                      SizeCase{"farOverNewlineLater", 3 * MaxRequestSize, 0, true, false},
                      SizeCase{"paddedWith200000Blanks", 200000 + 100, 0, false, false},
                      SizeCase{"title70000Long", 0, 70000, false, false},
                      SizeCase{"title70000LongNewlineLater", 0, 70000, true, false}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(LocalPush, UnregisteringForgetsTheIdAndReportsIt)
{
    auto client = makeClient();
    Recorder log(*client);
    ASSERT_TRUE(startListening(*client));
    // Nothing is registered yet, so there is nothing to undo. The request is refused and raises no
    // event, which is why the count further down is 1 after two requests.
    EXPECT_TRUE(send(encodeRequest({PushRequest::Kind::Unregister, {}})).startsWith("error: "));
    client->registerDevice();
    ASSERT_TRUE(waitFor([&] { return log.registered == 1; }));
    EXPECT_EQ(send(encodeRequest({PushRequest::Kind::Unregister, {}})), "ok\n");
    EXPECT_EQ(log.unregistered, 1);
    EXPECT_TRUE(client->registrationId().isEmpty());
    // A new client reads the folder again, so this shows that the stored id is gone too and not
    // just the one in memory.
    EXPECT_TRUE(makeClient()->registrationId().isEmpty());
}

TEST_F(LocalPush, ASocketFileLeftBehindIsTakenOverButARunningAppKeepsItsOwn)
{
    // An ordinary file in the socket's place, with no process behind it, as after an app that did
    // not end cleanly.
    QFile stale(options().socketName);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    auto first = makeClient();
    Recorder firstLog(*first);
    ASSERT_TRUE(startListening(*first));

    auto second = makeClient();
    Recorder secondLog(*second);
    // Called directly and not through startListening(), which would wait for a socket this client
    // must not get.
    second->checkManifest();
    spin(100);
    EXPECT_FALSE(second->isListening());
    // Both clients use the same name, so the message shows who owns the socket: it has to reach
    // the first.
    EXPECT_EQ(
        send(encodeRequest({PushRequest::Kind::Message, {{QStringLiteral("title"), QStringLiteral("A")}}})),
        "ok\n");
    EXPECT_EQ(firstLog.messages.size(), 1);
    EXPECT_TRUE(secondLog.messages.isEmpty());
}

TEST_F(LocalPush, ASenderIdOfTheWrongFormIsAnErrorAndTheIconIsChecked)
{
    LocalPushClient client(options(), QStringLiteral("not-a-number"));
    Recorder log(client);
    client.setNotificationIcon(QStringLiteral("icons/none.png"));
    client.refreshResources();
    // Both errors are there when the call returns, the icon's before the sender id's.
    EXPECT_EQ(log.errors,
              (QList<PushErrorEvent::Kind>{PushErrorEvent::Kind::Resource, PushErrorEvent::Kind::Error}));
    // Neither error keeps the client from listening, and refreshResources() starts that just as
    // checkManifest() does.
    EXPECT_TRUE(waitFor([&] { return client.isListening(); }));
}

struct NoteCase {
    const char *name;
    bool showWhileRunning;
    QString title;
    bool shown;
};

class Note : public LocalPush, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(Note, ShowsTheTitleWhileTheAppRuns)
{
    QWidget window;
    window.resize(480, 800);
    window.show();
    auto client = makeClient(&window);
    client->setShowNotificationsWhileRunning(GetParam().showWhileRunning);
    ASSERT_TRUE(startListening(*client));
    EXPECT_EQ(send(encodeRequest({PushRequest::Kind::Message,
                                  {{QStringLiteral("title"), GetParam().title},
                                   {QStringLiteral("info"), QStringLiteral("http://a/")}}})),
              "ok\n");
    QLabel *note = client->note();
    // The message is answered with ok in all cases; only the note depends on the setting and on
    // there being a title.
    ASSERT_EQ(note != nullptr, GetParam().shown);
    if (!note)
        return;
    EXPECT_EQ(note->parentWidget(), &window);
    EXPECT_EQ(note->text(), GetParam().title);
    // The title comes from outside. As plain text the tags in the first case are shown as typed,
    // where a label left to guess the format would take them for markup.
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(window.rect().contains(note->geometry()));

    // A page laid over the window later, raising itself as web views do, stays below the note.
    auto *page = new QWidget(&window);
    page->setGeometry(window.rect());
    page->show();
    page->raise();
    // The last child is the topmost one. The note comes back on a later turn of the loop, so for a
    // moment the page may lie over it; hence a wait, here and after the second raise().
    ASSERT_TRUE(waitFor([&] { return window.children().last() == note; }));
    page->raise();
    EXPECT_TRUE(waitFor([&] { return window.children().last() == note; }));
    // It goes after a short while.
    EXPECT_TRUE(waitFor([&] { return client->note() == nullptr; }, LocalPushClient::NoteDurationMs + 2000));
}

INSTANTIATE_TEST_SUITE_P(Push, Note,
                         ::testing::Values(NoteCase{"shown", true, QStringLiteral("<b>Hart</b> signs"), true},
                                           NoteCase{"notWanted", false, QStringLiteral("Hart signs"), false},
                                           NoteCase{"noTitle", true, QString(), false}),
                         [](const auto &param) { return std::string(param.param.name); });

// Everything the stand-in logs, with its category switched on.
QStringList *capturedLog = nullptr;
// Qt takes a plain function as message handler, so the list to fill has to be reached through a
// global pointer. While that is null, messages are dropped.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLog)
        *capturedLog << message;
}

TEST_F(LocalPush, NeitherTheSenderIdNorTheRegistrationIdIsLogged)
{
    QStringList lines;
    capturedLog = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    QString id;
    {
        // The inner scope ends the client while messages are still captured, so what it logs on
        // its way out is checked as well.
        auto client = makeClient();
        Recorder log(*client);
        // EXPECT and not ASSERT while the handler is installed: an early return would leave it in
        // place with capturedLog pointing at a list that no longer exists.
        EXPECT_TRUE(startListening(*client));
        client->refreshResources();
        client->registerDevice();
        waitFor([&] { return log.registered == 1; });
        id = client->registrationId();
        EXPECT_EQ(send(encodeRequest(
                      {PushRequest::Kind::Message, {{QStringLiteral("title"), QStringLiteral("A")}}})),
                  "ok\n");
        EXPECT_EQ(send(encodeRequest({PushRequest::Kind::Unregister, {}})), "ok\n");
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    capturedLog = nullptr;
    ASSERT_FALSE(id.isEmpty());
    // With no lines at all the loop below would pass without having checked anything.
    EXPECT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(SenderId)) << line.toStdString();
        EXPECT_FALSE(line.contains(id)) << line.toStdString();
    }
}

// The corvane-push tool against a listening stand-in, and with nobody listening.
class PushTool : public LocalPush {
protected:
    struct Run {
        // Stays -1 in the result when the tool crashed, so that a crash is not mistaken for one of
        // its own exit codes.
        int exitCode = -1;
        QByteArray err;
    };
    // Runs the tool as a separate process. The client it talks to lives in this one, so the wait
    // has to turn the event loop; waiting inside QProcess would block the client and the tool
    // would get no answer.
    [[nodiscard]] Run run(const QStringList &arguments) const
    {
        QProcess process;
        // The macro has to be a string literal, as it is joined with the path at compile time. The
        // tool must have been built before these tests run.
        process.setProgram(QStringLiteral(CORVANE_BINARY_DIR "/tools/push-send/corvane-push"));
        process.setArguments(arguments);
        process.start();
        waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardError()};
    }
    [[nodiscard]] QStringList socketArgument() const
    {
        return {QStringLiteral("--socket"), options().socketName};
    }
};

TEST_F(PushTool, DeliversOneMessage)
{
    auto client = makeClient();
    Recorder log(*client);
    ASSERT_TRUE(startListening(*client));
    // The plus, the question mark and the ampersand have to arrive as typed, with no step on the
    // way decoding them as parts of a URL.
    const Run r = run(socketArgument() + QStringList{QStringLiteral("--title"), QStringLiteral("Hart + Lind"),
                                                     QStringLiteral("--info"),
                                                     QStringLiteral("http://127.0.0.1/s.html?a=1&b=2")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_EQ(log.messages.first().value(QStringLiteral("title")), u"Hart + Lind");
    EXPECT_EQ(log.messages.first().value(QStringLiteral("info")), u"http://127.0.0.1/s.html?a=1&b=2");
}

TEST_F(PushTool, FailsWithAClearLineWhenNoAppRuns)
{
    const Run r = run(socketArgument() + QStringList{QStringLiteral("--title"), QStringLiteral("T"),
                                                     QStringLiteral("--info"), QStringLiteral("http://a/")});
    // 1 stands for a message that could not be delivered; a command line that is not complete
    // gives 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("corvane-push: no Corvane app is running")) << r.err.constData();
    EXPECT_EQ(r.err.count('\n'), 1);
}

// One call of the tool against a listening client, and how it should end.
struct ToolCase {
    const char *name;
    int titleLength; // 0: --unregister
    int exitCode;
    const char *error; // the start of its one line, if it fails
};

class PushToolRefusal : public PushTool, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(PushToolRefusal, SaysWhyInOneLine)
{
    const ToolCase &c = GetParam();
    auto client = makeClient();
    Recorder log(*client);
    ASSERT_TRUE(startListening(*client));
    const QStringList what = c.titleLength
                                 ? QStringList{QStringLiteral("--title"), QString(c.titleLength, u'T'),
                                               QStringLiteral("--info"), QStringLiteral("http://a/")}
                                 : QStringList{QStringLiteral("--unregister")};
    const Run r = run(socketArgument() + what);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.constData();
    // Reads as (exitCode == 0 && titleLength) ? 1 : 0: a message arrives only if the tool
    // succeeded and was sending one, not for --unregister.
    EXPECT_EQ(log.messages.size(), c.exitCode == 0 && c.titleLength ? 1 : 0);
    if (c.exitCode == 0) {
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        return;
    }
    EXPECT_TRUE(r.err.startsWith(c.error)) << r.err.constData();
    EXPECT_EQ(r.err.count('\n'), 1);
}

// The first case leaves 100 bytes below the limit for the JSON around the title, the info and the
// newline. In the last, the folder is fresh, so the app itself refuses, and its reason follows the
// tool's own prefix on the same line.
INSTANTIATE_TEST_SUITE_P(
    Push, PushToolRefusal,
    ::testing::Values(ToolCase{"titleJustUnderTheLimit", int(MaxRequestSize) - 100, 0, ""},
                      ToolCase{"title70000Long", 70000, 1, "corvane-push: the request is too long: "},
                      ToolCase{"unregisterUnregistered", 0, 1,
                               "corvane-push: the app refused the message: the device is not registered"}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(PushTool, RefusesAnIncompleteCommandLine)
{
    const Run r = run(socketArgument() + QStringList{QStringLiteral("--title"), QStringLiteral("T")});
    // No app is listening here, and yet the code is 2 and not 1: the arguments are checked before
    // the tool tries to connect.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--title and --info are required")) << r.err.constData();
}

TEST(LaunchEvents, TheLaunchIsHeldUntilSomeoneListensAndDeliveredOnce)
{
    LaunchEvents launch;
    launch.launch({QStringLiteral("first"), QStringLiteral("second")});
    // Time alone must not use up the launch: with nobody listening it stays held.
    spin(20);
    EXPECT_TRUE(launch.hasHeldLaunch());
    QList<QStringList> got;
    Subscription sub = listen<InvokeEvent>(launch, [&](const InvokeEvent &e) { got << e.arguments(); });
    EXPECT_TRUE(got.isEmpty()); // on a later turn of the loop
    ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.first(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_FALSE(launch.hasHeldLaunch());

    // A later launch goes to the listener of the moment.
    launch.launch({QStringLiteral("again")});
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    sub.reset();
    // The second launch already went to the first listener, so nothing is held for this one and
    // the count stays at 2.
    Subscription late = listen<InvokeEvent>(launch, [&](const InvokeEvent &e) { got << e.arguments(); });
    spin(20);
    EXPECT_EQ(got.size(), 2);
}

TEST(LaunchEvents, AListenerThatLeavesBeforeDeliveryLeavesTheLaunchHeld)
{
    LaunchEvents launch;
    launch.launch({QStringLiteral("only")});
    {
        // Subscribes and leaves before the loop turns, so a delivery set off by its arrival finds
        // nobody. The launch must then stay held, and the handler fails the test if it is ever
        // called.
        Subscription brief = listen<InvokeEvent>(launch, [](const InvokeEvent &) { FAIL(); });
    }
    spin(20);
    EXPECT_TRUE(launch.hasHeldLaunch());
    QStringList got;
    Subscription sub = listen<InvokeEvent>(launch, [&](const InvokeEvent &e) { got = e.arguments(); });
    ASSERT_TRUE(waitFor([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got, QStringList{QStringLiteral("only")});
}

} // namespace
