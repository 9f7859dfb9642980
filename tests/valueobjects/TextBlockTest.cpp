// The text block on its own: whatever texts go in, in whatever room, read back the same once it is
// shrunk, empty texts included.
#include "platform/valueobjects/TextBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using platform::valueobjects::BlockText;
using platform::valueobjects::TextBlock;
using platform::valueobjects::TextBlockRef;

namespace {

struct BlockCase {
    const char *name;
    int replyBytes; // the room of a reply's bytes; -1 for chunks alone
    std::vector<std::string> texts;
};

std::ostream &operator<<(std::ostream &os, const BlockCase &c)
{
    return os << c.name;
}

class TextBlockTexts : public ::testing::TestWithParam<BlockCase> {};

TEST_P(TextBlockTexts, ReadBackAfterTheBlockIsShrunk)
{
    const BlockCase &c = GetParam();
    auto *block = c.replyBytes < 0 ? new TextBlock(64) : new TextBlock(QByteArray(c.replyBytes, '#'));
    const TextBlockRef ref(block);
    std::vector<BlockText> stored;
    for (const std::string &t : c.texts)
        stored.push_back({block, block->append(t.data(), t.size()), std::uint32_t(t.size())});
    block->shrink();
    for (std::size_t i = 0; i < c.texts.size(); ++i)
        EXPECT_EQ(stored[i].toString(), QString::fromStdString(c.texts[i])) << "text " << i;
}

INSTANTIATE_TEST_SUITE_P(
    TextBlock, TextBlockTexts,
    ::testing::Values(BlockCase{"only an empty text", -1, {""}},
                      BlockCase{"only empty texts", -1, {"", "", ""}},
                      BlockCase{"empty texts around one", -1, {"", "derby", ""}},
                      BlockCase{"a text longer than a chunk", -1, {std::string(70000, 'x'), ""}},
                      BlockCase{"empty texts in a reply", 32, {"", ""}},
                      BlockCase{"texts in a reply's room", 32, {"corvane", "", "harbour"}},
                      BlockCase{"texts past a reply's room", 8, {"corvane", "harbour", "", "kingsbridge"}},
                      BlockCase{"an empty reply", 0, {"", "corvane"}}),
    [](const auto &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// The texts of a reply parsed in place move down over bytes that were read already; a text may
// overlap its own old place.
TEST(TextBlock, TextsMoveDownIntoTheReplysBytes)
{
    auto *block = new TextBlock(QByteArray("<t>derby</t><t>day</t>"));
    const TextBlockRef ref(block);
    const char *bytes = block->at(0);
    const BlockText first{block, block->append(bytes + 3, 5), 5};
    const BlockText second{block, block->append(bytes + 15, 3), 3};
    block->shrink();
    EXPECT_EQ(first.toString(), QStringLiteral("derby"));
    EXPECT_EQ(second.toString(), QStringLiteral("day"));
    EXPECT_EQ(block->size(), 8u);
}

} // namespace
