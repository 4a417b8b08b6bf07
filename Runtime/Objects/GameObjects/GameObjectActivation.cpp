// Activation of game object hierarchies: the cached active state, the guarded
// walk over the subtree (deactivation bottom-up at once, awakening afterwards in
// class-group order) and membership in the lists of active game objects.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"

// Works out whether game objects are active in the hierarchy and carries changes down to children
// and components. An object is active when its own switch is on, it is not persistent, and its
// parent, if it has one, is active too; the answer is cached until a walk or a load resets it.
// Activate and Deactivate change the switch and start a walk, which deactivates components on the
// spot but queues those to be awoken until the whole subtree has been visited.
bool GameObject::ComputeActive() const
{
    bool active = m_IsActive != 0 && !IsPersistent();
    m_IsActiveCached = active ? 1 : 0;
    Orvix::Component* transform = GetTransformComponent();
    if (transform == nullptr)
        return active;
    Orvix::Component* parent = GetTransformAccess()->GetParent(*transform);
    if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
        return active;
    if (active)
    {
        active = parent->GetGameObjectPtr()->IsActive();
        m_IsActiveCached = active ? 1 : 0;
    }
    return active;
}

bool GameObject::IsActive() const
{
    if (m_IsActiveCached != kActiveNotComputed)
        return m_IsActiveCached != 0;
    return ComputeActive();
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    // The refusal comes before the switch is touched, so a doomed object keeps its inactive state.
    if (IsBeingDestroyed())
    {
        ErrorStringObject("GameObjects can not be made active when they are being destroyed.", GetInstanceID());
        return;
    }
    m_IsActive = 1;
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(int32_t mode)
{
    // Under an inactive parent just the switch changes: nothing below was active through this
    // object, so no walk is needed.
    if (!IsActive())
    {
        m_IsActive = 0;
        return;
    }
    m_IsActive = 0;
    ActivateAwakeRecursively(mode);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::ActivateAwakeRecursively(int32_t mode)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursivelyInternal(mode, queue);
    // By now the walk has cleared the phase bits on the objects it visited, so awakening code does
    // not meet the guard against nested walks.
    queue.AwakeFromLoad(kAwakeActivation);
}

void GameObject::ActivateAwakeRecursivelyInternal(int32_t mode, AwakeFromLoadQueue& queue)
{
    if (IsActivating())
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }

    bool now;
    bool changed;
    if (m_IsActiveCached == kActiveNotComputed)
    {
        now = IsActive();
        changed = true;
    }
    else
    {
        const bool old = m_IsActiveCached != 0;
        // The cache must be emptied before IsActive, which would otherwise return the old answer.
        // With a cached 1 and the switch now off, old is true and now is false, so the components
        // are deactivated. This happens before the children are visited because their own state is
        // read from this one.
        m_IsActiveCached = kActiveNotComputed;
        now = IsActive();
        changed = old != now;
    }

    // The being-destroyed bit is final; only the phase bits change here.
    const uint32_t keep = m_ActivationState & kBeingDestroyed;
    // Children and components have separate phases so that destruction can tell whether this
    // object's child list is being walked.
    m_ActivationState = keep | (now ? kActivatingChildren : kDeactivatingChildren);

    if (Orvix::Component* transform = GetTransformComponent())
    {
        TransformAccess* access = GetTransformAccess();
        for (int32_t i = 0; i < access->GetChildCount(*transform); ++i)
        {
            Orvix::Component* child = access->GetChild(*transform, i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObjectPtr()->ActivateAwakeRecursivelyInternal(mode, queue);
        }
    }

    if (changed)
    {
        m_ActivationState = keep | (now ? kActivatingComponents : kDeactivatingComponents);
        // The length is read again on each step: a deactivated component may remove others.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Orvix::Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (now)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(mode);
            }
        }
        if (now)
            UpdateActiveList();
        else
            m_ActiveListNode.RemoveFromList();
    }
    m_ActivationState = keep;
}

void GameObject::RefreshActivation()
{
    // A state nobody has computed yet has nothing to correct; the first query will compute it.
    if (m_IsActiveCached != kActiveNotComputed)
        ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::AwakeAfterLoad(int32_t mode)
{
    EditorExtension::AwakeAfterLoad(mode);
    if (mode == kAwakeLoadedFromFile)
        m_IsActiveCached = kActiveNotComputed;
    UpdateMessageMask();
    UpdateActiveList();
}

void GameObject::UpdateActiveList()
{
    // Unlinking first lets the same call move an object that is already linked, or drop one that
    // has become inactive.
    m_ActiveListNode.RemoveFromList();
    if (!IsActive())
        return;
    if (ActiveGameObjectLists* lists = GetActiveGameObjectLists())
        lists->Append(*this);
}
