#include "renderers/TweetTag.h"

namespace tweettags {

void processTags(QList<TweetTag> &tags, const QString &text, const QString &start, const QString &end,
                 bool strip, const QString &linkPrefix, const QString &descriptionPrefix)
{
    if (start.isEmpty())
        return;
    const qsizetype size = text.size();
    qsizetype from = 0;
    while (from < size) {
        const qsizetype p = text.indexOf(start, from);
        if (p < 0)
            return;
        // The end is looked for past the start marker, so that a tag is never shorter than
        // its marker and every search starts further on. For the renderer's four passes this
        // is the same as looking from the marker's own position: no end marker occurs in its
        // start marker.
        const qsizetype afterMarker = p + start.size();
        const qsizetype e = end.isEmpty() ? -1 : text.indexOf(end, afterMarker);
        const qsizetype n = e < 0 ? size - p : e - p;
        QString tagText = text.mid(p, n);
        if (tagText.endsWith(ClosingQuote))
            tagText.chop(ClosingQuote.size());

        QString handle = tagText;
        QString description = tagText;
        if (strip) {
            // The marker leaves the handle before it joins the prefix, so that nothing in
            // the prefix is ever searched or cut.
            handle.remove(0, start.size());
            if (handle.endsWith(u':'))
                handle.chop(1);
            description.remove(0, start.size());
            if (const qsizetype colon = description.indexOf(u':'); colon >= 0)
                description.remove(colon, 1);
        }
        tags.append(TweetTag{start, linkPrefix + handle, descriptionPrefix + description});
        from = p + n;
    }
}

QList<TweetTag> tagsOf(const std::optional<QString> &title, const std::optional<QString> &link,
                       const QString &twitterWebAddress)
{
    QList<TweetTag> tags;
    tags.append(TweetTag{TweetTag::TweetType, link.value_or(QString()), TweetTag::OpenTweet});
    const QString text = title.value_or(QString());
    const QString at = QStringLiteral("@");
    processTags(tags, text, QStringLiteral("["), QStringLiteral("]"), true, twitterWebAddress, at);
    processTags(tags, text, at, QStringLiteral(" "), true, twitterWebAddress, at);
    processTags(tags, text, QStringLiteral("http://"));
    processTags(tags, text, QStringLiteral("https://"));
    return tags;
}

std::optional<QString> userImageAddress(const std::optional<QString> &description)
{
    if (!description)
        return std::nullopt;
    const QString trimmed = description->trimmed();
    const qsizetype tag = trimmed.indexOf(QStringLiteral("<img"), 0, Qt::CaseSensitive);
    if (tag < 0)
        return std::nullopt;
    // Just past "<img src='": the tag's first attribute is its source in single quotes.
    const qsizetype begin = tag + 10;
    if (begin >= trimmed.size())
        return QString();
    qsizetype end = trimmed.indexOf(u'\'', begin);
    if (end < 0)
        end = trimmed.size();
    return trimmed.mid(begin, end - begin);
}

bool isPictureAddress(const std::optional<QString> &address)
{
    if (!address)
        return false;
    const QUrl parsed(*address, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool opensLink(const TweetTag &tag, const QUrl &twitterWebAddress)
{
    const QUrl url(tag.link, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    if (tag.type == u"[" || tag.type == u"@")
        return url.host().compare(twitterWebAddress.host(), Qt::CaseInsensitive) == 0;
    return true;
}

QString linkPrefix(const QUrl &twitterWebAddress)
{
    QString prefix = twitterWebAddress.toString();
    // A bare host needs its "/" before a handle, or the handle would run into the host.
    if (twitterWebAddress.path().isEmpty() && !prefix.isEmpty())
        prefix += u'/';
    return prefix;
}

} // namespace tweettags
