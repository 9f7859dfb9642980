#pragma once
// Walks the properties of a record's metadata that are available, in declaration order.

#include "platform/events/Value.h"

namespace platform::valueobjects {

class EntityMetadata;

class AvailablePropertyIterator {
public:
    explicit AvailablePropertyIterator(const EntityMetadata &metadata);

    [[nodiscard]] bool hasNext() const;
    // The next available property's name; absent once the walk is over.
    std::optional<QString> next();

private:
    void skipUnavailable();

    const EntityMetadata *m_metadata;
    TextListPtr m_properties;
    qsizetype m_position = 0;
};

} // namespace platform::valueobjects
