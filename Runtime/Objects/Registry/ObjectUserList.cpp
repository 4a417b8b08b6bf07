// Linking two object user nodes.
#include "Runtime/Objects/Registry/ObjectUserList.h"

void ObjectUserList::Link(ObjectUserList& a, ObjectUserList& b)
{
    const uint64_t countA = a.m_Links.size();
    const uint64_t countB = b.m_Links.size();
    a.m_Links.push_back({&b, countB});
    b.m_Links.push_back({&a, countA});
}
