/*
 * Provides a generic record whose properties live in a list, with positions set by a schema, and
 * builds the schemas that tests use. Each schema function creates its RecordClass on the first
 * call and returns the same object afterwards. The schema's create pointer leads back to
 * TestRecord::make, so code holding only a schema can produce matching records. Writes go through
 * setPropertyValue(), which checks the value, counts the write and sends a change event.
 */
#include "TestRecords.h"

#include "platform/events/Event.h"

namespace testsupport {

using platform::Value;
using platform::valueobjects::PropertyInfo;
using platform::valueobjects::PropertyKind;
using platform::valueobjects::RecordClass;
using platform::valueobjects::RecordError;

// Only a reference to the schema is kept, so it must outlive the record; the static schemas below
// do. Each property gets one slot, at the same index as in the schema.
TestRecord::TestRecord(const RecordClass &recordClass) : m_class(recordClass)
{
    m_values.resize(qsizetype(recordClass.properties.size()));
}

Value TestRecord::propertyValue(int index) const
{
    // An index outside the list, such as -1, reads as a default Value, whereas writing to one
    // throws.
    return m_values.value(index);
}

void TestRecord::setPropertyValue(int index, const Value &value)
{
    if (index < 0 || index >= m_values.size())
        throw RecordError(QStringLiteral("no property %1 in %2").arg(index).arg(m_class.entityName));
    const PropertyInfo &property = m_class.properties[std::size_t(index)];
    Value stored = value;
    // Both checks throw before anything changes, so a refused value leaves the stored value and
    // the write count as they were.
    if (property.kind == PropertyKind::Collection) {
        if (const platform::ArrayPtr array = value.array())
            stored = Value(std::make_shared<platform::collections::ArrayCollection>(*array));
        else if (!value.isAbsent() && !value.collection())
            throw RecordError(QStringLiteral("value of %1 must be a collection").arg(property.name));
    }
    // Counted before the comparison, so writing the same text twice adds two writes but sends at
    // most one event.
    ++m_writes;
    if (stored == m_values[index])
        return;
    // The new value is in place before the event goes out, so a listener that reads the property
    // sees it. It is copied in, not moved, because the event needs it too.
    Value old = std::exchange(m_values[index], stored);
    dispatchEvent(
        platform::PropertyChangeEvent::update(this, property.name, std::move(old), std::move(stored)));
}

Value TestRecord::get(const QString &name) const
{
    return propertyValue(m_class.indexOf(name));
}

// The result shares ownership with the Value, so the record stays alive while either holds it.
std::shared_ptr<TestRecord> asTestRecord(const Value &value)
{
    return std::dynamic_pointer_cast<TestRecord>(value.record());
}

QStringList texts(const Value &collection)
{
    QStringList out;
    // A value that holds no collection gives an empty list, just like an empty collection. An
    // entry without text gets a marker, so positions still match the source.
    if (const platform::CollectionPtr c = collection.collection())
        for (const Value &v : c->source())
            out.append(v.text().value_or(QStringLiteral("<not text>")));
    return out;
}

namespace {

std::vector<PropertyInfo> textProperties(const QStringList &names)
{
    std::vector<PropertyInfo> properties;
    for (const QString &name : names)
        properties.push_back({name, PropertyKind::Text, nullptr});
    return properties;
}

// The create argument is a plain function pointer and can carry no state. Callers therefore name
// their schema function as the template argument of make.
RecordClass makeClass(const QString &entity, platform::RecordPtr (*create)(),
                      std::vector<PropertyInfo> properties)
{
    RecordClass c;
    c.entityName = entity;
    c.create = create;
    c.properties = std::move(properties);
    return c;
}

} // namespace

// configClass() takes its properties from this list in order, so a name's position is its property
// index: title is 0 and liveTableUrl is 22.
const QStringList &configPropertyNames()
{
    static const QStringList names = {
        QStringLiteral("title"),
        QStringLiteral("categoryMetaId"),
        QStringLiteral("categoryId"),
        QStringLiteral("clubName"),
        QStringLiteral("podcastUrl"),
        QStringLiteral("forumTitle"),
        QStringLiteral("forumUrl"),
        QStringLiteral("twitterHashtag"),
        QStringLiteral("twitterPlayerList"),
        QStringLiteral("twitterMatchday"),
        QStringLiteral("mainColour1"),
        QStringLiteral("mainColour2"),
        QStringLiteral("subColour1"),
        QStringLiteral("subColour2"),
        QStringLiteral("bannerAdId"),
        QStringLiteral("interstitialAdId"),
        QStringLiteral("iOSBannerAdId"),
        QStringLiteral("iOSInterstitialAdId"),
        QStringLiteral("newsSources"),
        QStringLiteral("newsSourceNames"),
        QStringLiteral("leagueTitle"),
        QStringLiteral("liveScoresUrl"),
        QStringLiteral("liveTableUrl"),
    };
    return names;
}

const RecordClass &configClass()
{
    // The schema names its own function while it is being built. That works because makeClass()
    // only stores the pointer; calling create here would enter this initialiser again.
    static const RecordClass c = makeClass(QStringLiteral("TestConfig"), &TestRecord::make<&configClass>,
                                           textProperties(configPropertyNames()));
    return c;
}

const RecordClass &enclosureClass()
{
    // The length is declared as text like the other two, not as a number.
    static const RecordClass c =
        makeClass(QStringLiteral("Enclosure"), &TestRecord::make<&enclosureClass>,
                  textProperties({QStringLiteral("url"), QStringLiteral("length"), QStringLiteral("type")}));
    return c;
}

const RecordClass &mediaContentClass()
{
    static const RecordClass c = makeClass(
        QStringLiteral("Media_content"), &TestRecord::make<&mediaContentClass>,
        textProperties({QStringLiteral("url"), QStringLiteral("fileSize"), QStringLiteral("type")}));
    return c;
}

const RecordClass &guidClass()
{
    // The guid property here is the text inside the record, while the feed item's property of the
    // same name holds the whole record.
    static const RecordClass c =
        makeClass(QStringLiteral("Guid"), &TestRecord::make<&guidClass>,
                  textProperties({QStringLiteral("isPermaLink"), QStringLiteral("guid")}));
    return c;
}

const RecordClass &atomLinkClass()
{
    static const RecordClass c =
        makeClass(QStringLiteral("Atom_link"), &TestRecord::make<&atomLinkClass>,
                  textProperties({QStringLiteral("href"), QStringLiteral("rel"), QStringLiteral("type")}));
    return c;
}

const RecordClass &feedItemClass()
{
    // The lambda runs once, on the first call, and keeps its helper out of the namespace. The
    // three nested schemas are built on the way; their addresses stay valid because they are
    // statics too.
    static const RecordClass c = [] {
        auto text = [](const char16_t *name) {
            return PropertyInfo{QString::fromUtf16(name), PropertyKind::Text, nullptr};
        };
        // The order sets the indexes, from dc_creator at 0 to description at 17. The category
        // collection holds plain texts and so names no record class, unlike the channel's item
        // collection.
        return makeClass(QStringLiteral("FeedItem"), &TestRecord::make<&feedItemClass>,
                         {
                             text(u"dc_creator"),
                             text(u"itunes_author"),
                             text(u"itunes_explicit"),
                             text(u"itunes_keywords"),
                             {QStringLiteral("category"), PropertyKind::Collection, nullptr},
                             text(u"itunes_subtitle"),
                             text(u"itunes_summary"),
                             {QStringLiteral("enclosure"), PropertyKind::Record, &enclosureClass()},
                             text(u"itunes_duration"),
                             {QStringLiteral("media_content"), PropertyKind::Record, &mediaContentClass()},
                             text(u"feedburner_origLink"),
                             text(u"title"),
                             text(u"pubDate"),
                             text(u"link"),
                             {QStringLiteral("guid"), PropertyKind::Record, &guidClass()},
                             text(u"origtweeter"),
                             text(u"origname"),
                             text(u"description"),
                         });
    }();
    return c;
}

const RecordClass &channelClass()
{
    // Building this also builds the feed item and atom link schemas. References run one way, from
    // channel to item to its records; one pointing back would enter an initialiser that is still
    // running.
    static const RecordClass c =
        makeClass(QStringLiteral("Channel"), &TestRecord::make<&channelClass>,
                  {
                      {QStringLiteral("title"), PropertyKind::Text, nullptr},
                      {QStringLiteral("link"), PropertyKind::Text, nullptr},
                      {QStringLiteral("atom_link"), PropertyKind::Record, &atomLinkClass()},
                      {QStringLiteral("item"), PropertyKind::Collection, &feedItemClass()},
                  });
    return c;
}

} // namespace testsupport
