// Shared pieces of the shader fuzzers and their seed writers.
#include "Runtime/Graphics/Shaders/Fuzz/ShaderFuzzSupport.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
// Builds the surroundings a shader needs before it can be read: a test object registry, numbered
// classes, keywords, tags and property names, set up and torn down by one scope object. The
// registry and the device sit in file-level pointers, so only one scope may be alive at a time. An
// input's mode byte decodes to a renderer kind, which the scope installs as a null device that
// merely reports that kind.
class FuzzRendererDevice : public GfxDeviceNull
{
public:
    explicit FuzzRendererDevice(int kind) { m_Renderer = kind; }
};

const int kFuzzRendererKinds[4] = {kGfxRendererNone, kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererMetal};
ObjectRegistryTestScope* g_Registry = nullptr;
FuzzRendererDevice* g_Device = nullptr;
} // namespace

ShaderFuzzMode DecodeShaderFuzzMode(uint8_t mode)
{
    // Mode 13 (binary 1101) gives the safe reader, no byte swap and table entry 3, Metal. The mask
    // of 3 keeps the index inside the four entries for any byte.
    return {(mode & 1) != 0, (mode & 2) ? uint32_t(kTransferSwapEndianness) : 0u, kFuzzRendererKinds[(mode >> 2) & 3]};
}

uint8_t EncodeShaderFuzzMode(bool safe, int deviceChoice)
{
    // Bit 1 stays clear, so an encoded mode never asks for swapped bytes.
    return uint8_t((safe ? 1 : 0) | ((deviceChoice & 3) << 2));
}

ShaderFuzzScope::ShaderFuzzScope(void (*extraRegistration)())
{
    g_Registry = new ObjectRegistryTestScope();
    RegisterEditorExtensionClass();
    RegisterNamedObjectClass();
    RegisterShaderClass();
    if (extraRegistration != nullptr)
        extraRegistration();
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    InitializeShaderKeywords();
    InitShaderTags();
    PropertyNameRegistry::Create();
}

ShaderFuzzScope::~ShaderFuzzScope()
{
    // The device goes first and the registry last, the reverse of how they were set up.
    UseRendererKind(kGfxRendererNone);
    PropertyNameRegistry::Destroy();
    CleanupShaderTags();
    CleanupShaderKeywords();
    delete g_Registry;
    g_Registry = nullptr;
}

Shader* ShaderFuzzScope::NewShader()
{
    return static_cast<Shader*>(ProduceFuzzObject(Shader::GetClassTypeRecord()));
}

void ShaderFuzzScope::Destroy(Shader* shader)
{
    DestroyObjectImmediate(shader, true);
}

void ShaderFuzzScope::UseRendererKind(int rendererKind)
{
    if (g_Device != nullptr && g_Device->GetRenderer() == rendererKind)
        return;
    // The backend lets go of the old device before it is deleted, so it is not left pointing at
    // freed memory.
    SetBackendGfxDevice(nullptr);
    delete g_Device;
    g_Device = rendererKind == kGfxRendererNone ? nullptr : new FuzzRendererDevice(rendererKind);
    SetBackendGfxDevice(g_Device);
}
