#pragma once
// GUILayoutGroup: an inner node of the layout tree stacking its entries vertically or horizontally.
// Measuring (CalcWidth, CalcHeight) runs bottom-up from the entries' sizes and margins and the
// style's padding; placing (SetHorizontal, SetVertical) top-down, widths before heights.
// GUIScrollGroup may be smaller than its content and then keeps room for its scroll bars.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutEntry.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine
{
struct GUILayoutGroup : GUILayoutEntry
{
    ManagedList<GUILayoutEntry>* entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool sameSize;
    bool isWindow;
    int32_t windowID;
    int32_t m_Cursor;
    int32_t m_StretchableCountX;
    int32_t m_StretchableCountY;
    bool m_UserSpecifiedWidth;
    bool m_UserSpecifiedHeight;
    float m_ChildMinWidth;
    float m_ChildMaxWidth;
    float m_ChildMinHeight;
    float m_ChildMaxHeight;
    RectOffset* m_Margin;

    static KestromClass* ManagedClass();
    static GUILayoutGroup* New();
    void Construct();

    void ResetCursor() { m_Cursor = 0; }

    RectOffset* GroupMargin() { return m_Margin; }
    void GroupApplyStyleSettings(GUIStyle* style);
    void GroupApplyOptions(ManagedArray<GUILayoutOption*>* options);
    void GroupCalcWidth();
    void GroupCalcHeight();
    void GroupSetHorizontal(float x, float width);
    void GroupSetVertical(float y, float height);
    KestromString* GroupToString();

protected:
    void InitializeGroup();
};

struct GUIScrollGroup : GUILayoutGroup
{
    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    bool needsVerticalScrollbar;
    GUIStyle* horizontalScrollbar;
    GUIStyle* verticalScrollbar;

    static KestromClass* ManagedClass();
    static GUIScrollGroup* New();
    void Construct();

    void ScrollCalcWidth();
    void ScrollSetHorizontal(float x, float width);
    void ScrollCalcHeight();
    void ScrollSetVertical(float y, float height);
};
} // namespace OrvixEngine
