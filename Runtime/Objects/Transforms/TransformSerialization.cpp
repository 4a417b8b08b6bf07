// Transfer of the transform's fields for every visitor: the staging rotation,
// position and scale, then the child list and the parent as references (left
// out of live-object copies). In streams the tree links are references; in
// memory they are pointers, so every read or written-back link is resolved
// again and kept only when it names a transform; CheckConsistency repairs the rest.
#include "Runtime/Objects/References/PPtr.h"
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

// Writing first refreshes the staging values from the hierarchy, so the current placement is stored.
template <class TransferFunction> static void TransferTransformFields(Transform& transform, TransferFunction& transfer)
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

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    TransferTransformFields(*this, transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)
