#pragma once
// A push service for tests: records what the app asks of its client and lets the test report
// registrations, unregistrations, messages and errors as the service would.

#include "platform/extensions/Push.h"

#include <QStringList>

namespace testsupport {

class FakePushClient final : public platform::extensions::PushClient {
public:
    explicit FakePushClient(QString id) : m_id(std::move(id)) {}

    void setNotificationIcon(const QString &path) override { iconPath = path; }
    void setVibrate(bool on) override { vibrate = on; }
    void setShowNotificationsWhileRunning(bool on) override { showWhileRunning = on; }
    void checkManifest() override { calls << QStringLiteral("checkManifest"); }
    void refreshResources() override { calls << QStringLiteral("refreshResources"); }
    [[nodiscard]] QString registrationId() const override { return m_id; }
    void registerDevice() override { calls << QStringLiteral("registerDevice"); }

    [[nodiscard]] int registerCalls() const { return int(calls.count(QStringLiteral("registerDevice"))); }

    void reportRegistered(const QString &id)
    {
        m_id = id;
        dispatchEvent(platform::extensions::PushRegisteredEvent());
    }
    // As a real client: its id is empty by the time it reports.
    void reportUnregistered()
    {
        m_id.clear();
        dispatchEvent(platform::extensions::PushUnregisteredEvent());
    }
    void deliver(const platform::extensions::PushValues &values)
    {
        dispatchEvent(platform::extensions::PushMessageEvent(values));
    }
    void deliver(const QString &title, const QString &info)
    {
        deliver({{QStringLiteral("title"), title}, {QStringLiteral("info"), info}});
    }
    void reportError(platform::extensions::PushErrorEvent::Kind kind)
    {
        dispatchEvent(platform::extensions::PushErrorEvent(kind, QStringLiteral("test")));
    }

    QString iconPath;
    bool vibrate = false;
    bool showWhileRunning = false;
    QStringList calls;

private:
    QString m_id;
};

class FakePushService final : public platform::extensions::PushService {
public:
    [[nodiscard]] std::unique_ptr<platform::extensions::PushClient> makeClient(const QString &id) override
    {
        ++made;
        senderId = id;
        auto fresh = std::make_unique<FakePushClient>(initialId);
        client = fresh.get();
        return fresh;
    }

    // The id the device has when a client is made: empty for a new device.
    QString initialId;
    int made = 0;
    QString senderId;
    // The last client made; it lives as long as the app that holds it.
    FakePushClient *client = nullptr;
};

} // namespace testsupport
