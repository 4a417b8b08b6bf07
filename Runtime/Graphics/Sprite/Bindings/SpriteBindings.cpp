// Each call finds the native sprite behind its wrapper (a null or dead one raises the managed
// null-reference exception) and answers from it.
#include "Runtime/Graphics/Sprite/Bindings/SpriteBindings.h"

#include "Runtime/Graphics/Sprite/Bindings/SpriteRendererBindings.h"

#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Answers managed reads of sprite properties from the native sprite and registers the functions
// that do so. Each entry point gets its sprite through Self, which relies on the raise not
// returning, because the next line dereferences the pointer. Registration passes through three
// stages: the module hook adds a step, the step enters a callback in the scripting runtime's list,
// and the callback hands over a table of managed names and function addresses.
Sprite& Self(ScriptingObjectPtr self)
{
    Sprite* sprite = dynamic_object_cast<Sprite>(GetCachedPtrFromScriptingObject(self));
    if (sprite == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *sprite;
}

// A texture reference that does not resolve reads as null on the managed side.
ScriptingObjectPtr WrapperOf(Texture2D* texture)
{
    return texture != nullptr ? GetOrCreateScriptingWrapper(texture) : nullptr;
}
} // namespace

// Struct results go out through value. It is written only once the sprite has been found, so a
// raised exception leaves the caller's storage untouched.
void Sprite_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = Self(self).GetBounds();
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = Self(self).GetRect();
}

// The managed pixelsPerUnit is the native pixels-to-units value as it stands, without inversion.
float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self)
{
    return Self(self).GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetRenderData().texture);
}

// Reads as null when the render data refers to no alpha texture, which is an ordinary result and
// raises nothing.
ScriptingObjectPtr Sprite_Get_Custom_PropAssociatedAlphaSplitTexture(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetRenderData().alphaTexture);
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value)
{
    const Sprite& sprite = Self(self);
    // Checked before the rectangle is read, so a sprite without a valid one raises an exception
    // and the caller gets no stale rectangle.
    if (!sprite.IsTextureRectValid())
        RaiseOrvixException("Sprite is not rectangle-packed. TextureRect is invalid.");
    *value = sprite.GetRenderData().textureRect;
}

bool Sprite_Get_Custom_PropPacked(ScriptingObjectPtr self)
{
    // Only bit 0 tells whether the sprite is packed: a raw value of 3 gives true and 2 gives
    // false, whatever the higher bits hold.
    return (Self(self).GetRenderData().settingsRaw & 1u) != 0;
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* value)
{
    *value = Self(self).GetBorder();
}

// The sprite arrives as an argument here rather than as the object called on, but it is resolved
// the same way, so a null argument raises the same null-reference exception.
void DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = Self(sprite).GetInnerUV();
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = Self(sprite).GetOuterUV();
}

void DataUtility_CUSTOM_INTERNAL_CALL_GetPadding(ScriptingObjectPtr sprite, Vector4f* value)
{
    *value = Self(sprite).GetPadding();
}

// Writes two floats where the other DataUtility calls write four, so the managed side has to pass
// storage for a Vector2f.
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* value)
{
    *value = Self(sprite).GetMinSize();
}

void RegisterSpriteInternalCalls()
{
    // The casts drop the function signatures, so the compiler cannot notice a row that pairs a
    // name with the wrong function. Parameters and return type have to agree with the managed
    // declaration by hand. The array is local and is gone once this function returns.
    const InternalCallEntry calls[] = {
        {"OrvixEngine.Sprite::INTERNAL_get_bounds", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_bounds)},
        {"OrvixEngine.Sprite::INTERNAL_get_rect", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_rect)},
        {"OrvixEngine.Sprite::get_pixelsPerUnit", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropPixelsPerUnit)},
        {"OrvixEngine.Sprite::get_texture", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropTexture)},
        {"OrvixEngine.Sprite::get_associatedAlphaSplitTexture",
         reinterpret_cast<const void*>(&Sprite_Get_Custom_PropAssociatedAlphaSplitTexture)},
        {"OrvixEngine.Sprite::INTERNAL_get_textureRect",
         reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_textureRect)},
        {"OrvixEngine.Sprite::get_packed", reinterpret_cast<const void*>(&Sprite_Get_Custom_PropPacked)},
        {"OrvixEngine.Sprite::INTERNAL_get_border", reinterpret_cast<const void*>(&Sprite_CUSTOM_INTERNAL_get_border)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetInnerUV)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetOuterUV)},
        {"OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_INTERNAL_CALL_GetPadding)},
        {"OrvixEngine.Sprites.DataUtility::Internal_GetMinSize",
         reinterpret_cast<const void*>(&DataUtility_CUSTOM_Internal_GetMinSize)},
    };
    RegisterInternalCallTable(calls);
    // The sprite renderer's calls are registered along with these, so one callback covers both
    // tables.
    RegisterSpriteRendererInternalCalls();
}

void RegisterSpriteBindings()
{
    // Taken by reference, since a callback added to a copy of the list would be lost.
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Makes repeated calls harmless: the callback is entered once, however often this step runs.
    if (!registrations.IsRegistered(&RegisterSpriteInternalCalls))
        registrations.Register(&RegisterSpriteInternalCalls);
}

void RegisterSpriteBindingsModule(ModuleRegistrar& registrar)
{
    // Only adds the step; the callback enters the runtime's list when RegisterSpriteBindings
    // itself is run.
    registrar.AddRegistrationStep(&RegisterSpriteBindings);
}
