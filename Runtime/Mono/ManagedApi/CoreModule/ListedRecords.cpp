// The classes the engine's own list of managed classes names that no script of this system uses
// or makes: marker attributes, a wait the scheduler knows by class, requests the engine hands out,
// a tile. Each is an empty record under its parent, so the list's lookups find what they expect;
// the resource request keeps the reference fields that make it refuse native marshalling.
#include "Runtime/Mono/ManagedApi/CoreModule/ListedRecords.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace OrvixEngine
{
namespace
{
// ECMA-335 type attributes: public, sealed.
const uint32_t kPublicSealed = 0x101;

void DefineMarkerAttributes(KestromImage* image)
{
    KestromClass* attribute = KestromCorlib().attributeClass;
    const struct
    {
        const char* nameSpace;
        const char* name;
    } markers[] = {
        {"OrvixEngine", "SerializeField"},
        {"OrvixEngine", "SerializePrivateVariables"},
        {"OrvixEngine", "PreferBinarySerialization"},
        {"OrvixEngine", "ContextMenu"},
        {"OrvixEngine", "AssemblyIsEditorAssembly"},
        {"OrvixEngine.Serialization", "FormerlySerializedAsAttribute"},
        {"OrvixEngine.Collections", "DeallocateOnJobCompletionAttribute"},
        {"OrvixEngine.Collections", "NativeContainerAttribute"},
        {"OrvixEngine.Collections", "NativeContainerSupportsAtomicWriteAttribute"},
        {"OrvixEngine.Collections", "NativeContainerSupportsMinMaxWriteRestrictionAttribute"},
        {"OrvixEngine.Collections", "ReadOnlyAttribute"},
        {"OrvixEngine.Collections", "ReadWriteAttribute"},
        {"OrvixEngine.Collections", "WriteOnlyAttribute"},
    };
    for (const auto& marker : markers)
        KestromDefineClass(image, marker.nameSpace, marker.name, attribute, 0, kPublicSealed);
}

void DefineListedRecords()
{
    KestromImage* core = CoreModuleImage();
    DefineMarkerAttributes(core);
    KestromDefineClass(core, "OrvixEngine", "WaitForFixedUpdate", ManagedClassOf<YieldInstruction>(), 0, kPublicSealed);
    KestromDefineClass(core, "OrvixEngine", "FailedToLoadScriptObject", ManagedClassOf<Object>());
    KestromClass* operation = ManagedClassOf<AsyncOperation>();
    KestromDefineClass(core, "OrvixEngine", "AssetBundleCreateRequest", operation, 0, kPublicSealed);
    KestromDefineClass(core, "OrvixEngine", "AssetBundleRequest", operation, 0, kPublicSealed);
    KestromClass* resourceRequest = KestromDefineClass(core, "OrvixEngine", "ResourceRequest", operation);
    KestromAddField(resourceRequest, "m_Path", &KestromCorlib().stringClass->type, kKestromFieldPrivate);
    KestromAddField(resourceRequest, "m_Type", &KestromCorlib().typeClass->type, kKestromFieldPrivate);
    KestromClass* scriptOutput = KestromDefineClass(core, "OrvixEngine.Playables", "ScriptPlayableOutput", nullptr,
                                                    kKestromClassValueType, kPublicSealed);
    KestromAddField(scriptOutput, "m_Handle", &ManagedClassOf<Playables::PlayableOutputHandle>()->type, kKestromFieldPrivate);
    KestromDefineClass(KestromDefineImage(kTilemapModuleImage), "OrvixEngine.Tilemaps", "Tile",
                       ManagedClassOf<ScriptableObject>());
}

const KestromImageRegistrar s_ListedRecordsRegistrar(&DefineListedRecords);
} // namespace
} // namespace OrvixEngine
