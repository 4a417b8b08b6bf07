// The mesh filter: handing the mesh to the renderer, the script's private mesh, the stored form
// (with the field's older name) and the class set-up.
#include "Runtime/Graphics/Renderer/MeshFilter.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshInstantiation.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Defined with the component addition of the game object layer.
extern MessageDescriptor kDidAddComponentMessage;

// Keeps the renderer on the same game object pointed at the filter's mesh ID. Loading, an added
// component and a newly set mesh each pass the ID to the renderer first and send the change
// message second, so receivers find the renderer already updated. Without a game object the ID is
// just kept. Destruction clears the renderer's ID in the same order.
ObjectTypeInfo MeshFilter::s_TypeRecord;
MessageDescriptor kMeshFilterChangedMessage("OnMeshFilterChanged", 0);

namespace
{
MeshRenderer* FindRenderer(const GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<MeshRenderer*>(gameObject->FindComponentOfType(MeshRenderer::GetClassTypeRecord()))
               : nullptr;
}

void OnDidAddComponentMessage(Object* receiver, int32_t, MessageData&)
{
    // A renderer added after the filter has missed the filter's earlier hand-over, which found no
    // renderer to give the mesh to.
    static_cast<MeshFilter*>(receiver)->UpdateRenderer();
}
} // namespace

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

void MeshFilter::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    // The renderer does not store its mesh ID, so after a load it gets the filter's mesh through
    // this call.
    UpdateRenderer();
}

void MeshFilter::SendChanged()
{
    if (GetGameObjectPtr() == nullptr || kMeshFilterChangedMessage.messageID < 0)
        return;
    MessageData data;
    SendMessage(kMeshFilterChangedMessage, data);
}

void MeshFilter::UpdateRenderer()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // Comparing first spares the renderer from resolving its meshes and bounds again for an ID it
    // already has; the message below goes out either way.
    if (MeshRenderer* renderer = FindRenderer(GetGameObjectPtr()))
        if (renderer->GetMeshID() != m_Mesh.GetInstanceID())
            renderer->SetMeshID(m_Mesh.GetInstanceID());
    SendChanged();
}

void MeshFilter::SetMesh(int32_t instanceID)
{
    m_Mesh = PPtr<Mesh>(instanceID);
    if (GetGameObjectPtr() == nullptr)
        return;
    // Unlike UpdateRenderer, this passes on even an unchanged ID, so the renderer resolves it
    // again.
    if (MeshRenderer* renderer = FindRenderer(GetGameObjectPtr()))
        renderer->SetMeshID(instanceID);
    SendChanged();
}

void MeshFilter::SetMeshPointer(Mesh* mesh)
{
    SetMesh(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

Mesh* MeshFilter::GetMeshForScript()
{
    const int32_t id = m_Mesh.GetInstanceID();
    Mesh* shared = id != 0 ? dynamic_object_cast<Mesh>(Object::IDToPointer(id)) : nullptr;
    Mesh* instance = GetInstantiatedMesh(shared, *this);
    // An unchanged ID means the filter already names its private instance: nothing to hand over or
    // announce.
    if (instance == nullptr || instance->GetInstanceID() == id)
        return instance;
    if (MeshRenderer* renderer = FindRenderer(GetGameObjectPtr()))
    {
        // The private copy has the same sub-meshes: the batch range stays valid.
        const StaticBatchInfo batch = renderer->GetStaticBatchInfo();
        // SetMesh makes the renderer clear its batch range when its mesh changes, so the range is
        // copied before the call and put back after it: a batch with first 2 and count 3 still
        // covers sub-meshes 2 to 4 of the private copy.
        SetMesh(instance->GetInstanceID());
        renderer->SetStaticBatchInfo(batch.firstSubMesh, batch.subMeshCount);
    }
    else
    {
        SetMesh(instance->GetInstanceID());
    }
    return instance;
}

void MeshFilter::WillDestroy()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The filter's own m_Mesh stays as it is; only the renderer's ID goes to 0, which leaves it
    // with empty bounds.
    if (MeshRenderer* renderer = FindRenderer(gameObject))
        if (renderer->GetMeshID() != 0)
            renderer->SetMeshID(0);
    SendChanged();
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::InitializeClass()
{
    GetMessageDispatchTable().RegisterMessageCallback(MeshFilter::GetClassTypeRecord(), kDidAddComponentMessage,
                                                      &OnDidAddComponentMessage, nullptr);
}

void MeshFilter::PostInitializeClass()
{
    // Older data stored the mesh under another name.
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
}

void RegisterMeshFilterClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        MeshFilter::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "MeshFilter", "", MeshFilter::kClassID,
        sizeof(MeshFilter), &ProduceObjectOfClass<MeshFilter>, false, true);
    desc.initCallback = &MeshFilter::InitializeClass;
    desc.postInitCallback = &MeshFilter::PostInitializeClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_MeshFilterRegistrar(&RegisterMeshFilterClass);
