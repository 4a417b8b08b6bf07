#pragma once
// The per-frame callers of behaviours: one ordered map from execution order to
// an active and a pending list per manager kind. Membership alone decides who is
// called; a pass tolerates any registration change made from inside a call.
#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/stl_allocator.h"
#include "Runtime/Objects/Behaviours/BehaviourListNode.h"

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass: each kind calls its own behaviour operation.
    virtual void Update() = 0;

    // The node becomes a member under `executionOrder` from the next pass on,
    // leaving whatever list held it before. Removal is the node's own unlink.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);

    // Moves every pending list, in order, to the end of its active list.
    void IntegrateLists();

    // Diagnostics: entries ever created, and members (active and pending).
    size_t GetExecutionOrderCount() const { return m_Lists.size(); }
    size_t CountMembers() const;

protected:
    typedef void (Behaviour::*BehaviourOperation)();
    void UpdateAll(BehaviourOperation operation);

private:
    struct Lists
    {
        BehaviourListNode* active;
        BehaviourListNode* pending;
    };
    typedef std::map<int32_t, Lists, std::less<int32_t>, stl_allocator<std::pair<const int32_t, Lists>, kMemManager>>
        ListMap;

    ListMap m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Null outside the span from CreateBehaviourManagers to DestroyBehaviourManagers.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();

// The init and clean-up callbacks of Behaviour's type record.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
