#pragma once
// The base of everything a game object does: a component belongs to at most one
// game object, lies in that object's list exactly once, and is told when its
// game object stops being active, when messages arrive and before it goes.
#include <cstdint>

#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class GameObject;
class ObjectMarker;
struct MessageDescriptor;
struct MessageData;

// The only engine class in a namespace: the type registry records it as "Component" in
// namespace "Orvix", and the namespace keeps the name apart from other uses of "Component".
namespace Orvix
{
class Component : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Component)
    // Serialized as "m_GameObject", a reference left out of live-object copies.
    DECLARE_OBJECT_SERIALIZE()
public:
    Component(MemoryLabel label, ObjectCreationMode mode);
    // The class's factory: allocates under the label and constructs.
    static Object* Create(MemoryLabel label, ObjectCreationMode mode);

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool IsAttached() const { return m_GameObject != nullptr; }
    // Only the game object's list operations and the activation walk set this.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    int32_t GetGameObjectInstanceID() const;

    // Component operations, in their fixed order after Object's.
    // The bit mask of engine messages the class handles natively.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // Receives the game object's new combined mask.
    virtual void ApplyMessageMask(uint32_t mask) { (void)mask; }
    // Runs before the component is destroyed.
    virtual void WillDestroy() {}
    // The game object stops being active (mode 0 switch-off, 1 immediate
    // destruction of this component, 2 destruction of the game object).
    virtual void Deactivate(int32_t mode) { (void)mode; }
    virtual bool HasEnabledFlag() const { return false; }
    virtual bool GetEnabled() const { return true; }
    virtual void SetEnabled(bool enabled);

    void AwakeAfterLoad(int32_t mode) override { (void)mode; }
    void CheckConsistency() override;
    // The game object's name, or the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Delivery through the game object to all its components; nothing while detached.
    void SendMessage(const MessageDescriptor& message, MessageData& data);
    // Delivery to this component alone, when its class handles the message.
    void ReceiveMessage(const MessageDescriptor& message, MessageData& data);

    // Unused-asset collection: hands its game object's instance ID (0 when detached) on.
    void MarkGameObject(ObjectMarker& marker) const;

protected:
    ~Component() override = default;

private:
    GameObject* m_GameObject;
};
} // namespace Orvix

// The marking operations of the unused-asset collection, as the object model calls them.
class ObjectMarker
{
public:
    virtual ~ObjectMarker() {}
    virtual void MarkObject(Object* object) = 0;
    virtual void MarkObjectReferenced(int32_t instanceID) = 0;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterComponentClass();
