// Transfer of the transform's fields for every visitor. In streams the tree
// links are references; in memory they are pointers, so every read or
// written-back link is resolved again and kept only when it names a transform.
#include "Runtime/Objects/Transforms/TransformSerialization.h"

#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Hidden, and followed when collecting what an object depends on.
static const TransferMetaFlags kChildrenMetaFlags = kFieldHiddenFlag | kStrongReferenceFlag;
static const TransferMetaFlags kFatherMetaFlags = kFieldHiddenFlag;

// Is the reference stored again after this visitor ran over it?
template <class V> static bool StoresLinksBack(V& transfer)
{
    if constexpr (V::IsReading())
        return transfer.DidReadLastProperty();
    else if constexpr (V::IsRemap())
        return transfer.IsWritingBack();
    return false;
}

// Read links may name a file's object and load it; written-back remaps are live IDs.
template <class V> static TransferInstructionFlags ResolveFlags(V& transfer)
{
    if constexpr (V::IsReading())
        return transfer.GetFlags();
    return kNoTransferInstructionFlags;
}

template <class V> static void TransferChildren(Transform& transform, V& transfer)
{
    Transform::TransformList& children = transform.GetChildrenInternal();
    dynamic_array<PPtr<Transform>> references(kMemTempAlloc);
    if constexpr (!V::IsReading() || V::IsSafeRead())
    {
        references.reserve(children.size());
        for (Transform* child : children)
            references.push_back(PPtr<Transform>(child));
    }
    transfer.Transfer(references, "m_Children", kChildrenMetaFlags);
    if (!StoresLinksBack(transfer))
        return;
    // A reference that cannot be resolved stays as a null entry for the consistency check.
    const TransferInstructionFlags flags = ResolveFlags(transfer);
    children.resize(references.size());
    for (size_t i = 0; i < references.size(); ++i)
        children[i] = references[i].ResolveAfterRead(flags);
}

template <class V> static void TransferFather(Transform& transform, V& transfer)
{
    PPtr<Transform> father(transform.GetParent());
    transfer.Transfer(father, "m_Father", kFatherMetaFlags);
    if (StoresLinksBack(transfer))
        transform.SetParentInternal(father.ResolveAfterRead(ResolveFlags(transfer)));
}

template <class TransferFunction> void TransferTransformFields(Transform& transform, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
        if (transform.GetHierarchy() != nullptr)
            transform.CopyTRSToStaging();
    // The staging fields themselves, so that type trees record their offsets in the object.
    Quaternionf& rotation = const_cast<Quaternionf&>(transform.GetStagingRotation());
    Vector3f& position = const_cast<Vector3f&>(transform.GetStagingPosition());
    Vector3f& scale = const_cast<Vector3f&>(transform.GetStagingScale());
    transfer.Transfer(rotation, "m_LocalRotation");
    transfer.Transfer(position, "m_LocalPosition");
    transfer.Transfer(scale, "m_LocalScale");
    if (transfer.HasFlag(kTransferCopyLiveObject))
        return;
    TransferChildren(transform, transfer);
    transfer.Align();
    TransferFather(transform, transfer);
}

template void TransferTransformFields<BinaryWriteTransfer>(Transform&, BinaryWriteTransfer&);
template void TransferTransformFields<BinaryReadTransfer>(Transform&, BinaryReadTransfer&);
template void TransferTransformFields<InstanceIDRemapTransfer>(Transform&, InstanceIDRemapTransfer&);
template void TransferTransformFields<TypeTreeBuildTransfer>(Transform&, TypeTreeBuildTransfer&);
template void TransferTransformFields<SafeReadTransfer>(Transform&, SafeReadTransfer&);

namespace
{
// The plain transform's transfer function as an object the visitors can root.
struct PlainTransformTransfer
{
    Transform& transform;
    template <class V> void Transfer(V& transfer)
    {
        transform.Orvix::Component::Transfer(transfer);
        TransferTransformFields(transform, transfer);
    }
};
} // namespace

template <class V> static void TransferPlainTransform(Transform& transform, V& transfer)
{
    PlainTransformTransfer root{transform};
    transfer.TransferRoot(root, transform.GetTypeRecord()->className);
}

// A rect transform has its own entry points; a plain one is rooted here.
template <class V> static void TransferWholeTransform(Transform& transform, V& transfer, void (Object::*entryPoint)(V&))
{
    if (transform.Is<UI::RectTransform>())
        (transform.*entryPoint)(transfer);
    else
        TransferPlainTransform(transform, transfer);
}

void TransferTransformObject(Transform& transform, BinaryWriteTransfer& transfer)
{
    TransferWholeTransform(transform, transfer, &Object::TransferBinaryWrite);
}

void TransferTransformObject(Transform& transform, BinaryReadTransfer& transfer)
{
    TransferWholeTransform(transform, transfer, &Object::TransferBinaryRead);
}

void TransferTransformObject(Transform& transform, InstanceIDRemapTransfer& transfer)
{
    TransferWholeTransform(transform, transfer, &Object::TransferInstanceIDRemap);
}

void TransferTransformObject(Transform& transform, TypeTreeBuildTransfer& transfer)
{
    TransferWholeTransform(transform, transfer, &Object::TransferTypeTreeBuild);
}

void TransferTransformObject(Transform& transform, SafeReadTransfer& transfer)
{
    TransferWholeTransform(transform, transfer, &Object::TransferSafeRead);
}
