#pragma once
// Tests of the mesh calls: the null device, the vertex formats and a fresh object registry with the
// mesh class, and the core module image whose element classes the calls make arrays of.
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromCorlib.h"

class MeshTestWorld : public NullDeviceTest
{
protected:
    void SetUpWithCoreModule(KestromImage* coreModule)
    {
        NullDeviceTest::SetUp();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterMeshClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        m_Previous = common;
        common.engineCoreModuleImage = coreModule;
        common.int32 = KestromCorlib().int32Class;
    }
    void TearDown() override
    {
        GetCommonScriptingClasses() = m_Previous;
        delete m_Scope;
        CleanupMeshVertexFormatManager();
        NullDeviceTest::TearDown();
    }

    CommonScriptingClasses m_Previous{};
    ObjectRegistryTestScope* m_Scope = nullptr;
    GfxLogCapture log;
};
