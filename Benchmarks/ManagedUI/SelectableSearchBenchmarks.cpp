// FindSelectableInDirection from the centre of a grid of 500 enabled selectables (25 x 20 rect
// objects 30 units apart), looking right: the search reads every candidate's interactable flags and
// navigation mode, its rect's centre in world space, the dot with the direction and the score.
// Beside it, a plain C++ loop over the same 500 native rect transforms doing the same: the start
// on the searcher's right edge, each candidate's flags, centre transform, dot and score.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Graphics/Tests/CanvasStandIns.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::UI::NavigationMode;
using OrvixEngine::UI::Selectable;
// Two benchmarks are timed over the same world, which each builds afresh before its loop and tears
// down after it. The world keeps every managed selectable beside its native rect transform under
// one index, so the plain loop can read flags from one list and geometry from the other. The first
// benchmark makes one managed call per iteration, while the second scores the candidates inline.
// Both skip with an error if the last search found nothing, and both count the whole grid as
// items, the searcher included.
const int kColumns = 25;
const int kRows = 20;
const float kSpacing = 30.0f;

void RegisterSearchClasses()
{
    RegisterRectTransformClass();
}

struct SearchWorld : CoreApiWorld
{
    // Index i in this list and in rects belongs to the same game object. The plain search relies
    // on that pairing, so both must be appended to together.
    std::vector<Selectable*> selectables;
    std::vector<UI::RectTransform*> rects;
    Selectable* searcher = nullptr;

    // The engine classes must be started before any native object or script is made. The grid is
    // filled row by row, so an entry's index is row * 25 + column.
    SearchWorld()
    {
        StartWithEngineClasses(kUIImage, &RegisterSearchClasses);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                ::GameObject* native =
                    NewRect(float(column - kColumns / 2) * kSpacing, float(row - kRows / 2) * kSpacing);
                // The script is added to the native object first, and the managed wrapper is then
                // fetched for it.
                auto* selectable = static_cast<Selectable*>(GetOrCreateScriptingWrapper(
                    static_cast<::Object*>(AddScript(*native, ManagedClassOf<Selectable>()))));
                selectables.push_back(selectable);
                rects.push_back(static_cast<UI::RectTransform*>(native->GetTransformComponent()));
                // Matches once, at row 10 and column 12 (index 262), where both offsets are zero.
                // The searcher thus sits at the origin, with 12 columns on either side.
                if (row == kRows / 2 && column == kColumns / 2)
                    searcher = selectable;
            }
    }
    // The class's static state is reset and the managed heap collected while the engine classes
    // are still up; stopping them comes last.
    ~SearchWorld()
    {
        Selectable::ResetStatics();
        KestromCollect();
        StopWithEngineClasses();
    }
    ::GameObject* NewRect(float x, float y)
    {
        auto* native = static_cast<::GameObject*>(::Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                    ::GameObject::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        // Defaults are set before the name here, and before the size below, so that they cannot
        // overwrite either.
        native->SetDefaultValues();
        native->SetName("Selectable");
        auto* rect = static_cast<UI::RectTransform*>(::Object::Produce(UI::RectTransform::GetClassTypeRecord(),
                                                                       UI::RectTransform::GetClassTypeRecord(), 0,
                                                                       kMemBaseObject, kCreateObjectDefault));
        rect->SetDefaultValues();
        rect->SetSizeDelta(Vector2f(20.0f, 20.0f));
        // The rect transform is attached before activation, so the object already has its
        // transform when it becomes active.
        native->AddComponentInternal(rect);
        native->Activate();
        rect->SetLocalPosition(Vector3f(x, y, 0.0f));
        return native;
    }
};

void BM_FindSelectableInDirection(benchmark::State& state)
{
    SearchWorld world;
    Selectable* found = nullptr;
    for (auto _ : state)
    {
        // The search starts from the selectable at the origin, and the direction is a unit vector
        // along positive x.
        found = world.searcher->FindSelectableInDirection(OrvixEngine::Vector3{1.0f, 0.0f, 0.0f});
        benchmark::DoNotOptimize(found);
    }
    if (found == nullptr)
        state.SkipWithError("nothing found");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.selectables.size()));
}
BENCHMARK(BM_FindSelectableInDirection)->Unit(benchmark::kMicrosecond);

void BM_PlainSearchInDirection(benchmark::State& state)
{
    SearchWorld world;
    // The searcher's index is looked up before timing starts, so the loop can skip it by comparing
    // integers.
    size_t self = 0;
    for (size_t i = 0; i < world.selectables.size(); ++i)
        if (world.selectables[i] == world.searcher)
            self = i;
    const Vector3f direction(1.0f, 0.0f, 0.0f);
    size_t found = 0;
    for (auto _ : state)
    {
        // The start: the searcher's right edge in world space.
        UI::RectTransform* own = world.rects[self];
        const Rectf ownRect = own->GetRect();
        const Vector3f start =
            own->TransformPoint(Vector3f(ownRect.x + ownRect.width, ownRect.y + ownRect.height * 0.5f, 0.0f));
        float bestScore = -std::numeric_limits<float>::infinity();
        // One past the last index stands for "no candidate", and the check after the loop tests
        // for it.
        found = world.selectables.size();
        for (size_t i = 0; i < world.selectables.size(); ++i)
        {
            const Selectable* candidate = world.selectables[i];
            // A candidate drops out on any one of these tests before its rect is read, so a
            // rejected one costs no transform.
            if (i == self || !candidate->m_Interactable || !candidate->m_CanvasGroupsAllowInteraction ||
                candidate->m_Navigation.m_Mode == NavigationMode::None)
                continue;
            const Rectf r = world.rects[i]->GetRect();
            const Vector3f centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
            const Vector3f offset = world.rects[i]->TransformPoint(centre) - start;
            const float dot = Dot(direction, offset);
            // Candidates behind or exactly beside the start are dropped. This also removes a zero
            // offset, so the division below never has a zero divisor.
            if (dot <= 0.0f)
                continue;
            // Dividing by the squared length gives the cosine of the angle over the distance,
            // which favours near and well-aligned candidates without a square root. With centres
            // 30 apart and the start 10 right of the searcher's centre, the next column scores 20
            // / 400 = 0.05 and the one after it 50 / 2500 = 0.02.
            const float score = dot / Dot(offset, offset);
            // The strict comparison keeps the earlier index when two scores are equal.
            if (score > bestScore)
            {
                bestScore = score;
                found = i;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    if (found == world.selectables.size())
        state.SkipWithError("nothing found");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(world.selectables.size()));
}
BENCHMARK(BM_PlainSearchInDirection)->Unit(benchmark::kMicrosecond);
} // namespace
