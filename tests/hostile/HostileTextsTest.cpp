// Descriptions and long texts written by others, through the real screens: the podcast player
// given every description of the hostile corpus, the rows, the call-out and the titles given
// texts of a megabyte and texts that look like HTML naming the user's files. Whatever comes, no
// file outside the test's own folder is opened, what is laid out stays bounded, and what is
// shown is plain text.
#include "hostile/HostileTexts.h"
#include "AppContext.h"
#include "ScreenClass.h"
#include "StoryLink.h"
#include "renderers/PodcastRenderer.h"
#include "renderers/newsRenderer.h"
#include "renderers/playerRenderer.h"
#include "renderers/tweetRenderer.h"
#include "renderers/videoPlayerRenderer.h"
#include "support/AppFixture.h"
#include "support/OpenWatch.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"
#include "valueObjects/Player.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "valueObjects/Video.h"
#include "views/NewsStory.h"
#include "views/PlayPodcast.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/text/DescriptionReducer.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/CallOut.h"
#include "platform/ui/FittedLabel.h"
#include "platform/ui/List.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/ViewNavigator.h"

#include <QAbstractTextDocumentLayout>
#include <QDirIterator>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolTip>

#include <functional>

using namespace testsupport;
using platform::RecordPtr;
using platform::Value;
using namespace Qt::StringLiterals;

namespace {

// Far above any room's share, far below the texts given.
constexpr qsizetype MaxLaidOut = 16384;

// Outside a running event loop, processEvents leaves deleteLater requests waiting, so they are
// sent explicitly. A round can post new events, such as a layout that asks for a repaint, hence
// three rounds. The 5 ms limit holds for one round, not for the whole call.
void drain()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Rendering into an image that is then dropped runs the paint code of the widget and its children
// without waiting for the window system to ask for a repaint.
void paint(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
}

// Shows each label's tooltip as a hover would, then hides it.
void showToolTips(QWidget &root)
{
    for (QWidget *w : root.findChildren<QWidget *>()) {
        if (w->toolTip().isEmpty())
            continue;
        // The event carries the same point twice, first in the widget's own coordinates and then
        // on the screen, where the tooltip is placed.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(w, &hover);
        // The tooltip is still up here, so its own label gets laid out and painted; hiding it
        // first would skip the work under test.
        drain();
        QToolTip::hideText();
    }
}

// What every label of a screen or row must be: plain, bounded, and its tooltip the characters
// it is (a tooltip that Qt takes for rich text is nothing but escaped characters).
void expectPlainAndBounded(const QWidget &root, const std::string &name)
{
    // findChildren goes through all levels below the root but leaves out the root itself.
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        // With the default automatic format a label decides by its content whether to read it as
        // HTML, so the format itself is checked, not just the text of this run.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name << " " << label->objectName().toStdString();
        EXPECT_LE(label->text().size(), MaxLaidOut) << name << " " << label->objectName().toStdString();
    }
    for (const QWidget *w : root.findChildren<QWidget *>()) {
        const QString tip = w->toolTip();
        // The same guess that Qt makes for a tooltip: text that doesn't look like HTML is shown as
        // it is and needs no parsing here.
        if (!Qt::mightBeRichText(tip))
            continue;
        // Read as the tooltip reads it: characters only, nothing that loads or links.
        QTextDocument read;
        // Escaped markup such as "&lt;img&gt;" turns into characters, while a real img element
        // would become an image fragment and a real link an anchor, which the loops below would
        // find.
        read.setHtml(tip);
        // A table is a frame inside the root frame, so an empty list of child frames rules out
        // tables as well.
        EXPECT_TRUE(read.rootFrame()->childFrames().isEmpty()) << name;
        for (QTextBlock block = read.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat()) << name;
                EXPECT_FALSE(it.fragment().charFormat().isAnchor()) << name;
            }
        }
        // The size is that of the escaped source, where one "<" written as "&lt;" counts as four
        // characters.
        EXPECT_LE(tip.size(), MaxLaidOut) << name;
    }
}

// One input for the podcast screen. It owns its name, because corpus names are read from the disk;
// an empty `shows` matches whatever text comes out.
struct Description {
    QString name;
    QString html;
    QString shows;
};

// Reads the corpus files as UTF-8, with bytes that aren't valid replaced. A file that can't be
// opened is reported with EXPECT, since ASSERT can't be used in a function that returns a value.
QList<Description> corpusDescriptions()
{
    QList<Description> found;
    QDirIterator it(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus/description_reduce"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        found.append({QFileInfo(file).fileName(), QString::fromUtf8(file.readAll()), {}});
    }
    // The directory gives its files in no fixed order; sorting by name makes runs go through the
    // same sequence.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    return found;
}

class HostileTexts : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(ownFolder.isValid() && usersFolder.isValid());
        canary = usersFolder.filePath(u"canary.png"_s);
        // A real, loadable picture: code that reached for it would find a file it can open and
        // decode, and the open would be recorded.
        QImage magenta(48, 48, QImage::Format_RGB32);
        magenta.fill(Qt::magenta);
        ASSERT_TRUE(magenta.save(canary, "PNG"));
        // The feed has to be in place before the app starts and can ask for it.
        server.respond(NewsPath, newsFeedXml({}));
        startApp();
        ASSERT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
    }

    platform::ui::ViewNavigator &nav() { return *app->navigatorAt(0); }

    // Pushes the screen with its data, lays it out whole and paints it; calls `check`, then pops it.
    template <typename Screen> void visit(const std::any &data, const std::function<void(Screen &)> &check)
    {
        nav().pushView(screenClass<Screen>(context), data, platform::ui::ViewTransition::None);
        auto *screen = qobject_cast<Screen *>(nav().activeView());
        // A failed ASSERT leaves only this function, or the lambda it stands in; the caller's loop
        // then goes on to its next case.
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitFor([screen] { return screen->isCreationComplete(); }));
        // Paints the whole app, not only the screen, so that the action bar with the screen's
        // title is painted too.
        paint(*app);
        // The check has to run before the pop, as the screen may be deleted once it is off the
        // stack. The drain afterwards carries out such deletions before the next case.
        check(*screen);
        nav().popView(platform::ui::ViewTransition::None);
        drain();
    }

    // The HTML elements that name the user's picture in every way a description can.
    QList<Description> canaryDescriptions() const
    {
        const QString path = canary;
        const QString url = QUrl::fromLocalFile(canary).toString();
        // arg() fills each occurrence of the lowest placeholder, so one call puts the path in all
        // three places of "backgrounds". The expected words stand after the reference or in the
        // element that carries it, so finding them shows that the reduction didn't lose the text
        // around it. For "base" the slash after the folder matters: without it the relative name
        // would resolve against the parent folder.
        return {
            {u"img-path"_s, u"<p>Before</p><img src=\"%1\"><p>After image</p>"_s.arg(path), u"After image"_s},
            {u"img-url"_s, u"<img src=\"%1\" width=48>Image url"_s.arg(url), u"Image url"_s},
            {u"backgrounds"_s,
             u"<table background=\"%1\"><tr><td background=\"%1\">Cell</td></tr></table>"
             u"<p style=\"background-image:url('%1')\">Styled</p>"_s.arg(path),
             u"Styled"_s},
            {u"style-import"_s,
             u"<style>@import url(%1); p { background: url(%2) }</style><p>Styles</p>"_s.arg(path, url),
             u"Styles"_s},
            {u"link-stylesheet"_s, u"<link rel=stylesheet href=\"%1\"><p>Linked</p>"_s.arg(url), u"Linked"_s},
            {u"base"_s,
             u"<base href=\"%1\"><img src=\"canary.png\">Based"_s.arg(
                 QUrl::fromLocalFile(usersFolder.path() + u'/').toString()),
             u"Based"_s},
        };
    }

    // The one folder whose files may be opened while the watch lives; its path is what
    // openedOutside is given.
    QTemporaryDir ownFolder;
    // Stands for the user's files. It is separate from ownFolder, so opening the picture in it
    // counts as outside.
    QTemporaryDir usersFolder;
    QString canary;
};

TEST_F(HostileTexts, DescriptionsOpenNothingStayBoundedAndShowTheirText)
{
    // Read before the watch begins, because the corpus lies outside ownFolder and reading it later
    // would be reported as the app's doing.
    QList<Description> descriptions = corpusDescriptions();
    // A wrong or empty corpus folder yields no files at all, and the loop over them would then
    // pass without testing anything.
    ASSERT_GT(descriptions.size(), 20);
    for (const hostile::TextCase &c : hostile::hostileDescriptions())
        descriptions.append({QString::fromLatin1(c.name), c.text, c.shows});
    descriptions += canaryDescriptions();

    const auto show = [&](const Description &d) {
        auto item = std::make_shared<Item>();
        item->title(u"Episode"_s);
        item->description(d.html);
        visit<PlayPodcast>(RecordPtr(item), [&](PlayPodcast &player) {
            const std::string name = d.name.toStdString();
            QTextDocument *doc = player.lbDesc()->document();
            (void)doc->documentLayout()->documentSize();
            // Plain text has one line break between paragraphs, which is why the limit below adds
            // the number of lines to the number of characters.
            const QString text = doc->toPlainText();
            EXPECT_LE(text.size(), platform::text::MaxDescriptionText + platform::text::MaxDescriptionLines)
                << name;
            EXPECT_TRUE(text.contains(d.shows)) << name << ": " << text.left(200).toStdString();
            // Plain: no picture, no link, no table of the description's own.
            EXPECT_TRUE(doc->rootFrame()->childFrames().isEmpty()) << name;
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    EXPECT_FALSE(format.isImageFormat()) << name;
                    EXPECT_FALSE(format.isAnchor()) << name;
                }
            }
            expectPlainAndBounded(player, name);
        });
    };
    // Every style the reduction keeps, laid out before the watch: the fonts it loads are the system's.
    show({u"warm-up"_s,
          u"<h1>a</h1><h2>a</h2><h3>a</h3><h4>a</h4><h5>a</h5><h6>a</h6><p><b>a</b><i>a</i><u>a</u>"
          u"<b><i><u>a</u></i></b></p><ul><li>a<ol><li>a<ul><li>a<ul><li>a</li></ul></li></ul></li>"
          u"</ol></li></ul>"_s,
          u"a"_s});

    // Opens are recorded from here on, so the warm-up above has to stay in front of it.
    const OpenWatch watch;
    for (const Description &d : std::as_const(descriptions))
        show(d);
    // Asked while the watch is still alive and after the last screen is gone, so that opens made
    // during its removal count too.
    const QStringList outside = watch.openedOutside(ownFolder.path());
    EXPECT_TRUE(outside.isEmpty()) << "files the descriptions made the app open:\n"
                                   << outside.join(u'\n').toStdString();
}

// A list of one kind of row in a window, handed one record at a time.
class Rows {
public:
    Rows(const std::function<platform::ui::ItemRenderer *()> &factory, int rowHeight)
    {
        list.resize(480, 800);
        list.setItemRendererFactory(factory);
        list.setRowHeight(rowHeight);
        list.show();
    }
    // Replaces the whole data provider with a single record, so row 0 is the one for it. Events
    // are drained first, to let the list create or refill the row before it is painted and handed
    // out.
    platform::ui::ItemRenderer *show(const RecordPtr &record)
    {
        list.setDataProvider(
            std::make_shared<platform::collections::ArrayCollection>(QList<Value>{Value(record)}));
        drain();
        paint(list);
        return list.rendererAt(0);
    }
    platform::ui::List list;
};

// The text goes in as title and as both original-author fields, so one hostile string reaches
// several parts of the row. The link and date stay ordinary.
RecordPtr tweet(const QString &text)
{
    auto item = std::make_shared<TwitterPlayerItem>();
    item->title(text);
    item->link(u"http://127.0.0.1:9/social/status.html?id=1"_s);
    item->pubDate(u"Sat, 14 Sep 2024 16:48:00 +0100"_s);
    item->retweet(u"1"_s);
    item->origname(text);
    item->origtweeter(text);
    return item;
}

TEST_F(HostileTexts, RowsCallOutsAndTitlesLayOutABoundedPlainBeginningAndOpenNothing)
{
    QList<hostile::TextCase> texts = hostile::longTexts();
    // Tags that Qt would take for rich text naming the user's picture, as the tooltip once did.
    const QString img = u"<img src=\"%1\">"_s.arg(canary);
    // The img element takes four places: inside a bracket tag, after an "@", in an address and
    // within bold markup. These are the forms a tweet's tags are picked from, next to plain text.
    texts.append({"html_tags", u"[%1] hello @%1 http://x.example/%1 <b>%1</b>"_s.arg(img), u"hello"_s});
    texts.append({"html_url_tag", u"[<img src=\"%1\">] tagged"_s.arg(QUrl::fromLocalFile(canary).toString()),
                  u"tagged"_s});

    // One list for each kind of row, kept through all cases, so the rows meet one text after
    // another as they would when scrolling through a feed.
    Rows tweets([this] { return new tweetRenderer(context, [](const std::any &) {}); },
                tweetRenderer::RowHeight);
    Rows news([] { return new newsRenderer; }, newsRenderer::RowHeight);
    Rows podcasts([] { return new PodcastRenderer; }, 92);
    Rows players([this] { return new playerRenderer(context, [](const std::any &) {}); }, 130);
    Rows videos([] { return new videoPlayerRenderer(nullptr); },
                videoPlayerRenderer::ThumbnailBox.height() + 22);

    // Sends one text through the five kinds of row, the tweet's call-out and the titles of two
    // screens. The warm-up and the watched run share it, so both take the same path through the
    // code.
    const auto visitAll = [&](const hostile::TextCase &c) {
        const std::string name = c.name;
        auto *row = qobject_cast<tweetRenderer *>(tweets.show(tweet(c.text)));
        ASSERT_NE(row, nullptr) << name;
        expectPlainAndBounded(*row, name + " tweet");
        // Four characters are enough to show that the beginning survived: "Okafor turns" is looked
        // up as "Okaf". An emoji takes two UTF-16 units, so the cut doesn't split it.
        EXPECT_TRUE(row->lbText()->shownText().contains(c.shows.left(4))) << name;
        showToolTips(*row);
        // The click goes to the list at the centre of the row, and the call-out it opens is
        // checked after the events are drained.
        QTest::mouseClick(&tweets.list, Qt::LeftButton, {}, row->geometry().center());
        drain();
        EXPECT_TRUE(row->theCallout()->isOpen()) << name;
        paint(*row->theCallout());
        // The tag list is checked by itself, starting from the call-out's content and not from the
        // row.
        expectPlainAndBounded(*row->lsTags(), name + " call-out");
        showToolTips(*row->lsTags());
        row->theCallout()->close();
        drain();

        auto newsItem = std::make_shared<Item>();
        newsItem->title(c.text);
        newsItem->description(c.text);
        newsItem->pubDate(c.text);
        expectPlainAndBounded(*news.show(newsItem), name + " news");
        auto episode = std::make_shared<Item>();
        episode->title(c.text);
        episode->pubDate(c.text);
        episode->itunes_duration(c.text);
        expectPlainAndBounded(*podcasts.show(episode), name + " podcast");
        auto player = std::make_shared<Player>();
        player->firstname(c.text);
        player->surname(c.text);
        player->position(c.text);
        player->nationality(c.text);
        player->squadno(c.text);
        expectPlainAndBounded(*players.show(player), name + " player");
        auto video = std::make_shared<Video>();
        video->title(c.text);
        expectPlainAndBounded(*videos.show(video), name + " video");

        auto titled = std::make_shared<Item>();
        titled->title(c.text);
        visit<PlayPodcast>(RecordPtr(titled), [&](PlayPodcast &) {
            expectPlainAndBounded(*nav().actionBar(), name + " player title");
            // The action bar keeps the full title, even a megabyte of it, while the labels that
            // show it must stay within MaxLaidOut: the bound applies to the layout, not to the
            // data.
            EXPECT_EQ(nav().actionBar()->title(), c.text);
        });
        visit<NewsStory>(StoryLink{c.text, u"http://127.0.0.1:9/story.html"_s}, [&](NewsStory &) {
            expectPlainAndBounded(*nav().actionBar(), name + " story title");
        });
    };
    // A plain tooltip and a row of each kind before the watch: Qt's own first use of them.
    visitAll({"warm-up", u"Warm up [tag] @mention http://x.example/"_s, u"Warm"_s});
    // The tags make Qt treat this as rich text, so whatever it loads on first showing such a
    // tooltip is opened before the watch.
    QToolTip::showText(QPoint(1, 1), u"<b>warm</b>"_s);
    QToolTip::hideText();

    const OpenWatch watch;
    for (const hostile::TextCase &c : std::as_const(texts))
        visitAll(c);
    // The picture was written in SetUp, before the watch, so its path can appear here only if one
    // of the texts led to it being opened.
    const QStringList outside = watch.openedOutside(ownFolder.path());
    EXPECT_TRUE(outside.isEmpty()) << "files the texts made the app open:\n"
                                   << outside.join(u'\n').toStdString();
}

} // namespace
