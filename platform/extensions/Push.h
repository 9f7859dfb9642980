#pragma once
// Push messages as the app needs them: a client made with the sender id that reports messages,
// registrations, unregistrations and errors as events, keeps the device's registration id, and
// takes the few settings the service side wants at start. Real services and the local stand-in
// (LocalPush.h) implement it; tests use fakes.

#include "platform/events/EventDispatcher.h"
#include "platform/extensions/PushProtocol.h"

#include <QString>

#include <memory>

namespace platform::extensions {

class PushMessageEvent final : public Event {
public:
    static inline const EventKey Type{"push.message"};
    explicit PushMessageEvent(PushValues values) : Event(Type), m_values(std::move(values)) {}
    [[nodiscard]] const PushValues &values() const { return m_values; }

private:
    PushValues m_values;
};

class PushRegisteredEvent final : public Event {
public:
    static inline const EventKey Type{"push.registered"};
    PushRegisteredEvent() : Event(Type) {}
};

class PushUnregisteredEvent final : public Event {
public:
    static inline const EventKey Type{"push.unregistered"};
    PushUnregisteredEvent() : Event(Type) {}
};

// The four kinds of error a push service reports. The text is for logs and never holds an id.
class PushErrorEvent final : public Event {
public:
    static inline const EventKey Type{"push.error"};
    enum class Kind { Error, Recoverable, Registration, Resource };
    PushErrorEvent(Kind kind, QString text) : Event(Type), m_kind(kind), m_text(std::move(text)) {}
    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const QString &text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

class PushClient : public EventDispatcher {
public:
    // A path inside the app's package, such as "icons/Corvane/icon1024.png".
    virtual void setNotificationIcon(const QString &path) = 0;
    virtual void setVibrate(bool on) = 0;
    virtual void setShowNotificationsWhileRunning(bool on) = 0;
    // Hands the settings to the service side; from then on messages can arrive.
    virtual void checkManifest() = 0;
    // Renews the service side's copy of the notification icon and checks again.
    virtual void refreshResources() = 0;
    // The empty text while the device is not registered.
    [[nodiscard]] virtual QString registrationId() const = 0;
    // Asks the service to register the device; "registered" or a registration error follows.
    virtual void registerDevice() = 0;
};

class PushService {
public:
    virtual ~PushService() = default;
    // The sender id is a secret: implementations never log or show it.
    [[nodiscard]] virtual std::unique_ptr<PushClient> makeClient(const QString &senderId) = 0;
};

} // namespace platform::extensions
