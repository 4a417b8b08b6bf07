// Shared pieces of the sprite fuzzer and its seed writer.
#include "Runtime/Graphics/Sprite/Fuzz/SpriteFuzzSupport.h"

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Owned by SpriteFuzzScope: its constructor creates the registry and its destructor deletes it.
// Only one scope may exist at a time, since a second would overwrite this pointer.
ObjectRegistryTestScope* g_Registry = nullptr;

// The type string and field names, not the C++ names, are what the type tree records, so the
// reader takes this for a stored SpriteVertex.
struct OldVertex
{
    Vector3f pos;
    Vector2f uv;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// The version 1 stored form, as far as the reader converts it.
struct OldRenderData
{
    dynamic_array<OldVertex> vertices = dynamic_array<OldVertex>(kMemTempAlloc);
    dynamic_array<uint16_t> indices = dynamic_array<uint16_t>(kMemTempAlloc);
    Rectf textureRect;
    float downscaleMultiplier = 1.0f;
    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version goes into the tree and marks the data as the old form. The order of the
        // calls below is the byte layout, shared by the tree that ReadSpriteBytes builds and the
        // bytes that WriteOldRenderDataBytes produces.
        transfer.SetVersion(1);
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    }
};

// Without a tree the bytes are taken to be in the record's current layout and read straight
// through. With one, the tree describes the stored layout and the fields are matched against it.
template <class T> void ReadRecord(T& record, const TypeTree* tree, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    if (tree == nullptr)
    {
        BinaryReadTransfer transfer(flags);
        transfer.GetCachedReader().Init(&source, 0, bytes.size());
        transfer.TransferRoot(record, "Base");
        transfer.GetCachedReader().End();
        return;
    }
    SafeReadTransfer transfer(tree->Root(), flags);
    transfer.InitReader(&source, 0, bytes.size());
    transfer.TransferRoot(record, "Base");
    transfer.GetCachedReader().End();
}

template <class T> dynamic_array<uint8_t> WriteRecord(T& record)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().Init(&sink);
    transfer.TransferRoot(record, "Base");
    // The writer is cached, so the array is complete only after this call.
    transfer.GetCachedWriter().FinishWriting();
    return bytes;
}

// Runs the record's own Transfer to collect its types and names, so the record's values do not
// matter and a default one will do.
template <class T> void BuildTree(T& record, TypeTree& tree, uint32_t flags)
{
    TypeTreeBuildTransfer build(tree, flags);
    build.TransferRoot(record, "Base");
}
} // namespace

SpriteFuzzScope::SpriteFuzzScope()
{
    // The registry has to exist before the classes below are registered, each base ahead of its
    // derived class.
    g_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterSpriteClass();
    RegisterSpriteAtlasClass();
    RegisterComponentClass();
    RegisterRendererClass();
    RegisterSpriteRendererClass();
    // Runs after the last registration so that it covers all the classes above.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

SpriteFuzzScope::~SpriteFuzzScope()
{
    // Objects made through the scope must be destroyed before this, as they live in the registry.
    delete g_Registry;
    g_Registry = nullptr;
}

Sprite* SpriteFuzzScope::NewSprite()
{
    // The type record decides which class is produced, which is what makes the cast valid. The
    // caller hands the object back through Destroy.
    return static_cast<Sprite*>(ProduceFuzzObject(Sprite::GetClassTypeRecord()));
}

void SpriteFuzzScope::Destroy(Sprite* sprite)
{
    DestroyObjectImmediate(sprite, true);
}

SpriteAtlas* SpriteFuzzScope::NewAtlas()
{
    return static_cast<SpriteAtlas*>(ProduceFuzzObject(SpriteAtlas::GetClassTypeRecord()));
}

void SpriteFuzzScope::Destroy(SpriteAtlas* atlas)
{
    DestroyObjectImmediate(atlas, true);
}

SpriteRenderer* SpriteFuzzScope::NewSpriteRenderer()
{
    return static_cast<SpriteRenderer*>(ProduceFuzzObject(SpriteRenderer::GetClassTypeRecord()));
}

void SpriteFuzzScope::Destroy(SpriteRenderer* renderer)
{
    DestroyObjectImmediate(renderer, true);
}

void ReadSpriteRendererBytes(SpriteRenderer& renderer, const uint8_t* bytes, size_t size, uint8_t mode)
{
    // Bit 0 is passed on separately as the choice of reader. Mode 0x25, binary 100101, means
    // record 4, read through the type tree, with flag 0x4000 and without 0x200. The atlas and
    // sprite readers decode the mode the same way, so the three must change together.
    const uint32_t flags = ((mode & 2) ? 0x200u : 0u) | ((mode & 4) ? 0x4000u : 0u);
    ReadObjectBytes(renderer, bytes, size, (mode & 1) != 0, flags);
}

dynamic_array<uint8_t> WriteSpriteRendererBytes(SpriteRenderer& renderer)
{
    // Written with no flags, so the bytes match a mode whose bits 1 and 2 are clear.
    return WriteObjectBytes(renderer, 0);
}

void ReadAtlasBytes(SpriteAtlas& atlas, const uint8_t* bytes, size_t size, uint8_t mode)
{
    const uint32_t flags = ((mode & 2) ? 0x200u : 0u) | ((mode & 4) ? 0x4000u : 0u);
    ReadObjectBytes(atlas, bytes, size, (mode & 1) != 0, flags);
}

dynamic_array<uint8_t> WriteAtlasBytes(SpriteAtlas& atlas)
{
    return WriteObjectBytes(atlas, 0);
}

void ReadSpriteBytes(Sprite& sprite, const uint8_t* bytes, size_t size, uint8_t mode)
{
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = ((mode & 2) ? 0x200u : 0u) | ((mode & 4) ? 0x4000u : 0u);
    const uint8_t record = SpriteFuzzRecordOf(mode);
    // Render data is a plain record inside the sprite, not an object, so it needs ReadRecord.
    // Every other record value is read as a whole sprite.
    if (record != kFuzzRenderData && record != kFuzzOldRenderData)
    {
        ReadObjectBytes(sprite, bytes, size, safe, flags);
        return;
    }
    // A copy of just the input's size, so that a read past its end is caught.
    dynamic_array<uint8_t> copy(kMemTempAlloc);
    copy.assign(bytes, bytes + size);
    TypeTree tree;
    if (record == kFuzzOldRenderData)
    {
        // Used only for its layout and dropped once the tree is built.
        OldRenderData old;
        BuildTree(old, tree, flags);
    }
    else if (safe)
        BuildTree(sprite.GetRenderData(), tree, flags);
    // The old form goes through its tree even when bit 0 is clear, as in mode 16, because its
    // layout is not the one a straight read expects.
    const bool throughTree = safe || record == kFuzzOldRenderData;
    ReadRecord(sprite.GetRenderData(), throughTree ? &tree : nullptr, copy, flags);
}

dynamic_array<uint8_t> WriteSpriteBytes(Sprite& sprite, uint32_t flags)
{
    return WriteObjectBytes(sprite, flags);
}

dynamic_array<uint8_t> WriteRenderDataBytes(SpriteRenderData& data)
{
    return WriteRecord(data);
}

dynamic_array<uint8_t> WriteOldRenderDataBytes()
{
    OldRenderData old;
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const Vector3f& corner : corners)
        old.vertices.push_back(OldVertex{corner, Vector2f(corner.x, corner.y)});
    // Two triangles, 0 1 2 and 0 2 3, which share the diagonal from corner 0 to corner 2.
    for (uint16_t index : {0, 1, 2, 0, 2, 3})
        old.indices.push_back(index);
    old.textureRect = Rectf(0, 0, 16, 16);
    return WriteRecord(old);
}
