#pragma once
// A world for light tests and benchmarks: a fresh object registry with game objects, transforms,
// behaviours and the light class numbered, both transform change dispatchers and the light manager
// running, and helpers that put lights on game objects.
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformMessages.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

class LightWorld
{
public:
    LightWorld() : LightWorld([] {}) {}
    // registerExtraClasses: the classes a test puts beside lights, registered before the classes are
    // numbered.
    template <class Registration> explicit LightWorld(Registration registerExtraClasses)
    {
        m_Scope = new ObjectRegistryTestScope();
        m_Messages = new MessageDescriptorListTestScope();
        for (MessageDescriptor* message : {&kTransformChangedMessage, &kBeforeTransformParentChangedMessage,
                                           &kTransformParentChangedMessage, &kTransformChildrenChangedMessage})
            GetMessageDescriptorList().push_back(message);
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        RegisterGameObjectClass();
        RegisterTransformClass();
        RegisterBehaviourClass();
        RegisterLightClass();
        registerExtraClasses();
        // Empty hooks before the classes start, so that the hooks a class's start fills stay filled.
        ResetLightDataHooks();
        ResetLightEffectHooks();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        registry->CallPostInitializeCallbacks();
        GetMessageDispatchTable().BuildSupportBits();
        InitializeLightManager();
    }
    ~LightWorld()
    {
        // Lights leave the list first, so that destroying them later touches no manager.
        CleanupLightManager();
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Messages;
        ResetLightDataHooks();
        ResetLightEffectHooks();
    }
    LightWorld(const LightWorld&) = delete;
    LightWorld& operator=(const LightWorld&) = delete;

    template <class T> static T* NewObject()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    // An active game object at `position` with a transform and no light.
    static GameObject* NewGameObject(const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = NewObject<GameObject>();
        Transform* transform = NewObject<Transform>();
        gameObject->AddComponentInternal(transform);
        gameObject->Activate();
        transform->SetPosition(position);
        return gameObject;
    }
    // An enabled light of `type` on a new active game object at `position`, listed by the manager.
    static Light* NewLight(LightType type, const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = NewGameObject(position);
        Light* light = NewObject<Light>();
        light->SetType(type);
        gameObject->AddComponentInternal(light);
        return light;
    }

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
};
