/*
 * The constructor sets up process-wide state step by step: device, runtime statics, object
 * registry, classes, pass state and texture pool, then the shader, material and mesh that depend
 * on them. The destructor takes the same things down, objects first and device last. In between,
 * callers borrow the device and the three objects through the getters and call EndFrame between
 * frames. The device pointers, type registry, dispatch table and pool are globals, so only one
 * world may be alive at a time: destroying one sets the device pointers to null under the other.
 */
#pragma once
// A world for running command buffers outside the test fixtures (the fuzzer, the benchmarks): the
// null device installed with generic dynamic buffers, the runtime statics, a fresh object registry
// with the classes buffers resolve, the global pass state, the temporary pool with every format
// renderable, a drawable material of the given passes and a one-triangle mesh uploaded to the device.
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

class CommandBufferTestWorld
{
public:
    // Each entry becomes one pass, in the order given; an empty list leaves the sub-shader without
    // passes.
    explicit CommandBufferTestWorld(const std::vector<const char*>& passLightModes)
    {
        InstallGenericDynamicVBOCreation();
        m_Device = new GfxDeviceNull();
        // Both global pointers name the same object, so calls through either one reach m_Device.
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        // The two scopes are made with new so that they start after the initializations above and
        // end at chosen points in the destructor; value members would start before this body and
        // end after the destructor's.
        m_Registry = new ObjectRegistryTestScope();
        m_Messages = new MessageDescriptorListTestScope();
        // Base classes come before those derived from them, as Texture before RenderTexture. A
        // class added here must be registered before the indices are assigned below.
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        RegisterMaterialClass();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterMeshClass();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        registry->AssignRuntimeTypeIndices();
        AssignMessageIDs();
        GetMessageDispatchTable().Initialize(registry, Object::GetClassTypeRecord());
        registry->CallInitializeCallbacks();
        // Built after the class callbacks, so that anything they add to the table is counted.
        GetMessageDispatchTable().BuildSupportBits();
        InitializeGlobalPassState();
        TemporaryRenderTexturePool::Create();
        EnableRenderTextures();
        m_Shader = MakeShader(passLightModes);
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
        m_Mesh->SetDefaultValues();
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const int32_t indices[3] = {0, 1, 2};
        m_Mesh->SetVertices(positions, 3);
        m_Mesh->SetTriangles(0, indices, 3);
        // Follows both setters, so the upload carries the vertices and the indices.
        m_Mesh->UpdateGPUBuffers();
    }
    ~CommandBufferTestWorld()
    {
        // The objects go while the registry, the types and the device still exist, and the
        // material goes before the shader it was created from.
        DestroyObjectImmediate(m_Mesh, true);
        DestroyObjectImmediate(m_Material, true);
        DestroyObjectImmediate(m_Shader, true);
        // Empties the pool before the pool itself is destroyed, with the device still installed.
        GetTemporaryRenderTexturePool().DestroyAll();
        TemporaryRenderTexturePool::Destroy();
        CleanupGlobalPassState();
        GetObjectTypeRegistry()->CallCleanupCallbacks();
        GetMessageDispatchTable().Cleanup();
        delete m_Registry;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        // Deleted after the runtime cleanup, although it was created after the runtime
        // initialization, so this step is not a strict mirror of the constructor.
        delete m_Messages;
        // Cleared before the delete, so neither global is left pointing at a dead device.
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        delete m_Device;
    }
    CommandBufferTestWorld(const CommandBufferTestWorld&) = delete;
    CommandBufferTestWorld& operator=(const CommandBufferTestWorld&) = delete;

    GfxDeviceNull& GetDevice() { return *m_Device; }
    // The returned pointers are borrowed and stay valid until the world is destroyed.
    Shader* GetShader() const { return m_Shader; }
    Material* GetMaterial() const { return m_Material; }
    Mesh* GetMesh() const { return m_Mesh; }
    // Ends the device's dynamic-buffer frame, as a frame's end does.
    void EndFrame() { m_Device->EndDynamicVBOFrame(++m_Frame); }

private:
    // One sub-shader with a pass per light mode, programs the null device takes, reading positions.
    static Shader* MakeShader(const std::vector<const char*>& lightModes)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(
            Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        SerializedShader& form = shader->GetParsedForm();
        form.m_Name = "CommandBufferWorld/Shader";
        SerializedSubShader subShader;
        for (const char* mode : lightModes)
        {
            SerializedPass pass = MaterialTestScope::Pass(mode);
            for (int stage : {int(SerializedPass::kProgramVertex), int(SerializedPass::kProgramFragment)})
                for (SerializedSubProgram& variant : pass.m_Programs[stage].m_SubPrograms)
                    variant.m_GpuProgramType = 5;
            // Index 0 requires at least one vertex variant from MaterialTestScope::Pass. Only that
            // variant gets the position channel, while the loop above covers every variant of both
            // stages.
            SerializedSubProgram& vertex = pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms[0];
            vertex.m_Channels.m_Channels.push_back({0, 12});
            vertex.m_Channels.m_SourceMap = 1;
            // Stores a copy, so changes to the pass must come before this line.
            subShader.m_Passes.push_back(pass);
        }
        form.m_SubShaders.push_back(subShader);
        // The form must be complete here: these two calls take the shader through its load steps
        // by hand, since it is built in memory.
        shader->PrepareOnLoadThread();
        shader->AwakeAfterLoad(0);
        return shader;
    }

    ObjectRegistryTestScope* m_Registry = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
    GfxDeviceNull* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    Mesh* m_Mesh = nullptr;
    // Incremented before use, so the first EndFrame passes 1 and the second 2.
    uint32_t m_Frame = 0;
};
