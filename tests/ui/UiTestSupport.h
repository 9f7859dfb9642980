/*
 * Gives the navigator tests views whose lives can be followed from outside. A LoggingView counts
 * itself by kind when made and destroyed, and listens to its own lifecycle events to add lines
 * such as "story(7):" followed by the event name. The log is static and shared by the whole test
 * program, so a test clears it first, acts, calls settle() and then compares.
 */
#pragma once
// Views that log their lifecycle, and helpers to let deferred work run, for the ui tests.

#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QStringList>

#include <any>

namespace uitest {

struct ViewLog {
    static QStringList &entries()
    {
        static QStringList log;
        return log;
    }
    static QMap<QString, int> &made()
    {
        static QMap<QString, int> m;
        return m;
    }
    static QMap<QString, int> &destroyed()
    {
        static QMap<QString, int> m;
        return m;
    }
    // Call this after old views have been destroyed, because one that goes later still adds to the
    // destroyed count.
    static void clear()
    {
        entries().clear();
        made().clear();
        destroyed().clear();
    }
    // Entries that mention one view, e.g. "story(7)".
    static QStringList of(const QString &who)
    {
        QStringList out;
        for (const QString &e : entries()) {
            // The colon is part of the match, so "story(1)" does not pick up "story(12)", and
            // plain "story" does not pick up "story(1)".
            if (e.startsWith(who + QLatin1Char(':')))
                out << e.mid(who.size() + 1);
        }
        return out;
    }
};

// Runs queued calls and deferred deletes.
inline void settle()
{
    // Several rounds, because an event or a deletion handled in one may queue work for the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletes are sent explicitly, since processEvents() may leave them pending when
        // no event loop is running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class LoggingView : public platform::ui::View {
public:
    explicit LoggingView(QString kind, platform::ui::View::DestructionPolicy policy) : m_kind(std::move(kind))
    {
        setDestructionPolicy(policy);
        ++ViewLog::made()[m_kind];
        using namespace platform::ui;
        // The name is worked out when the event arrives, not in the constructor, so it includes
        // data the view was given after it was built.
        auto log = [this](const platform::Event &e) { ViewLog::entries() << who() + u':' + e.type().text(); };
        subs += platform::listen<CreationCompleteEvent>(*this, log);
        subs += platform::listen<ViewActivateEvent>(*this, log);
        subs += platform::listen<ViewDeactivateEvent>(*this, log);
        subs += platform::listen<CreationCompleteEvent>(*this, [this](const CreationCompleteEvent &) {
            // Data is there before creation completes.
            if (const int *n = std::any_cast<int>(&data()))
                setTitle(m_kind + QString::number(*n));
            else
                setTitle(m_kind);
        });
    }
    ~LoggingView() override { ++ViewLog::destroyed()[m_kind]; }

    [[nodiscard]] QString who() const
    {
        // Null when the view has no data or data that is not an int; the name is then the kind
        // alone.
        const int *n = std::any_cast<int>(&data());
        return n ? QStringLiteral("%1(%2)").arg(m_kind).arg(*n) : m_kind;
    }

private:
    QString m_kind;

protected:
    // Derived views add their own listeners here. They end with the view, before m_kind, which the
    // logging callbacks read, is destroyed.
    platform::Subscriptions subs;
};

// Never destroyed, like the news screen.
class KeptView : public LoggingView {
public:
    KeptView() : LoggingView(QStringLiteral("kept"), DestructionPolicy::Never) {}
};

class HomeView : public LoggingView {
public:
    HomeView() : LoggingView(QStringLiteral("home"), DestructionPolicy::Auto) {}
};

class OtherView : public LoggingView {
public:
    OtherView() : LoggingView(QStringLiteral("other"), DestructionPolicy::Auto) {}
};

class StoryView : public LoggingView {
public:
    StoryView() : LoggingView(QStringLiteral("story"), DestructionPolicy::Auto) {}
};

} // namespace uitest
