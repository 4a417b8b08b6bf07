#pragma once
// The automatic layout's records: GUILayoutEntry (one element's sizes, stretch shares, style and
// placed rectangle; the base of the tree's groups) and GUILayoutOption (a size option scripts pass;
// GUILayout.Width and Height make them). The entry's operations are managed virtuals: the C++
// calls below dispatch through the object's class, so a group's overrides run for a group.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
enum GUILayoutOptionType : int32_t
{
    kOptionFixedWidth = 0,
    kOptionFixedHeight = 1,
    kOptionMinWidth = 2,
    kOptionMaxWidth = 3,
    kOptionMinHeight = 4,
    kOptionMaxHeight = 5,
    kOptionStretchWidth = 6,
    kOptionStretchHeight = 7,
    kOptionSpacing = 13,
};

struct GUILayoutOption : KestromObject
{
    int32_t type;
    // A boxed float (sizes) or int (stretch shares, spacing).
    KestromObject* value;

    static KestromClass* ManagedClass();
    static GUILayoutOption* New(int32_t type, KestromObject* value);
    void Construct(int32_t optionType, KestromObject* optionValue);
};

struct GUILayout
{
    static KestromClass* ManagedClass();
    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
};

struct GUILayoutEntry : KestromObject
{
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* m_Style;

    static KestromClass* ManagedClass();
    static GUILayoutEntry* New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
    void Construct(float entryMinWidth, float entryMaxWidth, float entryMinHeight, float entryMaxHeight,
                   GUIStyle* style);

    GUIStyle* get_style() { return m_Style; }
    void set_style(GUIStyle* value);

    // Dispatched through the class record.
    RectOffset* get_margin();
    void CalcWidth();
    void CalcHeight();
    void SetHorizontal(float x, float width);
    void SetVertical(float y, float height);
    void ApplyStyleSettings(GUIStyle* style);
    void ApplyOptions(ManagedArray<GUILayoutOption*>* options);
    KestromString* ToString();

    // The entry's own behaviour, which overrides extend.
    RectOffset* EntryMargin();
    void EntryCalcWidth() {}
    void EntryCalcHeight() {}
    void EntrySetHorizontal(float x, float width);
    void EntrySetVertical(float y, float height);
    void EntryApplyStyleSettings(GUIStyle* style);
    void EntryApplyOptions(ManagedArray<GUILayoutOption*>* options);
    KestromString* EntryToString();

    // Text-form indentation, raised by groups around their entries.
    static int32_t& IndentationLevel();
};
} // namespace OrvixEngine
