#pragma once
// The attributes a script class carries for the engine, and OrvixEngine.AttributeHelperEngine, which
// the scripting bridge asks about them when a script component is added or ordered.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// [RequireComponent]: up to three component types the script needs (any of them null).
struct RequiredComponentsAttribute : KestromObject
{
    ManagedSystemType* m_FirstType;
    ManagedSystemType* m_SecondType;
    ManagedSystemType* m_ThirdType;
    static KestromClass* ManagedClass();
    static RequiredComponentsAttribute* New(ManagedSystemType* first, ManagedSystemType* second = nullptr,
                                            ManagedSystemType* third = nullptr);
};

// [DisallowMultipleComponent] and [ExecuteInEditMode]: their presence is the information.
struct DisallowMultipleInclusionAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static DisallowMultipleInclusionAttribute* New();
};
struct EditModeScriptAttribute : KestromObject
{
    static KestromClass* ManagedClass();
    static EditModeScriptAttribute* New();
};

struct DefaultExecutionOrder : KestromObject
{
    int32_t order;
    static KestromClass* ManagedClass();
    static DefaultExecutionOrder* New(int32_t order);
};

struct AttributeHelperEngine
{
    static KestromClass* ManagedClass();

    // The marked class nearest to MonoBehaviour on the way from the class, or null.
    static ManagedSystemType* GetParentTypeDisallowingMultipleInclusion(ManagedSystemType* type);
    // Exactly three entries (nulls kept) when the first attribute found sits alone on a direct
    // subclass of MonoBehaviour; else the non-null types of every attribute on the way; null for none.
    static ManagedArray<ManagedSystemType*>* GetRequiredComponents(ManagedSystemType* type);
    static bool CheckIsEditorScript(ManagedSystemType* type);
    // The first DefaultExecutionOrder's order, inherited ones included; 0 without one.
    static int32_t GetDefaultExecutionOrderFor(ManagedSystemType* type);
};
} // namespace OrvixEngine
