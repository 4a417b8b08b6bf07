#pragma once
// LinearLayoutGroup: lines its layout children up along one axis with a spacing between them, and
// either sizes them from their layout sizes or leaves their sizes alone. The horizontal and the
// vertical groups differ only in the flag they pass.
#include <cstdint>

#include "Managed/UI/Layout/LayoutGroupBase.h"

namespace OrvixEngine::UI
{
struct LinearLayoutGroup : LayoutGroupBase
{
    float m_Spacing;
    bool m_ExpandChildWidth;
    bool m_ExpandChildHeight;
    bool m_ControlChildWidth;
    bool m_ControlChildHeight;

    static KestromClass* ManagedClass();
    void Construct();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_expandChildWidth() { return m_ExpandChildWidth; }
    void set_expandChildWidth(bool value) { SetProperty(m_ExpandChildWidth, value); }
    bool get_expandChildHeight() { return m_ExpandChildHeight; }
    void set_expandChildHeight(bool value) { SetProperty(m_ExpandChildHeight, value); }
    bool get_controlChildWidth() { return m_ControlChildWidth; }
    void set_controlChildWidth(bool value) { SetProperty(m_ControlChildWidth, value); }
    bool get_controlChildHeight() { return m_ControlChildHeight; }
    void set_controlChildHeight(bool value) { SetProperty(m_ControlChildHeight, value); }

    // The measuring step: the group's totals on the axis.
    void ComputeAxisTotals(int32_t axis, bool isVertical);
    // The placing step: positions (and, with control, sizes) on the axis.
    void PlaceChildrenOnAxis(int32_t axis, bool isVertical);
    void GetChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool childForceExpand, float* min,
                       float* preferred, float* flexible);
};

struct HorizontalLayoutGroup : LinearLayoutGroup
{
    static KestromClass* ManagedClass();
    void Construct() { LinearLayoutGroup::Construct(); }
    void PrepareHorizontal()
    {
        LayoutGroupBase::PrepareHorizontal();
        ComputeAxisTotals(0, false);
    }
    void PrepareVertical() { ComputeAxisTotals(1, false); }
    void ApplyHorizontal() { PlaceChildrenOnAxis(0, false); }
    void ApplyVertical() { PlaceChildrenOnAxis(1, false); }
};

struct VerticalLayoutGroup : LinearLayoutGroup
{
    static KestromClass* ManagedClass();
    void Construct() { LinearLayoutGroup::Construct(); }
    void PrepareHorizontal()
    {
        LayoutGroupBase::PrepareHorizontal();
        ComputeAxisTotals(0, true);
    }
    void PrepareVertical() { ComputeAxisTotals(1, true); }
    void ApplyHorizontal() { PlaceChildrenOnAxis(0, true); }
    void ApplyVertical() { PlaceChildrenOnAxis(1, true); }
};
} // namespace OrvixEngine::UI
