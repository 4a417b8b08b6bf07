// The CanvasRenderer internal calls (see CanvasRendererBindings.h).
#include "Modules/UI/Bindings/CanvasRendererBindings.h"

#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using UI::CanvasRenderer;

namespace
{
// Adapts managed canvas renderer calls to the native object. Every entry point first turns `self`
// into a native CanvasRenderer, then forwards the request to it and keeps no state of its own.
// Structs cross as pointers, while plain values cross by value. A material is reduced to its
// instance ID before it is handed on. Managed code reaches the entry points through the name table
// at the end, so registration has to run before the first call.
int32_t InstanceIDOf(const Object* object)
{
    // ID 0 stands for no object, so a missing material still reaches the renderer as a valid
    // request to hold none.
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBA* color)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetColor(*color);
}

// The colour goes out through the caller's pointer. If `self` raises, nothing has been written to
// it.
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

// The table below offers a setter only, so scripts cannot read this value back through a native
// call.
void CanvasRenderer_Set_Custom_PropHasPopInstruction(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetHasPopInstruction(value);
}

int32_t CanvasRenderer_Get_Custom_PropMaterialCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasRenderer>(self).GetMaterialCount();
}

// The count decides which indexes SetMaterial takes: after a count of 3 they are 0, 1 and 2.
void CanvasRenderer_Set_Custom_PropMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetMaterialCount(count);
}

// The index is passed on unchecked here; the renderer tests it. With a count of 3, indexes -1 and
// 3 each log one error, raise nothing and leave the count at 3.
void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    // Finding the renderer in a statement of its own makes a bad `self` raise before the material
    // is looked up.
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetMaterial(InstanceIDOf(GetNativeOrNull<Material>(material)), index);
}

void CanvasRenderer_Set_Custom_PropPopMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    GetNativeOrRaise<CanvasRenderer>(self).SetPopMaterialCount(count);
}

// Follows the path of SetMaterial, but its slots are counted separately, through
// SetPopMaterialCount.
void CanvasRenderer_CUSTOM_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    renderer.SetPopMaterial(InstanceIDOf(GetNativeOrNull<Material>(material)), index);
}

void CanvasRenderer_CUSTOM_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    // The texture goes on as a native pointer, null for none, whereas the alpha texture below goes
    // on as a number.
    renderer.SetTexture(GetNativeOrNull<Texture>(texture));
}

void CanvasRenderer_CUSTOM_SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    const Texture* native = GetNativeOrNull<Texture>(texture);
    // The renderer takes the alpha texture by texture ID, not by instance ID, so InstanceIDOf
    // would give the wrong number here. 0 means no alpha texture.
    renderer.SetAlphaTexture(native != nullptr ? int32_t(native->GetTextureID()) : 0);
}

void CanvasRenderer_CUSTOM_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    // A null mesh is passed through, so the renderer has to accept it.
    renderer.SetMesh(GetNativeOrNull<Mesh>(mesh));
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

// A renderer its canvas has not drawn yet answers -1; the first one drawn answers 0.
int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CanvasRenderer>(self).GetAbsoluteDepth();
}

bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptingObjectPtr self)
{
    // `self` is resolved before the pending changes are processed, so a dead wrapper raises
    // without starting that work.
    const CanvasRenderer& renderer = GetNativeOrRaise<CanvasRenderer>(self);
    // Without this step HasMoved would answer from the state before the latest transform changes.
    // The call takes no renderer, so its work is not limited to this one.
    UI::ProcessCanvasRendererTransformChanges();
    return renderer.HasMoved();
}

void RegisterCanvasRendererInternalCalls()
{
    // Names must match the managed declarations exactly: get_ and set_ for properties,
    // INTERNAL_CALL_ where a struct passes by pointer. The casts drop the signatures, so the
    // compiler cannot notice a mismatch; the slot test compares the parameter counts. A new call
    // needs a row here and one in that test.
    static const InternalCallEntry kCalls[] = {
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_SetColor",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_GetColor",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_INTERNAL_CALL_GetColor)},
        {"OrvixEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_INTERNAL_CALL_EnableRectClipping)},
        {"OrvixEngine.CanvasRenderer::DisableRectClipping",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_DisableRectClipping)},
        {"OrvixEngine.CanvasRenderer::set_hasPopInstruction",
         reinterpret_cast<const void*>(&CanvasRenderer_Set_Custom_PropHasPopInstruction)},
        {"OrvixEngine.CanvasRenderer::get_materialCount",
         reinterpret_cast<const void*>(&CanvasRenderer_Get_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::set_materialCount",
         reinterpret_cast<const void*>(&CanvasRenderer_Set_Custom_PropMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetMaterial", reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SetMaterial)},
        {"OrvixEngine.CanvasRenderer::set_popMaterialCount",
         reinterpret_cast<const void*>(&CanvasRenderer_Set_Custom_PropPopMaterialCount)},
        {"OrvixEngine.CanvasRenderer::SetPopMaterial",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SetPopMaterial)},
        {"OrvixEngine.CanvasRenderer::SetTexture", reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SetTexture)},
        {"OrvixEngine.CanvasRenderer::SetAlphaTexture",
         reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SetAlphaTexture)},
        {"OrvixEngine.CanvasRenderer::SetMesh", reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_SetMesh)},
        {"OrvixEngine.CanvasRenderer::Clear", reinterpret_cast<const void*>(&CanvasRenderer_CUSTOM_Clear)},
        {"OrvixEngine.CanvasRenderer::get_cull", reinterpret_cast<const void*>(&CanvasRenderer_Get_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::set_cull", reinterpret_cast<const void*>(&CanvasRenderer_Set_Custom_PropCull)},
        {"OrvixEngine.CanvasRenderer::get_absoluteDepth",
         reinterpret_cast<const void*>(&CanvasRenderer_Get_Custom_PropAbsoluteDepth)},
        {"OrvixEngine.CanvasRenderer::get_hasMoved",
         reinterpret_cast<const void*>(&CanvasRenderer_Get_Custom_PropHasMoved)},
    };
    RegisterInternalCallTable(kCalls);
}
