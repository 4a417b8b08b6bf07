#pragma once
// A node of the scene: name, layer, tag, its own active switch and an ordered
// list of components, the transform first. Activation walks the hierarchy
// through the transform (TransformAccess); active game objects are linked into
// the two lists of ActiveGameObjectLists.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Names/InternedString.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/ActiveGameObjectLists.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class AwakeFromLoadQueue;

// The type index duplicates the component's own, so type searches read the list
// without touching the components; -1 marks a missing component after repair.
// New entries (a list resized by a reader) are a null component of index 0.
struct ComponentPair
{
    int32_t typeIndex = 0;
    Orvix::Component* component = nullptr;
};

enum GameObjectActivationState : uint32_t
{
    kActivationIdle = 0,
    kActivatingChildren = 1,
    kActivatingComponents = 2,
    kDeactivatingChildren = 4,
    kDeactivatingComponents = 8,
    kActivationPhaseMask = 15,
    kBeingDestroyed = 16,
};

// Modes handed to Orvix::Component::Deactivate.
enum DeactivateMode : int32_t
{
    kNormalDeactivate = 0,
    kDeactivateToDestroyComponent = 1,
    kDeactivateToDestroyGameObject = 2,
};

// Modes of Object::AwakeAfterLoad as the object model passes them.
enum AwakeMode : int32_t
{
    kAwakeDefault = 0,
    kAwakeLoadedFromFile = 3,
    kAwakeCloned = 4,
    kAwakeActivation = 8,
};

class GameObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(GameObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<ComponentPair> ComponentList;
    enum
    {
        kMaxLayer = 31,
        kActiveNotComputed = 255,
    };

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    // The class's factory: allocates under the label and constructs.
    static Object* Create(MemoryLabel label, ObjectCreationMode mode);

    // Component list.
    void AddComponentInternal(Orvix::Component* component);
    // Used for transforms.
    void InsertComponentFirst(Orvix::Component* component);
    // Appends and attaches, nothing else: for internal game objects built without awakening.
    void AddComponentToList(Orvix::Component* component);
    void FinishAddingComponent(Orvix::Component* component);
    // Detaches the component; it stays alive.
    void RemoveComponentAtIndex(int32_t index);
    int32_t GetComponentIndex(const Orvix::Component* component) const;
    Orvix::Component* GetComponentAt(int32_t index) const { return m_Component[index].component; }
    int32_t GetComponentTypeIndexAt(int32_t index) const { return m_Component[index].typeIndex; }
    int32_t GetComponentCount() const { return static_cast<int32_t>(m_Component.size()); }
    const ComponentList& GetComponentList() const { return m_Component; }
    // Loading code fills the list directly; CheckConsistency repairs it afterwards.
    ComponentList& GetComponentListInternal() { return m_Component; }
    Orvix::Component* FindComponentOfType(const ObjectTypeInfo* type) const;
    Orvix::Component* FindComponentOfExactType(const ObjectTypeInfo* type) const;
    // The first component of exactly the type with that index (inline, for walks over many objects).
    Orvix::Component* FindComponentOfExactTypeIndex(uint32_t typeIndex) const
    {
        for (const ComponentPair& pair : m_Component)
            if (uint32_t(pair.typeIndex) == typeIndex)
                return pair.component;
        return nullptr;
    }
    bool HasComponentOfType(const ObjectTypeInfo* type) const { return FindComponentOfType(type) != nullptr; }
    // The first component deriving from the transform class; null without transform access.
    Orvix::Component* GetTransformComponent() const;
    void ReplaceTransform(Orvix::Component* newTransform);

    // Name, layer, tag, flags.
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint32_t GetTag() const { return m_Tag; }
    // Keeps the active lists sorted by tag kind.
    void SetTag(uint32_t tag);
    void SetHideFlags(uint32_t hideFlags) override;
    void SetDefaultValues() override;
    void CopyBasicState(const GameObject& source);
    int32_t GetSceneHandle() const;

    // Activation.
    bool IsSelfActive() const { return m_IsActive != 0; }
    // Loading code sets the switch directly; the next walk applies it.
    void SetSelfActiveForLoading(bool active) { m_IsActive = active ? 1 : 0; }
    bool IsActive() const;
    void Activate();
    void Deactivate(int32_t mode);
    void SetActive(bool active);
    void ActivateAwakeRecursively(int32_t mode);
    void RefreshActivation();
    void AwakeAfterLoad(int32_t mode) override;
    void UpdateActiveList();
    uint32_t GetActivationState() const { return m_ActivationState; }
    bool IsActivating() const { return (m_ActivationState & kActivationPhaseMask) != 0; }
    bool IsBeingDestroyed() const { return (m_ActivationState & kBeingDestroyed) != 0; }
    uint8_t GetCachedActiveState() const { return m_IsActiveCached; }
    bool IsInActiveList() const { return m_ActiveListNode.IsInList(); }

    // Messages.
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateMessageMask();
    void SendMessage(const MessageDescriptor& message, MessageData& data);
    bool WillHandleMessage(const MessageDescriptor& message);

    // Destruction support: state 16 and WillDestroy on every component.
    void WillDestroyGameObject();
    void MarkComponents(ObjectMarker& marker) const;

    void CheckConsistency() override;
    // Reports whether more than one transform was found.
    bool EnsureSingleTransform();

protected:
    ~GameObject() override;

private:
    friend class ActiveGameObjectLists;
    void ActivateAwakeRecursivelyInternal(int32_t mode, AwakeFromLoadQueue& queue);
    bool ComputeActive() const;
    void MergeTransformInto(int32_t fromIndex, Orvix::Component* into, bool copyLocalState);
    void RemoveDuplicateComponents();
    void RemoveUnavailableComponents();
    void RefreshComponentTypeIndices();
    void RepairComponentBackReferences();

    ComponentList m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    uint8_t m_IsActive;
    // Cached GameObject::IsActive: 0, 1, or 255 while not computed.
    mutable uint8_t m_IsActiveCached;
    uint32_t m_ActivationState;
    uint32_t m_SupportedMessages;
    InternedString m_Name;
    ActiveGameObjectNode m_ActiveListNode;
};

// The first component of the type found on the game object or, up the transform
// parent chain, on the nearest ancestor; null without a transform.
Orvix::Component* FindComponentInParents(const GameObject& gameObject, const ObjectTypeInfo* type);

// Sends to every live game object that is active in the hierarchy; objects an
// earlier receiver destroyed or deactivated are skipped.
void SendMessageToAllGameObjects(const MessageDescriptor& message, MessageData& data);

// The optional hook that hierarchy destruction runs on each game object before
// it marks it as being destroyed. Returns the previous hook. No part of the player installs it:
// every component hears the destruction through its own WillDestroy; tests watch the order with it.
typedef void (*WillDestroyGameObjectHook)(GameObject* gameObject);
WillDestroyGameObjectHook SetWillDestroyGameObjectHook(WillDestroyGameObjectHook hook);
WillDestroyGameObjectHook GetWillDestroyGameObjectHook();

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterGameObjectClass();
