#include "platform/valueobjects/TextBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::valueobjects {

TextBlock::TextBlock(std::size_t capacity)
{
    if (capacity > 0) {
        m_data = static_cast<char *>(std::malloc(capacity));
        if (!m_data)
            throw std::bad_alloc();
        m_capacity = capacity;
    }
}

TextBlock::~TextBlock()
{
    std::free(m_data);
}

std::uint32_t TextBlock::append(const char *data, std::size_t size)
{
    if (size > m_capacity - m_size) {
        std::size_t capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity - m_size < size)
            capacity *= 2;
        auto *grown = static_cast<char *>(std::realloc(m_data, capacity));
        if (!grown)
            throw std::bad_alloc();
        m_data = grown;
        m_capacity = capacity;
    }
    const auto offset = std::uint32_t(m_size);
    if (size > 0)
        std::memcpy(m_data + m_size, data, size);
    m_size += size;
    return offset;
}

void TextBlock::shrink()
{
    if (m_capacity == m_size)
        return;
    if (m_size == 0) {
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
        return;
    }
    // Shrinking in place: glibc keeps the pointer, and a large block is remapped, not copied.
    if (auto *shrunk = static_cast<char *>(std::realloc(m_data, m_size))) {
        m_data = shrunk;
        m_capacity = m_size;
    }
}

} // namespace platform::valueobjects
