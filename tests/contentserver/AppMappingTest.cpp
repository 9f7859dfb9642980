// The sample feeds through the app's own XML mapping onto its records: every field that the
// sample means to carry arrives, whatever namespace prefix an entry chose.
#include "ServerFixture.h"

#include "platform/rpc/XmlReplyFilter.h"
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/Item.h"
#include "valueObjects/Player.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "valueObjects/Video.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Returns the names of the record's properties that the mapping left without a value, apart from
// those in skip. An empty list means that the record is complete.
QStringList absentProperties(const valueobjects::IValueObject &record, const QStringList &skip)
{
    QStringList absent;
    const auto &properties = record.recordClass().properties;
    // propertyValue takes the position in the class's property list, so one index serves for both
    // the name and the value.
    for (int i = 0; i < int(properties.size()); ++i) {
        if (!skip.contains(properties[i].name) && record.propertyValue(i).isAbsent())
            absent.append(properties[i].name);
    }
    return absent;
}

// Fetches each feed from a real server process and maps it the way its row says, then demands a
// value in every field of every record unless the row lists the field as not carried.
TEST(SampleFeedsThroughTheAppsMapping, FillEveryFieldTheyCarry)
{
    ContentServerProcess server;
    ASSERT_TRUE(server.start());
    QNetworkAccessManager manager;
    const rpc::XmlReplyFilter filter;

    // Each row sets exactly one of type and elementType: type where the path leads to a single
    // record, elementType where it leads to a repeated element that becomes a collection.
    const struct {       // NOLINT(clang-analyzer-optin.performance.Padding): a table, in reading order
        const char *url; // after the base
        bool secondBase;
        const char16_t *path;
        const valueobjects::RecordClass *type;
        const valueobjects::RecordClass *elementType;
        int atLeast;
        QStringList notCarried; // fields this feed has no element for
    } cases[] = {
        {"/fanlane/clubconfig.php?clubid=49", false, u"/", &ClubConfig1::staticRecordClass(), nullptr, 1, {}},
        {"/feedmill/news.php?club=49",
         false,
         u"/::channel/::item",
         nullptr,
         &Item::staticRecordClass(),
         30,
         {QStringLiteral("itunes_author"), QStringLiteral("itunes_explicit"),
          QStringLiteral("itunes_keywords"), QStringLiteral("itunes_subtitle"),
          QStringLiteral("itunes_summary"), QStringLiteral("enclosure"), QStringLiteral("itunes_duration"),
          QStringLiteral("origtweeter"), QStringLiteral("origname"), QStringLiteral("category")}},
        {"/fanlane/podcastbyclub.php?clubid=49",
         true,
         u"/::channel/::item",
         nullptr,
         &Item::staticRecordClass(),
         3,
         {QStringLiteral("media_content"), QStringLiteral("feedburner_origLink"),
          QStringLiteral("origtweeter"), QStringLiteral("origname")}},
        {"/fanlane/squadbyclub.php?clubid=49",
         true,
         u"/::channel/::player",
         nullptr,
         &Player::staticRecordClass(),
         11,
         {}},
        {"/fanlane/videosbyclub.php?clubid=49",
         true,
         u"/::channel/::video",
         nullptr,
         &Video::staticRecordClass(),
         3,
         {}},
        {"/tweetledee/searchrss.php?q=%23corvane",
         false,
         u"/::channel/::item",
         nullptr,
         &TwitterPlayerItem::staticRecordClass(),
         5,
         {QStringLiteral("version"), QStringLiteral("channel"), QStringLiteral("origtweeter"),
          QStringLiteral("origname")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // The path holds its own percent escapes, such as %23 for the # of the search, and is
        // appended to the base as text before the whole is parsed as a URL.
        const HttpResult reply =
            fetch(manager, QUrl((c.secondBase ? server.secondBase() : server.mainBase()).toString() +
                                QString::fromUtf8(c.url)));
        ASSERT_EQ(reply.status, 200);
        QByteArray buffer = reply.body;
        const rpc::XmlMapping mapped =
            filter.deserialize(buffer, *rpc::ElementPath::parse(QStringView(c.path)), c.type, c.elementType);
        // An ASSERT, because after a fault there is no mapped value worth looking into.
        ASSERT_FALSE(mapped.fault) << qPrintable(mapped.fault->faultString);

        // Both shapes of result are brought into one list. A value that is neither leaves the list
        // empty.
        QList<RecordPtr> records;
        if (c.type) {
            records.append(mapped.value.record());
        } else if (const CollectionPtr collection = mapped.value.collection()) {
            for (const Value &v : collection->source())
                records.append(v.record());
        }
        // Without a lower bound a feed that mapped to nothing would pass, as the loop below would
        // have no record to check.
        EXPECT_GE(records.size(), c.atLeast);
        for (const RecordPtr &record : records) {
            ASSERT_TRUE(record);
            // Fields in notCarried are skipped rather than required to be absent, so a field newly
            // added to a record class fails here until the sample carries it or the row lists it.
            const QStringList absent = absentProperties(*record, c.notCarried);
            EXPECT_TRUE(absent.isEmpty()) << "absent: " << qPrintable(absent.join(QStringLiteral(", ")));
        }
    }
}

} // namespace
