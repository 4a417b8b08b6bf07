// The engine's own materials, kept by instance ID so that one destroyed with the other objects
// simply stops resolving.
#include "Runtime/Graphics/Materials/BuiltinMaterials.h"

#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"

namespace
{
// Makes the engine's own materials and returns the same one on later calls for as long as it
// lives. Each is remembered by an instance ID that Resolve turns back into a pointer. A destroyed
// material with a named shader is made again at the next request, while the default one returns
// only through CreateDefaultMaterial.
constexpr uint32_t kBuiltinMaterialHideFlags = 61;

int32_t s_DefaultMaterialID = 0;
int32_t s_StandardMaterialID = 0;
int32_t s_StencilWriteMaterialID = 0;

Material* Resolve(int32_t instanceID)
{
    // The cast gives null if the ID belongs to an object of another type.
    return instanceID != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(instanceID)) : nullptr;
}

// The named shader from the script mapper, else the error shader.
Material* CreateWithShaderNamed(const char* shaderName, int32_t& cached)
{
    if (Material* material = Resolve(cached))
        return material;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kBuiltinMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again. A material made with the error
    // shader is cached like any other and stays in use even if the named shader turns up later.
    cached = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

void CreateDefaultMaterial()
{
    if (Resolve(s_DefaultMaterialID) != nullptr)
        return;
    Material* material = Material::CreateObject(4, kMemBaseObject);
    if (material == nullptr)
        return;
    material->SetHideFlags(kBuiltinMaterialHideFlags);
    s_DefaultMaterialID = material->GetInstanceID();
}

Material* GetDefaultMaterial()
{
    return Resolve(s_DefaultMaterialID);
}

Material* GetStandardMaterial()
{
    return CreateWithShaderNamed("Standard", s_StandardMaterialID);
}

Material* GetRendererDefaultMaterial()
{
    if (Material* pipeline = GetRenderPipelineDefaultMaterial(0))
        return pipeline;
    return GetStandardMaterial();
}

Material* GetStencilWriteMaterial()
{
    return CreateWithShaderNamed("Hidden/Internal-StencilWrite", s_StencilWriteMaterialID);
}

void ClearBuiltinMaterials()
{
    // Zeroing the IDs destroys nothing; it makes later requests start afresh.
    s_DefaultMaterialID = 0;
    s_StandardMaterialID = 0;
    s_StencilWriteMaterialID = 0;
}
