// The CanvasRenderer internal calls (see CanvasRendererBindings.h).
#include "Modules/UI/Bindings/CanvasRendererBindings.h"

#include "Modules/UI/Bindings/UIBindingSupport.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Mono/ScriptingSelf.h"

using UI::CanvasRenderer;

namespace
{
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBA* color)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetColor(*color);
}

void CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBA* color)
{
    *color = GetNativeOrRaise<CanvasRenderer>(self).GetColor();
}

void CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    GetNativeOrRaise<CanvasRenderer>(self).EnableRectClipping(*rect);
}

void CanvasRenderer_CUSTOM_DisableRectClipping(ScriptingObjectPtr self)
{
    GetNativeOrRaise<CanvasRenderer>(self).DisableRectClipping();
}

void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetHasPopInstruction(value);
}

int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasRenderer>(self).GetMaterialCount();
}

void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetMaterialCount(count);
}

void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetMaterial(InstanceIDOf(UIBindingArgument<Material>(material)), index);
}

void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetPopMaterialCount(count);
}

void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetPopMaterial(InstanceIDOf(UIBindingArgument<Material>(material)), index);
}

void CanvasRenderer_CUSTOM_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetTexture(UIBindingArgument<Texture>(texture));
}

void CanvasRenderer_CUSTOM_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    const Texture* native = UIBindingArgument<Texture>(texture);
    renderer.SetAlphaTexture(native != nullptr ? int32_t(native->GetTextureID()) : 0);
}

void CanvasRenderer_CUSTOM_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetMesh(UIBindingArgument<Mesh>(mesh));
}

void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self)
{
    GetNativeOrRaise<CanvasRenderer>(self).Clear();
}

bool CanvasRenderer_Get_Custom_PropCull(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasRenderer>(self).GetCull();
}

void CanvasRenderer_Set_Custom_PropCull(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetCull(value);
}

int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasRenderer>(self).GetAbsoluteDepth();
}

bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObjectPtr self)
{
    const CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    UI::ProcessCanvasRendererTransformChanges();
    return renderer.HasMoved();
}

void RegisterCanvasRendererInternalCalls()
{
    static const UIInternalCall kCalls[] = {
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor", UI_CALL(CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor", UI_CALL(CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
         UI_CALL(CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping)},
        {"OrvixEngine.CanvasRenderer::DisableRectClipping", UI_CALL(CanvasRenderer_CUSTOM_DisableRectClipping)},
        {"OrvixEngine.CanvasRenderer::set_hasPopInstruction", UI_CALL(CanvasRenderer_Set_Custom_PropHasPopInstruction)},
        {"OrvixEngine.CanvasRenderer::get_materialCount", UI_CALL(CanvasRenderer_Get_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::set_materialCount", UI_CALL(CanvasRenderer_Set_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetMaterial", UI_CALL(CanvasRenderer_CUSTOM_SetMaterial)},
        {"OrvixEngine.CanvasRenderer::set_popMaterialCount", UI_CALL(CanvasRenderer_Set_Custom_PropPopMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetPopMaterial", UI_CALL(CanvasRenderer_CUSTOM_SetPopMaterial)},
        {"OrvixEngine.CanvasRenderer::SetTexture", UI_CALL(CanvasRenderer_CUSTOM_SetTexture)},
        {"OrvixEngine.CanvasRenderer::SetAlphaTexture", UI_CALL(CanvasRenderer_CUSTOM_SetAlphaTexture)},
        {"OrvixEngine.CanvasRenderer::SetMesh", UI_CALL(CanvasRenderer_CUSTOM_SetMesh)},
        {"OrvixEngine.CanvasRenderer::Clear", UI_CALL(CanvasRenderer_CUSTOM_Clear)},
        {"OrvixEngine.CanvasRenderer::get_cull", UI_CALL(CanvasRenderer_Get_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::set_cull", UI_CALL(CanvasRenderer_Set_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::get_absoluteDepth", UI_CALL(CanvasRenderer_Get_Custom_PropAbsoluteDepth)},
        {"OrvixEngine.CanvasRenderer::get_hasMoved", UI_CALL(CanvasRenderer_Get_Custom_PropHasMoved)},
    };
    RegisterUIInternalCalls(kCalls, sizeof(kCalls) / sizeof(kCalls[0]));
}
