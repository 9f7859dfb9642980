/*
 * Builds the feed as one byte string by concatenation, with filler text from a small seeded
 * generator. No clock or random source is involved, so the same item count gives the same bytes in
 * every run. The item index drives both the filler seeds and the numbers in links and identifiers,
 * which keeps items distinct.
 */
#pragma once
// A realistic RSS feed of news items as the club's feeds carry them (dc, itunes, media,
// feedburner and atom namespaces, CDATA descriptions, entities), about 1.7 kB an item, for the
// XML mapping and feed memory benchmarks alike, so that their figures compare.

#include <QByteArray>

namespace benchfeed {

// Text of roughly the given length, varied per item so that nothing is suspiciously uniform.
inline QByteArray words(int seed, int length)
{
    // The table has 16 entries, matching the modulus used to pick a word; change both together.
    static const char *vocabulary[] = {"Corvane", "match",   "report",  "the",   "late",     "winner",
                                       "squad",   "manager", "said",    "after", "training", "injury",
                                       "update",  "fans",    "stadium", "season"};
    QByteArray out;
    // Unsigned arithmetic wraps by definition, so large seeds are fine, and so is a negative one
    // after the conversion.
    unsigned state = unsigned(seed) * 2654435761u + 1;
    // The length is a minimum: whole words are added until it is reached, so the text can run over
    // by up to 8 bytes, and a length of 0 gives an empty text. For example, words(0, 12) picks
    // entries 6 and 14 and returns "squad stadium", 13 bytes.
    while (out.size() < length) {
        state = state * 1103515245u + 12345u;
        if (!out.isEmpty())
            out += ' ';
        // Uses the upper bits because the low bits of such a generator repeat in very short
        // cycles.
        out += vocabulary[(state >> 16) % 16];
    }
    return out;
}

inline QByteArray feed(int items)
{
    // Each prefix used in the items must be declared on this root element, or a namespace-aware
    // parser would reject the feed.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                     "xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\" "
                     "xmlns:media=\"http://search.yahoo.com/mrss/\" "
                     "xmlns:feedburner=\"http://rssnamespace.org/feedburner/ext/1.0\" "
                     "xmlns:atom=\"http://www.w3.org/2005/Atom\">\n<channel>\n"
                     "<title>Corvane news</title>\n<link>http://127.0.0.1/</link>\n"
                     "<atom:link href=\"http://127.0.0.1/feedmill/news.php?club=49\" rel=\"self\" "
                     "type=\"application/rss+xml\"/>\n";
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Ampersands outside CDATA are written as entities, while the description's paragraph tags
        // can stand unescaped inside it. The seed offsets make the fields of one item differ, but
        // neighbours share text: the creator of item 0 is the start of the title of item 1, as
        // both use seed 1.
        xml += "<item>\n"
               "  <title>" +
               words(i, 60) +
               " &amp; more</title>\n"
               "  <link>http://127.0.0.1/news/story-" +
               n +
               "?src=bbc&amp;club=49</link>\n"
               "  <description><![CDATA[<p>" +
               words(i + 7, 500) +
               "</p>]]></description>\n"
               "  <pubDate>Sat, 14 Sep 2024 17:05:00 +0100</pubDate>\n"
               "  <dc:creator>" +
               words(i + 1, 12) +
               "</dc:creator>\n"
               "  <itunes:author>Club Media</itunes:author>\n"
               "  <itunes:explicit>no</itunes:explicit>\n"
               "  <itunes:keywords>football,corvane,news</itunes:keywords>\n"
               "  <category>First team</category>\n  <category>" +
               words(i + 2, 10) +
               "</category>\n"
               "  <itunes:subtitle>" +
               words(i + 3, 40) +
               "</itunes:subtitle>\n"
               "  <itunes:summary>" +
               words(i + 4, 160) +
               "</itunes:summary>\n"
               "  <enclosure url=\"http://127.0.0.1/audio/ep" +
               n +
               ".mp3\" length=\"31415926\" type=\"audio/mpeg\"/>\n"
               "  <itunes:duration>00:31:07</itunes:duration>\n"
               "  <media:content url=\"http://127.0.0.1/img/" +
               n +
               ".jpg\" fileSize=\"52011\" type=\"image/jpeg\"/>\n"
               "  <feedburner:origLink>http://origin.example/story/" +
               n +
               "</feedburner:origLink>\n"
               "  <guid isPermaLink=\"false\">corvane-news-" +
               n +
               "</guid>\n"
               "  <origtweeter>corvanefc</origtweeter>\n  <origname>Corvane FC</origname>\n"
               "</item>\n";
    }
    // Closes the channel even when the count is zero or negative, so an empty feed is still
    // well-formed.
    return xml + "</channel>\n</rss>\n";
}

} // namespace benchfeed
