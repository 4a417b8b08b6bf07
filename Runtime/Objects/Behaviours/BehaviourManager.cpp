// Behaviour update managers: registration lists and the pass.
#include "Runtime/Objects/Behaviours/BehaviourManager.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

// The three managers are created and destroyed together, so this pointer alone tells whether they
// exist.
static BehaviourManager* s_BehaviourManager = nullptr;
static FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
static LateBehaviourManager* s_LateBehaviourManager = nullptr;

// Heads are allocated on their own because linked nodes point at them: the map entry holds only
// pointers and can be copied without relinking any node. An empty head is linked to itself, which
// is what ends the walks.
static BehaviourListNode* NewListHead()
{
    BehaviourListNode* head = EngineNew<BehaviourListNode>(kMemManager);
    head->MakeEmptyHead();
    return head;
}

static void DeleteListHead(BehaviourListNode* head)
{
    // Nodes still linked must not keep pointing at the freed head.
    head->DetachAll();
    EngineDelete(head, kMemManager);
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        DeleteListHead(it->second.active);
        DeleteListHead(it->second.pending);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    ListMap::iterator it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
        it = m_Lists.emplace(executionOrder, Lists{NewListHead(), NewListHead()}).first;
    // A node can be in one list at a time, so adding it again moves it, even from another
    // execution order.
    node.RemoveFromList();
    // The list is circular, so inserting before the head appends at the end and keeps the order of
    // registration.
    node.InsertBefore(it->second.pending);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
        it->second.active->SpliceAllFrom(*it->second.pending);
}

// Walks every list, so the cost grows with the number of members. Called from inside a pass, it
// misses the nodes still waiting in that pass's local list.
size_t BaseBehaviourManager::CountMembers() const
{
    size_t count = 0;
    for (ListMap::const_iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        for (const BehaviourListNode* head : {it->second.active, it->second.pending})
        {
            for (const BehaviourListNode* node = head->GetNext(); node != head; node = node->GetNext())
                ++count;
        }
    }
    return count;
}

void BaseBehaviourManager::UpdateAll(BehaviourOperation operation)
{
    // Done once, before any call: a behaviour added during the pass stays in a pending list and is
    // first called in the next pass.
    IntegrateLists();
    // Map iterators survive insertion, so orders created during the pass are
    // still visited when they lie ahead.
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        BehaviourListNode* active = it->second.active;
        // Also true for an order first created during this pass, whose members are all still
        // pending.
        if (active->IsEmptyHead())
            continue;

        // Each node goes back to the active list just before its call, so a
        // behaviour that unlinks itself or others during a call only touches
        // lists, never the walk.
        BehaviourListNode remaining;
        remaining.MakeEmptyHead();
        remaining.SpliceAllFrom(*active);
        // The first node is fetched anew each time and no position is kept across a call. With A,
        // B and C waiting, if A unlinks C, the loop goes on with B and then ends.
        while (!remaining.IsEmptyHead())
        {
            BehaviourListNode* node = remaining.GetNext();
            node->RemoveFromList();
            node->InsertBefore(active);
            (node->GetOwner()->*operation)();
        }
    }
}

void BehaviourManager::Update()
{
    // A pointer to a virtual member function, so the call reaches each subclass's override.
    UpdateAll(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    UpdateAll(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    UpdateAll(&Behaviour::LateUpdate);
}

BehaviourManager* GetBehaviourManager()
{
    return s_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return s_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return s_LateBehaviourManager;
}

void CreateBehaviourManagers()
{
    if (s_BehaviourManager != nullptr)
        return;
    s_BehaviourManager = EngineNew<BehaviourManager>(kMemManager);
    s_FixedBehaviourManager = EngineNew<FixedBehaviourManager>(kMemManager);
    s_LateBehaviourManager = EngineNew<LateBehaviourManager>(kMemManager);
}

void DestroyBehaviourManagers()
{
    EngineDelete(s_BehaviourManager, kMemManager);
    EngineDelete(s_FixedBehaviourManager, kMemManager);
    EngineDelete(s_LateBehaviourManager, kMemManager);
    // Cleared so that the getters report no managers and a later create call builds new ones.
    s_BehaviourManager = nullptr;
    s_FixedBehaviourManager = nullptr;
    s_LateBehaviourManager = nullptr;
}
