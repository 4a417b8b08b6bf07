// The deferred paths' depth-normals combination.
#include "Runtime/Graphics/Camera/RenderLoops/CombineDepthNormals.h"

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/PrePassTargets.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Hidden and never saved.
constexpr uint32_t kHiddenUnsaved = 61;
// Held by instance ID: a material destroyed meanwhile is made again.
int32_t s_MaterialID = 0;

// Looks the material up again through the stored ID on each call and builds it from the shader
// when that finds nothing.
Material* CombineMaterial()
{
    if (s_MaterialID != 0)
        if (Material* material = dynamic_object_cast<Material>(Object::IDToPointer(s_MaterialID)))
            return material;
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, kHiddenUnsaved) : nullptr;
    // A failed build stores 0, so the next call tries again. That covers a shader that turns up
    // later.
    s_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

RenderTexture* CombineDepthNormals(PassContext& passContext)
{
    Material* material = CombineMaterial();
    // Checked before a texture is asked for, so a missing shader costs no temporary.
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture =
        GetDeferredFrameTexture(kDeferredDepthNormalsTexture, -1, -1, 0, 0, 1, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    // The clear below acts on the current target, so the texture has to be active first.
    RenderTexture::ActivateAsTarget(texture);
    ClearRenderTarget(kClearTargetColor, ColorRGBA(0.5f, 0.5f, 1.0f, 1.0f), 0, passContext, 1.0f);
    BlitTextureWithMaterial(nullptr, texture, *material, 0, 0);
    // Both names point at the same texture, so a shader reading either one gets this frame's
    // result.
    for (const char* name : {"_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture"})
        SetPrePassTexture(passContext, GetPropertyNameID(name), texture);
    return texture;
}

void ForgetCombineDepthNormalsMaterial()
{
    // Drops the ID and does not destroy the material itself.
    s_MaterialID = 0;
}
