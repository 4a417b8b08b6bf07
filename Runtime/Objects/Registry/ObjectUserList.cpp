// Registering, moving and removing users, and messages to them.
#include "Runtime/Objects/Registry/ObjectUserList.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"

// Keeps both ends of a link in step: an entry knows its counterpart, and the counterpart knows the
// entry's position. Removal fills the hole with the last entry and corrects that entry's
// counterpart, so order is not kept. RemoveAt drops one side only; RemoveUser and Clear also see
// to the other.
ObjectUserLink::~ObjectUserLink()
{
    ObjectUserList::RemoveUser(*this);
}

void ObjectUserList::Link(ObjectUserList& a, ObjectUserList& b)
{
    // Read before either push, as each count is the index its list's new entry gets: with 2 links
    // in a and 5 in b, a[2] becomes {&b, 5} and b[5] becomes {&a, 2}.
    const int32_t countA = static_cast<int32_t>(a.m_Links.size());
    const int32_t countB = static_cast<int32_t>(b.m_Links.size());
    a.m_Links.push_back({&b, countB});
    b.m_Links.push_back({&a, countA});
}

void ObjectUserList::AddUser(ObjectUserLink& link)
{
    RemoveUser(link);
    link.m_List = this;
    link.m_Position = static_cast<int32_t>(m_Links.size());
    m_Links.push_back({&link, -1});
}

void ObjectUserList::RemoveUser(ObjectUserLink& link)
{
    if (link.m_List == nullptr)
        return;
    link.m_List->RemoveAt(link.m_Position);
    link.m_List = nullptr;
    link.m_Position = -1;
}

void ObjectUserList::RemoveAt(int32_t position)
{
    const int32_t last = static_cast<int32_t>(m_Links.size()) - 1;
    if (position < 0 || position > last)
        return;
    if (position != last)
    {
        const LinkEntry moved = m_Links[last];
        m_Links[position] = moved;
        if (moved.index == -1)
            static_cast<ObjectUserLink*>(moved.pointer)->m_Position = position;
        else
            static_cast<ObjectUserList*>(moved.pointer)->m_Links[moved.index].index = position;
    }
    m_Links.pop_back();
}

void ObjectUserList::Clear()
{
    for (const LinkEntry& entry : m_Links)
    {
        if (entry.index == -1)
        {
            ObjectUserLink* link = static_cast<ObjectUserLink*>(entry.pointer);
            link->m_List = nullptr;
            // A list linked here twice stays correct: its RemoveAt may move the second entry and
            // then rewrites the index this loop has yet to read.
            link->m_Position = -1;
        }
        else
            static_cast<ObjectUserList*>(entry.pointer)->RemoveAt(entry.index);
    }
    m_Links.clear_dealloc();
}

void ObjectUserList::SendMessage(const MessageDescriptor& message, MessageData& argument)
{
    const MessageDispatchTable& table = GetMessageDispatchTable();
    // Backwards, because an entry that fills a hole comes from the end and has had its turn.
    int32_t position = static_cast<int32_t>(m_Links.size()) - 1;
    while (position >= 0)
    {
        const LinkEntry& entry = m_Links[position];
        Object* user = entry.index == -1 ? static_cast<ObjectUserLink*>(entry.pointer)->GetOwner()
                                         : static_cast<ObjectUserList*>(entry.pointer)->GetOwner();
        if (user != nullptr && table.HasMessageCallback(user->GetRuntimeTypeIndex(), message.messageID))
            table.DispatchMessage(user->GetRuntimeTypeIndex(), user, message.messageID, argument);
        // The handler may have shrunk the list: an emptied one gives min(0, position) - 1 = -1 and
        // ends the walk.
        position = std::min(static_cast<int32_t>(m_Links.size()), position) - 1;
    }
}
