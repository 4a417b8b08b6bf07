// The component requirement map and the removal check built on it.
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"

#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/ComponentRequirementTable.h"
#include "Runtime/Objects/GameObjects/ComponentRuleTables.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Indexed by runtime type index; empty until built.
static dynamic_array<RequiredComponentList>* s_RequirementMap = nullptr;
// Returned by reference when there is no list to give, so it has to outlive every caller.
static const RequiredComponentList s_NoRequirements(kMemBaseObject);

// Appends unless already present, which keeps the order of first appearance. The same requirement
// can arrive twice, from a repeated row or from rows for both a class and its base.
static void AddRequirement(RequiredComponentList& list, const ObjectTypeInfo* required)
{
    for (const ObjectTypeInfo* existing : list)
    {
        if (existing == required)
            return;
    }
    list.push_back(required);
}

void BuildComponentRequirementMap()
{
    // Built once: classes registered later are not seen until ComponentRequirementMap is cleared.
    if (s_RequirementMap != nullptr)
        return;
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // The map is indexed by runtime type index, so nothing is built before the indices exist. The
    // pointer stays null and the next call tries again.
    if (registry == nullptr || !registry->AreRuntimeTypeIndicesAssigned())
        return;
    s_RequirementMap = EngineNew<dynamic_array<RequiredComponentList>>(kMemBaseObject, kMemBaseObject);
    s_RequirementMap->resize_initialized(registry->GetRuntimeTypes().count, RequiredComponentList(kMemBaseObject));

    const ComponentRequirementTable table = GetComponentRequirementTable();
    dynamic_array<const ObjectTypeInfo*> derived(kMemTempAlloc);
    for (size_t i = 0; i < table.count; ++i)
    {
        const ComponentRequirementRow& row = table.rows[i];
        // A record without a number has no place in the map, and a required class without one
        // could not be looked up there either.
        if (!row.component->IsRegisteredAndNumbered() || !row.required->IsRegisteredAndNumbered())
            continue;
        derived.clear();
        // Only the types in this list receive the row, so a class gets its own requirement by
        // being in it. Requirements spread down to derived classes but are not followed further:
        // the FlareLayer row adds Camera, not what Camera requires in turn.
        registry->FindAllDerivedTypes(row.component, derived, false);
        for (const ObjectTypeInfo* type : derived)
            AddRequirement((*s_RequirementMap)[type->runtimeTypeIndex], row.required);
    }
}

// The conflict tables go too, since they are indexed by the same type numbers. References handed
// out by GetRequiredComponents are invalid afterwards.
void ClearComponentRequirementMap()
{
    ClearComponentRuleTables();
    EngineDelete(s_RequirementMap, kMemBaseObject);
    s_RequirementMap = nullptr;
}

const RequiredComponentList& GetRequiredComponents(const ObjectTypeInfo* type)
{
    BuildComponentRequirementMap();
    // An unbuilt map, a null type and an index outside the map all read as no requirements.
    if (s_RequirementMap == nullptr || type == nullptr || type->runtimeTypeIndex >= s_RequirementMap->size())
        return s_NoRequirements;
    return (*s_RequirementMap)[type->runtimeTypeIndex];
}

// Compares exact records: a class derived from the required one does not match.
bool IsComponentRequiredBy(const ObjectTypeInfo* requiringType, const ObjectTypeInfo* requiredType)
{
    for (const ObjectTypeInfo* required : GetRequiredComponents(requiringType))
    {
        if (required == requiredType)
            return true;
    }
    return false;
}

// Always returns false, so a check can refuse in one statement. The text replaces what the caller
// had.
static bool Refuse(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

bool CanRemoveComponent(const Orvix::Component& component, core::string* error)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    // This refusal leaves the text empty, so callers must go by the return value and not by the
    // text.
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return Refuse(error, core::string());

    TransformAccess* access = GetTransformAccess();
    // Without installed transform access the transform can't be recognised, and only the
    // dependency check below applies.
    const ObjectTypeInfo* transformType = access != nullptr ? access->GetTransformType() : nullptr;
    if (transformType != nullptr && component.IsDerivedFrom(transformType))
    {
        return Refuse(error, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                                          "object, please call 'Destroy' on the game object instead. Destroying the "
                                          "transform component is not allowed.",
                                          gameObject->GetName()));
    }

    const ObjectTypeInfo* type = component.GetTypeRecord();
    core::string dependents;
    int32_t sameClassCount = 0;
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const Orvix::Component* other = gameObject->GetComponentAt(i);
        if (other == nullptr)
            continue;
        // Counts exact class matches including the component itself, so 1 means there is no other
        // to take its place.
        if (other->GetTypeRecord() == type)
            ++sameClassCount;
        if (IsComponentRequiredBy(other->GetTypeRecord(), type))
        {
            if (!dependents.empty())
                dependents.append(", ");
            // Added per component, not per class: two HingeJoints appear as "HingeJoint,
            // HingeJoint".
            dependents.append(other->GetTypeRecord()->className);
        }
    }
    // With one Rigidbody and one HingeJoint the count is 1 and the Rigidbody stays; with a second
    // component of the removed class the count is 2 and one may go.
    if (!dependents.empty() && sameClassCount == 1)
        return Refuse(error,
                      FormatString("Can't remove %s because %s depends on it", type->className, dependents.c_str()));

    if (error != nullptr)
        error->clear();
    return true;
}
