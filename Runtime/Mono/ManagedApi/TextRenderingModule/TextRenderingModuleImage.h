#pragma once
// The text module's image "OrvixEngine.TextRenderingModule.dll" and its enums: where text anchors
// in its rectangle.
#include <cstdint>
#include <string>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kTextRenderingModuleImage = "OrvixEngine.TextRenderingModule.dll";

KestromImage* TextRenderingModuleImage();

namespace OrvixEngine
{
// OrvixEngine.TextAnchor: upper, middle, lower rows of left, center, right.
enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
KestromClass* TextAnchorClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::TextAnchor>
{
    static KestromClass* Class() { return OrvixEngine::TextAnchorClass(); }
    static std::string Name() { return "OrvixEngine.TextAnchor"; }
};
