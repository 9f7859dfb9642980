#include "platform/events/EventDispatcher.h"
#include "platform/events/ChangeWatcher.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

PropertyChangeEvent change(EventDispatcher *source, const QString &property)
{
    return PropertyChangeEvent::update(source, property, Value(), Value(QStringLiteral("x")));
}

TEST(EventDispatcher, CallsListenersOfTheTypeInOrder)
{
    EventDispatcher d;
    QStringList calls;
    d.addEventListener(QStringLiteral("a"), [&](const Event &) { calls << QStringLiteral("first"); });
    d.addEventListener(QStringLiteral("b"), [&](const Event &) { calls << QStringLiteral("other"); });
    d.addEventListener(QStringLiteral("a"), [&](const Event &e) {
        EXPECT_EQ(e.target(), &d);
        calls << QStringLiteral("second");
    });
    d.dispatchEvent(Event(QStringLiteral("a")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(d.hasEventListener(QStringLiteral("b")));
    EXPECT_FALSE(d.hasEventListener(QStringLiteral("c")));
}

TEST(EventDispatcher, ListenerAddedDuringDispatchWaitsForTheNextOne)
{
    EventDispatcher d;
    int late = 0;
    d.addEventListener(QStringLiteral("a"), [&](const Event &) {
        // Many additions force the listener storage to grow while it is being walked.
        for (int i = 0; i < 64; ++i)
            d.addEventListener(QStringLiteral("a"), [&](const Event &) { ++late; });
    });
    d.dispatchEvent(Event(QStringLiteral("a")));
    EXPECT_EQ(late, 0);
    d.dispatchEvent(Event(QStringLiteral("a")));
    EXPECT_EQ(late, 64);
}

TEST(EventDispatcher, ListenerRemovedDuringDispatchIsNotCalledAfter)
{
    EventDispatcher d;
    int second = 0;
    EventDispatcher::ListenerId secondId = 0;
    d.addEventListener(QStringLiteral("a"), [&](const Event &) { d.removeEventListener(secondId); });
    secondId = d.addEventListener(QStringLiteral("a"), [&](const Event &) { ++second; });
    d.dispatchEvent(Event(QStringLiteral("a")));
    d.dispatchEvent(Event(QStringLiteral("a")));
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(d.hasEventListener(QStringLiteral("a")) && second > 0);
}

TEST(EventDispatcher, NestedDispatchFromAListener)
{
    EventDispatcher d;
    QStringList calls;
    d.addEventListener(QStringLiteral("outer"), [&](const Event &) {
        calls << QStringLiteral("outer");
        d.dispatchEvent(Event(QStringLiteral("inner")));
        calls << QStringLiteral("outer-end");
    });
    d.addEventListener(QStringLiteral("inner"), [&](const Event &) { calls << QStringLiteral("inner"); });
    d.dispatchEvent(Event(QStringLiteral("outer")));
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("outer-end")}));
}

TEST(EventDispatcher, ListenOnceStopsAfterTheFirstEvent)
{
    EventDispatcher d;
    int calls = 0;
    d.listenOnce(QStringLiteral("launch"), [&](const Event &) { ++calls; });
    d.dispatchEvent(Event(QStringLiteral("launch")));
    d.dispatchEvent(Event(QStringLiteral("launch")));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.hasEventListener(QStringLiteral("launch")));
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
    EXPECT_EQ(seen, QStringList{QStringLiteral("title=x")});
}

TEST(Value, KindsAndIdentity)
{
    EXPECT_TRUE(Value().isAbsent());
    EXPECT_TRUE(Value(std::optional<QString>()).isAbsent());
    EXPECT_EQ(Value(std::optional<QString>(QString())).text(), QString());
    EXPECT_EQ(Value(QStringLiteral("a")), Value(QStringLiteral("a")));
    EXPECT_FALSE(Value(QStringLiteral("")) == Value());
    EXPECT_EQ(Value(2).number(), 2.0);
    EXPECT_FALSE(Value(true).text().has_value());
    const auto a = Value::array({Value(QStringLiteral("x"))});
    const auto b = Value::array({Value(QStringLiteral("x"))});
    EXPECT_EQ(a, a);
    EXPECT_FALSE(a == b); // arrays compare by identity
}

} // namespace
