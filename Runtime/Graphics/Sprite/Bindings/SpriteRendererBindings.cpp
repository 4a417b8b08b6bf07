// The sprite renderer's internal calls (see SpriteRendererBindings.h).
#include "Runtime/Graphics/Sprite/Bindings/SpriteRendererBindings.h"

#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

// Connects the managed renderer's sprite and colour to the native SpriteRenderer. The getter and
// setter trade managed objects with the script side but an instance ID with the renderer, where 0
// means no sprite, so the getter resolves the ID again on each call and a sprite that is gone
// reads as null. The three calls resolve self first, and RegisterSpriteRendererInternalCalls ties
// them to their managed names.
ScriptingObjectPtr SpriteRenderer_CUSTOM_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    const int32_t sprite = GetNativeOrRaise<SpriteRenderer>(self).GetSpriteInstanceID();
    return dynamic_object_cast<Sprite>(Object::IDToPointer(sprite)) != nullptr ? GetScriptingWrapperForInstanceID(sprite)
                                                                                 : nullptr;
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    SpriteRenderer& renderer = GetNativeOrRaise<SpriteRenderer>(self);
    // Unlike self, a wrong argument does not raise here: the failed cast gives null and the
    // renderer gets ID 0.
    const Sprite* native = dynamic_object_cast<Sprite>(GetCachedPtrFromScriptingObject(sprite));
    renderer.SetSprite(native != nullptr ? native->GetInstanceID() : 0);
}

void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value)
{
    GetNativeOrRaise<SpriteRenderer>(self).SetColor(*value);
}

void RegisterSpriteRendererInternalCalls()
{
    // The cast to const void* drops the signature, so the compiler cannot notice a name paired
    // with the wrong function.
    RegisterInternalCall("OrvixEngine.SpriteRenderer::GetSprite_INTERNAL",
                         reinterpret_cast<const void*>(&SpriteRenderer_CUSTOM_GetSprite_INTERNAL));
    RegisterInternalCall("OrvixEngine.SpriteRenderer::SetSprite_INTERNAL",
                         reinterpret_cast<const void*>(&SpriteRenderer_CUSTOM_SetSprite_INTERNAL));
    RegisterInternalCall("OrvixEngine.SpriteRenderer::INTERNAL_set_color",
                         reinterpret_cast<const void*>(&SpriteRenderer_CUSTOM_INTERNAL_set_color));
}
