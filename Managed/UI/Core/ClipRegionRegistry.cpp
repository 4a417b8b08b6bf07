/*
 * Builds the managed class records of the clipper interface and its registry, and keeps the
 * registry's one instance in a managed static field. Register, Unregister and UpdateAll reach the
 * collection through Instance(), which creates the registry on first use, so callers need no
 * set-up step. The registrar at the end gives the UI image a callback that builds both records.
 */
#include "Managed/UI/Core/ClipRegionRegistry.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
// The handle of the static field, not the registry itself. It is null until
// ClipRegionRegistry::ManagedClass() has run once.
KestromField* s_Instance = nullptr;
} // namespace

KestromClass* IClipRegion::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<IClipRegion>(UIImage(), "OrvixEngine.UI", "IClipRegion", nullptr,
                                            kKestromClassInterface | kKestromClassAbstract, 0xA1)
            .Method<&IClipRegion::UpdateClipping>("UpdateClipping", kKestromMethodVirtual | kKestromMethodAbstract)
            .Done();
    return s_Class;
}

KestromClass* ClipRegionRegistry::ManagedClass()
{
    // A lambda, so that the one-time initialisation can also add the static field and keep its
    // handle before Done() completes the record.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<ClipRegionRegistry> definition(UIImage(), "OrvixEngine.UI", "ClipRegionRegistry",
                                                              nullptr);
        definition.Field<&ClipRegionRegistry::m_Clippers>("clippers", kKestromFieldPrivate)
            .Method<&ClipRegionRegistry::Construct>(".ctor")
            .Method<&ClipRegionRegistry::Instance>("Instance")
            .Method<&ClipRegionRegistry::Register>("Register")
            .Method<&ClipRegionRegistry::Unregister>("Unregister")
            .Method<&ClipRegionRegistry::UpdateAll>("UpdateAll");
        s_Instance = AddManagedStaticField<ClipRegionRegistry*>(definition.Class(), "s_Instance");
        return definition.Done();
    }();
    return s_Class;
}

ClipRegionRegistry* ClipRegionRegistry::Instance()
{
    // Fills s_Instance on a first call; the read below needs that handle.
    ManagedClass();
    // A reference into the static's storage, so the assignment below publishes the new registry
    // before Construct() allocates its collection.
    ClipRegionRegistry*& instance = ManagedStatic<ClipRegionRegistry*>(s_Instance);
    if (instance == nullptr)
    {
        instance = static_cast<ClipRegionRegistry*>(KestromAllocateObject(ManagedClass()));
        instance->Construct();
    }
    return instance;
}

// Drops the registry with its collection: the next Instance() call starts an empty one, and
// clippers registered earlier have to register again.
void ClipRegionRegistry::ResetStatics()
{
    ManagedClass();
    ManagedStatic<ClipRegionRegistry*>(s_Instance) = nullptr;
}

void ClipRegionRegistry::Construct()
{
    m_Clippers = IndexedCollection<IClipRegion*>::New(ManagedClassOf<IClipRegion>());
}

void ClipRegionRegistry::Register(KestromObject* clipper)
{
    if (clipper == nullptr)
        return;
    Instance()->Clippers()->AddIfAbsent(static_cast<IClipRegion*>(clipper));
}

// Null throws here, where Register ignores it. The check comes first, so a null argument never
// creates the registry.
void ClipRegionRegistry::Unregister(KestromObject* clipper)
{
    if (clipper == nullptr)
        KestromThrow(RuntimeGetArgumentNullException("key"));
    Instance()->Clippers()->Remove(static_cast<IClipRegion*>(clipper));
}

void ClipRegionRegistry::UpdateAll()
{
    IndexedCollection<IClipRegion*>* clippers = Instance()->Clippers();
    // Dispatches to the override of the clipper's own class; a direct call would run the empty
    // body that IClipRegion declares.
    for (int32_t i = 0; i < clippers->get_Count(); ++i)
        ManagedVirtualOf<&IClipRegion::UpdateClipping>(clippers->Get(i));
}

namespace
{
const KestromImageRegistrar s_ClipRegionRegistryRegistrar(
    []
    {
        IClipRegion::ManagedClass();
        ClipRegionRegistry::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
