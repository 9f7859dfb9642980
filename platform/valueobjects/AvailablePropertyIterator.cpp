/*
 * Walks the property list taken at construction, with m_position resting between calls on an
 * available name or at the end; the metadata is held by bare pointer and must outlive the
 * iterator.
 */
#include "platform/valueobjects/AvailablePropertyIterator.h"

#include "platform/valueobjects/EntityMetadata.h"

namespace platform::valueobjects {

AvailablePropertyIterator::AvailablePropertyIterator(const EntityMetadata &metadata)
    : m_metadata(&metadata), m_properties(metadata.getProperties())
{
    skipUnavailable();
}

bool AvailablePropertyIterator::hasNext() const
{
    return m_properties && m_position < m_properties->size();
}

std::optional<QString> AvailablePropertyIterator::next()
{
    if (!hasNext())
        return std::nullopt;
    QString name = m_properties->at(m_position++);
    // Restores that rule before returning, so hasNext needs no search.
    skipUnavailable();
    return name;
}

void AvailablePropertyIterator::skipUnavailable()
{
    while (hasNext() && !m_metadata->isAvailable(m_properties->at(m_position)))
        ++m_position;
}

} // namespace platform::valueobjects
