// The reduction of feed descriptions to the few elements the player shows: what stays, what goes,
// malformed HTML read as browsers read it, and the bounds that hold whatever comes.
#include "hostile/HostileTexts.h"

#include "platform/text/DescriptionReducer.h"

#include <QRegularExpression>

#include <string_view>

#include <gtest/gtest.h>

using platform::text::reduceDescription;

namespace {

// One row of the table below. The name ends up in the test's own name, so GoogleTest needs it
// unique and made of letters, digits or underscores.
struct ReduceCase {
    const char *name;
    // A view that carries its length, because the nul row holds a U+0000 in the middle: read
    // through a plain pointer, that input would end after its first letter instead of being three
    // code units long.
    std::u16string_view html;
    const char16_t *reduced;
    // How many resource elements the reducer must report as dropped. The images row expects 3, for
    // two img and one iframe; rows that leave it out expect none.
    int resources = 0;
};

class Reduces : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(Reduces, ToTheShownElements)
{
    const ReduceCase &c = GetParam();
    const auto out = reduceDescription(QStringView(c.html.data(), qsizetype(c.html.size())));
    EXPECT_EQ(out.html, QString::fromUtf16(c.reduced));
    EXPECT_EQ(out.droppedResources, c.resources);
    EXPECT_FALSE(out.cut);
}

// The output is compared exactly, so a stray blank or a doubled break fails too. In the blocks row
// the div between a and c gives one break on each side, and the end of the blockquote together
// with the hr gives a single break before d. In the misnested row the end of b also closes the i
// inside it, and the i is opened again for y.
INSTANTIATE_TEST_SUITE_P(
    DescriptionReducer, Reduces,
    ::testing::Values(
        // What the player shows stays, as it is or under its short name.
        ReduceCase{"paragraphs", u"<p>Hello <b>world</b></p><p>Two</p>",
                   u"<p>Hello <b>world</b></p><p>Two</p>"},
        ReduceCase{"plainText", u"plain text &amp; more", u"plain text &amp; more"},
        ReduceCase{"inlineNames", u"<em>e</em><strong>s</strong><ins>i</ins><U>u</U>",
                   u"<i>e</i><b>s</b><u>iu</u>"},
        ReduceCase{"headingsAndLists", u"<h3>T</h3><ol><li>x</ol><h7>no</h7>",
                   u"<h3>T</h3><ol><li>x</li></ol>no"},
        ReduceCase{"breaks", u"x<br>y<br/><BR><br />z</br>", u"x<br>y<br><br><br>z<br>"},
        ReduceCase{"upperCase", u"<P CLASS=x>Up</P>", u"<p>Up</p>"},
        // Everything else keeps its text, without the element or any attribute.
        ReduceCase{"spansAndLinks",
                   u"<span style=\"background-image:url('/etc/passwd')\">styled</span> "
                   u"<a href=\"javascript:alert(1)\" onclick=x>click</a> <font color=red>f</font>",
                   u"styled click f"},
        ReduceCase{"blocks", u"a<div>b</div>c<blockquote>q</blockquote><hr>d", u"a<br>b<br>c<br>q<br>d"},
        ReduceCase{"table",
                   u"<table><caption>Cap</caption><tr><th>H1</th><th>H2</th></tr><tr><td>1</td><td>2</td>"
                   u"</tr></table>After",
                   u"Cap<br>H1 H2<br>1 2<br>After"},
        ReduceCase{"backgrounds",
                   u"<body background=\"/etc/x.png\"><table background=\"/y.png\"><tr>"
                   u"<td background=\"/z\">cell</td></tr></table></body>",
                   u"cell"},
        ReduceCase{"unknown", u"<blink><marquee>old</marquee></blink><noscript>ns</noscript>", u"oldns"},
        ReduceCase{"svgText", u"<svg><image href=\"/x.png\"/><text>svgtext</text></svg>", u"svgtext", 1},
        ReduceCase{"objectFallback", u"<object data=\"/x\"><param name=a value=b>fallback</object>",
                   u"fallback", 1},
        ReduceCase{"pre", u"<pre>  two   spaces\nline</pre>", u"two spaces line"},
        // Head, scripts, styles, titles and what names resources go with their content.
        ReduceCase{"document",
                   u"<?xml version=\"1.0\"?><!DOCTYPE html><html><head><title>T</title>"
                   u"<meta charset=utf-8><link rel=stylesheet href=\"/etc/x.css\"><style>p{}</style>"
                   u"</head><body>Body</body></html>",
                   u"Body", 1},
        ReduceCase{"unclosedLink",
                   u"<p>Link ahead</p><link rel=\"stylesheet\" href=\"x.css\"><p>Link behind</p>",
                   u"<p>Link ahead</p><p>Link behind</p>", 1},
        ReduceCase{"script", u"<scRipt>if (a < b) x = '</p>'</SCRIPT >y", u"y", 1},
        ReduceCase{"styleEndsAtItsOwnTag", u"<style>a</styles>b</style>c", u"c"},
        ReduceCase{"selfClosedScript", u"<script/>shown", u"shown", 1},
        ReduceCase{"images",
                   u"<img src='/etc/passwd' onerror=\"x\">a<img src=\"b.png\" alt='<b>'>b<iframe src=\"/x\">"
                   u"inside</iframe>c",
                   u"abc", 3},
        // Malformed HTML, read as browsers read it.
        ReduceCase{"implicitParagraphEnd", u"<p>one<p>two", u"<p>one</p><p>two</p>"},
        ReduceCase{"misnested", u"<b><i>x</b>y</i>z", u"<b><i>x</i></b><i>y</i>z"},
        ReduceCase{"unclosedInline", u"<b><b><b>x</b></b>y", u"<b>xy</b>"},
        ReduceCase{"strayEnds", u"</b></ul></li></p>x</p>y", u"x<br>y"},
        ReduceCase{"blockInsideInline", u"<b>a<p>b</p>c</b>d", u"<b>a</b><p><b>b</b></p><b>c</b>d"},
        ReduceCase{"textInList", u"<ol><li>a</li>text in ol</ol>", u"<ol><li>a</li><li>text in ol</li></ol>"},
        ReduceCase{"itemOutsideList", u"<li>no list</li>more", u"no list<br>more"},
        ReduceCase{"emptyElements", u"<p>a</p><p></p><ul><li></li></ul><p>b</p>", u"<p>a</p><p>b</p>"},
        ReduceCase{"selfClosedParagraph", u"<p/>a<p/>b", u"a<br>b"},
        ReduceCase{"comments", u"<!-- c -->x<!--->y<!-->z<!-- <b>not</b> -->.", u"xyz."},
        ReduceCase{"unclosedComment", u"<p>Unclosed <!-- comment <p>hidden", u"<p>Unclosed</p>"},
        ReduceCase{"cdata", u"<![CDATA[<b>not bold</b>]]> and <![CDATA[ unclosed",
                   u"&lt;b&gt;not bold&lt;/b&gt; and unclosed"},
        ReduceCase{"bogus", u"</ 3>w<?php echo ?>v<!x>u</>t", u"wvut"},
        ReduceCase{"notTags", u"<3 <a", u"&lt;3 &lt;a"},
        ReduceCase{"quotedGreaterThan", u"<a href=\"x>y\" title='>'>link</a> text", u"link text"},
        ReduceCase{"attributes", u"<p a='b' c=\"d\" e=f g = 'h' =i j/>t", u"t"},
        ReduceCase{"unclosedQuote", u"<p title=\"oops>text after", u"<p>text after</p>"},
        ReduceCase{"neverClosedTag", u"a <b unclosed & more", u"a &lt;b unclosed &amp; more"},
        ReduceCase{"endTagAttributes", u"</unknown attr=\"x>y\">z", u"z"},
        // Entity references: numbers decoded, names left to the importer, bare ampersands escaped.
        ReduceCase{"entities", u"&amp;&lt;&gt;&quot;&apos;&nbsp;&copy;&#x1F600;&#128512;&#60;",
                   u"&amp;&lt;&gt;&quot;&apos;&nbsp;&copy;\U0001F600\U0001F600&lt;"},
        ReduceCase{"badEntities", u"a&b c&#; d&#x; e&am p &#0; &#xD800; &#x110000; &#99999999999;",
                   u"a&amp;b c&amp;#; d&amp;#x; e&amp;am p \uFFFD \uFFFD \uFFFD &amp;#99999999999;"},
        // Blanks collapse; no line starts with one.
        ReduceCase{"blanks",
                   u"  lead \t\n  spaces  <p>  in p  </p>\n<ul> <li> one </li>\n <li>two</li>\n</ul>",
                   u"lead spaces<p>in p</p><ul><li>one</li><li>two</li></ul>"},
        ReduceCase{"nul", std::u16string_view(u"a\u0000b", 3), u"a\uFFFDb"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DescriptionReducer, KeepsListsAFewLevelsDeepAndTheTextBelowThem)
{
    // Six nested lists, two more than are kept. L4 and L5 belong to the dropped fifth and sixth
    // lists, so their text joins the item of L3, set apart by breaks.
    QString html;
    for (int i = 0; i < 6; ++i)
        html += QStringLiteral("<ul><li>L%1").arg(i);
    // Each pass closes the innermost list still open and adds text behind it. E0 and E1 follow the
    // two dropped lists and so still stand in L3's item; E2 is the first behind a kept list, in
    // L2's item, and E5 is outside them all.
    for (int i = 0; i < 6; ++i)
        html += QStringLiteral("</li></ul>E%1").arg(i);
    // The expected text below is written for four levels, so this fails first, with a plain
    // reason, if the limit changes.
    EXPECT_EQ(platform::text::MaxListDepth, 4);
    EXPECT_EQ(reduceDescription(html).html,
              u"<ul><li>L0<ul><li>L1<ul><li>L2<ul><li>L3<br>L4<br>L5<br>E0<br>E1</li></ul>E2</li></ul>E3</li>"
              u"</ul>E4</li></ul>E5");
}

// Every code unit of the reduced text, with tags taken out and the output's escapes read back.
QString textOf(const QString &html)
{
    static const QRegularExpression Tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Tags go before the escapes are read back; the other way round, an escaped less-than and
    // greater-than in the text would form a tag and be removed with what is between them.
    text.remove(Tags);
    // The ampersand comes last, so that an escaped ampersand followed by "lt;" gives that
    // reference as text and is not decoded twice into a less-than sign. Other references stay as
    // written and count with their full length.
    return text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

TEST(DescriptionReducer, CutsALongTextAtACharacterWithAnEllipsis)
{
    const QString pairs = hostile::repeated(u"\U0001F600", 30000); // surrogate pairs only
    for (const qsizetype cap : {qsizetype(10), qsizetype(11), qsizetype(1000)}) {
        const auto out = reduceDescription(QStringLiteral("<b>") + pairs, cap);
        EXPECT_TRUE(out.cut);
        EXPECT_TRUE(out.html.startsWith(u"<b>\U0001F600"));
        // The ellipsis stands inside the b element, which is closed after it: a cut must still
        // leave complete markup.
        EXPECT_TRUE(out.html.endsWith(QStringLiteral("\u2026</b>"))) << out.html.right(10).toStdString();
        const QString text = textOf(out.html);
        // One unit is taken off for the ellipsis. A pair is two code units but counts once against
        // the cap: for a cap of 10 the text must have 14 to 20 units, which is seven to ten
        // characters. The cut may fall a little short, but not beyond the cap.
        EXPECT_LE(text.size() - 1, 2 * cap);
        EXPECT_GE(text.size() - 1, 2 * (cap - 3));
        EXPECT_EQ((text.size() - 1) % 2, 0) << "no pair is split";
    }
    // A text exactly as long as the cap is not cut and gets no ellipsis.
    const auto whole = reduceDescription(hostile::repeated(u"a", 100), 100);
    EXPECT_FALSE(whole.cut);
    EXPECT_EQ(whole.html.size(), 100);
}

TEST(DescriptionReducer, CapsTheLines)
{
    const auto out = reduceDescription(hostile::repeated(u"<p>Line</p>", 100000));
    EXPECT_TRUE(out.cut);
    EXPECT_LE(out.html.count(u"<p>"), platform::text::MaxDescriptionLines);
    // The lower bound shows that the output ran up to the line limit and did not stop long before
    // it.
    EXPECT_GT(out.html.count(u"<p>"), platform::text::MaxDescriptionLines - 10);
    // Breaks count as lines as well, so a long run of them without any paragraph is held to the
    // same limit.
    const auto breaks = reduceDescription(QStringLiteral("x") + hostile::repeated(u"<br>", 100000));
    EXPECT_LE(breaks.html.count(u"<br>"), platform::text::MaxDescriptionLines);
}

// What must hold of any output: the reduced elements only, closed in order, lists shallow, the
// text and the whole bounded, and what the input said kept in its order.
TEST(DescriptionReducer, HostileDescriptionsReduceToBoundedWellFormedText)
{
    // Group 1 is the slash of an end tag, group 2 the name. Less-than signs of the text are
    // escaped in the output, so they do not match.
    static const QRegularExpression Tag(QStringLiteral("<(/?)([a-z0-9]+)>"));
    for (const hostile::TextCase &c : hostile::hostileDescriptions()) {
        SCOPED_TRACE(c.name);
        const auto out = reduceDescription(c.text);
        EXPECT_LE(out.html.size(), platform::text::maxReducedLength(platform::text::MaxDescriptionText));
        // One unit above the limit, for the ellipsis of a cut text.
        EXPECT_LE(textOf(out.html).size(), platform::text::MaxDescriptionText + 1);
        // A stack of the elements open at this point of the output, with the number of lists among
        // them and the highest number reached.
        QStringList open;
        int lists = 0;
        int deepest = 0;
        for (auto it = Tag.globalMatch(out.html); it.hasNext();) {
            const auto m = it.next();
            const QString name = m.captured(2);
            EXPECT_TRUE(std::find(std::begin(platform::text::ReducedTags),
                                  std::end(platform::text::ReducedTags),
                                  name) != std::end(platform::text::ReducedTags))
                << name.toStdString();
            // A br has no end tag, so once on the stack it would stay there and upset the matching
            // of the ends.
            if (name == u"br")
                continue;
            const bool isList = name == u"ul" || name == u"ol";
            if (m.captured(1).isEmpty()) {
                open.append(name);
                lists += isList ? 1 : 0;
                // Taken on the way in, because the count falls again as lists close: a list inside
                // another list's item gives 2.
                deepest = std::max(deepest, lists);
            } else {
                // takeLast needs a list that is not empty. An end tag without a start therefore
                // ends the whole test here, including the cases still to come.
                ASSERT_FALSE(open.isEmpty());
                // The end must match the element opened last: b, then i, then the end of b would
                // fail.
                EXPECT_EQ(open.takeLast(), name);
                lists -= isList ? 1 : 0;
            }
        }
        EXPECT_TRUE(open.isEmpty());
        EXPECT_LE(deepest, platform::text::MaxListDepth);
        // Tags are out and escapes read back, so the expected words are plain text and may run
        // across several elements.
        EXPECT_TRUE(textOf(out.html).contains(c.shows)) << c.shows.toStdString();
    }
}

} // namespace
