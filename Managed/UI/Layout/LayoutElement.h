#pragma once
// LayoutElement: a designer's override of an object's minimum, preferred and flexible sizes, or its
// exclusion from the parent's layout. -1 sets nothing; a change marks the layout for rebuild.
#include <cstdint>

#include "Managed/UI/EventSystems/UIComponentBehaviour.h"

namespace OrvixEngine::UI
{
struct LayoutElement : EventSystems::UIComponentBehaviour
{
    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
    int32_t m_LayoutPriority;

    static KestromClass* ManagedClass();
    void Construct();

    bool get_ignoreLayout() { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value) { SetAndDirty(m_IgnoreLayout, value); }
    void PrepareHorizontal() {}
    void PrepareVertical() {}
    float get_minWidth() { return m_MinWidth; }
    void set_minWidth(float value) { SetAndDirty(m_MinWidth, value); }
    float get_minHeight() { return m_MinHeight; }
    void set_minHeight(float value) { SetAndDirty(m_MinHeight, value); }
    float get_preferredWidth() { return m_PreferredWidth; }
    void set_preferredWidth(float value) { SetAndDirty(m_PreferredWidth, value); }
    float get_preferredHeight() { return m_PreferredHeight; }
    void set_preferredHeight(float value) { SetAndDirty(m_PreferredHeight, value); }
    float get_flexibleWidth() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value) { SetAndDirty(m_FlexibleWidth, value); }
    float get_flexibleHeight() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value) { SetAndDirty(m_FlexibleHeight, value); }
    int32_t get_layoutPriority() { return m_LayoutPriority; }
    void set_layoutPriority(int32_t value) { SetAndDirty(m_LayoutPriority, value); }

    void OnEnable() { SetDirty(); }
    void OnDisable() { SetDirty(); }
    void OnTransformParentChanged() { SetDirty(); }
    void OnBeforeTransformParentChanged() { SetDirty(); }
    void OnDidApplyAnimationProperties() { SetDirty(); }
    // Marks the rect transform for layout rebuild while the component is active.
    void SetDirty();

private:
    template <class T> void SetAndDirty(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        SetDirty();
    }
};
} // namespace OrvixEngine::UI
