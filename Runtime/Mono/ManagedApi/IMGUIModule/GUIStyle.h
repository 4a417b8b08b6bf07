#pragma once
// OrvixEngine.GUIStyle and GUIStyleState: a style owns its native record (states, offsets, alignment,
// font size, stretching); the states and offsets it hands out point into that record and hold the
// style, so the record lives while any of them is reachable. A state made on its own owns a record.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
struct GUIStyle;

struct GUIStyleState : KestromObject
{
    void* m_NativeState;
    // Null when this state owns its record.
    GUIStyle* m_SourceStyle;
    Texture* m_Background;

    static KestromClass* ManagedClass();

    // An owned record: no background, black text.
    static GUIStyleState* New();
    void Construct();
    // A state borrowed from the style's record, its background read at once.
    static GUIStyleState* ProduceGUIStyleStateFromDeserialization(GUIStyle* style, void* source);

    Texture* GetBackgroundInternal();
    void set_textColor(Color value);
};

struct GUIStyle : KestromObject
{
    void* m_NativeStyle;
    GUIStyleState* m_Normal;
    RectOffset* m_Margin;
    RectOffset* m_Padding;

    static KestromClass* ManagedClass();

    static GUIStyle* New();
    void Construct();

    KestromString* get_name();
    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    void set_alignment(TextAnchor value);
    float get_fixedWidth();
    float get_fixedHeight();
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_fontSize(int32_t value);
    static void SetDefaultFont(Object* font);

    GUIStyleState* get_normal();
    RectOffset* get_margin();
    RectOffset* get_padding();
    static GUIStyle* get_none();
    KestromString* ToString();
};
} // namespace OrvixEngine
