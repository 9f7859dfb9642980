/*
 * Supplies the fixed expectations and the helpers that the record tests compare live records
 * against. Small builders turn names into property entries by kind, and expectedRecords()
 * assembles them into one table keyed by entity name. The table is spelled out by hand instead of
 * being read from the record classes, so a change of schema shows up as a failing test. EventLog
 * subscribes to a dispatcher and keeps what it hears in order, while presentValue() works from a
 * live property description to make something that can be stored there.
 */
#include "RecordTestSupport.h"

namespace recordtests {

namespace {

ExpectedProperty text(const char16_t *name)
{
    return {QString::fromUtf16(name), PropertyKind::Text, QStringLiteral("String"), {}};
}

// The type name is the class name behind a fixed prefix: enclosure with Enclosure gives
// "valueObjects.Enclosure". The collection base stays empty, as it has meaning for collections
// only.
ExpectedProperty record(const char16_t *name, const char16_t *cls)
{
    return {QString::fromUtf16(name),
            PropertyKind::Record,
            QStringLiteral("valueObjects.") + QString::fromUtf16(cls),
            {}};
}

// The type name is the same whatever the elements are; the element type travels separately in
// base, "String" for category and "valueObjects.Item" for item.
ExpectedProperty collection(const char16_t *name, const QString &base)
{
    return {QString::fromUtf16(name), PropertyKind::Collection, QStringLiteral("ArrayCollection"), base};
}

std::vector<ExpectedProperty> texts(std::initializer_list<const char16_t *> names)
{
    std::vector<ExpectedProperty> out;
    for (const auto *n : names)
        out.push_back(text(n));
    return out;
}

QStringList list(std::initializer_list<const char16_t *> names)
{
    QStringList out;
    for (const auto *n : names)
        out << QString::fromUtf16(n);
    return out;
}

} // namespace

const std::map<QString, ExpectedRecord> &expectedRecords()
{
    // Built on the first call and kept until the program ends, so fixtures may hold references
    // into it. The order of the properties counts, because tests match them to the schema by
    // position. In the hook lists a class appears once: TwitterPlayerItem reaches Guid both
    // directly and through Item, yet lists it a single time.
    static const std::map<QString, ExpectedRecord> records = {
        {QStringLiteral("ClubConfig1"),
         {texts({u"title",
                 u"categoryMetaId",
                 u"categoryId",
                 u"clubName",
                 u"podcastUrl",
                 u"forumTitle",
                 u"forumUrl",
                 u"twitterHashtag",
                 u"twitterPlayerList",
                 u"twitterMatchday",
                 u"mainColour1",
                 u"mainColour2",
                 u"subColour1",
                 u"subColour2",
                 u"bannerAdId",
                 u"interstitialAdId",
                 u"iOSBannerAdId",
                 u"iOSInterstitialAdId",
                 u"newsSources",
                 u"newsSourceNames",
                 u"leagueTitle",
                 u"liveScoresUrl",
                 u"liveTableUrl"}),
          {}}},
        {QStringLiteral("Item"),
         {{text(u"dc_creator"), text(u"itunes_author"), text(u"itunes_explicit"), text(u"itunes_keywords"),
           collection(u"category", QStringLiteral("String")), text(u"itunes_subtitle"),
           text(u"itunes_summary"), record(u"enclosure", u"Enclosure"), text(u"itunes_duration"),
           record(u"media_content", u"Media_content"), text(u"feedburner_origLink"), text(u"title"),
           text(u"pubDate"), text(u"link"), record(u"guid", u"Guid"), text(u"origtweeter"), text(u"origname"),
           text(u"description")},
          list({u"Enclosure", u"Media_content", u"Guid"})}},
        {QStringLiteral("Enclosure"), {texts({u"url", u"length", u"type"}), {}}},
        {QStringLiteral("Media_content"), {texts({u"url", u"fileSize", u"type"}), {}}},
        {QStringLiteral("Guid"), {texts({u"isPermaLink", u"guid"}), {}}},
        {QStringLiteral("Image"), {texts({u"title", u"link", u"url"}), {}}},
        {QStringLiteral("Atom_link"), {texts({u"href", u"rel", u"type"}), {}}},
        {QStringLiteral("Channel"),
         {{record(u"atom_link", u"Atom_link"), text(u"lastBuildDate"), text(u"language"), text(u"title"),
           text(u"description"), text(u"link"), text(u"ttl"), text(u"generator"), text(u"category"),
           record(u"image", u"Image"), collection(u"item", QStringLiteral("valueObjects.Item"))},
          list({u"Atom_link", u"Image", u"Item", u"Enclosure", u"Media_content", u"Guid"})}},
        {QStringLiteral("TwitterPlayerItem"),
         {{text(u"version"), record(u"channel", u"Channel"), text(u"title"), text(u"pubDate"), text(u"link"),
           record(u"guid", u"Guid"), text(u"origtweeter"), text(u"origname"), text(u"retweet"),
           text(u"description")},
          list({u"Channel", u"Atom_link", u"Image", u"Item", u"Enclosure", u"Media_content", u"Guid"})}},
        {QStringLiteral("Player"),
         {texts({u"firstname", u"surname", u"position", u"squadno", u"playerimg", u"playerprofile",
                 u"nationality"}),
          {}}},
        {QStringLiteral("Video"), {texts({u"title", u"link", u"imageurl"}), {}}},
    };
    return records;
}

// The lambda holds this, so a log must stay at one address, which is why the class cannot be
// copied. m_subscription is declared after m_events and is therefore destroyed first, before the
// vector the lambda writes to.
EventLog::EventLog(platform::EventDispatcher &source)
{
    m_subscription = platform::listen<platform::PropertyChangeEvent>(
        source, [this](const platform::PropertyChangeEvent &pe) {
            m_events.push_back({pe.property(), pe.oldValue(), pe.newValue()});
        });
}

QStringList EventLog::names() const
{
    QStringList out;
    for (const auto &e : m_events)
        out << e.property;
    return out;
}

// A text is derived from the property name, so title gives "a title" on each call and is not
// empty. Records and collections are new objects each time, so two calls give values that a setter
// treats as different.
Value presentValue(const platform::valueobjects::PropertyInfo &property)
{
    switch (property.kind) {
    case PropertyKind::Text:
        return {QStringLiteral("a ") + property.name};
    case PropertyKind::Record:
        return {property.recordClass->create()};
    case PropertyKind::Collection:
        return {std::make_shared<platform::collections::ArrayCollection>()};
    }
    // Reached only by a kind outside the three cases; the result is then an absent value.
    return {};
}

} // namespace recordtests
