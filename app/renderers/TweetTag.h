#pragma once
// The link tags of one tweet and the search for its user's picture: plain functions over
// texts, so that the renderer, the tests, the fuzz target and the benchmark share them.

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct TweetTag {
    static inline const QString TweetType = QStringLiteral("tweet");
    static inline const QString OpenTweet = QStringLiteral("Open tweet");

    // "tweet", or the start marker of the pass that found the tag.
    QString type;
    QString link;
    QString description;

    friend bool operator==(const TweetTag &, const TweetTag &) = default;
};

namespace tweettags {

inline const QString ClosingQuote = QStringLiteral("\u201D");

// One tag pass over `text`: a tag for each `start` marker, running to just before the next
// `end` from there (or to the end of the text), appended to `tags`. With `strip` the marker
// and one trailing ":" leave the handle that joins `linkPrefix`, and the marker and the first
// ":" leave the description. A closing curly quote at the tag's end is dropped first. The
// next search starts where the tag ended, so a marker inside a tag starts no tag. Every
// position stays inside the text; an empty start marker finds nothing.
void processTags(QList<TweetTag> &tags, const QString &text, const QString &start,
                 const QString &end = QStringLiteral(" "), bool strip = false, const QString &linkPrefix = {},
                 const QString &descriptionPrefix = {});

// The tags of a tweet in call-out order: "Open tweet" (the tweet's link), bracket tags, "@"
// tags, "http://" tags, "https://" tags. An absent text or link counts as empty.
[[nodiscard]] QList<TweetTag> tagsOf(const std::optional<QString> &title, const std::optional<QString> &link,
                                     const QString &twitterWebAddress);

// The user's picture address in a tweet's HTML description: from 10 units after the first
// "<img" of the trimmed text to just before the next "'" (or the end). Absent when there is
// no "<img"; the empty text when the text ends before the address would begin.
[[nodiscard]] std::optional<QString> userImageAddress(const std::optional<QString> &description);

// Whether a picture address is one to fetch: an absolute http or https address.
[[nodiscard]] bool isPictureAddress(const std::optional<QString> &address);

// Whether a tap on the tag may open its link: an http or https address, and for bracket and
// "@" tags one on the Twitter web address's own host. Others stay listed but open nothing.
[[nodiscard]] bool opensLink(const TweetTag &tag, const QUrl &twitterWebAddress);

// The Twitter web address as the link prefix of bracket and "@" tags.
[[nodiscard]] QString linkPrefix(const QUrl &twitterWebAddress);

} // namespace tweettags
