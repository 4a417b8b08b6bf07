// The lists of active game objects and their process-wide record.
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

static ActiveGameObjectLists* s_ActiveGameObjectLists = nullptr;

ActiveGameObjectLists::ActiveGameObjectLists()
{
    for (int i = 0; i < kListCount; ++i)
        m_Heads[i].MakeEmptyHead();
}

ActiveGameObjectLists::~ActiveGameObjectLists()
{
    Clear();
}

void ActiveGameObjectLists::Append(GameObject& gameObject)
{
    ActiveGameObjectNode& node = gameObject.m_ActiveListNode;
    node.RemoveFromList();
    node.InsertBefore(&m_Heads[gameObject.GetTag() != 0 ? kTaggedList : kUntaggedList]);
}

int32_t ActiveGameObjectLists::Count(int list) const
{
    int32_t count = 0;
    const ActiveGameObjectNode& head = m_Heads[list];
    for (const ActiveGameObjectNode* node = head.GetNext(); node != &head; node = node->GetNext())
        ++count;
    return count;
}

void ActiveGameObjectLists::Clear()
{
    for (int i = 0; i < kListCount; ++i)
        m_Heads[i].DetachAll();
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    return s_ActiveGameObjectLists;
}

void CreateActiveGameObjectLists()
{
    if (s_ActiveGameObjectLists == nullptr)
        s_ActiveGameObjectLists = EngineNew<ActiveGameObjectLists>(kMemBaseObject);
}

void DestroyActiveGameObjectLists()
{
    EngineDelete(s_ActiveGameObjectLists, kMemBaseObject);
    s_ActiveGameObjectLists = nullptr;
}
