// An immediate layout rebuild of a vertical group of 500 children, each with a layout element of
// its own minimum and preferred height, beside plain C++ computing the same sizes and positions: per
// child the same component queries the rebuild makes (the sizes passes' and placement passes' own
// queries, and one for a child's three sizes in each step), into reused lists, then the same rect
// transform writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/Layout/LayoutRebuildQueue.h"
#include "Managed/UI/Layout/LinearLayoutGroup.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"

namespace
{
using namespace OrvixEngine::UI;
// Sizes the world, the loops and the item counts of both benchmarks, so their per-item rates stay
// comparable when it changes.
const int kChildren = 500;

// Handed to StartWithEngineClasses as a callback, so the rect transform class is registered as
// part of the world's start, before NewRect makes any object.
void RegisterLayoutBenchmarkClasses()
{
    RegisterRectTransformClass();
}

struct ColumnWorld : CoreApiWorld
{
    ::GameObject* column = nullptr;
    VerticalLayoutGroup* group = nullptr;
    // Parallel lists: elements[i] is the layout element on children[i]. The plain loop indexes
    // both with the same i, so they must be filled together and in order.
    std::vector<::GameObject*> children;
    std::vector<LayoutElement*> elements;

    ColumnWorld()
    {
        StartWithEngineClasses(kUIImage, &RegisterLayoutBenchmarkClasses);
        UITest::RegisterCanvasStandIns(NewGameObject("Stand-in natives"));
        // 10000 is taller than the children's preferred total of 8492, so the layout also has
        // surplus height to share out.
        column = NewRect("Column", nullptr, Vector2f(200.0f, 10000.0f));
        group = static_cast<VerticalLayoutGroup*>(GetOrCreateScriptingWrapper(
            static_cast<::Object*>(AddScript(*column, VerticalLayoutGroup::ManagedClass()))));
        // BM_PlainColumnLayout repeats this value in its own spacing constant; change both
        // together or the two sides lay out different columns.
        group->set_spacing(2.0f);
        for (int i = 0; i < kChildren; ++i)
        {
            ::GameObject* child = NewRect("Row", column, Vector2f(100.0f, 10.0f));
            auto* element = static_cast<LayoutElement*>(
                GetOrCreateScriptingWrapper(static_cast<::Object*>(AddScript(*child, LayoutElement::ManagedClass()))));
            // Minimum heights run from 8 to 12 and preferred ones from 12 to 18, so no child
            // prefers less than its minimum. Child 11 gets 9 and 16. As 5 and 7 share no factor,
            // the pairs repeat only after 35 children.
            element->set_minHeight(8.0f + float(i % 5));
            element->set_preferredHeight(12.0f + float(i % 7));
            children.push_back(child);
            elements.push_back(element);
        }
        // Runs a rebuild pass during setup, so work queued while the column was being built is not
        // left for the timed loops.
        CanvasRebuildRegistry::Instance()->PerformRebuild();
    }
    ~ColumnWorld()
    {
        CanvasRebuildRegistry::ResetStatics();
        ClipRegionRegistry::ResetStatics();
        CanvasGraphicRegistry::ResetStatics();
        LayoutRebuildQueue::ResetStatics();
        Graphic::ResetStatics();
        GraphicRaycaster::ResetStatics();
        KestromCollect();
        StopWithEngineClasses();
        UITest::ClearCanvasStandIns();
    }
    ::GameObject* NewRect(const char* name, ::GameObject* parent, Vector2f size)
    {
        ::GameObject* native = UITest::NewRectNative(name);
        UI::RectTransform* rect = RectOf(native);
        rect->SetSizeDelta(size);
        if (parent != nullptr)
            rect->SetParent(static_cast<::Transform*>(parent->GetTransformComponent()),
                            ::Transform::kLocalPositionStays);
        // Activated only after its size and parent are set, so the object becomes active already
        // in its place.
        native->Activate();
        return native;
    }
    static UI::RectTransform* RectOf(::GameObject* gameObject)
    {
        // The cast is unchecked: pass only objects whose transform is a rect transform, as those
        // from NewRect are.
        return static_cast<UI::RectTransform*>(gameObject->GetTransformComponent());
    }
};

void BM_ForceRebuildImmediateOfAColumn(benchmark::State& state)
{
    ColumnWorld world;
    // The wrapper is fetched once, outside the loop, so its lookup is not timed.
    auto* root = static_cast<OrvixEngine::RectTransform*>(
        GetOrCreateScriptingWrapper(static_cast<::Object*>(ColumnWorld::RectOf(world.column))));
    // Nothing changes between iterations, so each forced pass computes the same sizes and
    // positions again.
    for (auto _ : state)
        LayoutRebuildQueue::ForceRebuildImmediate(root);
    state.SetItemsProcessed(int64_t(state.iterations()) * kChildren);
}
BENCHMARK(BM_ForceRebuildImmediateOfAColumn)->Unit(benchmark::kMicrosecond);

// The same column in plain C++: the layout elements' fields read directly, the rebuild's component
// queries made into a reused list.
struct PlainColumn
{
    const ObjectTypeInfo* behaviourType = ::MonoBehaviour::GetClassTypeRecord();
    KestromClass* metricsClass = ManagedClassOf<ILayoutMetrics>();
    // Overwritten by each Query. Clearing keeps the capacity, so once it has grown, later queries
    // do not allocate.
    std::vector<Orvix::Component*> found;

    // The object's enabled layout-metrics behaviours.
    void Query(::GameObject& gameObject)
    {
        found.clear();
        for (int c = 0; c < gameObject.GetComponentCount(); ++c)
        {
            Orvix::Component* component = gameObject.GetComponentAt(c);
            // The type test must come first: it rejects components such as the rect transform, for
            // which the casts to MonoBehaviour after it would be invalid.
            if (component->IsDerivedFrom(behaviourType) &&
                RuntimeClassIsSubclassOf(static_cast<::MonoBehaviour*>(component)->GetClass(), metricsClass, true) &&
                static_cast<::MonoBehaviour*>(component)->GetEnabled())
                found.push_back(component);
        }
    }
    // A child's three sizes on an axis from one query (one element per child here: its
    // non-negative values, else 0; the preferred size never below the minimum, the flexible one at
    // least 1 as the group expands).
    void Sizes(::GameObject& gameObject, LayoutElement* element, int axis, float* min, float* preferred,
               float* flexible)
    {
        // Only whether the query found anything matters below; the sizes themselves are read
        // straight from the element. An object with no enabled layout behaviour gets 0 for its
        // minimum and preferred size.
        Query(gameObject);
        auto value = [&](float v) { return found.empty() || v < 0.0f ? 0.0f : v; };
        *min = value(axis == 0 ? element->m_MinWidth : element->m_MinHeight);
        *preferred = std::max(*min, value(axis == 0 ? element->m_PreferredWidth : element->m_PreferredHeight));
        *flexible = std::max(1.0f, value(axis == 0 ? element->m_FlexibleWidth : element->m_FlexibleHeight));
    }
};

void BM_PlainColumnLayout(benchmark::State& state)
{
    ColumnWorld world;
    PlainColumn plain;
    UI::RectTransform* column = ColumnWorld::RectOf(world.column);
    const float spacing = 2.0f;
    std::vector<float> mins(kChildren), preferreds(kChildren), flexibles(kChildren);
    for (auto _ : state)
    {
        // Axis 0 is horizontal and axis 1 vertical; widths are both computed and written before
        // heights are begun.
        for (int axis = 0; axis < 2; ++axis)
        {
            // Sizes: each child's own query, then the group's totals from three reads per child.
            for (::GameObject* child : world.children)
                plain.Query(*child);
            plain.Query(*world.column);
            const float size = axis == 0 ? column->GetRect().width : column->GetRect().height;
            float totalMin = 0.0f, totalPreferred = 0.0f, totalFlexible = 0.0f;
            for (int i = 0; i < kChildren; ++i)
            {
                LayoutElement* e = world.elements[i];
                ::GameObject& child = *world.children[i];
                float min, preferred, flexible;
                plain.Sizes(child, e, axis, &min, &preferred, &flexible);
                // Across the column the children share the same span, so the largest one decides;
                // along it they stack, so their sizes add up.
                if (axis == 0)
                {
                    totalMin = std::max(min, totalMin);
                    totalPreferred = std::max(preferred, totalPreferred);
                    totalFlexible = std::max(flexible, totalFlexible);
                }
                else
                {
                    totalMin += min + spacing;
                    totalPreferred += preferred + spacing;
                    totalFlexible += flexible;
                }
            }
            // The sum added a spacing after every child, one more than there are gaps. With 500
            // children the minimums total 5000 + 1000 - 2 = 5998 and the preferred heights 7494 +
            // 998 = 8492.
            if (axis == 1)
            {
                totalMin -= spacing;
                totalPreferred -= spacing;
            }
            // Keeps the divisor in t from going negative.
            totalPreferred = std::max(totalMin, totalPreferred);
            // Placement: the group's query, each child's own, and three reads per child.
            plain.Query(*world.column);
            // How far the children grow from minimum towards preferred. The equality test avoids
            // dividing by zero; here (10000 - 5998) / 2494 is about 1.6, clamped to 1.
            const float t = totalMin == totalPreferred
                                ? 0.0f
                                : std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
            // Height left beyond the preferred total, per unit of flexibility. With a flexibility
            // of 1 per child it is (10000 - 8492) / 500 = 3.016.
            const float extra =
                size > totalPreferred && totalFlexible > 0.0f ? (size - totalPreferred) / totalFlexible : 0.0f;
            float pos = 0.0f;
            for (int i = 0; i < kChildren; ++i)
            {
                LayoutElement* e = world.elements[i];
                ::GameObject& child = *world.children[i];
                float min, preferred, flexible;
                plain.Sizes(child, e, axis, &min, &preferred, &flexible);
                float childSize, inset;
                if (axis == 0)
                {
                    // Sizes never returns a flexibility below 1, so a child takes the column's
                    // full width unless its minimum is larger.
                    childSize = std::max(min, std::min(size, flexible > 0.0f ? size : preferred));
                    inset = 0.0f;
                }
                else
                {
                    // With t at 1 and extra at 3.016, child 0 becomes 8 + 4 + 3.016 = 15.016 high,
                    // and child 1 starts at 17.016.
                    childSize = min + (preferred - min) * t + flexible * extra;
                    inset = pos;
                    pos += childSize + spacing;
                }
                UI::RectTransform* rect = ColumnWorld::RectOf(&child);
                // The setters take both axes at once, so the current values are read first and
                // only this axis is replaced; the other axis keeps what it had.
                Vector2f anchorMin = rect->GetAnchorMin(), anchorMax = rect->GetAnchorMax();
                Vector2f sizeDelta = rect->GetSizeDelta(), position = rect->GetAnchoredPosition();
                // Anchors to the left edge horizontally and to the top vertically. With both
                // anchors at one point, the size delta is the child's size itself.
                const float end = axis == 0 ? 0.0f : 1.0f;
                anchorMin[axis] = anchorMax[axis] = end;
                sizeDelta[axis] = childSize;
                const float pivot = rect->GetPivot()[axis];
                // The anchored position places the pivot, not the edge, and y grows upwards, hence
                // the negative signs. With a pivot of 0.5, a child 200 wide sits at x = 100, and
                // one 15.016 high at the top sits at y = -7.508.
                position[axis] = axis == 0 ? inset + childSize * pivot : -inset - (1.0f - pivot) * childSize;
                rect->SetAnchorMin(anchorMin);
                rect->SetAnchorMax(anchorMax);
                rect->SetSizeDelta(sizeDelta);
                rect->SetAnchoredPosition(position);
            }
            // The results are not read; these queries are here for their cost, which the rebuild
            // also pays.
            plain.Query(*world.column);
            for (::GameObject* child : world.children)
                plain.Query(*child);
        }
    }
    // Counts a child once per iteration although both axes visit it, as the rebuild benchmark
    // does.
    state.SetItemsProcessed(int64_t(state.iterations()) * kChildren);
}
BENCHMARK(BM_PlainColumnLayout)->Unit(benchmark::kMicrosecond);
} // namespace
