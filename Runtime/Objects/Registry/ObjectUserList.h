#pragma once
// A node of one object that records links to other objects' nodes; every link
// knows where its partner lies in the other node's array.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class ObjectUserList
{
public:
    struct LinkEntry
    {
        ObjectUserList* other;
        uint64_t indexInOther;
    };

    ObjectUserList() : m_Links(kMemBaseObject) {}
    ObjectUserList(const ObjectUserList&) = delete;
    ObjectUserList& operator=(const ObjectUserList&) = delete;

    // Appends {b, b's link count} to a and {a, a's link count} to b, both counts
    // taken before the call.
    static void Link(ObjectUserList& a, ObjectUserList& b);

    size_t GetLinkCount() const { return m_Links.size(); }
    const LinkEntry& GetLink(size_t index) const { return m_Links[index]; }

private:
    dynamic_array<LinkEntry> m_Links;
};
