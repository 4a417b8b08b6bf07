// The canvas group: stored settings, the clamped alpha, change notifications and the alpha product.
#include "Modules/UI/CanvasGroup.h"

#include <cmath>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Fades the canvas renderers below a transform through nested groups. Loading, SetAlpha, the
// transform messages and the register and unregister hooks lead to NotifyChanged, which broadcasts
// down the subtree without sending any value. ComputeCanvasGroupAlpha walks up the parents and
// multiplies the alphas afresh on each call, so no product is stored that could go stale. The
// transform messages are hooked up by the init callback that RegisterCanvasGroupClass puts into
// the type description.
MessageDescriptor kCanvasGroupChangedMessage("OnCanvasGroupChanged", 0);

namespace UI
{
ObjectTypeInfo CanvasGroup::s_TypeRecord;

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
}

template <class V> void CanvasGroup::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_Interactable, "m_Interactable");
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

static float ClampAlpha(float alpha)
{
    // A NaN fails both comparisons and falls through to the last return.
    if (alpha < 0.0f)
        return 0.0f;
    if (alpha > 1.0f)
        return 1.0f;
    return alpha;
}

void CanvasGroup::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Skipped only when both bits of 0x5 are set: modes 5 and 7 stay silent, while 0, 1 and 4
    // notify.
    if ((mode & 0x5) != 0x5)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Transfer writes m_Alpha without clamping, so a stored 1.7 becomes 1 here; no notification is
    // sent.
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    if (GetEnabled())
        NotifyChanged();
}

// Does not test the enabled state itself: UnregisterFromManager calls it too, so callers that
// care, such as SetAlpha, test first.
void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    Transform* transform = dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
    if (transform == nullptr)
        return;
    MessageData data;
    transform->BroadcastMessage(kCanvasGroupChangedMessage, data);
}

float ComputeCanvasGroupAlpha(const Transform* start, const Transform* stop, float factor)
{
    float result = 1.0f;
    // Each continue still steps to the parent, so transforms without an enabled group count as 1.
    // A null stop walks to the root. With alphas 0.5 and 0.8 and factor 0.5 the result is 0.2; if
    // the 0.5 group ignores its parents, it is 0.5.
    for (const Transform* t = start; t != nullptr && t != stop; t = t->GetParent())
    {
        const GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        const CanvasGroup* group =
            static_cast<const CanvasGroup*>(gameObject->FindComponentOfType(CanvasGroup::GetClassTypeRecord()));
        // A disabled group is passed over entirely, so its m_IgnoreParentGroups does not end the
        // walk either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        result *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return result;
    }
    return result * factor;
}
} // namespace UI

static void CanvasGroupHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    UI::CanvasGroup* group = static_cast<UI::CanvasGroup*>(receiver);
    if (group->GetEnabled())
        group->NotifyChanged();
}

static void InitializeCanvasGroupClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    const ObjectTypeInfo* type = UI::CanvasGroup::GetClassTypeRecord();
    table.RegisterMessageCallback(type, kTransformParentChangedMessage, &CanvasGroupHierarchyChanged, nullptr);
    table.RegisterMessageCallback(type, kTransformChildrenChangedMessage, &CanvasGroupHierarchyChanged, nullptr);
}

void RegisterCanvasGroupClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        UI::CanvasGroup::s_TypeRecord, Behaviour::GetClassTypeRecord(), "CanvasGroup", "UI", kClassIDCanvasGroup,
        sizeof(UI::CanvasGroup), &ProduceObjectOfClass<UI::CanvasGroup>, false, true);
    // Must be set before RegisterType, which receives the description.
    desc.initCallback = &InitializeCanvasGroupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}
