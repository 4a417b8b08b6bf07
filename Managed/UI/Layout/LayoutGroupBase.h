#pragma once
// LayoutGroupBase: what every layout group shares. It keeps the padding and the child alignment,
// collects the children that take part in layout, holds the group's own totals for its parent to
// read and does the placement arithmetic; the concrete groups only compute sizes and positions.
#include <cstdint>

#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Runtime/Mono/ManagedApi/CoreModule/RectOffset.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
struct LayoutGroupBase : EventSystems::UIComponentBehaviour
{
    RectOffset* m_Padding;
    // 0 to 8: rows from the top, columns from the left within each row.
    int32_t m_ChildAlignment;
    RectTransform* m_RectTransform;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    ManagedList<RectTransform>* m_RectChildren;

    static KestromClass* ManagedClass();
    void Construct();

    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value) { SetProperty(m_Padding, value); }
    int32_t get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(int32_t value) { SetProperty(m_ChildAlignment, value); }
    RectTransform* get_rectTransform();
    ManagedList<RectTransform>* get_rectChildren() { return m_RectChildren; }

    // Collects the layout children; concrete groups call it first in their own horizontal step.
    void PrepareHorizontal();
    // Abstract: the concrete groups' sizes and placement.
    void PrepareVertical() {}
    void ApplyHorizontal() {}
    void ApplyVertical() {}

    float get_minWidth() { return TotalMin(0); }
    float get_preferredWidth() { return TotalPreferred(0); }
    float get_flexibleWidth() { return TotalFlexible(0); }
    float get_minHeight() { return TotalMin(1); }
    float get_preferredHeight() { return TotalPreferred(1); }
    float get_flexibleHeight() { return TotalFlexible(1); }
    int32_t get_layoutPriority() { return 0; }

    float TotalMin(int32_t axis) { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float TotalPreferred(int32_t axis) { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float TotalFlexible(int32_t axis) { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    void SetAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);

    // 0, 0.5 or 1 along the axis.
    float AlignmentOnAxis(int32_t axis);
    // Where a block of the required size (padding not included) starts on the axis; the surplus may
    // be negative.
    float StartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // Insets from the parent's left (axis 0) or top (axis 1) edge; the first form keeps the size.
    void PlaceChild(RectTransform* child, int32_t axis, float position);
    void PlaceChild(RectTransform* child, int32_t axis, float position, float size);
    // Summed as floats: two stored paddings near the integer limits would overflow an integer sum.
    float PaddingOnAxis(int32_t axis);
    static float SizeDeltaOnAxis(RectTransform* rect, int32_t axis);
    static float RectSizeOnAxis(RectTransform* rect, int32_t axis);

    bool get_isRootLayoutGroup();

    // A concrete group names the interfaces itself (the runtime's interface call takes the mapped
    // method, not an override of it), with the base's size getters among its own methods.
    template <class Definition> static Definition& WithGroupInterfaces(Definition& definition)
    {
        constexpr uint32_t kVirtual = kKestromMethodVirtual;
        definition.template Method<&LayoutGroupBase::get_minWidth>("get_minWidth", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_minHeight>("get_minHeight", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Overriding()
            .template Method<&LayoutGroupBase::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Overriding()
            .Implementing(ManagedClassOf<ILayoutContainer>())
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Implementing(ManagedClassOf<ILayoutMetrics>());
        return definition;
    }

    // The stored value's own equality (values exactly, references by identity); a change marks the
    // layout dirty.
    template <class T> void SetProperty(T& field, T value)
    {
        if (SameValue(field, value))
            return;
        field = value;
        SetDirty();
    }
    // Marks the rect transform for rebuild; during the layout stages a frame later, as a request
    // made then would be dropped with the queue.
    void SetDirty();

    template <class T> static bool SameValue(T a, T b) { return a == b; }
    static bool SameValue(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

    void OnEnable() { SetDirty(); }
    void OnDisable();
    void OnDidApplyAnimationProperties() { SetDirty(); }
    void OnTransformChildrenChanged() { SetDirty(); }
    void OnRectTransformDimensionsChange();
};
} // namespace OrvixEngine::UI
