#pragma once
// The text module's image "OrvixEngine.TextRenderingModule.dll" and its enums: where text anchors
// in its rectangle, its style, how it wraps.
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

// OrvixEngine.FontStyle: 0 is the normal style.
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold,
    Italic,
    BoldAndItalic,
};
KestromClass* FontStyleClass();

// Whether text wraps at the box's width (Wrap) or runs past it (Overflow).
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};
KestromClass* HorizontalWrapModeClass();

// Whether text is cut at the box's height (Truncate) or runs past it (Overflow).
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
KestromClass* VerticalWrapModeClass();
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::TextAnchor>
{
    static KestromClass* Class() { return OrvixEngine::TextAnchorClass(); }
    static std::string Name() { return "OrvixEngine.TextAnchor"; }
};

template <> struct ManagedTypeOf<OrvixEngine::FontStyle>
{
    static KestromClass* Class() { return OrvixEngine::FontStyleClass(); }
    static std::string Name() { return "OrvixEngine.FontStyle"; }
};

template <> struct ManagedTypeOf<OrvixEngine::HorizontalWrapMode>
{
    static KestromClass* Class() { return OrvixEngine::HorizontalWrapModeClass(); }
    static std::string Name() { return "OrvixEngine.HorizontalWrapMode"; }
};

template <> struct ManagedTypeOf<OrvixEngine::VerticalWrapMode>
{
    static KestromClass* Class() { return OrvixEngine::VerticalWrapModeClass(); }
    static std::string Name() { return "OrvixEngine.VerticalWrapMode"; }
};
