// libFuzzer target: the tweet tag passes and the user-picture search over any text. The bytes
// are split at the first 0 into a tweet text and a description, read as UTF-16 so that lone
// surrogates and every marker turn up. Every scan must stay inside its text and never throw.

#include "renderers/TweetTag.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString utf16(const uint8_t *data, size_t size)
{
    return QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const QString title = utf16(data, split);
    const QString description = split < size ? utf16(data + split + 1, size - split - 1) : QString();
    const QString prefix = QStringLiteral("https://twitter.example/");

    const QList<TweetTag> tags =
        tweettags::tagsOf(title, QStringLiteral("https://twitter.example/s/1"), prefix);
    check(!tags.isEmpty() && tags.first().description == TweetTag::OpenTweet);
    // Each tag is cut from the text: never more tags than units, never a link longer than the
    // prefix and the whole text.
    check(tags.size() <= title.size() + 1);
    for (const TweetTag &tag : tags) {
        check(tag.link.size() <= prefix.size() + title.size() + 27);
        (void)tweettags::opensLink(tag, QUrl(prefix));
    }

    // Other markers than the renderer's: empty, equal ends, ends inside the start.
    QList<TweetTag> other;
    tweettags::processTags(other, title, description.left(3), description.mid(3, 2), true, prefix, prefix);
    tweettags::processTags(other, title, title.left(1), title.left(1));
    check(other.size() <= 2 * (title.size() + 1));

    const std::optional<QString> picture = tweettags::userImageAddress(description);
    if (picture)
        check(picture->size() <= description.size());
    return 0;
}
