// The object world the camera and renderer tests share: the transform change dispatchers, the runtime
// statics, a fresh object registry with the game object and transform classes, and the message table;
// each fixture adds its own classes, messages and message callbacks at their steps.
#pragma once

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

class RenderingTestWorld
{
public:
    // registerClasses runs after the base classes and before the classes are numbered, addMessages
    // before the message table is made, registerCallbacks with the table before the classes start.
    template <class Classes, class Messages, class Callbacks>
    void SetUp(Classes registerClasses, Messages addMessages, Callbacks registerCallbacks)
    {
        CreateTransformChangeDispatch();
        CreateTransformHierarchyChangeDispatch();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        m_Scope = new ObjectRegistryTestScope();
        m_Messages = new MessageDescriptorListTestScope();
        RegisterEditorExtensionClass();
        RegisterComponentClass();
        registerClasses();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        addMessages();
        MessageDispatchTable& table = GetMessageDispatchTable();
        table.Initialize(registry, Object::GetClassTypeRecord());
        registerCallbacks(table);
        registry->CallInitializeCallbacks();
        table.BuildSupportBits();
    }

    void TearDown()
    {
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Scope;
        m_Scope = nullptr;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
        delete m_Messages;
        m_Messages = nullptr;
    }

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
};
