#pragma once
// Which of many patterns, first in list order, a text contains: one Aho-Corasick automaton over
// UTF-16 code units, built once for a pattern list, so that each text costs time in its own length
// (times the log of a node's branching), however many patterns there are.

#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace platform::text {

class SubstringMatcher {
public:
    // No patterns: nothing matches.
    SubstringMatcher() = default;
    explicit SubstringMatcher(const QStringList &patterns);

    // The position in the pattern list of the first pattern that the text contains, as
    // text.contains(pattern) answers it (an empty pattern is in every text); -1 when none is.
    [[nodiscard]] qsizetype firstContained(QStringView text) const;

    [[nodiscard]] qsizetype patternCount() const { return m_patternCount; }

private:
    struct Node {
        std::int32_t firstChild = 0; // the children are [firstChild, firstChild + childCount)
        std::int32_t childCount = 0;
        std::int32_t fail = 0;  // the node of the longest proper suffix that is also a prefix
        std::int32_t best = -1; // the first pattern that ends here, here or at a suffix
    };
    [[nodiscard]] std::int32_t child(std::int32_t node, char16_t c) const;

    std::vector<Node> m_nodes;
    std::vector<char16_t> m_edge; // the code unit on the edge into each node; children sorted by it
    qsizetype m_patternCount = 0;
};

// The same answer for one text, with the automaton built afresh: the position of the first
// pattern, in list order, that the text contains; -1 when it contains none.
[[nodiscard]] qsizetype firstContained(const QStringList &patterns, QStringView text);

} // namespace platform::text
