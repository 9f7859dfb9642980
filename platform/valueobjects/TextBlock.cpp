/*
 * Stores texts back to back in malloc'd chunks and addresses them by one running offset across all
 * chunks. append hands out offsets, at finds the chunk behind one, and shrink trims the tail.
 */
#include "platform/valueobjects/TextBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::valueobjects {

TextBlock::TextBlock(std::size_t sizeHint) : m_sizeHint(sizeHint) {}

TextBlock::~TextBlock()
{
    for (const Chunk &chunk : m_chunks)
        std::free(chunk.data);
}

const char *TextBlock::at(std::uint32_t offset) const
{
    // The last chunk whose base is not above offset.
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), offset,
                                        [](std::uint32_t o, const Chunk &c) { return o < c.base; });
    // With bases 0 and 100, offset 99 falls in the first chunk and 100 in the second.
    const Chunk &chunk = *(after - 1);
    return chunk.data + (offset - chunk.base);
}

std::uint32_t TextBlock::append(const char *data, std::size_t size)
{
    // Room left in the old chunk is abandoned without using up offsets, as the new base is m_end.
    // A hint of 200 gives 200 bytes, a huge hint 65536, a text of 70000 its own 70000.
    if (size > m_room || m_chunks.empty()) {
        // A small reply gets one chunk of its size; a text never spans two chunks.
        const std::size_t capacity =
            std::max(size, std::min(ChunkSize, std::max<std::size_t>(m_sizeHint, 64)));
        auto *chunk = static_cast<char *>(std::malloc(capacity));
        if (!chunk)
            throw std::bad_alloc();
        m_chunks.push_back({m_end, chunk});
        m_room = capacity;
    }
    const std::uint32_t offset = m_end;
    if (size > 0)
        std::memcpy(m_chunks.back().data + (offset - m_chunks.back().base), data, size);
    m_end += std::uint32_t(size);
    m_room -= size;
    return offset;
}

void TextBlock::shrink()
{
    if (m_chunks.empty() || m_room == 0)
        return;
    Chunk &last = m_chunks.back();
    const std::size_t used = m_end - last.base;
    if (used == 0) {
        std::free(last.data);
        m_chunks.pop_back();
    } else if (auto *shrunk = static_cast<char *>(std::realloc(last.data, used))) {
        last.data = shrunk;
    }
    // The next non-empty append therefore opens a new chunk.
    m_room = 0;
    m_chunks.shrink_to_fit();
}

} // namespace platform::valueobjects
