/*
 * Pins down how events travel from a dispatcher to its listeners, and who ends a listener's life.
 * Listeners are registered under an event class's key and run in the order they were added; the
 * tests then add, remove, nest and destroy while a dispatch is under way. A subscription keeps its
 * listener registered until it is reset or destroyed, and either side may go first. Change
 * watchers are tested on the same dispatcher with property changes, and the last test covers the
 * equality and absence rules of the values such events carry.
 */
#include "platform/events/EventDispatcher.h"
#include "platform/events/ChangeWatcher.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Makes a change from an absent value to "x", so a watcher that reports the new value gives
// "title=x" and not an empty text.
PropertyChangeEvent change(EventDispatcher *source, const QString &property)
{
    return PropertyChangeEvent::update(source, property, Value(), Value(QStringLiteral("x")));
}

// Listeners are found by the static key, which the constructor passes to the base class. The
// number lets a test see that the very event it dispatched arrived.
class AEvent final : public Event {
public:
    static inline const EventKey Type{"test.a"};
    explicit AEvent(int n = 0) : Event(Type), number(n) {}
    int number;
};
class BEvent final : public Event {
public:
    static inline const EventKey Type{"test.b"};
    BEvent() : Event(Type) {}
};

TEST(EventDispatcher, CallsListenersOfTheClassInOrder)
{
    EventDispatcher d;
    QStringList calls;
    // Declared after the dispatcher and the list, so it is destroyed first and no listener
    // outlives the variables it captured by reference.
    Subscriptions subs;
    subs += listen<AEvent>(d, [&](const AEvent &e) { calls << QStringLiteral("first %1").arg(e.number); });
    subs += listen<BEvent>(d, [&](const BEvent &) { calls << QStringLiteral("other"); });
    subs += listen<AEvent>(d, [&](const AEvent &e) {
        // The event is built without a target, so the dispatcher has to fill it in before the
        // listeners run.
        EXPECT_EQ(e.target(), &d);
        calls << QStringLiteral("second");
    });
    d.dispatchEvent(AEvent(7));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first 7"), QStringLiteral("second")}));
    EXPECT_TRUE(d.hasEventListener(BEvent::Type));
    EXPECT_FALSE(d.hasEventListener(PropertyChangeEvent::Type));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNextOne)
{
    EventDispatcher d;
    int late = 0;
    Subscriptions subs;
    subs += listen<AEvent>(d, [&](const AEvent &) {
        // Many additions force the listener storage to grow while it is being walked.
        for (int i = 0; i < 64; ++i)
            subs += listen<AEvent>(d, [&](const AEvent &) { ++late; });
    });
    d.dispatchEvent(AEvent());
    EXPECT_EQ(late, 0);
    d.dispatchEvent(AEvent());
    // The second dispatch calls the 64 listeners added by the first. It also adds another 64,
    // which must wait in their turn; if they ran at once the count would be 128.
    EXPECT_EQ(late, 64);
}

TEST(EventDispatcher, ListenerRemovedDuringDispatchIsNotCalledAfter)
{
    EventDispatcher d;
    int second = 0;
    Subscription secondSub;
    // Registered first so that it runs first. It ends the second listener in the middle of the
    // dispatch that would have reached it next, and the second must not be called even once.
    Subscription first = listen<AEvent>(d, [&](const AEvent &) { secondSub.reset(); });
    secondSub = listen<AEvent>(d, [&](const AEvent &) { ++second; });
    d.dispatchEvent(AEvent());
    d.dispatchEvent(AEvent());
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(secondSub.isActive());
    EXPECT_TRUE(first.isActive());
}

TEST(EventDispatcher, NestedDispatchFromAListener)
{
    EventDispatcher d;
    QStringList calls;
    Subscriptions subs;
    subs += listen<AEvent>(d, [&](const AEvent &) {
        calls << QStringLiteral("outer");
        // The inner dispatch runs to its end before this listener goes on, which is why "inner"
        // stands between the two outer entries.
        d.dispatchEvent(BEvent());
        calls << QStringLiteral("outer-end");
    });
    subs += listen<BEvent>(d, [&](const BEvent &) { calls << QStringLiteral("inner"); });
    d.dispatchEvent(AEvent());
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("outer-end")}));
}

TEST(EventDispatcher, ListenOnceStopsAfterTheFirstEvent)
{
    EventDispatcher d;
    int calls = 0;
    // No subscription is kept here, and the listener still lives until its first event. It then
    // removes itself, so the key has no listener left at the end.
    listenOnce<AEvent>(d, [&](const AEvent &) { ++calls; });
    d.dispatchEvent(AEvent());
    d.dispatchEvent(AEvent());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.hasEventListener(AEvent::Type));
}

TEST(Subscription, EndsItsListenerWhenItGoes)
{
    EventDispatcher d;
    int calls = 0;
    {
        Subscription s = listen<AEvent>(d, [&](const AEvent &) { ++calls; });
        d.dispatchEvent(AEvent());
        // Moving hands over the listener without ending it. The count of 2 is one call before the
        // move and one after it; the third dispatch comes after the new owner has gone and reaches
        // nobody.
        Subscription moved = std::move(s);
        EXPECT_FALSE(s.isActive()); // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what a
                                    // move leaves is the point
        EXPECT_TRUE(moved.isActive());
        d.dispatchEvent(AEvent());
    }
    d.dispatchEvent(AEvent());
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(d.hasAnyListener());
}

TEST(Subscription, OutlivingItsDispatcherIsHarmless)
{
    Subscription s;
    {
        EventDispatcher d;
        s = listen<AEvent>(d, [](const AEvent &) {});
        EXPECT_TRUE(s.isActive());
    }
    EXPECT_FALSE(s.isActive());
    // Resetting a subscription whose dispatcher is already gone must do nothing, as owners may
    // clean up without asking first.
    s.reset();
}

TEST(Subscription, AListenerMayDestroyTheDispatcherItListensTo)
{
    auto d = std::make_unique<EventDispatcher>();
    int later = 0;
    Subscriptions subs;
    // Destroys the dispatcher from within its own dispatch. The dispatch must therefore not depend
    // on the object's members once a listener has run.
    subs += listen<AEvent>(*d, [&](const AEvent &) { d.reset(); });
    subs += listen<AEvent>(*d, [&](const AEvent &) { ++later; });
    d->dispatchEvent(AEvent());
    EXPECT_EQ(d, nullptr);
    // The dispatch that was under way still reaches the listeners it had.
    EXPECT_EQ(later, 1);
}

TEST(EventKey, EveryEventClassHasItsOwnKeyName)
{
    // Names are only for logs, but two classes sharing one would make logs lie.
    QStringList names;
    for (const EventKey *key : EventKey::all())
        names << key->text();
    QStringList sorted = names;
    sorted.sort();
    // removeDuplicates() returns how many entries it removed, so zero means that the names are
    // distinct. The check for a known name below makes sure that the list was not simply empty.
    EXPECT_EQ(sorted.removeDuplicates(), 0) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("propertyChange")));
    EXPECT_FALSE(AEvent::Type == BEvent::Type);
}

TEST(ChangeWatcher, SeesOnlyItsPropertyAndStopsWhenDestroyed)
{
    EventDispatcher d;
    QStringList seen;
    {
        ChangeWatcher w(d, QStringLiteral("title"), [&](const PropertyChangeEvent &e) {
            seen << e.property() + u'=' + e.newValue().text().value_or(QString());
        });
        d.dispatchEvent(change(&d, QStringLiteral("link")));
        d.dispatchEvent(change(&d, QStringLiteral("title")));
    }
    d.dispatchEvent(change(&d, QStringLiteral("title")));
    // One entry out of three changes: "link" is another property, and the second "title" came
    // after the watcher's scope had ended.
    EXPECT_EQ(seen, QStringList{QStringLiteral("title=x")});
}

TEST(ChangeWatcher, MayOutliveItsHost)
{
    auto host = std::make_unique<EventDispatcher>();
    ChangeWatcher w(*host, QStringLiteral("title"), [](const PropertyChangeEvent &) {});
    EXPECT_TRUE(w.isWatching());
    host.reset();
    EXPECT_FALSE(w.isWatching());
}

TEST(Value, KindsAndIdentity)
{
    EXPECT_TRUE(Value().isAbsent());
    // An empty optional counts as absent, while an optional holding an empty string is a present
    // text. The distinction matters wherever a missing field differs from a blank one.
    EXPECT_TRUE(Value(std::optional<QString>()).isAbsent());
    EXPECT_EQ(Value(std::optional<QString>(QString())).text(), QString());
    EXPECT_EQ(Value(QStringLiteral("a")), Value(QStringLiteral("a")));
    EXPECT_FALSE(Value(QStringLiteral("")) == Value());
    EXPECT_EQ(Value(2).number(), 2.0);
    // A boolean is not turned into text on request; the caller gets no value and not a word such
    // as "true".
    EXPECT_FALSE(Value(true).text().has_value());
    const auto a = Value::array({Value(QStringLiteral("x"))});
    const auto b = Value::array({Value(QStringLiteral("x"))});
    EXPECT_EQ(a, a);
    EXPECT_FALSE(a == b); // arrays compare by identity
}

} // namespace
