/*
 * Builds RSS documents for tests by setting item markup between a fixed head and tail. The head
 * opens rss and channel and declares the namespace prefixes, and the tail closes both elements, so
 * item markup such as FullItem is complete only once it has passed through feed().
 */
#pragma once
// Feed documents shared by the mapping tests: an RSS head declaring the known namespaces
// and an entry that carries all 18 fields of a feed entry.

#include <QByteArray>

namespace feedsamples {

inline const QByteArray RssHead = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
    "     xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"\n"
    "     xmlns:media=\"http://search.yahoo.com/mrss/\"\n"
    "     xmlns:feedburner=\"http://rssnamespace.org/feedburner/ext/1.0\"\n"
    "     xmlns:atom=\"http://www.w3.org/2005/Atom\">\n<channel>\n<title>Corvane news</title>\n");
inline const QByteArray RssTail = QByteArrayLiteral("</channel>\n</rss>\n");

// Joins the parts unchecked: pass whole item elements, one after another, with their special
// characters already escaped.
inline QByteArray feed(const QByteArray &items)
{
    return RssHead + items + RssTail;
}

// Its 20 child elements give 18 fields because the three categories share one. The escaped
// ampersands, the CDATA markup and the guid with both an attribute and a text each need their own
// handling in the mapping.
inline const QByteArray FullItem = QByteArrayLiteral(R"(<item>
  <title>Corvane 2 &amp; Harbour 1: a late winner</title>
  <link>http://127.0.0.1/news/late-winner?id=7&amp;src=bbc</link>
  <description><![CDATA[<p>Report <b>inside</b></p>]]></description>
  <pubDate>Sat, 14 Sep 2024 17:05:00 +0100</pubDate>
  <dc:creator>A. Writer</dc:creator>
  <itunes:author>Club Media</itunes:author>
  <itunes:explicit>no</itunes:explicit>
  <itunes:keywords>football,corvane</itunes:keywords>
  <category>First team</category>
  <category>Match report</category>
  <category>Home</category>
  <itunes:subtitle>The late winner</itunes:subtitle>
  <itunes:summary>All about the late winner.</itunes:summary>
  <enclosure url="http://127.0.0.1/audio/ep7.mp3" length="0" type="audio/mpeg"/>
  <itunes:duration>00:31:07</itunes:duration>
  <media:content url="http://127.0.0.1/img/7.jpg" fileSize="52011" type="image/jpeg"/>
  <feedburner:origLink>http://origin.example/7</feedburner:origLink>
  <guid isPermaLink="false">corvane-news-7</guid>
  <origtweeter>corvanefc</origtweeter>
  <origname>Corvane FC</origname>
</item>
)");

} // namespace feedsamples
