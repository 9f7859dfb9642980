// The mapping filling the app's own feed records: Item with its enclosure, media content,
// identifier and categories, and the tweet feed's record that holds a channel of Items.
#include "support/Printers.h"

#include "FeedSamples.h"

#include "platform/rpc/XmlReplyFilter.h"
#include "valueObjects/Item.h"
#include "valueObjects/TwitterPlayerItem.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::rpc;
using namespace feedsamples;

namespace {

// Maps xml at path. Pass type when the result is a single record, or elementType when it is a
// collection of records, and null for the other. The path must be one that parse() accepts, since
// its result is dereferenced directly.
XmlMapping mapWith(const QByteArray &xml, const char16_t *path, const valueobjects::RecordClass *type,
                   const valueobjects::RecordClass *elementType)
{
    static const XmlReplyFilter filter;
    // deserialize() takes its buffer by non-const reference, so it gets a copy and the caller's
    // sample stays usable.
    QByteArray buffer = xml;
    return filter.deserialize(buffer, *ElementPath::parse(QStringView(path)), type, elementType);
}

// Gives an empty list when the mapping yields no collection. An element that is not an Item
// becomes a null pointer in the list, so the size alone does not prove the types.
QList<std::shared_ptr<Item>> mapItems(const QByteArray &xml)
{
    const XmlMapping m = mapWith(xml, u"/::channel/::item", nullptr, &Item::staticRecordClass());
    EXPECT_FALSE(m.fault) << (m.fault ? m.fault->faultString.toStdString() : std::string());
    QList<std::shared_ptr<Item>> items;
    if (const CollectionPtr c = m.value.collection())
        for (const Value &v : c->source())
            items.append(std::dynamic_pointer_cast<Item>(v.record()));
    return items;
}

// A value without text shows up as "<not text>" instead of being skipped, so a comparison fails
// visibly. A null collection and an empty one both give an empty list; where that matters, test
// the pointer.
QStringList texts(const CollectionPtr &collection)
{
    QStringList out;
    if (collection)
        for (const Value &v : collection->source())
            out.append(v.text().value_or(QStringLiteral("<not text>")));
    return out;
}

TEST(ItemMapping, ARealisticEntryFillsAll18Fields)
{
    const auto items = mapItems(feed(FullItem));
    ASSERT_EQ(items.size(), 1); // a single entry: a collection of one
    const std::shared_ptr<Item> item = items.first();
    ASSERT_TRUE(item);

    EXPECT_EQ(item->dc_creator(), QStringLiteral("A. Writer"));
    EXPECT_EQ(item->itunes_author(), QStringLiteral("Club Media"));
    EXPECT_EQ(item->itunes_explicit(), QStringLiteral("no"));
    EXPECT_EQ(item->itunes_keywords(), QStringLiteral("football,corvane"));
    // Three separate elements with the same name gather in one field, in document order.
    EXPECT_EQ(texts(item->category()), (QStringList{QStringLiteral("First team"),
                                                    QStringLiteral("Match report"), QStringLiteral("Home")}));
    EXPECT_EQ(item->itunes_subtitle(), QStringLiteral("The late winner"));
    EXPECT_EQ(item->itunes_summary(), QStringLiteral("All about the late winner."));
    ASSERT_TRUE(item->enclosure());
    EXPECT_EQ(item->enclosure()->url(), QStringLiteral("http://127.0.0.1/audio/ep7.mp3"));
    EXPECT_EQ(item->enclosure()->length(), QStringLiteral("0")); // stays the feed's text
    EXPECT_EQ(item->enclosure()->type(), QStringLiteral("audio/mpeg"));
    EXPECT_EQ(item->itunes_duration(), QStringLiteral("00:31:07"));
    ASSERT_TRUE(item->media_content());
    EXPECT_EQ(item->media_content()->url(), QStringLiteral("http://127.0.0.1/img/7.jpg"));
    EXPECT_EQ(item->media_content()->fileSize(), QStringLiteral("52011"));
    EXPECT_EQ(item->media_content()->type(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(item->feedburner_origLink(), QStringLiteral("http://origin.example/7"));
    // The feed writes &amp; here and in the link; the record holds the plain character.
    EXPECT_EQ(item->title(), QStringLiteral("Corvane 2 & Harbour 1: a late winner"));
    EXPECT_EQ(item->pubDate(), QStringLiteral("Sat, 14 Sep 2024 17:05:00 +0100"));
    EXPECT_EQ(item->link(), QStringLiteral("http://127.0.0.1/news/late-winner?id=7&src=bbc"));
    ASSERT_TRUE(item->guid());
    // The attribute and the element's own text end up side by side in one record.
    EXPECT_EQ(item->guid()->isPermaLink(), QStringLiteral("false"));
    EXPECT_EQ(item->guid()->guid(), QStringLiteral("corvane-news-7"));
    EXPECT_EQ(item->origtweeter(), QStringLiteral("corvanefc"));
    EXPECT_EQ(item->origname(), QStringLiteral("Corvane FC"));
    // Tags inside CDATA are text, so they are kept as written and do not become child elements.
    EXPECT_EQ(item->description(), QStringLiteral("<p>Report <b>inside</b></p>"));
}

TEST(ItemMapping, MissingElementsStayAbsent)
{
    // Neither entry has an element that the other has, so a value carried over from one record to
    // the next would show.
    const auto items =
        mapItems(feed("<item><title>Short</title><link>http://127.0.0.1/s</link></item>"
                      "<item><itunes:duration>1:00</itunes:duration><category>One</category></item>"));
    ASSERT_EQ(items.size(), 2);
    const auto &first = items[0];
    EXPECT_EQ(first->title(), QStringLiteral("Short"));
    // An absent text is an optional without a value, which differs from an empty text; absent
    // records and collections are null pointers.
    EXPECT_FALSE(first->description().has_value());
    EXPECT_FALSE(first->dc_creator().has_value());
    EXPECT_FALSE(first->category());
    EXPECT_FALSE(first->enclosure());
    EXPECT_FALSE(first->guid());
    const auto &second = items[1];
    EXPECT_FALSE(second->title().has_value());
    EXPECT_EQ(second->itunes_duration(), QStringLiteral("1:00"));
    // A single category still gives a collection, of one.
    EXPECT_EQ(texts(second->category()), QStringList{QStringLiteral("One")});
}

TEST(ItemMapping, ATweetFeedRecordHoldsItsChannelOfItems)
{
    // title occurs in the channel, its image and its items, so each value must land in the record
    // of its own parent.
    const QByteArray xml = "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
                           "<title>#corvane</title><atom:link href=\"http://127.0.0.1/t\" rel=\"self\"/>"
                           "<image><url>http://127.0.0.1/i.png</url><title>i</title></image>"
                           "<item><title>first</title><guid isPermaLink=\"true\">g1</guid></item>"
                           "<item><title>second</title></item></channel></rss>";
    // With "/" and a record class the document element itself is mapped, which is how its version
    // attribute becomes a field. No element class is passed, so the Items below have to get their
    // type from the record classes.
    const XmlMapping m = mapWith(xml, u"/", &TwitterPlayerItem::staticRecordClass(), nullptr);
    ASSERT_FALSE(m.fault);
    const auto tweets = std::dynamic_pointer_cast<TwitterPlayerItem>(m.value.record());
    ASSERT_TRUE(tweets);
    EXPECT_EQ(tweets->version(), QStringLiteral("2.0"));
    const auto channel = tweets->channel();
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->title(), QStringLiteral("#corvane"));
    ASSERT_TRUE(channel->atom_link());
    EXPECT_EQ(channel->atom_link()->href(), QStringLiteral("http://127.0.0.1/t"));
    ASSERT_TRUE(channel->image());
    EXPECT_EQ(channel->image()->url(), QStringLiteral("http://127.0.0.1/i.png"));
    ASSERT_TRUE(channel->item());
    ASSERT_EQ(channel->item()->length(), 2);
    // The collection holds generic values, so the cast also proves that a real Item was made.
    const auto first = std::dynamic_pointer_cast<Item>(channel->item()->getItemAt(0).record());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), QStringLiteral("first"));
    ASSERT_TRUE(first->guid());
    EXPECT_EQ(first->guid()->guid(), QStringLiteral("g1"));
    EXPECT_EQ(first->guid()->isPermaLink(), QStringLiteral("true"));
}

} // namespace
