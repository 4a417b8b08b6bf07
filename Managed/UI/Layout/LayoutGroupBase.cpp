#include "Managed/UI/Layout/LayoutGroupBase.h"

#include "Managed/UI/Core/ComponentLists.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine::UI
{
namespace
{
// The rebuild request of a change made during the layout stages: one frame later.
struct LayoutMarkAfterFrame : KestromObject
{
    RectTransform* m_Rect;
    int32_t m_Step;
    KestromObject* m_Current;

    static KestromClass* ManagedClass();
    bool MoveNext()
    {
        if (m_Step++ == 0)
            return true;
        LayoutRebuildQueue::MarkForRebuild(m_Rect);
        return false;
    }
    KestromObject* get_Current() { return m_Current; }
    void Reset() {}
};

KestromClass* LayoutMarkAfterFrame::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutMarkAfterFrame>(UIImage(), "OrvixEngine.UI", "LayoutMarkAfterFrame", nullptr)
            .Field<&LayoutMarkAfterFrame::m_Rect>("m_Rect", kKestromFieldPrivate)
            .Field<&LayoutMarkAfterFrame::m_Step>("m_Step", kKestromFieldPrivate)
            .Field<&LayoutMarkAfterFrame::m_Current>("m_Current", kKestromFieldPrivate)
            .Method<&LayoutMarkAfterFrame::MoveNext>("MoveNext")
            .Method<&LayoutMarkAfterFrame::get_Current>("get_Current")
            .Method<&LayoutMarkAfterFrame::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

// A child takes part unless every exclusion component on it ignores layout.
bool TakesPartInLayout(RectTransform* child)
{
    if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
        return false;
    ManagedList<Component>* exclusions = GetComponentsOf(child->get_gameObject(), ManagedClassOf<ILayoutExclusion>());
    bool takesPart = exclusions->Count() == 0;
    for (int32_t i = 0; i < exclusions->Count() && !takesPart; ++i)
        takesPart = !ManagedVirtualOf<&ILayoutExclusion::get_ignoreLayout>((*exclusions)[i]);
    ReleaseComponents(exclusions);
    return takesPart;
}
} // namespace

KestromClass* LayoutGroupBase::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    constexpr uint32_t kAbstract = kKestromMethodVirtual | kKestromMethodAbstract;
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutGroupBase>(UIImage(), "OrvixEngine.UI", "LayoutGroupBase",
                                                ManagedClassOf<EventSystems::UIComponentBehaviour>(),
                                                kKestromClassAbstract)
            .Field<&LayoutGroupBase::m_Padding>("m_Padding")
            .Field<&LayoutGroupBase::m_ChildAlignment>("m_ChildAlignment")
            .Field<&LayoutGroupBase::m_RectTransform>("m_RectTransform", kKestromFieldPrivate)
            .Field<&LayoutGroupBase::m_TotalMinSize>("m_TotalMinSize", kKestromFieldPrivate)
            .Field<&LayoutGroupBase::m_TotalPreferredSize>("m_TotalPreferredSize", kKestromFieldPrivate)
            .Field<&LayoutGroupBase::m_TotalFlexibleSize>("m_TotalFlexibleSize", kKestromFieldPrivate)
            .Field<&LayoutGroupBase::m_RectChildren>("m_RectChildren", kKestromFieldPrivate)
            .Method<&LayoutGroupBase::Construct>(".ctor")
            .Method<&LayoutGroupBase::PrepareHorizontal>("PrepareHorizontal", kVirtual)
            .Method<&LayoutGroupBase::PrepareVertical>("PrepareVertical", kAbstract)
            .Method<&LayoutGroupBase::ApplyHorizontal>("ApplyHorizontal", kAbstract)
            .Method<&LayoutGroupBase::ApplyVertical>("ApplyVertical", kAbstract)
            .Method<&LayoutGroupBase::get_minWidth>("get_minWidth", kVirtual)
            .Method<&LayoutGroupBase::get_preferredWidth>("get_preferredWidth", kVirtual)
            .Method<&LayoutGroupBase::get_flexibleWidth>("get_flexibleWidth", kVirtual)
            .Method<&LayoutGroupBase::get_minHeight>("get_minHeight", kVirtual)
            .Method<&LayoutGroupBase::get_preferredHeight>("get_preferredHeight", kVirtual)
            .Method<&LayoutGroupBase::get_flexibleHeight>("get_flexibleHeight", kVirtual)
            .Method<&LayoutGroupBase::get_layoutPriority>("get_layoutPriority", kVirtual)
            .Method<&LayoutGroupBase::get_padding>("get_padding", kVirtual)
            .Method<&LayoutGroupBase::set_padding>("set_padding", kVirtual)
            .Method<&LayoutGroupBase::get_childAlignment>("get_childAlignment", kVirtual)
            .Method<&LayoutGroupBase::set_childAlignment>("set_childAlignment", kVirtual)
            .Method<&LayoutGroupBase::get_rectTransform>("get_rectTransform")
            .Method<&LayoutGroupBase::get_rectChildren>("get_rectChildren")
            .Method<&LayoutGroupBase::TotalMin>("TotalMin")
            .Method<&LayoutGroupBase::TotalPreferred>("TotalPreferred")
            .Method<&LayoutGroupBase::TotalFlexible>("TotalFlexible")
            .Method<&LayoutGroupBase::SetAxisTotals>("SetAxisTotals")
            .Method<&LayoutGroupBase::AlignmentOnAxis>("AlignmentOnAxis")
            .Method<&LayoutGroupBase::StartOffset>("StartOffset")
            .Method<static_cast<void (LayoutGroupBase::*)(RectTransform*, int32_t, float)>(
                &LayoutGroupBase::PlaceChild)>("PlaceChild")
            .Method<static_cast<void (LayoutGroupBase::*)(RectTransform*, int32_t, float, float)>(
                &LayoutGroupBase::PlaceChild)>("PlaceChild")
            .Method<&LayoutGroupBase::get_isRootLayoutGroup>("get_isRootLayoutGroup")
            .Method<&LayoutGroupBase::SetDirty>("SetDirty")
            .Method<&LayoutGroupBase::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&LayoutGroupBase::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&LayoutGroupBase::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Method<&LayoutGroupBase::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kVirtual)
            .Overriding()
            .Method<&LayoutGroupBase::OnTransformChildrenChanged>("OnTransformChildrenChanged", kVirtual)
            .Implementing(ManagedClassOf<ILayoutContainer>())
            .Implementing(ManagedClassOf<ILayoutDriver>())
            .Implementing(ManagedClassOf<ILayoutMetrics>())
            .Attribute(RequiredComponentsAttribute::New(TypeOf<RectTransform>()))
            .Done();
    return s_Class;
}

void LayoutGroupBase::Construct()
{
    m_Padding = RectOffset::New();
    m_RectChildren = ManagedList<RectTransform>::New();
    m_TotalMinSize = m_TotalPreferredSize = m_TotalFlexibleSize = Vector2{0.0f, 0.0f};
    if (m_Padding == nullptr)
        m_Padding = RectOffset::New();
}

RectTransform* LayoutGroupBase::get_rectTransform()
{
    if (!Object::op_Implicit(m_RectTransform))
        m_RectTransform = ManagedAs<RectTransform>(get_transform());
    return m_RectTransform;
}

void LayoutGroupBase::PrepareHorizontal()
{
    m_RectChildren->Clear();
    RectTransform* rect = get_rectTransform();
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        RectTransform* child = ManagedAs<RectTransform>(rect->GetChild(i));
        if (TakesPartInLayout(child))
            m_RectChildren->Add(child);
    }
}

void LayoutGroupBase::SetAxisTotals(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    if (axis == 0)
    {
        m_TotalMinSize.x = totalMin;
        m_TotalPreferredSize.x = totalPreferred;
        m_TotalFlexibleSize.x = totalFlexible;
    }
    else
    {
        m_TotalMinSize.y = totalMin;
        m_TotalPreferredSize.y = totalPreferred;
        m_TotalFlexibleSize.y = totalFlexible;
    }
}

float LayoutGroupBase::AlignmentOnAxis(int32_t axis)
{
    return axis == 0 ? static_cast<float>(m_ChildAlignment % 3) * 0.5f
                     : static_cast<float>(m_ChildAlignment / 3) * 0.5f;
}

float LayoutGroupBase::StartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float required = requiredSpaceWithoutPadding + PaddingOnAxis(axis);
    const float surplus = RectSizeOnAxis(get_rectTransform(), axis) - required;
    const float leading = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    return leading + surplus * AlignmentOnAxis(axis);
}

float LayoutGroupBase::PaddingOnAxis(int32_t axis)
{
    if (axis == 0)
        return static_cast<float>(m_Padding->get_left()) + static_cast<float>(m_Padding->get_right());
    return static_cast<float>(m_Padding->get_top()) + static_cast<float>(m_Padding->get_bottom());
}

float LayoutGroupBase::SizeDeltaOnAxis(RectTransform* rect, int32_t axis)
{
    const Vector2 sizeDelta = rect->get_sizeDelta();
    return axis == 0 ? sizeDelta.x : sizeDelta.y;
}

float LayoutGroupBase::RectSizeOnAxis(RectTransform* rect, int32_t axis)
{
    const Rect r = rect->get_rect();
    return axis == 0 ? r.GetWidth() : r.GetHeight();
}

void LayoutGroupBase::PlaceChild(RectTransform* child, int32_t axis, float position)
{
    if (child == nullptr)
        return;
    child->PlaceAtParentEdge(axis == 0 ? 0 : 2, position, SizeDeltaOnAxis(child, axis));
}

void LayoutGroupBase::PlaceChild(RectTransform* child, int32_t axis, float position, float size)
{
    if (child == nullptr)
        return;
    child->PlaceAtParentEdge(axis == 0 ? 0 : 2, position, size);
}

bool LayoutGroupBase::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    if (parent == nullptr)
        return true;
    ManagedList<Component>* containers = GetComponentsOf(parent->get_gameObject(), ManagedClassOf<ILayoutContainer>());
    const bool none = containers->Count() == 0;
    ReleaseComponents(containers);
    return none;
}

void LayoutGroupBase::SetDirty()
{
    if (!IsActive())
        return;
    if (!CanvasRebuildRegistry::IsRebuildingLayout())
    {
        LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
        return;
    }
    auto* later = static_cast<LayoutMarkAfterFrame*>(KestromAllocateObject(LayoutMarkAfterFrame::ManagedClass()));
    later->m_Rect = get_rectTransform();
    StartCoroutine(later);
}

void LayoutGroupBase::OnDisable()
{
    LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    if (get_isRootLayoutGroup())
        SetDirty();
}

namespace
{
const KestromImageRegistrar s_LayoutGroupBaseRegistrar(
    []
    {
        LayoutMarkAfterFrame::ManagedClass();
        LayoutGroupBase::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
