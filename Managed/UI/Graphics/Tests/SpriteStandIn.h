#pragma once
// Tests and the fuzz target: a stand-in for the sprite calls an image reads (rectangle, border,
// pixels per unit, texture, packing, uvs and padding) answering what was set per sprite, the
// texture's wrap mode, and a pixel read that counts its calls and answers transparent.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace UITest
{
// What a sprite stand-in answers: sizes in pixels, uvs as (left, bottom, right, top).
struct SpriteStandInState
{
    OrvixEngine::Rect rect{0.0f, 0.0f, 100.0f, 100.0f};
    OrvixEngine::Vector4 border{0.0f, 0.0f, 0.0f, 0.0f};
    OrvixEngine::Vector4 outer{0.0f, 0.0f, 1.0f, 1.0f};
    OrvixEngine::Vector4 inner{0.0f, 0.0f, 1.0f, 1.0f};
    OrvixEngine::Vector4 padding{0.0f, 0.0f, 0.0f, 0.0f};
    float pixelsPerUnit = 100.0f;
    bool packed = false;
    OrvixEngine::Texture2D* texture = nullptr;
};

// Registers the calls (after the canvas stand-ins, whose texture sizes the images read) and starts
// afresh: no sprites, wrap mode 1 (clamp), no pixel read.
void RegisterSpriteStandIns();
void ClearSpriteStandIns();
// A sprite answering the state; without a texture there, a 100 x 100 texture stand-in.
OrvixEngine::Sprite* NewStandInSprite(const SpriteStandInState& state = {});
// The same from the state's fields, for code that includes no test header (the fuzz target).
OrvixEngine::Sprite* NewStandInSpriteOf(OrvixEngine::Rect rect, OrvixEngine::Vector4 border, OrvixEngine::Vector4 outer,
                                        OrvixEngine::Vector4 inner, OrvixEngine::Vector4 padding, float pixelsPerUnit,
                                        bool packed, OrvixEngine::Texture2D* texture);
SpriteStandInState& SpriteStandInStateOf(const OrvixEngine::Sprite* sprite);
// The wrap mode every texture answers.
int32_t& StandInWrapMode();
int32_t StandInPixelReads();
} // namespace UITest
