// Cloning after production: each source's state goes through the binary
// transfer into memory and back into its clone, references are pointed at the
// clones, then the clones are renamed, awakened and placed.
#include "Runtime/Objects/Cloning/CloneObject.h"

#include "Runtime/Objects/Cloning/BlockMemoryCacheWriter.h"
#include "Runtime/Objects/Cloning/CloneProduction.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/InstanceIDRemapTransfer.h"

// The component leaves out its game object; the links are set already.
static const TransferInstructionFlags kCloneWriteFlags = kTransferCopyLiveObject;
// Also passed on to the classes: bits 0x80 and 0x10000000 mark a clone's read.
static const TransferInstructionFlags kCloneReadFlags = 0x10000000u | kTransferCopyLiveObject | 0x80u;
static const TransferInstructionFlags kCloneRemapFlags = kTransferCopyLiveObject | 0x80u;

static const char kCloneSuffix[] = "(Clone)";

// Game objects and plain transforms were copied with the hierarchy; derived
// classes (a rect transform's layout) still go through their transfer.
static bool IsCopiedWithHierarchy(const Object& source)
{
    const ObjectTypeInfo* type = source.GetTypeRecord();
    return type == GameObject::GetClassTypeRecord() || type == Transform::GetClassTypeRecord();
}

static void CopyState(Object& source, Object& clone, BlockMemoryCacheWriter& writer)
{
    {
        BinaryWriteTransfer write(kCloneWriteFlags);
        write.GetCachedWriter().Init(&writer);
        source.TransferBinaryWrite(write);
        write.GetCachedWriter().FinishWriting();
    }
    const uint64_t size = writer.GetSize();
    MemoryCacherReadBlocks blocks(writer.GetBlocks(), size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(size),
                                  BlockMemoryCacheWriter::kBlockSize);
    {
        BinaryReadTransfer read(kCloneReadFlags, clone.GetMemoryLabel());
        read.GetCachedReader().Init(&blocks, 0, size);
        clone.TransferBinaryRead(read);
        read.GetCachedReader().End();
    }
}

Object* CloneObjectImpl(Object* source, TempRemapTable& table)
{
    if (source == nullptr || !CollectAndProduceClones(*source, table))
        return nullptr;

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    InstanceIDRemapTransfer remap(&functor, true, kCloneRemapFlags);
    for (const CloneRemapPair& pair : table)
    {
        Object* original = Object::IDToPointer(pair.source);
        Object* clone = Object::IDToPointer(pair.clone);
        if (original == nullptr || clone == nullptr || IsCopiedWithHierarchy(*original))
            continue;
        CopyState(*original, *clone, writer);
    }
    // References are pointed at the clones once every clone holds its state: a script's field
    // naming another cloned behaviour takes that clone's managed object, which its read makes.
    for (const CloneRemapPair& pair : table)
    {
        Object* original = Object::IDToPointer(pair.source);
        Object* clone = Object::IDToPointer(pair.clone);
        if (original == nullptr || clone == nullptr || IsCopiedWithHierarchy(*original))
            continue;
        clone->TransferInstanceIDRemap(remap);
    }
    return Object::IDToPointer(table.FindClone(source->GetInstanceID()));
}

static void AppendCloneSuffix(Object& clone)
{
    core::string name(clone.GetName());
    name.append(kCloneSuffix);
    clone.SetName(name.c_str());
}

Object* CloneAndRename(Object* source, TempRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    return clone;
}

static GameObject* GameObjectOf(Object* object)
{
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        return gameObject;
    if (Orvix::Component* component = dynamic_object_cast<Orvix::Component>(object))
        return component->GetGameObjectPtr();
    return nullptr;
}

Object* AwakeClonedObjects(Object* result, const TempRemapTable& table)
{
    // Awakening may replace a game object's transform: the result follows its game object.
    int32_t transformOwnerID = 0;
    if (Transform* transform = dynamic_object_cast<Transform>(result))
        if (GameObject* owner = transform->GetGameObjectPtr())
            transformOwnerID = owner->GetInstanceID();

    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (const CloneRemapPair& pair : table)
        {
            Object* clone = Object::IDToPointer(pair.clone);
            if (clone == nullptr)
                continue;
            clone->SetHideFlags(0);
            queue.Add(*clone);
        }
        queue.AwakeFromLoad(kAwakeCloned);
    }

    if (transformOwnerID != 0)
    {
        GameObject* owner = dynamic_object_cast<GameObject>(Object::IDToPointer(transformOwnerID));
        result = owner != nullptr ? owner->GetTransformComponent() : nullptr;
    }
    return result;
}

Object* AwakeAndPlaceClone(Object* result, const TempRemapTable& table, const Vector3f& position,
                           const Quaternionf& rotation)
{
    result = AwakeClonedObjects(result, table);
    GameObject* gameObject = GameObjectOf(result);
    Transform* transform =
        gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    if (transform != nullptr)
    {
        transform->SetPosition(position);
        transform->SetRotation(NormalizeSafe(rotation));
    }
    return result;
}

Object* CloneObject(Object* source)
{
    TempRemapTable table(kMemTempAlloc);
    Object* clone = CloneAndRename(source, table);
    return clone != nullptr ? AwakeClonedObjects(clone, table) : nullptr;
}

Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable table(kMemTempAlloc);
    Object* clone = CloneAndRename(source, table);
    return clone != nullptr ? AwakeAndPlaceClone(clone, table, position, rotation) : nullptr;
}
