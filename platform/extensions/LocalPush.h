#pragma once
// The desktop stand-in for the push service. The registration id lives in the stand-in's own
// folder (under the user's data folder unless told otherwise), so a fresh folder is a new
// device; registering makes a random id and reports it shortly after. Messages arrive on a
// local socket that only the same user can reach (tools/push-send delivers them), and while
// the app runs each one shows a short note with its title over the window.

#include "platform/extensions/Push.h"

#include <QLabel>
#include <QLocalServer>
#include <QObject>
#include <QPointer>

class QLocalSocket;
class QWidget;

namespace platform::extensions {

struct LocalPushOptions {
    QString storageFolder;         // empty: "push" in the application's data folder
    QString socketName;            // empty: defaultPushSocketName()
    int registrationDelayMs = 200; // from the register call to "registered"
};

class LocalPushService final : public PushService {
public:
    explicit LocalPushService(LocalPushOptions options = {});
    [[nodiscard]] std::unique_ptr<PushClient> makeClient(const QString &senderId) override;
    // The window that notes are shown over.
    void setNoteHost(QWidget *host) { m_noteHost = host; }

private:
    LocalPushOptions m_options;
    QPointer<QWidget> m_noteHost;
};

class LocalPushClient final : public QObject, public PushClient {
    Q_OBJECT
public:
    static constexpr int NoteDurationMs = 3000;

    LocalPushClient(LocalPushOptions options, QString senderId, QWidget *noteHost = nullptr);
    ~LocalPushClient() override;

    void setNotificationIcon(const QString &path) override { m_iconPath = path; }
    void setVibrate(bool on) override { m_vibrate = on; }
    void setShowNotificationsWhileRunning(bool on) override { m_showWhileRunning = on; }
    void checkManifest() override;
    void refreshResources() override;
    [[nodiscard]] QString registrationId() const override { return m_registrationId; }
    void registerDevice() override;

    // The service side drops the registration (as when the user withdraws it) and reports it.
    // False when the device was not registered.
    bool unregisterDevice();

    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] const QString &socketName() const { return m_options.socketName; }
    [[nodiscard]] const QString &storageFolder() const { return m_options.storageFolder; }
    [[nodiscard]] const QString &notificationIcon() const { return m_iconPath; }
    [[nodiscard]] bool vibrates() const { return m_vibrate; }
    // The note on show, or nullptr.
    [[nodiscard]] QLabel *note() const { return m_note; }

private:
    [[nodiscard]] QString idFile() const;
    void loadRegistration();
    [[nodiscard]] bool storeRegistration(const QString &id);
    void startListening();
    void takeConnection(QLocalSocket *socket);
    void handleLine(QLocalSocket *socket, const QByteArray &line);
    void deliver(const PushValues &values);
    void showNote(const QString &title);

    LocalPushOptions m_options;
    QString m_senderId;
    QPointer<QWidget> m_noteHost;
    QString m_registrationId;
    QString m_iconPath;
    bool m_vibrate = false;
    bool m_showWhileRunning = false;
    bool m_registering = false;
    bool m_probing = false;
    QLocalServer m_server;
    QPointer<QLabel> m_note;
};

} // namespace platform::extensions
