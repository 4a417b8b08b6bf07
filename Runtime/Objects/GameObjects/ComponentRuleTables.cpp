// The component conflict and multiple-instance tables.
#include "Runtime/Objects/GameObjects/ComponentRuleTables.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

namespace
{
// Answers two questions about component classes: which classes one conflicts with, and whether a
// game object may hold it more than once. Both answers come from name lists that GetTables
// resolves on first use, once the registry has numbered its types, and then keeps until
// ClearComponentRuleTables. Conflicts spread to derived classes, while the multiple-instance list
// does not.
struct ConflictPair
{
    const char* type;
    const char* conflictsWith;
};

// A pair works in one direction only, so each conflict is listed both ways; a new one needs two
// entries.
const ConflictPair kConflicts[] = {
    {"MeshFilter", "TextMesh"},         {"TextMesh", "MeshFilter"},       {"MeshFilter", "SpriteRenderer"},
    {"MeshRenderer", "SpriteRenderer"}, {"SpriteRenderer", "MeshFilter"}, {"SpriteRenderer", "MeshRenderer"},
    {"Rigidbody", "Rigidbody2D"},       {"Rigidbody", "Collider2D"},      {"Rigidbody", "Joint2D"},
    {"Rigidbody2D", "Rigidbody"},       {"Collider2D", "Rigidbody"},      {"Joint2D", "Rigidbody"},
};

const char* const kAllowedMultipleTimes[] = {
    "MonoBehaviour",    "AudioSource",       "Skybox",        "BoxCollider2D",
    "CircleCollider2D", "PolygonCollider2D", "SpringJoint2D", "HingeJoint2D",
};

struct RuleTables
{
    // Indexed by runtime type index.
    dynamic_array<ComponentTypeSet> conflicts{kMemBaseObject};
    // Kept sorted, because the lookup is a binary search.
    ComponentTypeSet allowedMultipleTimes{kMemBaseObject};
};
} // namespace

static RuleTables* s_Tables = nullptr;
static const ComponentTypeSet s_NoTypes(kMemBaseObject);

// std::less gives a total order even for pointers to unrelated objects, which plain < does not
// promise. Duplicates are dropped.
static void InsertSorted(ComponentTypeSet& set, const ObjectTypeInfo* type)
{
    auto position = std::lower_bound(set.begin(), set.end(), type, std::less<const ObjectTypeInfo*>());
    if (position == set.end() || *position != type)
        set.insert(position, type);
}

static const ObjectTypeInfo* FindNumbered(const char* name)
{
    const ObjectTypeInfo* type = FindTypeByName(name);
    return type != nullptr && type->IsRegisteredAndNumbered() ? type : nullptr;
}

static RuleTables* GetTables()
{
    if (s_Tables != nullptr)
        return s_Tables;
    ObjectTypeRegistry* registry = GetObjectTypeRegistry();
    // The failure is not remembered, so a later call can still build the tables.
    if (registry == nullptr || !registry->AreRuntimeTypeIndicesAssigned())
        return nullptr;
    s_Tables = EngineNew<RuleTables>(kMemBaseObject);
    s_Tables->conflicts.resize_initialized(registry->GetRuntimeTypes().count, ComponentTypeSet(kMemBaseObject));

    dynamic_array<const ObjectTypeInfo*> derived(kMemTempAlloc);
    for (const ConflictPair& pair : kConflicts)
    {
        const ObjectTypeInfo* type = FindNumbered(pair.type);
        const ObjectTypeInfo* conflictsWith = FindNumbered(pair.conflictsWith);
        if (type == nullptr || conflictsWith == nullptr)
            continue;
        derived.clear();
        registry->FindAllDerivedTypes(type, derived, false);
        // Only the left side is expanded: a class derived from Rigidbody gets Collider2D itself in
        // its set, not the classes derived from Collider2D.
        for (const ObjectTypeInfo* each : derived)
            InsertSorted(s_Tables->conflicts[each->runtimeTypeIndex], conflictsWith);
    }
    for (const char* name : kAllowedMultipleTimes)
    {
        if (const ObjectTypeInfo* type = FindNumbered(name))
            InsertSorted(s_Tables->allowedMultipleTimes, type);
    }
    return s_Tables;
}

const ComponentTypeSet& GetConflictingComponents(const ObjectTypeInfo* type)
{
    RuleTables* tables = GetTables();
    // The reference returned below is valid until the tables are cleared.
    if (tables == nullptr || type == nullptr || type->runtimeTypeIndex >= tables->conflicts.size())
        return s_NoTypes;
    return tables->conflicts[type->runtimeTypeIndex];
}

bool IsComponentAllowedMultipleTimes(const ObjectTypeInfo* type)
{
    RuleTables* tables = GetTables();
    // Until the types are numbered every class counts as single-instance.
    if (tables == nullptr)
        return false;
    const ComponentTypeSet& set = tables->allowedMultipleTimes;
    // The comparison must be the one InsertSorted uses, or the search would miss entries.
    return std::binary_search(set.begin(), set.end(), type, std::less<const ObjectTypeInfo*>());
}

void ClearComponentRuleTables()
{
    EngineDelete(s_Tables, kMemBaseObject);
    s_Tables = nullptr;
}
