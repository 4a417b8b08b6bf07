// The ordered free corners of a packing block: a linked list with a table of its diagonals.
#include "Modules/TextRendering/PackingCorners.h"

#include <algorithm>

namespace TextRendering
{
namespace
{
// The first tables cover the diagonals of a 512-texel block; past this many the diagonals are grouped.
const uint64_t kFirstDiagonals = 1024;
const uint64_t kMostDiagonals = 16384;
} // namespace

PackingCorners::PackingCorners() : m_Nodes(kMemFont), m_Heads(kMemFont), m_Used(kMemFont) {}

void PackingCorners::Clear()
{
    for (int32_t c = m_First; c != kEnd; c = m_Nodes[c].next)
        m_Heads[Diagonal(m_Nodes[c].x, m_Nodes[c].y)] = kEnd;
    std::fill(m_Used.begin(), m_Used.end(), uint64_t(0));
    m_Nodes.clear();
    m_Unused = m_First = m_Last = kEnd;
    m_Count = 0;
}

void PackingCorners::ForgetReaches()
{
    for (int32_t c = m_First; c != kEnd; c = m_Nodes[c].next)
        m_Nodes[c].reach = kUnknownReach;
}

void PackingCorners::Widen(uint64_t largestSum)
{
    largestSum = std::max<uint64_t>(largestSum, std::max<uint64_t>(kFirstDiagonals - 1, (uint64_t(m_Heads.size()) << m_Shift) * 2));
    m_Shift = 0;
    while ((largestSum >> m_Shift) >= kMostDiagonals)
        ++m_Shift;
    const size_t count = size_t(largestSum >> m_Shift) + 1;
    m_Heads.clear();
    m_Heads.resize_initialized(count, kEnd);
    m_Used.clear();
    m_Used.resize_initialized((count + 63) / 64, 0);
    for (int32_t c = m_First; c != kEnd; c = m_Nodes[c].next)
    {
        const size_t d = Diagonal(m_Nodes[c].x, m_Nodes[c].y);
        if (!IsUsed(d))
        {
            m_Used[d / 64] |= uint64_t(1) << (d % 64);
            m_Heads[d] = c;
        }
    }
}

int32_t PackingCorners::FirstFrom(size_t d) const
{
    size_t word = d / 64;
    if (word >= m_Used.size())
        return kEnd;
    uint64_t bits = m_Used[word] & (~uint64_t(0) << (d % 64));
    while (bits == 0)
    {
        if (++word == m_Used.size())
            return kEnd;
        bits = m_Used[word];
    }
    return m_Heads[word * 64 + size_t(__builtin_ctzll(bits))];
}

void PackingCorners::Insert(int32_t x, int32_t y)
{
    const uint64_t sum = uint64_t(x) + uint64_t(y);
    if (m_Heads.empty() || (sum >> m_Shift) >= m_Heads.size())
        Widen(sum);
    const size_t d = Diagonal(x, y);
    const bool used = IsUsed(d);
    // The corner it goes before: the first one of its diagonal not before it, else the first of a
    // later diagonal (or the end).
    int32_t at = used ? m_Heads[d] : FirstFrom(d + 1);
    if (used)
        for (; at != kEnd && Diagonal(m_Nodes[at].x, m_Nodes[at].y) == d; at = m_Nodes[at].next)
        {
            const Node& n = m_Nodes[at];
            const uint64_t s = uint64_t(n.x) + uint64_t(n.y);
            if (s > sum || (s == sum && n.x >= x))
                break;
        }
    if (at != kEnd && m_Nodes[at].x == x && m_Nodes[at].y == y)
        return;

    int32_t node = m_Unused;
    if (node != kEnd)
        m_Unused = m_Nodes[node].next;
    else
    {
        node = int32_t(m_Nodes.size());
        m_Nodes.push_back(Node());
    }
    Node& n = m_Nodes[node];
    n.x = x;
    n.y = y;
    n.reach = kUnknownReach;
    n.next = at;
    n.prev = at != kEnd ? m_Nodes[at].prev : m_Last;
    if (n.prev != kEnd)
        m_Nodes[n.prev].next = node;
    else
        m_First = node;
    if (at != kEnd)
        m_Nodes[at].prev = node;
    else
        m_Last = node;
    if (!used || m_Heads[d] == at)
        m_Heads[d] = node;
    m_Used[d / 64] |= uint64_t(1) << (d % 64);
    ++m_Count;
}

void PackingCorners::Erase(int32_t corner)
{
    Node& n = m_Nodes[corner];
    const size_t d = Diagonal(n.x, n.y);
    if (m_Heads[d] == corner)
    {
        if (n.next != kEnd && Diagonal(m_Nodes[n.next].x, m_Nodes[n.next].y) == d)
            m_Heads[d] = n.next;
        else
        {
            m_Heads[d] = kEnd;
            m_Used[d / 64] &= ~(uint64_t(1) << (d % 64));
        }
    }
    if (n.prev != kEnd)
        m_Nodes[n.prev].next = n.next;
    else
        m_First = n.next;
    if (n.next != kEnd)
        m_Nodes[n.next].prev = n.prev;
    else
        m_Last = n.prev;
    n.next = m_Unused;
    m_Unused = corner;
    --m_Count;
}
} // namespace TextRendering
