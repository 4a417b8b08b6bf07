// The playable asset's entry points for the engine and the playable behaviour's clone.
#include "Runtime/Mono/ManagedApi/CoreModule/PlayableAsset.h"

#include <cstring>
#include <limits>

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::Playables
{
const double kDefaultPlayableDuration = std::numeric_limits<double>::infinity();

namespace
{
const uint32_t kVirtual = kKestromMethodVirtual;
const uint32_t kAbstractVirtual = kKestromMethodVirtual | kKestromMethodAbstract;
} // namespace

Playable PlayableAsset::CreatePlayable(PlayableGraph graph, GameObject* owner)
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "CreatePlayable");
    return ManagedVirtualCall<Playable>(this, s_Declared, graph, owner);
}

double PlayableAsset::Duration()
{
    static KestromMethod* s_Declared = ManagedMethodNamed(ManagedClass(), "get_duration");
    return ManagedVirtualCall<double>(this, s_Declared);
}

void PlayableAsset::Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner,
                                            intptr_t address)
{
    const Playable playable = Object::op_Implicit(asset) ? asset->CreatePlayable(graph, owner) : Playable::get_Null();
    // Native memory takes the playable as its handle: the pointer, then the 32-bit version.
    const PlayableHandle handle = playable.GetHandle();
    std::memcpy(reinterpret_cast<void*>(address), &handle.m_Handle, sizeof(handle.m_Handle));
    std::memcpy(reinterpret_cast<char*>(address) + sizeof(handle.m_Handle), &handle.m_Version,
                sizeof(handle.m_Version));
}

void PlayableAsset::Internal_GetPlayableAssetDuration(PlayableAsset* asset, intptr_t address)
{
    if (asset == nullptr)
        KestromThrowCorlib("NullReferenceException", nullptr);
    const double duration = asset->Duration();
    std::memcpy(reinterpret_cast<void*>(address), &duration, sizeof(duration));
}

KestromObject* PlayableBehaviour::Clone()
{
    return KestromMemberwiseClone(this);
}

KestromClass* PlayableAsset::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableAsset>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableAsset",
                                              ManagedClassOf<ScriptableObject>(), kKestromClassAbstract, 0x100081)
            .Method<&PlayableAsset::CreatePlayable>("CreatePlayable", kAbstractVirtual)
            .Method<&PlayableAsset::get_duration>("get_duration", kVirtual)
            .Method<&PlayableAsset::Internal_CreatePlayable>("Internal_CreatePlayable")
            .Method<&PlayableAsset::Internal_GetPlayableAssetDuration>("Internal_GetPlayableAssetDuration")
            .Done();
    return s_Class;
}

KestromClass* PlayableBehaviour::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PlayableBehaviour>(CoreModuleImage(), "OrvixEngine.Playables", "PlayableBehaviour",
                                                  nullptr, kKestromClassAbstract, 0x100081)
            .Method<&PlayableBehaviour::Construct>(".ctor")
            .Method<&PlayableBehaviour::Clone>("Clone", kVirtual)
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_PlayableAssetRegistrar(
    []
    {
        PlayableAsset::ManagedClass();
        PlayableBehaviour::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::Playables
