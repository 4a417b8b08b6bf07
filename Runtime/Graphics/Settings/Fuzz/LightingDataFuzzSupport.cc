// Registry set-up and record production for the lighting data fuzzer and its seeds, and the scene mapping
// record read and written through the transfer test helpers.
#include "Runtime/Graphics/Settings/Fuzz/LightingDataFuzzSupport.h"

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Sets up the type registry that the fuzzer's records need, produces and destroys those records,
// and turns scene mapping records into bytes and back. A LightingDataFuzzScope has to live for as
// long as its objects are used, and since this one pointer holds the registry, scopes must not
// overlap.
ObjectRegistryTestScope* g_LightingRegistry = nullptr;
}

LightingDataFuzzScope::LightingDataFuzzScope()
{
    g_LightingRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterShaderClass();
    RegisterGameManagerClasses();
    RegisterGraphicsSettingsClass();
    RegisterLightProbesClass();
    RegisterLightmapSettingsClass();
    // Comes after the last registration, so that the indices cover all the classes registered
    // above.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

LightingDataFuzzScope::~LightingDataFuzzScope()
{
    delete g_LightingRegistry;
    g_LightingRegistry = nullptr;
}

GraphicsSettings* LightingDataFuzzScope::NewGraphicsSettings()
{
    // The cast holds because the object is produced from this very class's type record.
    return static_cast<GraphicsSettings*>(ProduceFuzzObject(GraphicsSettings::GetClassTypeRecord()));
}

LightProbes* LightingDataFuzzScope::NewLightProbes()
{
    return static_cast<LightProbes*>(ProduceFuzzObject(LightProbes::GetClassTypeRecord()));
}

LightmapSettings* LightingDataFuzzScope::NewLightmapSettings()
{
    return static_cast<LightmapSettings*>(ProduceFuzzObject(LightmapSettings::GetClassTypeRecord()));
}

void LightingDataFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}

void ReadSceneMappingBytes(SceneMappingRecord& record, const uint8_t* bytes, size_t size, bool safe, uint32_t flags)
{
    // A copy of just the input's size, so that a read past its end is caught.
    ByteArray copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    if (!safe)
    {
        // The plain path reads the bytes straight in the record's own layout, with no type tree.
        ReadFromBytes(copy, record, flags);
        return;
    }
    TypeTree tree;
    // The tree describes the record's current layout under the same flags as the read, so the safe
    // path runs with a stored layout that matches.
    BuildTypeTree(record, tree, flags);
    SafeReadFromBytes(tree, copy, record, flags);
}

dynamic_array<uint8_t> WriteSceneMappingBytes(SceneMappingRecord& record, uint32_t flags)
{
    return WriteToBytes(record, flags);
}
