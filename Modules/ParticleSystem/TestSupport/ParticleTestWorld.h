// A world for particle systems in tests and benchmarks: the transform dispatchers, a fresh object
// registry with the game object, transform and particle system classes (whose initialiser makes the
// manager), with renderers also the mesh and renderer classes and their messages, and particle systems made
// alone or on active game objects. One at a time.
#pragma once

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

extern MessageDescriptor kDidAddComponentMessage;

class ParticleTestWorld
{
public:
    enum Classes
    {
        kSystemsOnly,
        // Also the renderer base and the particle renderer, with the messages renderers listen to.
        kWithRenderers,
    };

    // registerTestClasses, when given, registers a test's own classes (after the particle system's)
    // and the particle messages join the message list, so that test components can listen to them.
    explicit ParticleTestWorld(Classes classes = kSystemsOnly, void (*registerTestClasses)() = nullptr)
    {
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_Scope = new ObjectRegistryTestScope();
        m_Messages = new MessageDescriptorListTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterParticleSystemClass();
        if (registerTestClasses != nullptr)
        {
            registerTestClasses();
            for (MessageDescriptor* message : {&kParticleCollisionMessage, &kParticleTriggerMessage})
                GetMessageDescriptorList().push_back(message);
            AssignMessageIDs();
        }
        if (classes == kWithRenderers)
        {
            RegisterNamedObjectClass();
            RegisterMeshClass();
            RegisterRendererClass();
            RegisterParticleSystemRendererClass();
        }
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        if (classes == kWithRenderers)
        {
            for (MessageDescriptor* message :
                 {&kBecameVisibleMessage, &kBecameInvisibleMessage, &kLayersChangedMessage, &kDidAddComponentMessage,
                  &kDidRemoveComponentMessage, &kDidDeleteMeshMessage, &kDidModifyMeshMessage})
                GetMessageDescriptorList().push_back(message);
            AssignMessageIDs();
        }
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(registry, Object::GetClassTypeRecord());
        // The class initialisers make the manager and register the transform interests.
        registry->CallInitializeCallbacks();
        table.BuildSupportBits();
        if (classes == kWithRenderers)
            registry->CallPostInitializeCallbacks();
    }
    ~ParticleTestWorld()
    {
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Messages;
    }
    ParticleTestWorld(const ParticleTestWorld&) = delete;
    ParticleTestWorld& operator=(const ParticleTestWorld&) = delete;

    static ParticleSystem* NewSystem()
    {
        return static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::GetClassTypeRecord(),
                                                            ParticleSystem::GetClassTypeRecord(), 0, kMemBaseObject,
                                                            kCreateObjectDefault));
    }

    // On a game object with a transform, activated when asked.
    static ParticleSystem* NewSystemOnGameObject(bool active = true)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        Transform* transform = static_cast<Transform*>(Object::Produce(
            Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        transform->SetDefaultValues();
        gameObject->AddComponentInternal(transform);
        ParticleSystem* system = NewSystem();
        gameObject->AddComponentInternal(system);
        if (active)
            gameObject->Activate();
        return system;
    }

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
};
