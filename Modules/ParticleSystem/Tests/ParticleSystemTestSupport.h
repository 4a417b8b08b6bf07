// The particle system tests' world: the transform dispatchers, a fresh object registry with the game
// object, transform and particle system classes (whose initialiser makes the manager), and particle
// systems made alone or on active game objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// The messages logged while it lives, kept from the console.
class ParticleLogRecorder
{
public:
    ParticleLogRecorder() : m_PreviousHook(GetConsoleHook())
    {
        GetLogHandlerCallbacks().Register(nullptr, &ParticleLogRecorder::Record, this);
        SetConsoleHook(&ParticleLogRecorder::Swallow);
    }
    ~ParticleLogRecorder()
    {
        SetConsoleHook(m_PreviousHook);
        GetLogHandlerCallbacks().Unregister(&ParticleLogRecorder::Record, this);
    }
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line == text ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<ParticleLogRecorder*>(self)->lines.push_back(record.message);
    }
    static bool Swallow(int, const char*, va_list) { return false; }
    ConsoleHookFunc m_PreviousHook;
};

class ParticleSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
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
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(registry, Object::GetClassTypeRecord());
        // The class initialisers make the manager and register the transform interests.
        registry->CallInitializeCallbacks();
        table.BuildSupportBits();
    }
    void TearDown() override
    {
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Messages;
    }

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

    static Transform* TransformOf(ParticleSystem& system)
    {
        return static_cast<Transform*>(system.GetGameObject().GetTransformComponent());
    }

    static void Destroy(Object* object) { DestroyObjectImmediate(object, true); }

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
};
