#pragma once
// The app-wide news-source table: maps a story's link to the icon of its news source.
// Loaded once after the club configuration arrives; lookups answer at once from what is loaded.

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
    NewsRendererIconControl() = delete;

    // Where the table and the icons live; called once by the application before loadFeed.
    static void configure(platform::rpc::NetworkAccess *network, const QUrl &mainBase);

    [[nodiscard]] static QString FEEDURLBASE();
    [[nodiscard]] static QString ICONURLBASE();
    [[nodiscard]] static const QString &FeedControlXML() { return s_feedControlXML; }

    static void loadFeed();
    [[nodiscard]] static QString getIconFile(const std::optional<QString> &link);
    [[nodiscard]] static QString getIconURL(const std::optional<QString> &link);

    // The completion handler of the table request: a reply that is not XML leaves the table as it was.
    static void processXML(const QByteArray &text);

    [[nodiscard]] static bool isLoaded() { return s_loaded; }
    // Back to the state at start-up; for tests that play several runs in one process.
    static void reset();

private:
    struct Source {
        QString matchText;
        QString icon;
    };
    static inline QString s_mainBase;
    static inline QString s_feedControlXML;
    static inline std::vector<Source> s_sources;
    static inline bool s_loaded = false;
};
