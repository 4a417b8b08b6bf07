// The sprite classes' calls into the engine: value results are filled by reference.
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// Results that are structs, such as Bounds, Rect and Vector4, are written through a pointer in the
// last argument, while numbers, flags and object references are returned directly.
const InstanceInternalCall<void(Sprite*, Bounds*)> s_SpriteGetBounds("OrvixEngine.Sprite::INTERNAL_get_bounds");
const InstanceInternalCall<void(Sprite*, Rect*)> s_SpriteGetRect("OrvixEngine.Sprite::INTERNAL_get_rect");
const InstanceInternalCall<float(Sprite*)> s_SpriteGetPixelsPerUnit("OrvixEngine.Sprite::get_pixelsPerUnit");
const InstanceInternalCall<Texture2D*(Sprite*)> s_SpriteGetTexture("OrvixEngine.Sprite::get_texture");
const InstanceInternalCall<Texture2D*(Sprite*)>
    s_SpriteGetAlphaTexture("OrvixEngine.Sprite::get_associatedAlphaSplitTexture");
const InstanceInternalCall<void(Sprite*, Rect*)> s_SpriteGetTextureRect("OrvixEngine.Sprite::INTERNAL_get_textureRect");
const InstanceInternalCall<bool(Sprite*)> s_SpriteGetPacked("OrvixEngine.Sprite::get_packed");
const InstanceInternalCall<void(Sprite*, Vector4*)> s_SpriteGetBorder("OrvixEngine.Sprite::INTERNAL_get_border");
const InstanceInternalCall<Sprite*(SpriteRenderer*)>
    s_SpriteGetSprite("OrvixEngine.SpriteRenderer::GetSprite_INTERNAL");
const InstanceInternalCall<void(SpriteRenderer*, Sprite*)>
    s_SpriteSetSprite("OrvixEngine.SpriteRenderer::SetSprite_INTERNAL");
const InstanceInternalCall<void(SpriteRenderer*, Color*)>
    s_SpriteSetColor("OrvixEngine.SpriteRenderer::INTERNAL_set_color");
// These belong to a static class, so the sprite is an ordinary argument here and the plain call
// form is used instead of the instance form.
const InternalCall<void(Sprite*, Vector4*)>
    s_SpriteGetInnerUV("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV");
const InternalCall<void(Sprite*, Vector4*)>
    s_SpriteGetOuterUV("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV");
const InternalCall<void(Sprite*, Vector4*)>
    s_SpriteGetPadding("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding");
const InternalCall<void(Sprite*, Vector2*)> s_SpriteGetMinSize("OrvixEngine.Sprites.DataUtility::Internal_GetMinSize");

// A value the call fills, zeroed first.
template <class V, class Call, class Self> V SpriteValue(const Call& call, Self* self)
{
    // If the call writes nothing, the caller gets zeros instead of leftover memory. The result
    // type cannot be deduced and must be named by the caller; the binding and the object are
    // deduced, so one helper serves both the instance and the static bindings.
    V value{};
    call(self, &value);
    return value;
}
} // namespace

// Each call asks the engine afresh; nothing is cached on the C++ side.
Bounds Sprite::get_bounds()
{
    return SpriteValue<Bounds>(s_SpriteGetBounds, this);
}

Rect Sprite::get_rect()
{
    return SpriteValue<Rect>(s_SpriteGetRect, this);
}

// A single float fits in the return value, so the zeroed-value helper is not needed.
float Sprite::get_pixelsPerUnit()
{
    return s_SpriteGetPixelsPerUnit(this);
}

Texture2D* Sprite::get_texture()
{
    return s_SpriteGetTexture(this);
}

Texture2D* Sprite::get_associatedAlphaSplitTexture()
{
    return s_SpriteGetAlphaTexture(this);
}

// The packing is not tested here; the exception for a tightly packed sprite comes out of the
// engine call, so callers who want to avoid it can ask get_packed first.
Rect Sprite::get_textureRect()
{
    return SpriteValue<Rect>(s_SpriteGetTextureRect, this);
}

bool Sprite::get_packed()
{
    return s_SpriteGetPacked(this);
}

Vector4 Sprite::get_border()
{
    return SpriteValue<Vector4>(s_SpriteGetBorder, this);
}

Sprite* SpriteRenderer::get_sprite()
{
    return s_SpriteGetSprite(this);
}

// The sprite is a reference, so the pointer itself is passed, unlike the colour below.
void SpriteRenderer::set_sprite(Sprite* value)
{
    s_SpriteSetSprite(this, value);
}

// The colour arrives by value and the engine is given the address of this copy, which is valid
// only until the method returns.
void SpriteRenderer::set_color(Color value)
{
    s_SpriteSetColor(this, &value);
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    return SpriteValue<Vector4>(s_SpriteGetInnerUV, sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    return SpriteValue<Vector4>(s_SpriteGetOuterUV, sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    return SpriteValue<Vector4>(s_SpriteGetPadding, sprite);
}

// Two components suffice because opposite borders are added: with left 4, bottom 2, right 6 and
// top 3 the result is (10, 5).
Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    return SpriteValue<Vector2>(s_SpriteGetMinSize, sprite);
}

// Only static methods are registered, so the class has no fields to describe and names no parent.
KestromClass* DataUtility::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<DataUtility>(CoreModuleImage(), "OrvixEngine.Sprites", "DataUtility", nullptr)
            .Method<&DataUtility::GetInnerUV>("GetInnerUV")
            .Method<&DataUtility::GetOuterUV>("GetOuterUV")
            .Method<&DataUtility::GetPadding>("GetPadding")
            .Method<&DataUtility::GetMinSize>("GetMinSize")
            .Done();
    return s_Class;
}
} // namespace Sprites

// Naming Object's class as parent builds it first if it does not exist yet. No fields are listed,
// as Sprite adds none of its own.
KestromClass* Sprite::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Sprite>(CoreModuleImage(), "OrvixEngine", "Sprite", ManagedClassOf<Object>())
            .Method<&Sprite::get_bounds>("get_bounds")
            .Method<&Sprite::get_rect>("get_rect")
            .Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit")
            .Method<&Sprite::get_texture>("get_texture")
            .Method<&Sprite::get_associatedAlphaSplitTexture>("get_associatedAlphaSplitTexture")
            .Method<&Sprite::get_textureRect>("get_textureRect")
            .Method<&Sprite::get_packed>("get_packed")
            .Method<&Sprite::get_border>("get_border")
            .Done();
    return s_Class;
}

// The parent is Renderer, not Object, so what Renderer defines is inherited and only the sprite
// and colour accessors are added here.
KestromClass* SpriteRenderer::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<SpriteRenderer>(CoreModuleImage(), "OrvixEngine",
                                                                          "SpriteRenderer", ManagedClassOf<Renderer>())
                                       .Method<&SpriteRenderer::get_sprite>("get_sprite")
                                       .Method<&SpriteRenderer::set_sprite>("set_sprite")
                                       .Method<&SpriteRenderer::set_color>("set_color")
                                       .Done();
    return s_Class;
}

namespace
{
// Requests the three classes so that they exist in the image even if no C++ code has used them;
// one already built as another's dependency is simply returned.
const KestromImageRegistrar s_SpriteRegistrar(
    []
    {
        Sprite::ManagedClass();
        SpriteRenderer::ManagedClass();
        Sprites::DataUtility::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
