/*
 * Builds RSS documents that stand in for the replies of the tweet feeds: a list of Tweet values
 * goes in and UTF-8 XML bytes come out. plainFeed only makes numbered tweets and hands them to
 * tweetFeedXml, which writes one item per tweet in list order.
 */
#pragma once
// Twitter feed replies for the tests of the Twitter tab and its rows.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace testsupport {

inline const QString SearchPath = QStringLiteral("/tweetledee/searchrss.php");
inline const QString ListPath = QStringLiteral("/tweetledee/listsrss.php");

struct Tweet {
    QString title;
    QString link = QStringLiteral("http://127.0.0.1/status/1");
    // An unset optional leaves its element out, while an empty string still writes an empty
    // element, so a test can tell absent from empty.
    std::optional<QString> description;
    std::optional<QString> retweet;
    std::optional<QString> origname;
    std::optional<QString> origtweeter;
};

inline QByteArray tweetFeedXml(const QList<Tweet> &tweets)
{
    const auto element = [](const char *name, const std::optional<QString> &value) -> QByteArray {
        if (!value)
            return {};
        // Escaping keeps an img element in a description as text; unescaped, it would become a
        // child element of the feed.
        return QByteArray("<") + name + '>' + value->toHtmlEscaped().toUtf8() + "</" + name + '>';
    };
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>T</title>\n";
    for (const Tweet &t : tweets) {
        xml += "<item>" + element("title", t.title) + element("link", t.link) +
               element("pubDate", QStringLiteral("Sat, 14 Sep 2024 16:48:00 +0100")) +
               element("description", t.description) + element("retweet", t.retweet) +
               element("origname", t.origname) + element("origtweeter", t.origtweeter) + "</item>\n";
    }
    return xml + "</channel></rss>\n";
}

// n plain tweets whose texts start with `prefix`.
inline QByteArray plainFeed(const QString &prefix, int n)
{
    QList<Tweet> tweets;
    for (int i = 0; i < n; ++i)
        tweets << Tweet{prefix + QString::number(i)};
    return tweetFeedXml(tweets);
}

} // namespace testsupport
