#pragma once
// The record classes' alias hooks register nothing; this lets a test see which of them ran,
// in order. Off (no sink) unless a test sets one.

#include <QStringList>

namespace platform::valueobjects {

struct AliasHookTrace {
    static inline QStringList *sink = nullptr;
    static void record(const QString &entityName)
    {
        if (sink)
            sink->append(entityName);
    }
};

} // namespace platform::valueobjects
