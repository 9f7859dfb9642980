// The pattern's members under their own names, their reach, and a few records' own cases.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace recordtests;
using platform::TextListPtr;
using platform::collections::ArrayCollection;
using platform::valueobjects::RecordError;

namespace recordtests {
// Only a tag that selects the specialisation below. It is never defined, because no object of it
// is needed.
struct NamedTag;
}

// Reaches internal members by their names, as only the record classes and the runtime may.
template <> struct platform::valueobjects::Internal<recordtests::NamedTag> {
    // Expects a fresh record, since the first checks are about what does not exist yet. The steps
    // build on each other: the callback fills the caches, the listener then renews them, and the
    // setters start from the valid state that leaves.
    static void touchClubConfig1(ClubConfig1 &r)
    {
        auto &m = *r._model();
        EXPECT_FALSE(r._internal_title.has_value());
        EXPECT_EQ(r._validationCaches, nullptr) << "made on the first validation";
        EXPECT_FALSE(m._titleIsValidCacheInitialized);

        // The callback: keyed by the given value, testing the stored one.
        const ValidationResults results = r._doValidationForTitle(Value(QStringLiteral("given")));
        // One message in spite of the given text, because the stored title is still absent and the
        // stored one is what gets tested.
        EXPECT_EQ(results->size(), 1);
        // The very same result object is kept, together with the value it was asked for.
        EXPECT_EQ(r._validationCaches->_doValidationCacheOfTitle, results);
        EXPECT_EQ(r._validationCaches->_doValidationLastValOfTitle, QStringLiteral("given"));
        EXPECT_TRUE(m._titleIsValidCacheInitialized) << "set by the callback";

        // The change listener invalidates through the metadata.
        r._internal_title = QStringLiteral("stored behind the setter's back");
        // The direct write above raised no event, so the listener is called by hand. The values in
        // the event are left absent, and the outcome comes from the stored title.
        r.setterListenerTitle(PropertyChangeEvent::update(&r, QStringLiteral("title"), Value(), Value()));
        // A different object shows that the old result was replaced and not reused.
        EXPECT_NE(r._validationCaches->_doValidationCacheOfTitle, results);
        EXPECT_TRUE(m._titleIsValid);
        // Compares pointers: a property without messages shares the one empty list instead of
        // holding its own.
        EXPECT_EQ(m._titleValidationFailureMessages, m.emptyArray());
        EXPECT_TRUE(m._titleValidator.required());

        // The metadata's setters, each with its change rule.
        EventLog log(m);
        m._titleIsValid_der(true);
        // This list is another object than the stored one but just as empty. No event follows, so
        // the rule compares contents and not pointers.
        m.titleValidationFailureMessages_der(std::make_shared<const QStringList>());
        EXPECT_TRUE(log.events().empty()) << "no change: both empty";
        m.calculateTitleIsValid();
        EXPECT_TRUE(log.events().empty());
        // Sends an event directly, with no change rule and no check that a property of that name
        // exists.
        m.fireChangeEvent(QStringLiteral("anything"), Value(1), Value(2));
        EXPECT_EQ(log.names(), QStringList{QStringLiteral("anything")});
        EXPECT_EQ(m._instance, &r);
    }

    // Also needs a fresh record: the flags must be seen unset before calculateIsValid sets them.
    static void touchRecordLevel(Item &r)
    {
        EXPECT_EQ(r._dminternal_model, nullptr) << "made when first needed";
        // The title written here also counts later on, as the one property that is not reported
        // missing.
        r.title(QStringLiteral("a write needs no metadata"));
        EXPECT_EQ(r._dminternal_model, nullptr);
        EXPECT_FALSE(r._cacheInitialized_isValid);
        EXPECT_FALSE(r._isValid);
        EXPECT_EQ(r._managingService, nullptr);
        EXPECT_EQ(r._changedObjects, 0) << "empty until asked for";
        EXPECT_EQ(r._changeWatcherArray.size(), 18u);
        EXPECT_FALSE(r.calculateIsValid());
        EXPECT_TRUE(r._cacheInitialized_isValid);
        // Only the title is filled. With the link filled as well the list has 16 messages, as
        // AnItemWithOnlyLinkAndTitleIsInvalid shows.
        EXPECT_EQ(r._validationFailureMessages->size(), 17);

        // Attached only now, so that events from the calculation above stay out of the log.
        EventLog log(*r._model());
        // False becomes true and 17 messages become one, so two events follow. The constraints go
        // from empty to empty in between and stay silent.
        r.isValid_der(true);
        r.invalidConstraints_der(std::make_shared<const QStringList>());
        r.validationFailureMessages_der(
            std::make_shared<const QStringList>(QStringList{QStringLiteral("m")}));
        EXPECT_EQ(log.names(),
                  (QStringList{QStringLiteral("isValid"), QStringLiteral("validationFailureMessages")}));
        // The same setter that was silent above now has a real change to report.
        r.invalidConstraints_der(std::make_shared<const QStringList>(QStringList{QStringLiteral("c")}));
        EXPECT_EQ(log.names().last(), QStringLiteral("invalidConstraints"));

        // An empty implementation is enough, since the test only compares its address.
        struct Service : IManagingService {};
        Service service;
        r.managingService(&service);
        EXPECT_EQ(r._managingService, &service);
        r.clearAssociations();
        r.managingService(nullptr); // the service goes with this scope
    }

    // A collection property that was never set holds no collection object, and asking must not
    // create one.
    static void touchChannel(Channel &r)
    {
        EXPECT_EQ(r._internal_item_leaf, nullptr);
        EXPECT_EQ(r._internal_item, nullptr);
        // For a collection the metadata names the class of its elements, while for a single record
        // it names the class of the property itself.
        EXPECT_EQ(r._model()->collectionBaseMap().value(QStringLiteral("item")),
                  QStringLiteral("valueObjects.Item"));
        EXPECT_EQ(r._model()->propertyTypeMap().value(QStringLiteral("image")),
                  QStringLiteral("valueObjects.Image"));
    }
};

namespace {

using Named = platform::valueobjects::Internal<NamedTag>;

// The work is done in the specialisation above, because internal members cannot be named from a
// test body.
TEST(NamedMembers, InternalMembersOfATextPropertyBehave)
{
    ClubConfig1 r;
    Named::touchClubConfig1(r);
}

TEST(NamedMembers, RecordLevelMembersBehave)
{
    Item r;
    Named::touchRecordLevel(r);
    Channel c;
    Named::touchChannel(c);
}

TEST(NamedMembers, PublicMetadataMembersFollowTheNamingRule)
{
    Guid guid;
    auto g = guid._model();
    // The name is built as "is", then the capitalised property name, then "Available". For the
    // property isPermaLink that doubles the prefix. The validity getter starts with the property
    // name as it stands.
    EXPECT_TRUE(g->isIsPermaLinkAvailable());
    EXPECT_FALSE(g->isPermaLinkIsValid());
    EXPECT_EQ(*g->isPermaLinkValidationFailureMessages(),
              QStringList{QStringLiteral("isPermaLink is required")});
    EXPECT_EQ(g->guidValidator().requiredFieldError(), QStringLiteral("guid is required"));
    EXPECT_TRUE(g->guidValidator().required());

    Item item;
    auto m = item._model();
    EXPECT_EQ(m->enclosureValidator().requiredFieldError(), QStringLiteral("enclosure is required"));
    // Compares pointers: properties of one record class share a style object, and the last
    // comparison shows that another class has its own.
    EXPECT_EQ(m->titleStyle(), m->descriptionStyle()) << "one empty style per class";
    EXPECT_NE(m->titleStyle(), nullptr);
    EXPECT_NE(m->titleStyle(), g->guidStyle());
    // Only presence is asked of a record property. The Guid put in here is itself invalid, as the
    // checks at the top of this test show for an unfilled one.
    item.guid(std::make_shared<Guid>());
    EXPECT_TRUE(m->guidIsValid()) << "an empty Guid counts as filled";
    EXPECT_TRUE(m->isItunes_durationAvailable());

    Video video;
    // A text with #{a} inside is accepted as it stands, so being filled is enough here and no
    // well-formed address is asked for.
    video.imageurl(QStringLiteral("http://x/#{a}.jpg"));
    EXPECT_TRUE(video._model()->imageurlIsValid());
    Player player;
    EXPECT_TRUE(player._model()->isSquadnoAvailable());
    player._model()->invalidateDependentOnPlayerimg(); // nothing computed: nothing happens
}

TEST(NamedMembers, ClubConfigTextsAsTheAppUsesThem)
{
    auto config = std::make_shared<ClubConfig1>();
    EventLog log(*config);
    // Going from absent to the empty text is a change and raises an event.
    config->podcastUrl(QStringLiteral(""));
    config->newsSources(QStringLiteral("gazette,bbc"));
    // The same text again, this time through the optional form, raises no second event. That
    // leaves the two names expected at the end.
    config->newsSources(std::optional<QString>(QStringLiteral("gazette,bbc")));
    // Qt counts a null and an empty text as equal, so this line cannot tell absent from empty. The
    // next one does.
    EXPECT_EQ(config->podcastUrl(), QString());
    EXPECT_TRUE(config->podcastUrl().has_value()) << "the empty text is not absent";
    EXPECT_FALSE(config->subColour1().has_value());
    EXPECT_EQ(log.names(), (QStringList{QStringLiteral("podcastUrl"), QStringLiteral("newsSources")}));
}

TEST(NamedMembers, AnItemWithOnlyLinkAndTitleIsInvalid)
{
    auto item = std::make_shared<Item>();
    item->title(QStringLiteral("Twitter Link"));
    item->link(QStringLiteral("https://example.org/"));
    auto m = item->_model();
    EXPECT_FALSE(m->isValid());
    const TextListPtr messages = m->validationFailureMessages();
    ASSERT_EQ(messages->size(), 16);
    // The first and last messages pin down the order of the list as well as its content.
    EXPECT_EQ(messages->first(), QStringLiteral("dc_creator is required"));
    EXPECT_EQ(messages->last(), QStringLiteral("description is required"));
    EXPECT_FALSE(messages->contains(QStringLiteral("title is required")));
}

TEST(NamedMembers, CategoryFollowsItsCollection)
{
    Item item;
    auto m = item._model();
    // An array value is accepted for a collection property and turned into a collection, which the
    // later addItem works on.
    item.category(platform::Value::array({platform::Value(QStringLiteral("Football"))}));
    EXPECT_TRUE(m->categoryIsValid());
    // Both logs are attached after the first assignment, so they show only what the added entry
    // causes.
    EventLog log(item);
    EventLog metaLog(*m);
    // The entry goes into the collection in place, without the record's setter. The property still
    // holds the same collection, so the record itself has nothing to report.
    item.category()->addItem(platform::Value(QStringLiteral("Transfers")));
    EXPECT_TRUE(log.events().empty());
    EXPECT_TRUE(metaLog.events().empty()) << "still valid, same messages";
    // Assigning an absent value takes the collection away, and the property becomes invalid again.
    item.category(platform::Value());
    EXPECT_FALSE(m->categoryIsValid());
    EXPECT_EQ(*m->categoryValidationFailureMessages(), QStringList{QStringLiteral("category is required")});
    EXPECT_EQ(m->getCollectionBase(QStringLiteral("category")), QStringLiteral("String"));
    EXPECT_EQ(m->getPropertyType(QStringLiteral("guid")), QStringLiteral("valueObjects.Guid"));
}

TEST(NamedMembers, ChangedObjectsOfARecordThatNoSharedPointerOwnsRaise)
{
    Item item; // nothing could own the record the list would hold
    try {
        (void)item.getChangedObjects();
        ADD_FAILURE() << "handed out a record it does not own";
    } catch (const RecordError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("changed objects of a record that no shared pointer owns"));
    }
    // Clearing hands out no pointer to the record, so it needs no owner and must not throw.
    item.clearChangedObjects();
}

TEST(NamedMembers, TextPropertiesTakeNumbersAndTruthsByIndexAsText)
{
    Enclosure e;
    // A whole number is written without a decimal point: 1234.0 becomes "1234".
    e.setPropertyValue(Enclosure::Index_length, platform::Value(1234.0));
    EXPECT_EQ(e.length(), QStringLiteral("1234"));
    e.setPropertyValue(Enclosure::Index_type, platform::Value(false));
    EXPECT_EQ(e.type(), QStringLiteral("false"));
    try {
        // Numbers and truth values have a text form, but a record has none. The call must raise an
        // error that names the property.
        e.setPropertyValue(Enclosure::Index_url,
                           platform::Value(platform::RecordPtr(std::make_shared<Guid>())));
        ADD_FAILURE() << "a record became a text";
    } catch (const RecordError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("value of url must be a text"));
    }
    // The refused value leaves nothing behind.
    EXPECT_FALSE(e.url().has_value());
}

// Views and services reach only the public members: the rest do not compile outside the record
// classes and the runtime. Each check asks the compiler whether the expression would compile here.
// Type names a type, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define REACHABLE(Type, expression)                                                                          \
    std::is_invocable_v<decltype([](auto &r) -> decltype((void)(expression)) {}), Type &>
// NOLINTEND(bugprone-macro-parentheses)

static_assert(REACHABLE(Item, r.title()) && REACHABLE(Item, r.title(std::optional<QString>())));
// These positive checks matter for the negated ones below: they show that the macro can answer
// yes, so a no comes from the member and not from the macro.
static_assert(REACHABLE(Item, r._model()->titleIsValid()) && REACHABLE(Item, r._model()->isTitleAvailable()));
static_assert(REACHABLE(Item, r._model()->invalidateDependentOnTitle()) &&
              REACHABLE(Item, r.getChangedObjects()));
static_assert(REACHABLE(Item, r._initRemoteClassAlias()) && REACHABLE(ClubConfig1, r.podcastUrl()));

// A name that does not exist is unreachable too, so these checks stay true after a member is
// renamed. Change the name here along with the member. The base class is checked as well, so that
// the field cannot be reached by way of it.
static_assert(!REACHABLE(Item, r._internal_title) && !REACHABLE(Super_Item, r._internal_title));
static_assert(!REACHABLE(ClubConfig1, r._internal_podcastUrl));
static_assert(!REACHABLE(Item, r._validationCaches) && !REACHABLE(Item, r.validationCaches()));
static_assert(!REACHABLE(Item, r._doValidationForTitle(platform::Value())));
static_assert(!REACHABLE(Item, r.setterListenerTitle(std::declval<const platform::Event &>())));
static_assert(!REACHABLE(Item, r.calculateIsValid()) && !REACHABLE(Item, r._isValid));
static_assert(!REACHABLE(Item, r.isValid_der(true)) && !REACHABLE(Item, r._changedObjects));
static_assert(!REACHABLE(Item, r._dminternal_model) && !REACHABLE(Item, r._changeWatcherArray));
static_assert(!REACHABLE(Item, r.initRemoteClassAliasSingleChild()));
static_assert(!REACHABLE(Super_Channel, r.initRemoteClassAliasAllRelated()));
static_assert(!REACHABLE(ItemEntityMetadata, r._titleIsValidCacheInitialized));
static_assert(!REACHABLE(ItemEntityMetadata, r._titleIsValid) &&
              !REACHABLE(ItemEntityMetadata, r._titleValidator));
static_assert(!REACHABLE(ItemEntityMetadata, r.calculateTitleIsValid()));
static_assert(!REACHABLE(ItemEntityMetadata, r._titleIsValid_der(true)));
static_assert(!REACHABLE(ItemEntityMetadata, r.titleValidationFailureMessages_der(nullptr)));
static_assert(!REACHABLE(ItemEntityMetadata,
                         r.fireChangeEvent(QString(), platform::Value(), platform::Value())));
static_assert(!REACHABLE(ItemEntityMetadata, r._instance));
// The trait judges access from outside the classes involved, so a constructor that exists but is
// closed to others counts as not constructible.
static_assert(!std::is_constructible_v<ItemEntityMetadata, Super_Item *>,
              "only its record makes a metadata object");

// Has nothing to do at run time. It makes the compile-time checks appear in the test report.
TEST(NamedMembers, InternalMembersAreOutOfReachOfViews)
{
    SUCCEED() << "checked at compile time by the static assertions above";
}

} // namespace

namespace {

// Metadata does not keep its record alive. If it did, the title would still be there after the
// block and the first check would fail.
TEST(NamedMembers, MetadataHeldPastItsRecordAnswersAsIfEverythingWereAbsent)
{
    std::shared_ptr<ItemEntityMetadata> kept;
    {
        auto item = std::make_shared<Item>();
        item->title(QStringLiteral("gone soon"));
        kept = item->_model();
    }
    EXPECT_FALSE(kept->titleIsValid());
    EXPECT_FALSE(kept->isValid());
    EXPECT_TRUE(kept->getValue(QStringLiteral("title")).isAbsent());
    // With no record to write to, the value is dropped without an error. The message checked next
    // still reports the title as missing.
    kept->setValue(QStringLiteral("title"), platform::Value(QStringLiteral("nowhere to go")));
    EXPECT_EQ(*kept->titleValidationFailureMessages(), QStringList{QStringLiteral("title is required")});
    // The two levels differ here: a property still reports its own message, while the record's
    // list is empty even though isValid is false.
    EXPECT_TRUE(kept->validationFailureMessages()->isEmpty()) << "no record, no record-level messages";
}

} // namespace
