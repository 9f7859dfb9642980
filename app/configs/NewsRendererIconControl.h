#pragma once
// The app-wide news-source table: maps a story's link to the icon of its news source. Its rows
// are mapped by the reply filter onto NewsSource records, as every other reply is.
// Loaded once after the club configuration arrives; lookups answer at once from what is loaded.
// The application owns one, in its AppContext.

#include "platform/events/EventDispatcher.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace platform::rpc {
class NetworkAccess;
class HttpClient;
} // namespace platform::rpc

class NewsRendererIconControl {
public:
    NewsRendererIconControl();
    ~NewsRendererIconControl();
    NewsRendererIconControl(const NewsRendererIconControl &) = delete;
    NewsRendererIconControl &operator=(const NewsRendererIconControl &) = delete;

    // Where the table and the icons live; called once by the application before loadFeed.
    void configure(platform::rpc::NetworkAccess *network, const QUrl &mainBase);

    [[nodiscard]] QString FEEDURLBASE() const;
    [[nodiscard]] QString ICONURLBASE() const;
    [[nodiscard]] const QString &FeedControlXML() const { return m_feedControlXML; }

    void loadFeed();
    [[nodiscard]] QString getIconFile(const std::optional<QString> &link) const;
    [[nodiscard]] QString getIconURL(const std::optional<QString> &link) const;

    // The completion handler of the table request: a reply that is not XML leaves the table as it was.
    void processXML(const QByteArray &text);

    [[nodiscard]] bool isLoaded() const { return m_loaded; }

private:
    struct Source {
        QString matchText;
        QString icon;
    };
    std::unique_ptr<platform::rpc::HttpClient> m_client;
    platform::Subscription m_reply;
    QString m_mainBase;
    QString m_feedControlXML;
    std::vector<Source> m_sources;
    bool m_loaded = false;
};
