#include "platform/valueobjects/TextBlock.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform::valueobjects {

TextBlock::TextBlock(std::size_t sizeHint) : m_sizeHint(sizeHint) {}

TextBlock::TextBlock(QByteArray &&reply) : m_reply(std::move(reply)), m_sizeHint(std::size_t(m_reply.size()))
{
    // Offsets are 32 bits: a reply of more than MaxSize keeps its room up to there.
    const auto room = std::min(std::size_t(m_reply.size()), MaxSize);
    if (room > 0) {
        m_replyData = m_reply.data(); // own the bytes before texts are moved into them
        m_replyEnd = std::uint32_t(room);
        m_replyOpen = true;
    }
}

TextBlock::~TextBlock()
{
    for (const Chunk &chunk : m_chunks)
        std::free(chunk.data);
}

const char *TextBlock::at(std::uint32_t offset) const
{
    if (offset < m_replyEnd)
        return m_reply.constData() + offset;
    Q_ASSERT(!m_chunks.empty());
    // The last chunk whose base is not above offset.
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), offset,
                                        [](std::uint32_t o, const Chunk &c) { return o < c.base; });
    const Chunk &chunk = *(after - 1);
    return chunk.data + (offset - chunk.base);
}

std::uint32_t TextBlock::appendElsewhere(const char *data, std::size_t size)
{
    const std::uint32_t offset = m_end;
    if (size == 0)
        return offset; // an empty text takes no room
    if (m_replyOpen) {
        // The texts after this one go into chunks, which start where the reply's texts end.
        m_replyOpen = false;
        m_replyEnd = m_end;
    }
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
    std::memcpy(m_chunks.back().data + (offset - m_chunks.back().base), data, size);
    m_end += std::uint32_t(size);
    m_room -= size;
    return offset;
}

void TextBlock::shrink()
{
    if (m_replyOpen) {
        m_replyOpen = false;
        m_replyEnd = m_end;
    }
    m_replyData = nullptr;
    if (std::size_t(m_reply.size()) > m_replyEnd) {
        // In place: a large reply's pages past its texts go back to the system.
        m_reply.resize(qsizetype(m_replyEnd));
        m_reply.squeeze();
    }
    if (m_chunks.empty() || m_room == 0)
        return;
    Chunk &last = m_chunks.back();
    const std::size_t used = m_end - last.base;
    if (auto *shrunk = static_cast<char *>(std::realloc(last.data, used)))
        last.data = shrunk;
    m_room = 0;
    m_chunks.shrink_to_fit();
}

} // namespace platform::valueobjects
