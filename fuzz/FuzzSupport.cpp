/*
 * Gives fuzz targets a process-wide Qt application, a rule check that aborts, and large inputs
 * built in memory. A caller asks generatedSeeds for a kind, which picks one builder; the builder
 * returns pairs of file name and bytes. The builders here assemble their inputs mostly by
 * repeating a small piece, so a size or depth is changed through a count. No state is shared
 * between calls except the application object.
 */
#include "FuzzSupport.h"
#include "picture_gate_seeds.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

void ensureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so all
    // three must be static; locals would dangle once this function returns.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit it would go after the statics of the code under test.
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

void check(bool condition, const char *rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz: rule broken: %s\n", rule);
    std::fflush(stderr);
    // Unlike assert, abort still ends the process in a build with NDEBUG. It need not flush
    // streams, hence the flush before it.
    std::abort();
}

namespace {

QByteArray repeated(const QByteArray &piece, qsizetype count)
{
    QByteArray out;
    // One allocation up front keeps the append loop from regrowing a buffer of several megabytes.
    // A count of zero gives an empty array.
    out.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += piece;
    return out;
}

constexpr qsizetype EightMiB = qsizetype(8) * 1024 * 1024;

QList<QPair<QByteArray, QByteArray>> xmlSeeds()
{
    QList<QPair<QByteArray, QByteArray>> seeds;
    // Leaves rss and channel open for tail to close, so a seed between the two supplies only its
    // items.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>";
    const QByteArray tail = "</channel></rss>\n";
    const QByteArray item =
        "<item><title>Late winner &amp; more</title><link>http://127.0.0.1/news/1</link>"
        "<description><![CDATA[<p>text</p>]]></description><guid isPermaLink=\"false\">g</guid>"
        "<enclosure url=\"http://127.0.0.1/a.mp3\" length=\"1\" type=\"audio/mpeg\"/></item>";

    // Past 8 MiB: many entries, and one entry with one huge text.
    seeds.append({"many-items.xml", head + repeated(item, EightMiB / item.size() + 1) + tail});
    seeds.append({"huge-text.xml",
                  head + "<item><title>" + QByteArray(EightMiB + 17, 'a') + "</title></item>" + tail});
    // Inside CDATA a bare '<' is plain text, so this is one long value and not millions of broken
    // tags.
    seeds.append({"huge-cdata.xml", head + "<item><description><![CDATA[" + QByteArray(EightMiB + 3, '<') +
                                        "]]></description></item>" + tail});

    // Deep nesting, below the records and inside a property.
    const int depth = 200000;
    seeds.append({"deep-nesting.xml", head + "<item>" + repeated("<enclosure>", depth) +
                                          repeated("</enclosure>", depth) + "</item>" + tail});
    // Each level also holds its own "x", so text is spread over all 200000 depths.
    seeds.append({"deep-text.xml", head + "<item><title>" + repeated("<b>x", depth) +
                                       repeated("</b>", depth) + "</title></item>" + tail});
    seeds.append({"deep-channel.xml",
                  "<rss>" + repeated("<channel>", depth) + repeated("</channel>", depth) + "</rss>"});
    // Input ends with 400001 elements still open: rss, and two for each repetition.
    seeds.append({"deep-unclosed.xml", "<rss>" + repeated("<channel><item>", depth)});

    // Huge attribute counts, on an entry and on a record inside it.
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"v\"";
    seeds.append({"many-attributes.xml",
                  head + "<item" + attributes + "><enclosure" + attributes + "/></item>" + tail});
    QByteArray declarations;
    for (int i = 0; i < 50000; ++i)
        declarations += " xmlns:p" + QByteArray::number(i) + "=\"http://purl.org/dc/elements/1.1/\"";
    // The child uses the last prefix declared, p49999, so its name must change along with the loop
    // bound.
    seeds.append({"many-declarations.xml",
                  head + "<item" + declarations + "><p49999:creator>x</p49999:creator></item>" + tail});
    // 400000 siblings of 22 bytes are 8.8 million bytes, which also passes 8 MiB.
    seeds.append({"many-siblings.xml",
                  head + "<item>" + repeated("<category>c</category>", 400000) + "</item>" + tail});
    return seeds;
}

QList<QPair<QByteArray, QByteArray>> httpSeeds()
{
    QList<QPair<QByteArray, QByteArray>> seeds;
    seeds.append({"long-path", "GET /" + repeated("a/", 100000) + " HTTP/1.1\r\n\r\n"});
    seeds.append(
        {"long-query", "GET /feedmill/news.php?" + repeated("club=49&", 100000) + " HTTP/1.1\r\n\r\n"});
    // The 100000 zeros still spell the number 0, so the range is 0-1 written at great length.
    seeds.append({"long-range", "GET /audio/raven-nest-01.wav HTTP/1.1\r\nRange: bytes=" +
                                    repeated("0", 100000) + "-1\r\n\r\n"});
    // The closing "0-1" follows the last comma, giving 100001 ranges and no empty one at the end.
    seeds.append({"many-ranges", "GET /audio/raven-nest-01.wav HTTP/1.1\r\nRange: bytes=" +
                                     repeated("0-1,", 100000) + "0-1\r\n\r\n"});
    return seeds;
}

QList<QPair<QByteArray, QByteArray>> textSeeds()
{
    QList<QPair<QByteArray, QByteArray>> seeds;
    // Decoding one layer exposes another entity: "&amp;amp;quot;" becomes "&amp;quot;", then
    // "&quot;".
    seeds.append({"long-entities", repeated("&amp;amp;quot;#39;", 200000)});
    // Split at commas, this gives 400001 fields, of which 200000 are "gazette" and the rest empty.
    seeds.append({"long-list", repeated("gazette,,", 200000)});
    return seeds;
}

// The descriptions that once stalled the player's HTML import, too large to keep as files.
QList<QPair<QByteArray, QByteArray>> htmlSeeds()
{
    QList<QPair<QByteArray, QByteArray>> seeds;
    seeds.append({"nested-lists-20000.html", "<p>Deep ahead</p>" + repeated("<ul><li>", 20000) +
                                                 "Deep inside" + repeated("</li></ul>", 20000) +
                                                 "<p>Deep behind</p>"});
    // Five tags repeated 2000 times make the 10000 of the name; none of them is closed before the
    // paragraph ends.
    seeds.append({"unclosed-inline-10000.html", "<p>Bold ahead " + repeated("<b><i><u><span><font>", 2000) +
                                                    "Bold inside</p><p>Bold behind</p>"});
    QByteArray table = "<table>";
    for (int row = 0; row < 1000; ++row) {
        table += "<tr>";
        for (int cell = 0; cell < 100; ++cell)
            table += "<td>" + QByteArray::number(row * 100 + cell) + "</td>";
        table += "</tr>";
    }
    seeds.append({"table-1000x100.html", table + "</table><p>Table behind</p>"});
    seeds.append(
        {"long-text.html", "<p>" + repeated("The ball flies past the keeper again. ", 30000) + "</p>"});
    seeds.append({"many-paragraphs.html", repeated("<p>Line</p>", 100000)});
    seeds.append({"many-breaks.html", "Breaks ahead" + repeated("<br>", 200000)});
    seeds.append({"open-tags.html", repeated("<a href=\"x\" title='y'>", 50000) + "Anchored"});
    // There is no '>' anywhere, so the first tag never ends; each quote that opens a value is
    // closed by the quote of the next repetition.
    seeds.append({"unclosed-quotes.html", repeated("<p title=\"", 50000) + "Quoted"});
    seeds.append({"unclosed-comment.html", "<p>Before</p><!-- " + repeated("<p>hidden</p>", 50000)});
    return seeds;
}

} // namespace

// Names serve as file names when seeds are written to a folder, so they must be unique within a
// kind or a later seed overwrites an earlier one. The whole list is in memory at once, tens of
// megabytes for "xml".
QList<QPair<QByteArray, QByteArray>> generatedSeeds(const QByteArray &kind)
{
    if (kind == "xml")
        return xmlSeeds();
    if (kind == "http")
        return httpSeeds();
    if (kind == "text")
        return textSeeds();
    if (kind == "html")
        return htmlSeeds();
    if (kind == "picture")
        return pictureSeeds();
    // An unknown kind is no error here; the caller just gets an empty list.
    return {};
}

} // namespace fuzzsupport
