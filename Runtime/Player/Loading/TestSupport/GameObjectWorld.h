#pragma once
// Tests of the loading layer and of the components above it: a fresh object registry with game objects and
// transforms working (transform messages numbered, both change dispatchers),
// and small helpers to make objects and game object trees in it.
#include <initializer_list>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"

class GameObjectWorld
{
public:
    // Registers the game object classes, the managers' bases and the given
    // classes, numbers them, then lets `registerCallbacks` fill the message table.
    template <class... Registrations>
    GameObjectWorld(std::initializer_list<MessageDescriptor*> extraMessages, void (*registerCallbacks)(),
                    Registrations... registrations)
        : m_Scope(new ObjectRegistryTestScope()), m_Messages(new MessageDescriptorListTestScope()),
          m_CreatedDispatchers(GetTransformChangeDispatch() == nullptr)
    {
        for (MessageDescriptor* message : {&kTransformChangedMessage, &kBeforeTransformParentChangedMessage,
                                           &kTransformParentChangedMessage, &kTransformChildrenChangedMessage})
            GetMessageDescriptorList().push_back(message);
        for (MessageDescriptor* message : extraMessages)
            GetMessageDescriptorList().push_back(message);
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterManagerClasses(&RegisterEditorExtensionClass, &RegisterComponentClass, &RegisterGameObjectClass,
                               &RegisterTransformClass, registrations...);
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        if (registerCallbacks != nullptr)
            registerCallbacks();
        registry->CallInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
    }
    ~GameObjectWorld()
    {
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        // Objects still alive go before the dispatchers they would tell.
        delete m_Scope;
        if (m_CreatedDispatchers)
        {
            DestroyTransformChangeDispatch();
            DestroyTransformHierarchyChangeDispatch();
        }
        delete m_Messages;
    }
    GameObjectWorld(const GameObjectWorld&) = delete;
    GameObjectWorld& operator=(const GameObjectWorld&) = delete;

    static Transform* TransformOf(GameObject* gameObject)
    {
        return dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
    }
    // Named, with a transform under the parent's, tagged and activated.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, uint32_t tag = 0)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->SetDefaultValues();
        gameObject->SetName(name);
        gameObject->SetTag(tag);
        Transform* transform = NewObject<Transform>();
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        if (parent != nullptr)
            transform->SetParent(TransformOf(parent), Transform::kLocalPositionStays);
        gameObject->Activate();
        return gameObject;
    }

private:
    ObjectRegistryTestScope* m_Scope;
    MessageDescriptorListTestScope* m_Messages;
    bool m_CreatedDispatchers;
};
