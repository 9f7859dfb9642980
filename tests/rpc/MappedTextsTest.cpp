// Mapped records keep their texts in the reply's text block until read: what is read, written and
// announced is the same as for texts set by hand, and a record outlives everything it was made with.
#include "support/Printers.h"

#include "platform/rpc/XmlReplyFilter.h"
#include "platform/valueobjects/TextBlock.h"
#include "valueObjects/Item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::rpc;
using platform::valueobjects::BlockText;
using platform::valueobjects::TextBlock;
using platform::valueobjects::TextBlockRef;

namespace {

// An entry whose texts take every form the mapping reads: element text, joined text and CDATA
// pieces, attributes, an element's own text beside attributes, an empty element.
QByteArray entries(int count, int titleLength = 40)
{
    QByteArray xml = "<rss xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel>";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<item><title>" + QByteArray(titleLength, char('a' + i % 26)) + n +
               "</title><description>d<![CDATA[<p>" + n +
               "</p>]]>&amp;e</description>"
               "<dc:creator>K\xc3\xa4the " +
               n +
               "</dc:creator><pubDate/>"
               "<enclosure url=\"http://127.0.0.1/" +
               n +
               ".mp3\" length=\"7\"/>"
               "<guid isPermaLink=\"false\">id-" +
               n + "</guid><category>c" + n + "</category></item>";
    }
    return xml + "</channel></rss>";
}

QString titleOf(int i, int titleLength = 40)
{
    return QString(titleLength, QChar(u'a' + i % 26)) + QString::number(i);
}

QList<std::shared_ptr<Item>> mapItems(const QByteArray &xml)
{
    const XmlReplyFilter filter;
    QByteArray buffer = xml;
    const XmlMapping m = filter.deserialize(buffer, *ElementPath::parse(u"/::channel/::item"), nullptr,
                                            &Item::staticRecordClass());
    EXPECT_FALSE(m.fault);
    QList<std::shared_ptr<Item>> items;
    if (const CollectionPtr c = m.value.collection())
        for (const Value &v : c->source())
            items.append(std::dynamic_pointer_cast<Item>(v.record()));
    return items;
}

TEST(MappedTexts, EveryFormReadsBackAfterTheReplyAndTheCollectionAreGone)
{
    // Enough entries for the block to take several chunks.
    constexpr int Count = 3000;
    QList<std::shared_ptr<Item>> items = mapItems(entries(Count));
    ASSERT_EQ(items.size(), Count);
    // Keep a few records only: the block must live as long as any of them.
    const std::shared_ptr<Item> first = items.first();
    const std::shared_ptr<Item> last = items.last();
    items.clear();
    for (const auto &[item, i] : {std::pair{first, 0}, std::pair{last, Count - 1}}) {
        const QString n = QString::number(i);
        EXPECT_EQ(item->title(), titleOf(i));
        EXPECT_EQ(item->description(), QStringLiteral("d<p>") + n + QStringLiteral("</p>&e"));
        EXPECT_EQ(item->dc_creator(), QStringLiteral("K\u00e4the ") + n);
        EXPECT_EQ(item->pubDate(), QString()) << "an empty element is an empty text";
        EXPECT_TRUE(item->pubDate().has_value());
        EXPECT_FALSE(item->link().has_value()) << "what the entry lacks stays absent";
        ASSERT_TRUE(item->enclosure());
        EXPECT_EQ(item->enclosure()->url(), QStringLiteral("http://127.0.0.1/") + n + QStringLiteral(".mp3"));
        ASSERT_TRUE(item->guid());
        EXPECT_EQ(item->guid()->guid(), QStringLiteral("id-") + n);
        EXPECT_EQ(item->guid()->isPermaLink(), QStringLiteral("false"));
        EXPECT_EQ(item->category()->getItemAt(0).text(), QStringLiteral("c") + n);
        EXPECT_EQ(item->propertyValue(Item::Index_title), Value(titleOf(i))) << "the by-index read too";
    }
}

TEST(MappedTexts, ATextLongerThanAChunkStaysWhole)
{
    constexpr int Long = 200 * 1024;
    const QList<std::shared_ptr<Item>> items = mapItems(entries(3, Long));
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i]->title(), titleOf(i, Long));
}

TEST(MappedTexts, WritesOverAMappedTextAnnounceItAsTheOldValue)
{
    const std::shared_ptr<Item> item = mapItems(entries(1)).value(0);
    ASSERT_TRUE(item);
    QList<std::pair<Value, Value>> seen; // old and new value
    const Subscription s = listenProperty(*item, QStringLiteral("title"), [&](const PropertyChangeEvent &e) {
        seen.append({e.oldValue(), e.newValue()});
    });

    item->title(titleOf(0));
    EXPECT_TRUE(seen.isEmpty()) << "the same text is no change";
    item->title(QStringLiteral("new"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].first, Value(titleOf(0)));
    EXPECT_EQ(seen[0].second, Value(QStringLiteral("new")));
    EXPECT_EQ(item->title(), QStringLiteral("new"));

    // Clearing a text that is still in the block announces it with its text.
    QList<Value> cleared;
    const Subscription c =
        listenProperty(*item, QStringLiteral("dc_creator"),
                       [&](const PropertyChangeEvent &e) { cleared.append(e.oldValue()); });
    item->dc_creator(std::nullopt);
    EXPECT_EQ(cleared, QList<Value>{Value(QStringLiteral("K\u00e4the 0"))});
    EXPECT_FALSE(item->dc_creator().has_value());
}

TEST(MappedTexts, ABlockTextWrittenByIndexBehavesAsTheSetter)
{
    auto *block = new TextBlock(16);
    const TextBlockRef ref(block);
    const auto text = [&](const char *t) {
        return BlockText{block, block->append(t, std::strlen(t)), std::uint32_t(std::strlen(t))};
    };

    // With a listener the write is announced.
    auto heard = std::make_shared<Item>();
    int events = 0;
    const Subscription s = listenProperty(*heard, QStringLiteral("title"), [&](const auto &) { ++events; });
    heard->setPropertyText(Item::Index_title, text("heard"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(heard->title(), QStringLiteral("heard"));

    // A record with metadata keeps its validity up to date.
    auto validated = std::make_shared<Item>();
    (void)validated->_model()->isValid();
    validated->setPropertyText(Item::Index_title, text("valid"));
    EXPECT_EQ(validated->title(), QStringLiteral("valid"));

    // A text of a second block: the record holds both, whichever goes first.
    auto mixed = std::make_shared<Item>();
    mixed->setPropertyText(Item::Index_title, text("from the first"));
    {
        auto *other = new TextBlock(16);
        const TextBlockRef otherRef(other);
        mixed->setPropertyText(Item::Index_link, {other, other->append("second", 6), 6});
    }
    EXPECT_EQ(mixed->link(), QStringLiteral("second"));
    EXPECT_EQ(mixed->title(), QStringLiteral("from the first"));

    // A text property of another kind refuses a text as the by-index write does.
    EXPECT_THROW(mixed->setPropertyText(Item::Index_enclosure, text("not a record")),
                 valueobjects::RecordError);
    EXPECT_FALSE(mixed->enclosure());
}

TEST(MappedTexts, BlockKeepsTextsOfEverySizeInPlace)
{
    TextBlock block(100);
    std::vector<std::pair<std::uint32_t, std::string>> stored;
    for (int i = 0; i < 2000; ++i) {
        const std::string t(std::size_t(i * 37 % 5000), char('a' + i % 26));
        stored.emplace_back(block.append(t.data(), t.size()), t);
    }
    block.shrink();
    for (const auto &[offset, t] : stored) {
        if (!t.empty())
            ASSERT_EQ(std::string(block.at(offset), t.size()), t);
    }
    EXPECT_EQ((BlockText{&block, stored.front().first, 0}.toString()), QString());
}

} // namespace
