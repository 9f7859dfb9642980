#pragma once
// A hosted analytics client: started once with a game identifier, a game key and the app's
// version. The app sends it nothing else.

#include <QString>

namespace platform::extensions {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void start(const QString &gameId, const QString &gameKey, const QString &version) = 0;
    [[nodiscard]] virtual bool isStarted() const = 0;
};

// The desktop stand-in: it is started and sends nothing. The key is kept only in memory.
class LocalAnalytics final : public Analytics {
public:
    void start(const QString &gameId, const QString &gameKey, const QString &version) override
    {
        m_gameId = gameId;
        m_gameKey = gameKey;
        m_version = version;
        m_started = true;
    }
    [[nodiscard]] bool isStarted() const override { return m_started; }
    [[nodiscard]] const QString &gameId() const { return m_gameId; }
    [[nodiscard]] const QString &version() const { return m_version; }
    [[nodiscard]] bool hasKey(const QString &key) const { return m_started && m_gameKey == key; }

private:
    QString m_gameId;
    QString m_gameKey;
    QString m_version;
    bool m_started = false;
};

} // namespace platform::extensions
