// GameObject (class ID 1): the component list, name, layer, tag and flags, and
// the class's registration with its life-cycle callbacks.
#include "Runtime/Objects/GameObjects/GameObject.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

// Keeps a game object's component list in step with the components that point back to it. On the
// usual path a component enters the list first, then receives its owner and hide flags, and is
// awoken last. Slot 0 is treated as the transform's place, and questions about parents or scenes
// go through that transform and TransformAccess. Class registration ties in the active lists and
// the destroy handlers, which are set up and torn down by its two callbacks.
ObjectTypeInfo GameObject::s_TypeRecord;

static WillDestroyGameObjectHook s_WillDestroyGameObjectHook = nullptr;

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(0),
      m_IsActiveCached(kActiveNotComputed), m_ActivationState(kActivationIdle), m_SupportedMessages(0), m_Name(),
      m_ActiveListNode(this)
{
}

Object* GameObject::Create(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<GameObject>(label, mode);
}

// Components may already be gone (objects are freed in any order at shut-down):
// the list is not read here.
GameObject::~GameObject() = default;

void GameObject::AddComponentInternal(Orvix::Component* component)
{
    m_Component.push_back(ComponentPair{int32_t(component->GetRuntimeTypeIndex()), component});
    FinishAddingComponent(component);
}

void GameObject::InsertComponentFirst(Orvix::Component* component)
{
    m_Component.insert(m_Component.begin(), ComponentPair{int32_t(component->GetRuntimeTypeIndex()), component});
    FinishAddingComponent(component);
}

// Hide flags, the message mask and awakening stay as they were; a caller that needs them must see
// to them itself.
void GameObject::AddComponentToList(Orvix::Component* component)
{
    m_Component.push_back(ComponentPair{int32_t(component->GetRuntimeTypeIndex()), component});
    component->SetGameObjectInternal(this);
}

// Expects the entry to be in m_Component already. Awakening comes last so that the component wakes
// with its owner, hide flags and the refreshed message mask in place.
void GameObject::FinishAddingComponent(Orvix::Component* component)
{
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    UpdateMessageMask();
    component->AwakeAfterLoad(IsActive() ? kAwakeActivation : kAwakeDefault);
}

void GameObject::RemoveComponentAtIndex(int32_t index)
{
    if (index < 0 || index >= GetComponentCount())
    {
        AssertString("Component index out of range");
        return;
    }
    // Taken before the erase because the back reference and the message still need the pointer.
    // Receivers of the message run when the entry is already gone from the list, and freeing the
    // component is left to the caller, which must do it after this call.
    Orvix::Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);

    MessageData data;
    data.SetData<Orvix::Component*>(component, Orvix::Component::GetClassTypeRecord());
    SendMessage(kDidRemoveComponentMessage, data);
    UpdateMessageMask();
}

int32_t GameObject::GetComponentIndex(const Orvix::Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int32_t>(i);
    }
    return -1;
}

Orvix::Component* GameObject::FindComponentOfType(const ObjectTypeInfo* type) const
{
    if (type == nullptr)
        return nullptr;
    // A missing component's index (-1) lies outside every class range.
    for (const ComponentPair& pair : m_Component)
    {
        // One unsigned comparison tests both ends of the class range. For a type with index 10 and
        // descendantCount 3, index 12 gives 2 and matches, while index 9 wraps round to 4294967295
        // and does not.
        if (uint32_t(pair.typeIndex) - type->runtimeTypeIndex < type->descendantCount)
            return pair.component;
    }
    return nullptr;
}

Orvix::Component* GameObject::FindComponentOfExactType(const ObjectTypeInfo* type) const
{
    return type != nullptr ? FindComponentOfExactTypeIndex(type->runtimeTypeIndex) : nullptr;
}

Orvix::Component* GameObject::GetTransformComponent() const
{
    TransformAccess* access = GetTransformAccess();
    return access != nullptr ? FindComponentOfType(access->GetTransformType()) : nullptr;
}

void GameObject::ReplaceTransform(Orvix::Component* newTransform)
{
    TransformAccess* access = GetTransformAccess();
    if (access == nullptr || newTransform == nullptr || m_Component.empty())
    {
        AssertString("ReplaceTransform needs an existing transform and the transform hierarchy");
        return;
    }
    // Slot 0 is taken to be the transform without a type check, so the list order must be intact
    // here. The hierarchy place is handed over while the old transform is still attached and
    // alive.
    Orvix::Component* oldTransform = m_Component[0].component;
    if (oldTransform != nullptr)
        access->TakeOverHierarchyPlace(*oldTransform, *newTransform, true);
    m_Component[0] = ComponentPair{int32_t(newTransform->GetRuntimeTypeIndex()), newTransform};
    FinishAddingComponent(newTransform);
    // The old transform was overwritten in its slot rather than removed through
    // RemoveComponentAtIndex, so no kDidRemoveComponentMessage is sent for it. Its back reference
    // is cleared before it is freed.
    if (oldTransform != nullptr)
    {
        oldTransform->SetGameObjectInternal(nullptr);
        DestroyAndFreeObject(oldTransform);
    }
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer > kMaxLayer)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    // Setting the current layer again sends no message, so receivers hear of real changes only.
    if (layer == m_Layer)
        return;
    m_Layer = layer;
    MessageData data;
    SendMessage(kLayersChangedMessage, data);
}

void GameObject::SetTag(uint32_t tag)
{
    if (tag == m_Tag)
        return;
    m_Tag = static_cast<uint16_t>(tag);
    // An object outside the lists needs no relinking: UpdateActiveList reads the new tag's object
    // afresh when activation links it.
    if (m_ActiveListNode.IsInList())
        UpdateActiveList();
}

void GameObject::SetHideFlags(uint32_t hideFlags)
{
    EditorExtension::SetHideFlags(hideFlags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Orvix::Component* component = m_Component[i].component)
            component->SetHideFlags(hideFlags);
    }
}

void GameObject::SetDefaultValues()
{
    // The name and the object's own active switch keep their values.
    EditorExtension::SetDefaultValues();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::CopyBasicState(const GameObject& source)
{
    m_Layer = source.m_Layer;
    m_Tag = source.m_Tag;
    m_IsActive = source.m_IsActive;
    // The source's cached state depends on the source's parents, so it is not copied; the next
    // IsActive works it out from this object's own place.
    m_IsActiveCached = kActiveNotComputed;
    // Copies of an interned name share it; no lookup or new block.
    m_Name = source.m_Name;
}

int32_t GameObject::GetSceneHandle() const
{
    Orvix::Component* transform = GetTransformComponent();
    // A transform can only have been found through a non-null access, so the access is used
    // without a second check.
    return transform != nullptr ? GetTransformAccess()->GetSceneHandle(*transform) : -1;
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so that code run from WillDestroy already finds Activate
    // and immediate destruction refused. The assignment also drops the phase bits, which is why
    // PrepareForDestruction turns away an activating object first.
    m_ActivationState = kBeingDestroyed;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Orvix::Component* component = m_Component[i].component)
            component->WillDestroy();
    }
}

void GameObject::MarkComponents(ObjectMarker& marker) const
{
    for (const ComponentPair& pair : m_Component)
        marker.MarkObject(pair.component);
}

// The search starts on the object itself, so its own component wins over one on an ancestor.
// Without a transform it returns null even if the object holds a matching component.
Orvix::Component* FindComponentInParents(const GameObject& gameObject, const ObjectTypeInfo* type)
{
    TransformAccess* access = GetTransformAccess();
    Orvix::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return nullptr;
    const GameObject* current = &gameObject;
    while (current != nullptr)
    {
        if (Orvix::Component* found = current->FindComponentOfType(type))
            return found;
        Orvix::Component* parent = access->GetParent(*transform);
        if (parent == nullptr)
            return nullptr;
        transform = parent;
        // A parent transform without a game object yields null here and ends the climb.
        current = parent->GetGameObjectPtr();
    }
    return nullptr;
}

WillDestroyGameObjectHook SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook)
{
    WillDestroyGameObjectHook previous = s_WillDestroyGameObjectHook;
    s_WillDestroyGameObjectHook = hook;
    return previous;
}

WillDestroyGameObjectHook GetWillDestroyGameObjectHook()
{
    return s_WillDestroyGameObjectHook;
}

static void InitializeGameObjectClass()
{
    CreateActiveGameObjectLists();
    RegisterGameObjectDestroyHandlers();
}

// Undoes the initialization in reverse order: the handlers go before the lists.
static void CleanupGameObjectClass()
{
    UnregisterGameObjectDestroyHandlers();
    DestroyActiveGameObjectLists();
}

void RegisterGameObjectClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(GameObject::s_TypeRecord, EditorExtension::GetClassTypeRecord(), "GameObject", "",
                                  kClassIDGameObject, sizeof(GameObject), &GameObject::Create, false);
    desc.initCallback = &InitializeGameObjectClass;
    desc.cleanupCallback = &CleanupGameObjectClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_GameObjectRegistrar(&RegisterGameObjectClass);
