// Registry set-up, renderer production and the older stored layouts for the particle renderer fuzzer.
#include "Modules/ParticleSystem/Renderer/Fuzz/ParticleRendererFuzzSupport.h"

#include <vector>

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Owned by the live ParticleRendererFuzzScope: its constructor sets this and its destructor
// deletes it. There is room for one registry only, so two scopes must not be alive at once.
ObjectRegistryTestScope* g_RendererRegistry = nullptr;

// The particle fields as versions 1 to 3 stored them: the stream mask up to version 2, the list
// from version 3.
struct StoredOlderRenderer
{
    // Set this before any transfer: it is both the version number recorded and the choice between
    // mask and list below.
    int version = 3;
    uint16_t renderMode = 1;
    uint16_t sortMode = 2;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    int32_t renderAlignment = 0;
    Vector3f pivot = Vector3f(2.0f, 4.0f, 6.0f);
    bool custom = true;
    int32_t mask = 31;
    int32_t maskInteraction = 2;
    static const char* GetTypeString() { return "ParticleSystemRenderer"; }
    // The type-tree build and the binary writer both go through this one function, so the tree
    // that describes a version and the bytes written for it cannot drift apart. The order of the
    // calls is the stored layout.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_RenderMode");
        transfer.Transfer(sortMode, "m_SortMode");
        transfer.Transfer(minParticleSize, "m_MinParticleSize");
        transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
        transfer.Transfer(renderAlignment, "m_RenderAlignment");
        transfer.Transfer(pivot, "m_Pivot");
        transfer.Transfer(custom, "m_UseCustomVertexStreams");
        transfer.Align();
        if (version <= 2)
            transfer.Transfer(mask, "m_VertexStreamMask");
        else
        {
            dynamic_array<uint8_t> list(kMemTempAlloc);
            // Fifty entries run 0 to 46 and then 0, 1, 2, which is more than the 46 bytes the
            // renderer's settings hold, so loading this list exercises the cut to length.
            for (int i = 0; i < 50; ++i)
                list.push_back(uint8_t(i % 47));
            transfer.Transfer(list, "m_VertexStreams");
        }
        transfer.Transfer(maskInteraction, "m_MaskInteraction");
    }
};

// Builds the tree of a version on first request and keeps it for the life of the process. The
// version is used directly as the index into four slots, so it must lie in 0 to 3.
const TypeTree& OlderTree(int version)
{
    static TypeTree* trees[4] = {};
    // A reference to the slot, so that the assignment below fills the table itself.
    TypeTree*& tree = trees[version];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        StoredOlderRenderer stored;
        stored.version = version;
        TypeTreeBuildTransfer build(*tree, 0);
        build.SetObjectRange(&stored, sizeof(stored));
        build.TransferRoot(stored, StoredOlderRenderer::GetTypeString());
    }
    return *tree;
}
} // namespace

// The registry scope comes first, then the types with bases ahead of the classes derived from
// them. Indices are assigned after the last registration so that they cover all seven types, and
// the initialise callbacks run last. A further type belongs before the index assignment.
ParticleRendererFuzzScope::ParticleRendererFuzzScope()
{
    g_RendererRegistry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterGameObjectClass();
    RegisterTransformClass();
    RegisterRendererClass();
    RegisterParticleSystemClass();
    RegisterParticleSystemRendererClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    GetObjectTypeRegistry()->CallInitializeCallbacks();
}

ParticleRendererFuzzScope::~ParticleRendererFuzzScope()
{
    // The cleanup callbacks run while the registry scope still exists; deleting it first would
    // take it away from under them.
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    delete g_RendererRegistry;
    g_RendererRegistry = nullptr;
}

ParticleSystemRenderer* ParticleRendererFuzzScope::NewRenderer()
{
    // The cast is unchecked and holds because the type record passed is the renderer's own. Hand
    // the result back to Destroy when done.
    return static_cast<ParticleSystemRenderer*>(ProduceFuzzObject(ParticleSystemRenderer::GetClassTypeRecord()));
}

void ParticleRendererFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}

// The bytes carry no version of their own here: the tree chosen by the argument alone decides how
// they are interpreted, so bytes of another version are read with the wrong layout.
void ReadOlderRendererBytes(ParticleSystemRenderer& renderer, int version, const uint8_t* bytes, size_t size)
{
    // A copy of just the input's size, so that a read past its end is caught.
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    SafeReadTransfer transfer(OlderTree(version).Root(), 0, renderer.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    renderer.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

// The values come from the member initialisers of StoredOlderRenderer; changing one changes the
// seeds.
dynamic_array<uint8_t> WriteOlderRendererBytes(int version)
{
    StoredOlderRenderer stored;
    stored.version = version;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(stored, "ParticleSystemRenderer");
    // Finish before returning, while the sink that the cached writer feeds is still in scope.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}
