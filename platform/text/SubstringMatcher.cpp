#include "platform/text/SubstringMatcher.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace platform::text {

namespace {

// The better of two pattern positions, -1 being none.
std::int32_t earlier(std::int32_t a, std::int32_t b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    return std::min(a, b);
}

} // namespace

SubstringMatcher::SubstringMatcher(const QStringList &patterns)
{
    // Positions are kept in 32 bits; no list that fits a reply comes near that.
    const auto count =
        std::int32_t(std::min<qsizetype>(patterns.size(), std::numeric_limits<std::int32_t>::max()));
    m_patternCount = count;

    // The trie is laid out breadth first from the patterns in sorted order: the patterns below a
    // node are one range of that order, and its children split the range by the next code unit, so
    // that every node's children are consecutive and sorted.
    std::vector<std::int32_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Code unit order (not code point order, which differs around surrogates), as the children
    // are searched.
    std::sort(order.begin(), order.end(), [&patterns](std::int32_t a, std::int32_t b) {
        const QString &x = patterns[a];
        const QString &y = patterns[b];
        if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()))
            return true;
        if (std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end()))
            return false;
        return a < b;
    });

    struct Range {
        std::int32_t begin;
        std::int32_t end;
        std::int32_t depth;
        std::int32_t parent;
    };
    std::vector<Range> ranges{{0, count, 0, -1}};
    m_nodes.emplace_back();
    m_edge.push_back(0);
    for (std::size_t v = 0; v < m_nodes.size(); ++v) {
        const Range r = ranges[v];
        auto i = r.begin;
        // The patterns that end at this node sort first; the first of them is the earliest in the list.
        if (i < r.end && patterns[order[std::size_t(i)]].size() == r.depth)
            m_nodes[v].best = order[std::size_t(i)];
        while (i < r.end && patterns[order[std::size_t(i)]].size() == r.depth)
            ++i;
        m_nodes[v].firstChild = std::int32_t(m_nodes.size());
        while (i < r.end) {
            const char16_t c = patterns[order[std::size_t(i)]].at(r.depth).unicode();
            auto j = i + 1;
            while (j < r.end && patterns[order[std::size_t(j)]].at(r.depth).unicode() == c)
                ++j;
            m_nodes.emplace_back();
            m_edge.push_back(c);
            ranges.push_back({i, j, r.depth + 1, std::int32_t(v)});
            i = j;
        }
        m_nodes[v].childCount = std::int32_t(m_nodes.size()) - m_nodes[v].firstChild;
    }

    // Failure links, breadth first: a node's suffix node is shallower, so it is done already.
    for (std::size_t v = 1; v < m_nodes.size(); ++v) {
        const std::int32_t parent = ranges[v].parent;
        std::int32_t fail = 0;
        if (parent != 0) {
            std::int32_t f = m_nodes[std::size_t(parent)].fail;
            for (;;) {
                const std::int32_t next = child(f, m_edge[v]);
                if (next >= 0) {
                    fail = next;
                    break;
                }
                if (f == 0)
                    break;
                f = m_nodes[std::size_t(f)].fail;
            }
        }
        m_nodes[v].fail = fail;
        m_nodes[v].best = earlier(m_nodes[v].best, m_nodes[std::size_t(fail)].best);
    }
}

std::int32_t SubstringMatcher::child(std::int32_t node, char16_t c) const
{
    const Node &n = m_nodes[std::size_t(node)];
    const auto first = m_edge.begin() + n.firstChild;
    const auto last = first + n.childCount;
    const auto it = std::lower_bound(first, last, c);
    return it != last && *it == c ? std::int32_t(it - m_edge.begin()) : -1;
}

qsizetype SubstringMatcher::firstContained(QStringView text) const
{
    if (m_nodes.empty())
        return -1;
    std::int32_t found = m_nodes.front().best;
    std::int32_t state = 0;
    for (const QChar ch : text) {
        if (found == 0)
            break; // nothing comes before the first pattern
        const char16_t c = ch.unicode();
        for (;;) {
            const std::int32_t next = child(state, c);
            if (next >= 0) {
                state = next;
                break;
            }
            if (state == 0)
                break;
            state = m_nodes[std::size_t(state)].fail;
        }
        found = earlier(found, m_nodes[std::size_t(state)].best);
    }
    return found;
}

qsizetype firstContained(const QStringList &patterns, QStringView text)
{
    return SubstringMatcher(patterns).firstContained(text);
}

} // namespace platform::text
