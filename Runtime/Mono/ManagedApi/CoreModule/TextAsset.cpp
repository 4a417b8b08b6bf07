// The text asset's one call into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Forwards the text getter to the engine through an internal call looked up by its managed name,
// and describes the class to the runtime in a record that the registrar's callback builds.
const InstanceInternalCall<KestromString*(TextAsset*)> s_GetText("OrvixEngine.TextAsset::get_text");
} // namespace

KestromString* TextAsset::get_text()
{
    return s_GetText(this);
}

KestromClass* TextAsset::ManagedClass()
{
    // The function-local static builds the record on the first call, and later calls return the
    // same pointer.
    static KestromClass* s_Class =
        ManagedClassDefinition<TextAsset>(CoreModuleImage(), "OrvixEngine", "TextAsset", ManagedClassOf<Object>())
            .Method<&TextAsset::get_text>("get_text")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_TextAssetRegistrar([] { TextAsset::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
