/*
 * Receives push messages as one-line requests on a local socket and hands them on as events, so no
 * remote service takes part. The constructor only loads a stored registration id; the socket opens
 * when checkManifest finds it closed and a probe gets no answer there. A connection then passes
 * from takeConnection, which gathers the line, to handleLine, which decodes it, unregisters or
 * delivers, and answers. Registering runs on its own timer, and its id file carries the result to
 * the next run. Events are dispatched synchronously, so listeners run inside these methods, and
 * state is updated before each dispatch.
 */
#include "platform/extensions/LocalPush.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcPush, "corvane.push", QtWarningMsg)

namespace platform::extensions {

namespace {

constexpr qsizetype MaxIdSize = 4096;
constexpr int ConnectionTimeoutMs = 5000;

// Ids are printable ASCII without blanks; anything else in the file is not ours.
bool isWellFormedId(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > MaxIdSize)
        return false;
    // Bytes from 128 up fail whether char is signed or not: as negative values they miss the first
    // test, as large ones the second.
    return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 127; });
}

// Eight 32-bit words give 32 random bytes, which is 43 base64 characters without padding; with the
// prefix the id has 49. The URL alphabet keeps it printable and free of blanks, so isWellFormedId
// accepts it when it is loaded again.
QString newRegistrationId()
{
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    return QStringLiteral("local:") + QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding |
                                                                         QByteArray::OmitTrailingEquals));
}

// The local socket's own access rule already admits only this user; the peer check also holds
// where a socket file's permissions are not honoured.
bool peerIsThisUser(QLocalSocket *socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A peer whose credentials cannot be read counts as another user.
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

bool isSenderIdWellFormed(const QString &id)
{
    return id.size() == 11 && std::all_of(id.begin(), id.end(), [](QChar c) { return c.isDigit(); });
}

// Keeps the note above the window's other children while it is shown; goes with the note.
class NoteKeeper final : public QObject {
public:
    NoteKeeper(QWidget *window, QLabel *note) : QObject(note), m_note(note)
    {
        window->installEventFilter(this);
        // Show and ZOrderChange go to the child itself, so each sibling needs the filter. The note
        // is left out because raising it sends it a ZOrderChange, and watching that would queue
        // one raise after another.
        for (QObject *child : window->children())
            if (child != note)
                child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child raised or shown over the note (web views raise themselves on every placement).
        if (event->type() == QEvent::ChildAdded && watched == m_note->parent()) {
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child && child != m_note)
                child->installEventFilter(this);
            raiseSoon();
        } else if (watched != m_note->parent() &&
                   (event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show)) {
            raiseSoon();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void raiseSoon()
    {
        // Waits for the next turn of the event loop, when the change that caused it is complete.
        // With the note as context, a queued raise is dropped if the note goes first.
        QTimer::singleShot(0, m_note, [note = m_note] { note->raise(); });
    }

    // A plain pointer is enough: the keeper is the note's child and cannot outlive it.
    QLabel *m_note;
};

} // namespace

LocalPushService::LocalPushService(LocalPushOptions options) : m_options(std::move(options)) {}

std::unique_ptr<PushClient> LocalPushService::makeClient(const QString &senderId)
{
    return std::make_unique<LocalPushClient>(m_options, senderId, m_noteHost.data());
}

LocalPushClient::LocalPushClient(LocalPushOptions options, QString senderId, QWidget *noteHost)
    : m_options(std::move(options)), m_senderId(std::move(senderId)), m_noteHost(noteHost)
{
    // The defaults must be filled in before loadRegistration below, which finds its file through
    // storageFolder.
    if (m_options.storageFolder.isEmpty())
        m_options.storageFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                      .filePath(QStringLiteral("push"));
    if (m_options.socketName.isEmpty())
        m_options.socketName = defaultPushSocketName();
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            takeConnection(socket);
    });
    loadRegistration();
}

LocalPushClient::~LocalPushClient()
{
    // The note belongs to the host's window, not to this client, and would otherwise stay up until
    // its own timer ended.
    if (m_note)
        m_note->deleteLater();
}

QString LocalPushClient::idFile() const
{
    return QDir(m_options.storageFolder).filePath(QStringLiteral("registration-id"));
}

void LocalPushClient::loadRegistration()
{
    QFile file(idFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte over the limit is enough to tell an over-long id: 4096 characters and a newline
    // trim to 4096 and pass, while 4097 characters stay 4097 and are refused. A refused or absent
    // file leaves the id empty, and the next registerDevice makes a new one.
    const QByteArray id = file.read(MaxIdSize + 1).trimmed();
    if (isWellFormedId(id))
        m_registrationId = QString::fromLatin1(id);
    else
        qCWarning(lcPush) << "ignoring a malformed registration file in" << m_options.storageFolder;
}

bool LocalPushClient::storeRegistration(const QString &id)
{
    QDir folder(m_options.storageFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        qCWarning(lcPush) << "cannot make the push folder" << m_options.storageFolder;
        return false;
    }
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The text goes to a temporary file that replaces the old one only on commit, so a failed
    // write leaves the earlier id in place.
    QSaveFile file(idFile());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPush) << "cannot store the registration in" << m_options.storageFolder;
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(id.toLatin1() + '\n');
    if (!file.commit()) {
        qCWarning(lcPush) << "cannot store the registration in" << m_options.storageFolder;
        return false;
    }
    return true;
}

void LocalPushClient::checkManifest()
{
    // A malformed sender id is reported but does not keep the client from listening.
    if (!isSenderIdWellFormed(m_senderId))
        dispatchEvent(
            PushErrorEvent(PushErrorEvent::Kind::Error, QStringLiteral("the sender id is not set up")));
    if (!m_server.isListening())
        startListening();
}

void LocalPushClient::refreshResources()
{
    if (!m_iconPath.isEmpty() && !QFile::exists(QStringLiteral(":/") + m_iconPath))
        dispatchEvent(PushErrorEvent(PushErrorEvent::Kind::Resource,
                                     QStringLiteral("no notification icon at %1").arg(m_iconPath)));
    checkManifest();
}

void LocalPushClient::registerDevice()
{
    // Calls made during the delay join the registration under way, so together they end in one
    // event.
    if (m_registering)
        return;
    m_registering = true;
    QTimer::singleShot(m_options.registrationDelayMs, this, [this] {
        // Cleared before any dispatch, so a listener may call registerDevice again from the event,
        // for instance to retry after a failure.
        m_registering = false;
        // An id that exists is kept and stored again; registering twice does not change it. A new
        // one becomes m_registrationId only once it is on disk.
        const QString id = m_registrationId.isEmpty() ? newRegistrationId() : m_registrationId;
        if (!storeRegistration(id)) {
            dispatchEvent(PushErrorEvent(PushErrorEvent::Kind::Registration,
                                         QStringLiteral("the registration could not be stored")));
            return;
        }
        m_registrationId = id;
        qCInfo(lcPush) << "device registered";
        dispatchEvent(PushRegisteredEvent());
    });
}

bool LocalPushClient::unregisterDevice()
{
    if (m_registrationId.isEmpty())
        return false;
    QFile::remove(idFile());
    m_registrationId.clear();
    qCInfo(lcPush) << "device unregistered";
    dispatchEvent(PushUnregisteredEvent());
    return true;
}

void LocalPushClient::startListening()
{
    if (m_probing)
        return;
    // Listening would replace the socket of an app that runs already, so ask first whether
    // anyone answers there; a socket file nobody answers was left behind and is taken over.
    m_probing = true;
    auto *probe = new QLocalSocket(this);
    connect(probe, &QLocalSocket::connected, this, [this, probe] {
        m_probing = false;
        qCWarning(lcPush) << "another app listens on" << m_options.socketName << "; messages go there";
        probe->abort();
        probe->deleteLater();
    });
    // A refused connection means a socket file without a listener, which would block listen until
    // removed. Other errors, such as no socket at all, go straight to listen.
    connect(probe, &QLocalSocket::errorOccurred, this, [this, probe](QLocalSocket::LocalSocketError error) {
        m_probing = false;
        probe->deleteLater();
        if (error == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(m_options.socketName);
        if (m_server.listen(m_options.socketName))
            qCInfo(lcPush) << "listening for messages on" << m_options.socketName;
        else
            qCWarning(lcPush) << "cannot listen on" << m_options.socketName << m_server.errorString();
    });
    // Comes last because a local connect can succeed or fail within this call, and the handlers
    // must be in place by then.
    probe->connectToServer(m_options.socketName);
}

void LocalPushClient::takeConnection(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
        qCWarning(lcPush) << "refused a connection from another user";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Counts from the start of the connection, not from the last byte, so a slow sender is cut off
    // too. The socket as context cancels it when the socket goes first.
    QTimer::singleShot(ConnectionTimeoutMs, socket, [socket] { socket->abort(); });
    // The socket holds no more than one request's worth; the line gathers here, never longer than
    // the limit, so an over-long request is known as such wherever its newline comes.
    socket->setReadBufferSize(MaxRequestSize);
    // Both are shared with the handler because a request may arrive over several readyRead
    // signals.
    auto line = std::make_shared<QByteArray>();
    auto refused = std::make_shared<bool>(false);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, line, refused] {
        while (socket->bytesAvailable() > 0) {
            if (*refused) {
                // The rest of a refused request is read and dropped, so that its sender is not cut
                // off while it still writes; the connection ends with the request's newline.
                if (socket->read(MaxRequestSize).contains('\n')) {
                    // Ends only the connections that this client receives, so nothing after the
                    // newline is handled. The deleteLater on disconnected has the socket as
                    // receiver and stays.
                    socket->disconnect(this);
                    socket->disconnectFromServer();
                    return;
                }
                continue;
            }
            const qsizetype before = line->size();
            // Reads no more than the room left, which is above zero here because a full line
            // without a newline has already been refused. The newline is looked for before the
            // limit is checked, so a request whose newline is its last permitted byte still
            // passes.
            line->append(socket->read(MaxRequestSize - before));
            if (const qsizetype end = line->indexOf('\n', before); end >= 0) {
                line->truncate(end + 1);
                socket->disconnect(this);
                handleLine(socket, *line);
                return;
            }
            if (line->size() >= MaxRequestSize) {
                // No newline within the limit: whatever follows, the line is too long.
                qCInfo(lcPush) << "refused a request of more than" << MaxRequestSize << "bytes";
                *refused = true;
                line->clear();
                line->squeeze();
                socket->write("error: the request is too long\n");
            }
        }
    });
}

void LocalPushClient::handleLine(QLocalSocket *socket, const QByteArray &line)
{
    const std::optional<PushRequest> request = decodeRequest(line);
    // Listeners run before the answer is sent and may destroy the client, whose server owns the
    // socket; the guard then reads as null and no answer is written.
    QPointer<QLocalSocket> guard(socket);
    QByteArray answer = "ok\n";
    if (!request) {
        answer = "error: not a push request\n";
    } else if (request->kind == PushRequest::Kind::Unregister) {
        if (!unregisterDevice())
            answer = "error: the device is not registered\n";
    } else {
        deliver(request->values);
    }
    if (guard) {
        guard->write(answer);
        // Closes only after the answer has been written out, where abort would drop it.
        guard->disconnectFromServer();
    }
}

void LocalPushClient::deliver(const PushValues &values)
{
    // Only the number of values is logged, not their content.
    qCInfo(lcPush) << "message with" << values.size() << "values";
    if (m_showWhileRunning)
        showNote(values.value(QStringLiteral("title")));
    dispatchEvent(PushMessageEvent(values));
}

void LocalPushClient::showNote(const QString &title)
{
    QWidget *window = m_noteHost ? m_noteHost->window() : nullptr;
    if (!window || title.isEmpty())
        return;
    if (m_note)
        m_note->deleteLater();
    auto *note = new QLabel(window);
    note->setObjectName(QStringLiteral("pushNote"));
    // The title comes from the message, so any markup in it is shown as plain characters.
    note->setTextFormat(Qt::PlainText);
    note->setText(title);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 255, 240); color: #202020; "
                                       "border: 1px solid rgba(0, 0, 0, 70); border-radius: 8px; "
                                       "padding: 10px; font-weight: bold; }"));
    // Leaves 16 pixels on either side: a window 400 wide gives a note of 368 at x = 16. The width
    // is fixed before adjustSize because the height of wrapped text depends on it.
    const int width = qMax(120, window->width() - 32);
    note->setFixedWidth(width);
    note->adjustSize();
    note->move((window->width() - width) / 2, 8);
    note->show();
    note->raise();
    // Views made after the note (the story's page, for one) must not cover it.
    new NoteKeeper(window, note);
    m_note = note;
    // The note is the context, so a note replaced early takes its timer with it and the newer one
    // keeps its full time.
    QTimer::singleShot(NoteDurationMs, note, [note] { note->deleteLater(); });
}

} // namespace platform::extensions
