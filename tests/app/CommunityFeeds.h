/*
 * Builds server replies in memory: a test fills entry structs, squadXml or videosXml wraps each in
 * its own element inside an RSS channel, and png supplies a picture to serve beside them. The
 * order of the entries is kept.
 */
#pragma once
// Squad and videos replies as the content server writes them, for the squad and videos tests.
// A field left unset is left out of its element.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace communitytest {

inline const QString SquadPath = QStringLiteral("/fanlane/squadbyclub.php");
inline const QString VideosPath = QStringLiteral("/fanlane/videosbyclub.php");
// Tab positions count from 0, with the news at 0.
inline constexpr int SquadTabIndex = 1;
inline constexpr int VideosTabIndex = 2;

// Unset and empty differ: an unset surname writes no tag, an empty one writes <surname></surname>.
struct PlayerEntry {
    std::optional<QString> firstname;
    std::optional<QString> surname;
    std::optional<QString> position;
    std::optional<QString> squadno;
    std::optional<QString> playerimg;
    std::optional<QString> playerprofile;
    std::optional<QString> nationality;
};

struct VideoEntry {
    std::optional<QString> title;
    std::optional<QString> link;
    std::optional<QString> imageurl;
};

inline QByteArray element(const char *name, const std::optional<QString> &value)
{
    if (!value)
        return {};
    // The value is escaped, so "A & B" is sent as "A &amp; B" and the reply stays well formed. The
    // tag name is not, and must be a valid one.
    return "<" + QByteArray(name) + ">" + value->toHtmlEscaped().toUtf8() + "</" + name + ">";
}

inline QByteArray squadXml(const QList<PlayerEntry> &players)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Squad</title>\n";
    for (const PlayerEntry &p : players) {
        xml += "<player>" + element("firstname", p.firstname) + element("surname", p.surname) +
               element("position", p.position) + element("squadno", p.squadno) +
               element("playerimg", p.playerimg) + element("playerprofile", p.playerprofile) +
               element("nationality", p.nationality) + "</player>\n";
    }
    return xml + "</channel></rss>\n";
}

inline QByteArray videosXml(const QList<VideoEntry> &videos)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Videos</title>\n";
    for (const VideoEntry &v : videos)
        xml += "<video>" + element("title", v.title) + element("link", v.link) +
               element("imageurl", v.imageurl) + "</video>\n";
    return xml + "</channel></rss>\n";
}

inline QByteArray png(const QColor &colour, QSize size = {120, 150})
{
    // This format has no alpha, so the picture is opaque. PNG is lossless, so a test can compare
    // the colour exactly.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace communitytest
