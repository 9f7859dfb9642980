// The tweet row's tag passes and its picture search, on any tweet text and description. The
// bytes up to the first NUL are the tweet text, the rest the description, both as UTF-8.
#include "FuzzSupport.h"

#include "renderers/TweetTag.h"

#include <QString>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(split));
    const QString description =
        split < size
            ? QString::fromUtf8(reinterpret_cast<const char *>(data + split + 1), qsizetype(size - split - 1))
            : QString();
    const QString prefix = QStringLiteral("https://twitter.example/");
    const QString link = QStringLiteral("https://twitter.example/s/1");

    const QList<TweetTag> tags = tweettags::tagsOf(title, link, prefix);
    fuzzsupport::check(!tags.isEmpty() && tags.first().link == link, "the tweet's own tag comes first");
    // A tag starts at each marker found and the next search starts past it.
    fuzzsupport::check(tags.size() <= 1 + 4 * (title.size() + 1), "at most one tag per marker position");
    for (qsizetype i = 1; i < tags.size(); ++i) {
        const TweetTag &tag = tags[i];
        fuzzsupport::check(tag.link.size() <= prefix.size() + title.size(), "a tag is cut from the text");
        if (tag.type == u"[" || tag.type == u"@") {
            fuzzsupport::check(tag.link.startsWith(prefix), "a profile link starts with the Twitter address");
            // Whatever the handle, a link that opens stays on the Twitter host.
            if (tweettags::opensLink(tag, QUrl(prefix)))
                fuzzsupport::check(QUrl(tag.link, QUrl::TolerantMode).host() == u"twitter.example",
                                   "a profile link that opens stays on the Twitter host");
        }
    }

    // Markers other than the renderer's, taken from the description: empty ones, equal start and
    // end, an end inside the start.
    QList<TweetTag> other;
    tweettags::processTags(other, title, description.left(3), description.mid(3, 2), true, prefix, prefix);
    tweettags::processTags(other, title, title.left(1), title.left(1));
    fuzzsupport::check(other.size() <= 2 * (title.size() + 1), "every pass makes progress");

    const std::optional<QString> picture = tweettags::userImageAddress(description);
    if (picture)
        fuzzsupport::check(picture->size() + 10 <= description.trimmed().size() || picture->isEmpty(),
                           "the picture address lies inside the description");
    else
        fuzzsupport::check(!description.contains(QStringLiteral("<img")),
                           "a description with <img has an address");
    return 0;
}
