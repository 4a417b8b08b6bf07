// The serialized form of game objects (version 5) and of the component base:
// the links between them are references in streams and pointers in memory, so
// every read or remapped link is resolved again and kept only when the target
// is of the expected class.
#include <utility>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/InternedStringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

// Hidden, and followed when collecting what an object depends on.
static const TransferMetaFlags kHierarchyLinkMetaFlags = kFieldHiddenFlag | kStrongReferenceFlag;

// Transfers the pointer as a reference. Returns true when the pointer was set
// again: after every read, and after a remap that writes its answers back
// (resolved without the thread-safe load).
template <class T, class V>
static bool TransferObjectLink(V& transfer, T*& object, const char* name, TransferMetaFlags metaFlags)
{
    PPtr<T> reference(object);
    transfer.Transfer(reference, name, metaFlags);
    if constexpr (V::IsReading())
    {
        object = reference.ResolveAfterRead(transfer.GetFlags());
        return true;
    }
    else if constexpr (V::IsRemap())
    {
        if (!transfer.IsWritingBack())
            return false;
        object = reference.ResolveAfterRead(kNoTransferInstructionFlags);
        return true;
    }
    return false;
}

// On disk an element is only its reference; the type index is taken from the
// component found (0 for none, until CheckConsistency marks it -1).
template <> struct SerializeTraits<ComponentPair>
{
    static const char* GetTypeString(const ComponentPair* = nullptr) { return "ComponentPair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(ComponentPair& pair, V& transfer)
    {
        if (TransferObjectLink(transfer, pair.component, "component", kNoTransferMetaFlags))
            pair.typeIndex = pair.component != nullptr ? int32_t(pair.component->GetRuntimeTypeIndex()) : 0;
    }
};

// Versions 4 and lower stored the list as {class ID, reference} pairs. The class
// ID is not trusted; entries whose component cannot be found are dropped.
static void ReadPairComponentList(SafeReadTransfer& transfer, GameObject::ComponentList& list)
{
    typedef std::pair<int32_t, PPtr<Orvix::Component>> StoredPair;
    dynamic_array<StoredPair> stored(kMemTempAlloc);
    transfer.Transfer(stored, "m_Component", kHierarchyLinkMetaFlags);
    if (!transfer.DidReadLastProperty())
        return;
    // The stored list replaces the current one, as the newer layout's read does.
    list.clear();
    list.reserve(stored.size());
    for (const StoredPair& entry : stored)
    {
        Orvix::Component* component = entry.second.ResolveAfterRead(transfer.GetFlags());
        if (component != nullptr)
            list.push_back(ComponentPair{int32_t(component->GetRuntimeTypeIndex()), component});
    }
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    // Only the safe reader can meet older data.
    const bool storedBeforeActiveSwitch = transfer.IsVersionAtMost(3);
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(4))
            ReadPairComponentList(transfer, m_Component);
        else if (!transfer.HasFlag(kTransferCopyLiveObject))
            transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);
    }
    else if (!transfer.HasFlag(kTransferCopyLiveObject))
        transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);

    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    // One byte in memory, so a stored value other than 0 or 1 is never loaded into a bool.
    transfer.TransferWithTypeString(m_IsActive, "m_IsActive", "bool");
    // Persistent objects stored by versions 3 and lower load with the switch on.
    if (storedBeforeActiveSwitch && IsPersistent())
        m_IsActive = 1;
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

template <class TransferFunction> void Orvix::Component::Transfer(TransferFunction& transfer)
{
    if (!transfer.HasFlag(kTransferCopyLiveObject))
        TransferObjectLink(transfer, m_GameObject, "m_GameObject", kHierarchyLinkMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Orvix::Component)
