#pragma once
// Observable ordered list over a plain array of values.
// (Minimal first slice; the full list with change notifications grows here.)

#include "platform/events/EventDispatcher.h"

#include <QList>

namespace platform::collections {

class ArrayCollection : public EventDispatcher {
public:
    explicit ArrayCollection(QList<Value> source = {}) : m_source(std::move(source)) {}

    [[nodiscard]] int length() const { return int(m_source.size()); }
    [[nodiscard]] Value getItemAt(int index) const { return m_source.value(index); }
    [[nodiscard]] const QList<Value> &source() const { return m_source; }

private:
    QList<Value> m_source;
};

} // namespace platform::collections
