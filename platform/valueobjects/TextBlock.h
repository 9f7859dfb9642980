#pragma once
// The texts of one mapped reply kept together as UTF-8 in one block that the records made from it
// share, and the text field of a record that can stand for a text in such a block. A block text
// becomes a QString the first time it is read, so mapping a feed costs one copy of its texts and
// tearing it down one free, not a heap block and a conversion per text.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace platform::valueobjects {

class TextBlock {
public:
    // The largest block and the longest text a field can point at; longer ones are plain texts.
    static constexpr std::size_t MaxSize = std::size_t(1) << 30;

    // sizeHint: about how many bytes the texts will take (a reply's size bounds them).
    explicit TextBlock(std::size_t sizeHint);
    // Takes the bytes of a reply that was parsed in place as the room for its texts, so that they
    // go into pages the reply already took instead of fresh ones. Each text is moved down to the
    // end of the texts before it: the caller appends in the order of the bytes, so that no text
    // lands on bytes it has still to read. What does not fit goes into chunks.
    explicit TextBlock(QByteArray &&reply);
    ~TextBlock();
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    // The bytes of the text that starts at offset.
    [[nodiscard]] const char *at(std::uint32_t offset) const;
    [[nodiscard]] std::size_t size() const { return m_end; }
    // Whether size more bytes still fit under MaxSize.
    [[nodiscard]] bool fits(std::size_t size) const { return size <= MaxSize - m_end; }
    // Appends the bytes and answers their offset; the caller checked fits(). An empty text takes
    // no room.
    std::uint32_t append(const char *data, std::size_t size)
    {
        // Inline for the common case, a text that goes into the reply's bytes. The text may
        // overlap its new place: it only ever moves down.
        if (m_replyOpen && size <= m_replyEnd - m_end) {
            const std::uint32_t offset = m_end;
            std::memmove(m_replyData + offset, data, size);
            m_end += std::uint32_t(size);
            return offset;
        }
        return appendElsewhere(data, size);
    }
    // Gives back what the reply's bytes and the last chunk hold beyond the texts.
    void shrink();

    void hold() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    // Texts go into chunks of moderate size, never one huge allocation: a block of a feed's
    // size would come and go from the heap's top each time, faulting its pages in afresh.
    static constexpr std::size_t ChunkSize = std::size_t(64) * 1024;
    struct Chunk {
        std::uint32_t base; // offset of the chunk's first byte
        char *data;
    };

    std::uint32_t appendElsewhere(const char *data, std::size_t size);

    QByteArray m_reply;           // the texts at offsets below m_replyEnd
    char *m_replyData = nullptr;  // its bytes, while texts go there
    std::uint32_t m_replyEnd = 0; // where the reply's room ends (chunks start there)
    bool m_replyOpen = false;     // whether texts still go into the reply's room
    std::vector<Chunk> m_chunks;
    std::size_t m_sizeHint;
    std::uint32_t m_end = 0; // the offset the next text gets
    std::size_t m_room = 0;  // bytes left in the last chunk
    mutable std::atomic<int> m_refs{0};
};

// A shared reference to a block: one pointer, so that a record pays eight bytes for it.
class TextBlockRef {
public:
    TextBlockRef() = default;
    explicit TextBlockRef(const TextBlock *block) : m_block(block)
    {
        if (m_block)
            m_block->hold();
    }
    TextBlockRef(const TextBlockRef &other) : TextBlockRef(other.m_block) {}
    TextBlockRef(TextBlockRef &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    TextBlockRef &operator=(TextBlockRef other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~TextBlockRef()
    {
        if (m_block)
            m_block->release();
    }

    [[nodiscard]] const TextBlock *get() const { return m_block; }
    const TextBlock *operator->() const { return m_block; }
    explicit operator bool() const { return m_block != nullptr; }

private:
    const TextBlock *m_block = nullptr;
};

// One text in a block, as the mapping hands it to a record.
struct BlockText {
    const TextBlock *block;
    std::uint32_t offset;
    std::uint32_t length;

    // An empty text has no bytes in the block to read.
    [[nodiscard]] QString toString() const
    {
        return length == 0 ? QString() : QString::fromUtf8(block->at(offset), qsizetype(length));
    }
};

// A record's optional text: absent, a text, or a text still in the record's block (made into a
// text on first read). Reads go through the record, which knows the block. The text lives in a
// union so that an absent or pending field costs no more to make and drop than an empty optional.
class TextField {
public:
    TextField() = default;
    ~TextField()
    {
        if (m_meta == Present)
            m_storage.text.~QString();
    }
    TextField(const TextField &) = delete;
    TextField &operator=(const TextField &) = delete;

    TextField &operator=(QString text)
    {
        setText(std::move(text));
        return *this;
    }
    TextField &operator=(std::optional<QString> text)
    {
        if (text)
            setText(std::move(*text));
        else
            clear();
        return *this;
    }

    [[nodiscard]] bool has_value() const { return m_meta != Absent; }
    explicit operator bool() const { return has_value(); }
    [[nodiscard]] bool isPending() const { return state() == Pending; }

    // Points the field at a text of the record's block.
    void setPending(std::uint32_t offset, std::uint32_t length)
    {
        clear();
        m_offset = offset;
        m_meta = (length << StateBits) | Pending;
    }

    // The text, made from the block first when it is still there.
    [[nodiscard]] std::optional<QString> get(const TextBlock *block) const
    {
        materialize(block);
        if (m_meta == Absent)
            return std::nullopt;
        return m_storage.text;
    }

    // Stores value when it differs and answers true, leaving the old text in value. The field
    // holds no block text afterwards.
    bool replaceWith(std::optional<QString> &value, const TextBlock *block)
    {
        materialize(block);
        if (value) {
            if (m_meta == Present) {
                if (m_storage.text == *value)
                    return false;
                m_storage.text.swap(*value);
                return true;
            }
            new (&m_storage.text) QString(std::move(*value));
            m_meta = Present;
            value.reset();
            return true;
        }
        if (m_meta == Absent)
            return false;
        value.emplace(std::move(m_storage.text));
        clear();
        return true;
    }
    // The text of a field that holds no block text (as after replaceWith), or null when absent.
    [[nodiscard]] const QString *storedText() const { return m_meta == Present ? &m_storage.text : nullptr; }

private:
    static constexpr std::uint32_t StateBits = 2;
    static constexpr std::uint32_t StateMask = (1u << StateBits) - 1;
    static constexpr std::uint32_t Absent = 0;
    static constexpr std::uint32_t Present = 1;
    static constexpr std::uint32_t Pending = 2;

    // A present or absent field has no length bits, so those states compare whole.
    [[nodiscard]] std::uint32_t state() const { return m_meta & StateMask; }
    void setText(QString &&text)
    {
        if (m_meta == Present) {
            m_storage.text = std::move(text);
            return;
        }
        new (&m_storage.text) QString(std::move(text));
        m_meta = Present;
    }
    void clear()
    {
        if (m_meta == Present)
            m_storage.text.~QString();
        m_meta = Absent;
    }
    void materialize(const TextBlock *block) const
    {
        if (state() != Pending)
            return;
        new (&m_storage.text) QString(BlockText{block, m_offset, m_meta >> StateBits}.toString());
        m_meta = Present;
    }

    union Storage {
        Storage() {}  // NOLINT(modernize-use-equals-default): the text is made by hand
        ~Storage() {} // NOLINT(modernize-use-equals-default)
        Storage(const Storage &) = delete;
        Storage &operator=(const Storage &) = delete;
        QString text; // alive while the field is Present
    };
    mutable Storage m_storage;
    std::uint32_t m_offset = 0;
    // The state in the low bits, a pending text's length above them.
    mutable std::uint32_t m_meta = Absent;
};

} // namespace platform::valueobjects
