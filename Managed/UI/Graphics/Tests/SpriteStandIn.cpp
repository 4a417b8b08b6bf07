/*
 * Binds the engine's sprite and texture calls to functions that answer from a map of states keyed
 * by sprite address. Registering binds the names, empties the map and resets the shared values; a
 * sprite made afterwards files its state there, and each sprite call but the alpha-texture one
 * reads it back through SpriteStandInStateOf. The wrap mode and the pixel-read count are shared by
 * all textures, so tests in one process see each other's changes until the next registration.
 */
#include "Managed/UI/Graphics/Tests/SpriteStandIn.h"

#include <unordered_map>

#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace UITest
{
namespace
{
using OrvixEngine::Color;
using OrvixEngine::Rect;
using OrvixEngine::Sprite;
using OrvixEngine::Texture;
using OrvixEngine::Texture2D;
using OrvixEngine::Vector4;

// The stand-in calls, named apart from the other stand-ins of the programs (batched builds).
namespace SpriteStandInCalls
{
std::unordered_map<const KestromObject*, SpriteStandInState> s_Sprites;
int32_t s_WrapMode = 1;
int32_t s_PixelReads = 0;

void GetRect(Sprite* s, Rect* out)
{
    *out = SpriteStandInStateOf(s).rect;
}
void GetBorder(Sprite* s, Vector4* out)
{
    *out = SpriteStandInStateOf(s).border;
}
float GetPixelsPerUnit(Sprite* s)
{
    return SpriteStandInStateOf(s).pixelsPerUnit;
}
Texture2D* GetTexture(Sprite* s)
{
    return SpriteStandInStateOf(s).texture;
}
Texture2D* NoAlphaTexture(Sprite*)
{
    return nullptr;
}
bool GetPacked(Sprite* s)
{
    return SpriteStandInStateOf(s).packed;
}
void GetInner(Sprite* s, Vector4* out)
{
    *out = SpriteStandInStateOf(s).inner;
}
void GetOuter(Sprite* s, Vector4* out)
{
    *out = SpriteStandInStateOf(s).outer;
}
void GetPadding(Sprite* s, Vector4* out)
{
    *out = SpriteStandInStateOf(s).padding;
}
int32_t GetWrapMode(Texture*)
{
    return s_WrapMode;
}
void ReadPixel(Texture2D*, float, float, Color* out)
{
    ++s_PixelReads;
    *out = Color{0.0f, 0.0f, 0.0f, 0.0f};
}

// The cast drops the function's type, so nothing here checks its parameters against the managed
// declaration; they have to be kept in step by hand.
template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}
} // namespace SpriteStandInCalls
} // namespace

void RegisterSpriteStandIns()
{
    using namespace SpriteStandInCalls;
    Register("OrvixEngine.Sprite::INTERNAL_get_rect", &GetRect);
    Register("OrvixEngine.Sprite::INTERNAL_get_border", &GetBorder);
    Register("OrvixEngine.Sprite::get_pixelsPerUnit", &GetPixelsPerUnit);
    Register("OrvixEngine.Sprite::get_texture", &GetTexture);
    Register("OrvixEngine.Sprite::get_associatedAlphaSplitTexture", &NoAlphaTexture);
    Register("OrvixEngine.Sprite::get_packed", &GetPacked);
    Register("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV", &GetInner);
    Register("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV", &GetOuter);
    Register("OrvixEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding", &GetPadding);
    Register("OrvixEngine.Texture::get_wrapMode", &GetWrapMode);
    Register("OrvixEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", &ReadPixel);
    s_Sprites.clear();
    s_WrapMode = 1;
    s_PixelReads = 0;
}

// Drops the states only: the registered calls, the wrap mode and the read count stay. A sprite
// made before and asked afterwards gets the default state, such as a 100 x 100 rectangle.
void ClearSpriteStandIns()
{
    SpriteStandInCalls::s_Sprites.clear();
}

Sprite* NewStandInSprite(const SpriteStandInState& state)
{
    auto* sprite = static_cast<Sprite*>(KestromAllocateObject(Sprite::ManagedClass()));
    Texture* texture = state.texture != nullptr ? state.texture : NewStandInTexture(100, 100);
    // The texture stand-in's native: a live object, so the sprite reads as alive.
    sprite->m_CachedPointer = texture->m_CachedPointer;
    SpriteStandInState& stored = SpriteStandInCalls::s_Sprites[sprite];
    stored = state;
    // Set after the copy, which would otherwise leave a null texture for a state that named none.
    stored.texture = static_cast<Texture2D*>(texture);
    return sprite;
}

Sprite* NewStandInSpriteOf(Rect rect, Vector4 border, Vector4 outer, Vector4 inner, Vector4 padding,
                           float pixelsPerUnit, bool packed, Texture2D* texture)
{
    return NewStandInSprite(SpriteStandInState{rect, border, outer, inner, padding, pixelsPerUnit, packed, texture});
}

// A sprite without an entry gets one with the defaults here, so asking about an unknown sprite
// adds it to the map. The reference survives later insertions, as unordered_map keeps its elements
// in place, and ends with a clear.
SpriteStandInState& SpriteStandInStateOf(const Sprite* sprite)
{
    return SpriteStandInCalls::s_Sprites[sprite];
}

int32_t& StandInWrapMode()
{
    return SpriteStandInCalls::s_WrapMode;
}

int32_t StandInPixelReads()
{
    return SpriteStandInCalls::s_PixelReads;
}
} // namespace UITest
