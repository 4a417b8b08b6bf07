// The scroll view's side of the layout: the rebuild stages, the viewport's room for the bars, the
// bars' visibility and placement, and the dirty marking of the setters that change them.
#include "Managed/UI/Controls/ScrollRect.h"

#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"

namespace OrvixEngine::UI
{
void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    SetDirtyCaching();
}

void ScrollRect::ListenToBar(Scrollbar* bar, bool horizontal, bool listen)
{
    if (!Object::op_Implicit(bar))
        return;
    Events::OrvixAction<float>* listener =
        horizontal ? ManagedDelegateTo<Events::OrvixAction<float>, &ScrollRect::OnHorizontalScrollbarValue>(this)
                   : ManagedDelegateTo<Events::OrvixAction<float>, &ScrollRect::OnVerticalScrollbarValue>(this);
    if (listen)
        bar->get_onValueChanged()->AddListener(listener);
    else
        bar->get_onValueChanged()->RemoveListener(listener);
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    ListenToBar(m_HorizontalScrollbar, true, false);
    m_HorizontalScrollbar = value;
    ListenToBar(m_HorizontalScrollbar, true, true);
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    ListenToBar(m_VerticalScrollbar, false, false);
    m_VerticalScrollbar = value;
    ListenToBar(m_VerticalScrollbar, false, true);
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarVisibility(ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarSpacing(float value)
{
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

void ScrollRect::RebuildForStage(CanvasUpdateStage stage)
{
    if (stage == CanvasUpdateStage::BeforeLayout)
        UpdateCachedData();
    else if (stage == CanvasUpdateStage::AfterLayout)
    {
        UpdateBounds();
        UpdateScrollbars(Vector2{0.0f, 0.0f});
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::UpdateCachedData()
{
    Transform* own = get_transform();
    m_HorizontalBarRect = Object::op_Implicit(m_HorizontalScrollbar)
                              ? ManagedAs<RectTransform>(m_HorizontalScrollbar->get_transform())
                              : nullptr;
    m_VerticalBarRect = Object::op_Implicit(m_VerticalScrollbar)
                            ? ManagedAs<RectTransform>(m_VerticalScrollbar->get_transform())
                            : nullptr;
    // The viewport is resized only when it and the bars are all direct children of the scroll view.
    const bool viewIsChild = get_viewRect()->get_parent() == own;
    const bool horizontalBarIsChild = m_HorizontalBarRect == nullptr || m_HorizontalBarRect->get_parent() == own;
    const bool verticalBarIsChild = m_VerticalBarRect == nullptr || m_VerticalBarRect->get_parent() == own;
    const bool allChildren = viewIsChild && horizontalBarIsChild && verticalBarIsChild;
    m_ExpandForHorizontalBar = allChildren && m_HorizontalBarRect != nullptr &&
                               m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_ExpandForVerticalBar = allChildren && m_VerticalBarRect != nullptr &&
                             m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_HorizontalBarHeight = m_HorizontalBarRect == nullptr ? 0.0f : m_HorizontalBarRect->get_rect().GetHeight();
    m_VerticalBarWidth = m_VerticalBarRect == nullptr ? 0.0f : m_VerticalBarRect->get_rect().GetWidth();
}

bool ScrollRect::HorizontalScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.GetSize().x > m_ViewBounds.GetSize().x + 0.01f;
}

bool ScrollRect::VerticalScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.GetSize().y > m_ViewBounds.GetSize().y + 0.01f;
}

void ScrollRect::UpdateOneScrollbarVisibility(bool scrollingNeeded, bool axisEnabled, ScrollbarVisibility visibility,
                                              Scrollbar* scrollbar)
{
    if (!Object::op_Implicit(scrollbar))
        return;
    GameObject* bar = scrollbar->get_gameObject();
    const bool wanted = visibility == ScrollbarVisibility::Permanent ? axisEnabled : scrollingNeeded;
    if (bar->get_activeSelf() != wanted)
        bar->SetActive(wanted);
}

void ScrollRect::UpdateScrollbarVisibility()
{
    UpdateOneScrollbarVisibility(VerticalScrollingNeeded(), m_Vertical, m_VerticalScrollbarVisibility,
                                 m_VerticalScrollbar);
    UpdateOneScrollbarVisibility(HorizontalScrollingNeeded(), m_Horizontal, m_HorizontalScrollbarVisibility,
                                 m_HorizontalScrollbar);
}

void ScrollRect::MeasureViewAndContent()
{
    const Rect view = get_viewRect()->get_rect();
    const Vector2 center = view.GetCenter();
    m_ViewBounds = Bounds::Make(Vector3{center.x, center.y, 0.0f}, Vector3{view.GetWidth(), view.GetHeight(), 0.0f});
    m_ContentBounds = GetContentBounds();
}

void ScrollRect::ApplyHorizontal()
{
    RectTransform* view = get_viewRect();
    if (m_ExpandForHorizontalBar || m_ExpandForVerticalBar)
    {
        view->set_anchorMin(Vector2{0.0f, 0.0f});
        view->set_anchorMax(Vector2{1.0f, 1.0f});
        view->set_sizeDelta(Vector2{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2{0.0f, 0.0f});
        LayoutRebuildQueue::ForceRebuildImmediate(m_Content);
        MeasureViewAndContent();
    }
    if (m_ExpandForVerticalBar && VerticalScrollingNeeded())
    {
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        LayoutRebuildQueue::ForceRebuildImmediate(m_Content);
        MeasureViewAndContent();
    }
    if (m_ExpandForHorizontalBar && HorizontalScrollingNeeded())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing)});
        MeasureViewAndContent();
    }
    // The horizontal bar's room may have made vertical scrolling necessary only now.
    if (m_ExpandForVerticalBar && VerticalScrollingNeeded() && view->get_sizeDelta().x == 0.0f &&
        view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

void ScrollRect::ApplyVertical()
{
    UpdateScrollbarLayout();
    MeasureViewAndContent();
}

void ScrollRect::UpdateScrollbarLayout()
{
    if (m_ExpandForVerticalBar && Object::op_Implicit(m_HorizontalScrollbar))
    {
        RectTransform* bar = m_HorizontalBarRect;
        bar->set_anchorMin(Vector2{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0.0f, bar->get_anchoredPosition().y});
        const float width = VerticalScrollingNeeded() ? -(m_VerticalBarWidth + m_VerticalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{width, bar->get_sizeDelta().y});
    }
    if (m_ExpandForHorizontalBar && Object::op_Implicit(m_VerticalScrollbar))
    {
        RectTransform* bar = m_VerticalBarRect;
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0.0f});
        const float height =
            HorizontalScrollingNeeded() ? -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, height});
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    // An over-stretch shortens the handle.
    if (Object::op_Implicit(m_HorizontalScrollbar))
    {
        const float content = m_ContentBounds.GetSize().x;
        m_HorizontalScrollbar->set_size(
            content > 0.0f ? Mathf::ClampToUnit((m_ViewBounds.GetSize().x - Mathf::AbsFloat(offset.x)) / content)
                           : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (Object::op_Implicit(m_VerticalScrollbar))
    {
        const float content = m_ContentBounds.GetSize().y;
        m_VerticalScrollbar->set_size(
            content > 0.0f ? Mathf::ClampToUnit((m_ViewBounds.GetSize().y - Mathf::AbsFloat(offset.y)) / content)
                           : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = Object::op_Implicit(m_Content) ? m_Content->get_anchoredPosition() : Vector2{0.0f, 0.0f};
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasRebuildRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    CanvasRebuildRegistry::RegisterForLayoutRebuild(this);
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void ScrollRect::OnEnable()
{
    ListenToBar(m_HorizontalScrollbar, true, true);
    ListenToBar(m_VerticalScrollbar, false, true);
    CanvasRebuildRegistry::RegisterForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::UnregisterFromRebuild(this);
    ListenToBar(m_HorizontalScrollbar, true, false);
    ListenToBar(m_VerticalScrollbar, false, false);
    m_HasRebuiltLayout = false;
    m_Velocity = Vector2{0.0f, 0.0f};
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}
} // namespace OrvixEngine::UI
