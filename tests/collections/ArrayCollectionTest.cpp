/*
 * Pins down how an ArrayCollection keeps its source list, its filtered view and its change events
 * in agreement. A Recorder subscribes to a collection and copies what each event says into a list,
 * which the tests compare with toArray() and source(). It sees only events dispatched after its
 * construction, so the tests create it after the setup whose events they do not want to count. The
 * last two tests instead use listeners that change the collection, or drop their own subscription,
 * while an event is still being dispatched.
 */
#include "platform/collections/ArrayCollection.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;
using namespace platform::collections;
using Kind = CollectionEvent::Kind;

namespace {

Value t(const char16_t *s)
{
    return {QString::fromUtf16(s)};
}

QList<Value> texts(std::initializer_list<const char16_t *> list)
{
    QList<Value> out;
    for (const auto *s : list)
        out.append(t(s));
    return out;
}

struct Seen {
    Kind kind;
    int location;
    QList<Value> items;
    QList<Value> oldItems;
};

// Records every collection event of one collection.
struct Recorder {
    // The callback captures this, so a Recorder has to stay where it was constructed for as long
    // as the subscription lives.
    explicit Recorder(ArrayCollection &c)
    {
        subs += platform::listen<CollectionEvent>(c, [this](const CollectionEvent &e) {
            const auto &ce = e;
            seen.push_back({ce.kind(), ce.location(), ce.items(), ce.oldItems()});
        });
    }
    std::vector<Seen> seen;
    // Declared after seen and therefore destroyed before it, so the list the callback appends to
    // outlives the subscription.
    platform::Subscriptions subs;
};

// A value without text is read as an empty string, which does not start with 'a', so the filter
// hides it.
bool startsWithA(const Value &v)
{
    return v.text().value_or(QString()).startsWith(u'a');
}

TEST(ArrayCollection, ViewsTheSourceUntilAFilterIsApplied)
{
    ArrayCollection c(texts({u"a1", u"b1", u"a2"}));
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.getItemAt(1), t(u"b1"));
    EXPECT_TRUE(c.getItemAt(3).isAbsent());
    EXPECT_TRUE(c.getItemAt(-1).isAbsent());
    EXPECT_EQ(c.getItemIndex(t(u"a2")), 2);
    EXPECT_EQ(c.getItemIndex(t(u"zz")), -1);

    c.setFilterFunction(startsWithA);
    EXPECT_EQ(c.length(), 3) << "the filter waits for refresh";
    // Created after setFilterFunction(), so the single event expected below belongs to refresh()
    // alone.
    Recorder r(c);
    c.refresh();
    EXPECT_EQ(c.toArray(), texts({u"a1", u"a2"}));
    EXPECT_EQ(c.source().size(), 3);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].kind, Kind::Refresh);

    // Clearing the filter also takes a refresh() before b1 shows again; the source held it all
    // along.
    c.setFilterFunction(nullptr);
    c.refresh();
    EXPECT_EQ(c.length(), 3);
}

// Each mutation, unfiltered, dispatches exactly one event describing it.
TEST(ArrayCollection, EveryChangeDispatchesOneEvent)
{
    // One mutation applied to a fresh collection of x and y. For Add and Remove, items holds the
    // value that came or went; only Replace fills oldItems, with the value that was overwritten.
    // Reset carries no values and has location -1.
    struct Case {
        const char *name;
        std::function<void(ArrayCollection &)> act;
        QList<Value> after;
        Kind kind;
        int location;
        QList<Value> items;
        QList<Value> oldItems;
    };
    const std::vector<Case> cases = {
        {"addItem",
         [](ArrayCollection &c) { c.addItem(t(u"z")); },
         texts({u"x", u"y", u"z"}),
         Kind::Add,
         2,
         texts({u"z"}),
         {}},
        {"addItemAt front",
         [](ArrayCollection &c) { c.addItemAt(t(u"z"), 0); },
         texts({u"z", u"x", u"y"}),
         Kind::Add,
         0,
         texts({u"z"}),
         {}},
        {"removeItemAt",
         [](ArrayCollection &c) { EXPECT_EQ(c.removeItemAt(0), t(u"x")); },
         texts({u"y"}),
         Kind::Remove,
         0,
         texts({u"x"}),
         {}},
        {"setItemAt", [](ArrayCollection &c) { EXPECT_EQ(c.setItemAt(t(u"z"), 1), t(u"y")); },
         texts({u"x", u"z"}), Kind::Replace, 1, texts({u"z"}), texts({u"y"})},
        {"removeAll", [](ArrayCollection &c) { c.removeAll(); }, {}, Kind::Reset, -1, {}, {}},
        {"setSource",
         [](ArrayCollection &c) { c.setSource(texts({u"q"})); },
         texts({u"q"}),
         Kind::Reset,
         -1,
         {},
         {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ArrayCollection c(texts({u"x", u"y"}));
        Recorder r(c);
        k.act(c);
        EXPECT_EQ(c.toArray(), k.after);
        // Without a filter the view and the source are the same list, so one expectation serves
        // both.
        EXPECT_EQ(c.source(), k.after);
        ASSERT_EQ(r.seen.size(), 1u);
        EXPECT_EQ(r.seen[0].kind, k.kind);
        EXPECT_EQ(r.seen[0].location, k.location);
        EXPECT_EQ(r.seen[0].items, k.items);
        EXPECT_EQ(r.seen[0].oldItems, k.oldItems);
    }
}

// With one item, addItemAt() is tried at 2, one past the append position, while removeItemAt() and
// setItemAt() are tried at 1, because they need an item that exists. A rejected call must also
// dispatch nothing.
TEST(ArrayCollection, OutOfRangeIndexThrowsAndChangesNothing)
{
    ArrayCollection c(texts({u"x"}));
    Recorder r(c);
    EXPECT_THROW(c.addItemAt(t(u"z"), 2), std::out_of_range);
    EXPECT_THROW(c.addItemAt(t(u"z"), -1), std::out_of_range);
    EXPECT_THROW(c.removeItemAt(1), std::out_of_range);
    EXPECT_THROW(c.setItemAt(t(u"z"), 1), std::out_of_range);
    EXPECT_EQ(c.source(), texts({u"x"}));
    EXPECT_TRUE(r.seen.empty());
}

TEST(ArrayCollection, MutationsThroughAFilteredViewKeepSourceAndViewInStep)
{
    ArrayCollection c(texts({u"a1", u"b1", u"a2", u"b2"}));
    c.setFilterFunction(startsWithA);
    c.refresh();
    Recorder r(c);

    c.addItemAt(t(u"a0"), 1); // before a2 in the view, so before a2 in the source
    EXPECT_EQ(c.toArray(), texts({u"a1", u"a0", u"a2"}));
    EXPECT_EQ(c.source(), texts({u"a1", u"b1", u"a0", u"a2", u"b2"}));

    c.addItem(t(u"b3")); // hidden by the filter: the view does not change
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.source().last(), t(u"b3"));

    // Indexes are positions in the view. After this removal the view is a0, a2, so index 1 in the
    // next call means a2, which sits at index 2 of the source; b9 takes that source position.
    EXPECT_EQ(c.removeItemAt(0), t(u"a1"));
    EXPECT_EQ(c.source(), texts({u"b1", u"a0", u"a2", u"b2", u"b3"}));

    EXPECT_EQ(c.setItemAt(t(u"b9"), 1), t(u"a2")); // leaves the view
    EXPECT_EQ(c.toArray(), texts({u"a0"}));
    EXPECT_EQ(c.source(), texts({u"b1", u"a0", u"b9", u"b2", u"b3"}));

    c.removeAll(); // only what the view shows
    EXPECT_EQ(c.length(), 0);
    EXPECT_EQ(c.source(), texts({u"b1", u"b9", u"b2", u"b3"}));

    c.setSource(texts({u"a5", u"b5"})); // the applied filter holds for a new source
    EXPECT_EQ(c.toArray(), texts({u"a5"}));

    std::vector<Kind> kinds;
    for (const auto &s : r.seen)
        kinds.push_back(s.kind);
    // Six calls give five events: adding the hidden b3 is silent, and replacing a2 by the hidden
    // b9 is reported as Remove, not Replace, because the view only loses an item.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Add, Kind::Remove, Kind::Remove, Kind::Reset, Kind::Reset}));
}

TEST(ArrayCollection, ListenerThatMutatesDuringDispatch)
{
    platform::Subscriptions subs;
    ArrayCollection c;
    QList<int> lengthsSeen;
    std::vector<Kind> kinds;
    subs += platform::listen<CollectionEvent>(c, [&](const CollectionEvent &e) {
        const auto &ce = e;
        kinds.push_back(ce.kind());
        // Read before the nested calls below, which change the length again.
        lengthsSeen.append(c.length());
        // Every added text gets an echo, once: a nested change inside the dispatch.
        if (ce.kind() == Kind::Add && !ce.items().first().text()->endsWith(u'!'))
            c.addItem(Value(*ce.items().first().text() + u'!'));
        if (ce.kind() == Kind::Add && c.length() > 3)
            c.removeItemAt(0);
    });
    int later = 0;
    subs += platform::listen<CollectionEvent>(c, [&](const CollectionEvent &) { ++later; });

    c.addItem(t(u"a"));
    EXPECT_EQ(c.toArray(), texts({u"a", u"a!"}));
    c.addItem(t(u"b"));
    EXPECT_EQ(c.toArray(), texts({u"a!", u"b", u"b!"}));
    // The events arrive in the order of the changes, each sees the state after its change,
    // and the second listener receives every one of them.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Add, Kind::Add, Kind::Add, Kind::Add, Kind::Remove}));
    // Adding b makes the length 3 and its echo makes it 4. That triggers the removal of the oldest
    // item, which leaves 3.
    EXPECT_EQ(lengthsSeen, (QList<int>{1, 2, 3, 4, 3}));
    EXPECT_EQ(later, 5);
}

TEST(ArrayCollection, ListenerRemovingItselfDuringDispatch)
{
    platform::Subscriptions subs;
    ArrayCollection c;
    int calls = 0;
    platform::Subscription self;
    self = platform::listen<CollectionEvent>(c, [&](const CollectionEvent &) {
        ++calls;
        // The subscription has to go before the nested add. A listener still subscribed at that
        // point would be called for its own addition and recurse without end.
        self.reset();
        c.addItem(t(u"again"));
    });
    c.addItem(t(u"x"));
    c.addItem(t(u"y"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.toArray(), texts({u"x", u"again", u"y"}));
}

} // namespace
