// The canvases' default materials: the render pipeline's when it supplies one, else one made once
// from its shader (or the error shader) and kept, by instance ID, for the program's life.
#include "Modules/UI/Canvas.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"

namespace UI
{
namespace
{
constexpr uint32_t kCanvasMaterialHideFlags = 61;
// The render pipeline's material kinds of the two.
constexpr int kPipelineDefaultUIMaterial = 4;
constexpr int kPipelineDefaultUIETC1Material = 6;

int32_t s_DefaultMaterialID = 0;
int32_t s_ETC1MaterialID = 0;

Material* CanvasMaterial(int pipelineKind, const char* shaderName, const char* materialName, int32_t& cached)
{
    if (Material* pipeline = GetRenderPipelineDefaultMaterial(pipelineKind))
        return pipeline;
    if (Material* material = cached != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(cached)) : nullptr)
        return material;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material =
        Material::CreateMaterial(shader != nullptr ? shader : GetErrorShader(), kCanvasMaterialHideFlags);
    if (material != nullptr)
        material->SetName(materialName);
    cached = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Material* Canvas::GetDefaultCanvasMaterial()
{
    return CanvasMaterial(kPipelineDefaultUIMaterial, "UI/Default", "Default UI Material", s_DefaultMaterialID);
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    return CanvasMaterial(kPipelineDefaultUIETC1Material, "UI/DefaultETC1", "ETC1 Supported UI Material",
                          s_ETC1MaterialID);
}
} // namespace UI
