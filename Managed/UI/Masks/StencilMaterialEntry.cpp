/*
 * Describes the cache entry to the managed runtime and creates entries from native code. New
 * allocates an object of the class that ManagedClass builds and then runs Construct, which sets
 * the defaults that are not left to zeroed memory.
 */
#include "Managed/UI/Masks/StencilMaterialEntry.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
KestromClass* StencilMaterialEntry::ManagedClass()
{
    // Built on the first call and kept, so later calls return the same class.
    static KestromClass* s_Class =
        ManagedClassDefinition<StencilMaterialEntry>(UIImage(), "OrvixEngine.UI", "StencilMaterialEntry", nullptr)
            .Field<&StencilMaterialEntry::baseMaterial>("baseMaterial")
            .Field<&StencilMaterialEntry::customMaterial>("customMaterial")
            .Field<&StencilMaterialEntry::count>("count")
            .Field<&StencilMaterialEntry::stencilId>("stencilId")
            .Field<&StencilMaterialEntry::operation>("operation")
            .Field<&StencilMaterialEntry::compareFunction>("compareFunction")
            .Field<&StencilMaterialEntry::readMask>("readMask")
            .Field<&StencilMaterialEntry::writeMask>("writeMask")
            .Field<&StencilMaterialEntry::useAlphaClip>("useAlphaClip")
            .Field<&StencilMaterialEntry::colorMask>("colorMask")
            .Method<&StencilMaterialEntry::Construct>(".ctor")
            .Done();
    return s_Class;
}

StencilMaterialEntry* StencilMaterialEntry::New()
{
    auto* entry = static_cast<StencilMaterialEntry*>(KestromAllocateObject(ManagedClass()));
    // Allocation alone does not set the defaults, so the constructor is called by hand. It is the
    // same method that is registered as ".ctor".
    entry->Construct();
    return entry;
}

void StencilMaterialEntry::Construct()
{
    // The rest starts zero, false and null with the object.
    operation = 0;
    // 8 is the comparison that always passes, so a fresh entry describes a stencil that changes
    // nothing and blocks nothing until Add fills in the real settings.
    compareFunction = 8;
}

namespace
{
const KestromImageRegistrar s_StencilMaterialEntryRegistrar([] { StencilMaterialEntry::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
