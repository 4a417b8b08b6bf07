// Registry set-up, system production and the version-1 stored layout for the particle system fuzzer.
#include "Modules/ParticleSystem/Fuzz/ParticleSystemFuzzSupport.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
// Owned by ParticleSystemFuzzScope: its constructor fills this and its destructor deletes it.
// There is one slot, so only one scope may be alive at a time.
ObjectRegistryTestScope* g_ParticleRegistry = nullptr;

// The settings as version 1 stored them (a float start delay, a bool simulation space, no scaling
// mode) and the initial module's inherit-velocity amount.
struct StoredInitialModuleV1
{
    bool enabled = true;
    float inheritVelocity = 0.5f;
    static const char* GetTypeString() { return "InitialModule"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        // Pads after the one-byte bool, so that the float that follows starts on an aligned
        // offset.
        transfer.Align();
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// The shape module as version 2 stored it: a surface-only cone volume, the box size as three fields,
// plain radius and arc, the random-direction switch.
struct StoredShapeModuleV2
{
    bool enabled = true;
    int32_t type = 9;
    float box[3] = {2.0f, 3.0f, 4.0f};
    float radius = 2.0f;
    float arc = 90.0f;
    bool randomDirection = true;
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class V> void Transfer(V& transfer)
    {
        // The nested module carries its own version, 2, inside a root marked 1. Conversion of the
        // shape goes by this number, not by the root's.
        transfer.SetVersion(2);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        // Sent as three named floats rather than as an array, so the tree has a separate node for
        // each.
        transfer.Transfer(box[0], "boxX");
        transfer.Transfer(box[1], "boxY");
        transfer.Transfer(box[2], "boxZ");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }
};

// The root of the stored layout. Its one Transfer both builds the tree in VersionOneTree and
// writes the bytes in WriteVersionOneBytes, so a change in field order, name or alignment reaches
// both and they keep matching.
struct StoredSystemV1
{
    float lengthInSec = 4.0f;
    float speed = 1.5f;
    int32_t stopAction = 0;
    bool flags[6] = {true, false, true, false, true, true};
    float startDelay = 2.5f;
    bool moveWithTransform = false;
    int32_t randomSeed = 0;
    StoredInitialModuleV1 initial;
    StoredShapeModuleV2 shape;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(stopAction, "stopAction");
        // Paired with flags by index, so both arrays must keep the same order: flags[1] is false
        // and is stored as "prewarm", flags[4] is true and is stored as "autoRandomSeed".
        const char* const names[6] = {"looping",         "prewarm",        "playOnAwake",
                                      "useUnscaledTime", "autoRandomSeed", "useRigidbodyForVelocity"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(flags[i], names[i]);
        // The six bools are packed one after another and padded once, after the last of them.
        transfer.Align();
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
    }
};

// Builds the tree on the first call and returns the same one afterwards. It is never deleted, so
// the reference stays valid across inputs.
const TypeTree& VersionOneTree()
{
    static TypeTree* tree = nullptr;
    if (tree == nullptr)
    {
        tree = new TypeTree();
        StoredSystemV1 stored;
        TypeTreeBuildTransfer build(*tree, 0);
        build.SetObjectRange(&stored, sizeof(stored));
        build.TransferRoot(stored, StoredSystemV1::GetTypeString());
    }
    return *tree;
}
} // namespace

ParticleSystemFuzzScope::ParticleSystemFuzzScope()
{
    g_ParticleRegistry = new ObjectRegistryTestScope();
    // The base classes are registered before the particle system, and all three before the indices
    // are assigned and the initialize callbacks run over the registered types.
    RegisterEditorExtensionClass();
    RegisterComponentClass();
    RegisterParticleSystemClass();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    GetObjectTypeRegistry()->CallInitializeCallbacks();
}

ParticleSystemFuzzScope::~ParticleSystemFuzzScope()
{
    // The callbacks need the registered types, so they run while the registry scope still exists.
    GetObjectTypeRegistry()->CallCleanupCallbacks();
    delete g_ParticleRegistry;
    g_ParticleRegistry = nullptr;
}

ParticleSystem* ParticleSystemFuzzScope::NewSystem()
{
    // The cast holds because the object is produced from ParticleSystem's own type record.
    return static_cast<ParticleSystem*>(ProduceFuzzObject(ParticleSystem::GetClassTypeRecord()));
}

void ParticleSystemFuzzScope::Destroy(Object* object)
{
    DestroyObjectImmediate(object, true);
}

void ReadVersionOneBytes(ParticleSystem& system, const uint8_t* bytes, size_t size)
{
    // A copy of just the input's size, so that a read past its end is caught.
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    MemoryCacheReader source(copy);
    // The tree describes the layout of the bytes, and the reader matches its fields by name
    // against those the current system asks for. The flags are 0 here, as in the tree build and in
    // the writer.
    SafeReadTransfer transfer(VersionOneTree().Root(), 0, system.GetMemoryLabel());
    transfer.InitReader(&source, 0, copy.size());
    system.TransferSafeRead(transfer);
    transfer.GetCachedReader().End();
}

dynamic_array<uint8_t> WriteVersionOneBytes()
{
    StoredSystemV1 stored;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    // Writes a default StoredSystemV1, so the values come from the member initializers above;
    // changing one changes the bytes produced.
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(stored, "ParticleSystem");
    // The writer is cached, so it has to be finished before the array is returned, or the tail
    // could be left out.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}
