// The raycasters and the event system's order of hits.
#include <gtest/gtest.h>

#include <algorithm>

#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/EventSystems/PhysicsRaycaster.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace UITest
{
namespace
{
// The 3D query's answer: hits on these objects at these distances, in this order.
std::vector<std::pair<GameObject*, float>> s_Hits;

// A collider wrapper over the hit object's transform: its game object is the hit object's, which
// is all the raycaster asks of it.
Collider* ColliderOn(GameObject* gameObject)
{
    auto* collider = static_cast<Collider*>(KestromAllocateObject(Collider::ManagedClass()));
    collider->m_CachedPointer = static_cast<::Object*>(gameObject->get_transform()->GetNativePointer());
    return collider;
}

ManagedArray<RaycastHit>* FakeRaycastAll(Ray, float, int32_t)
{
    auto* hits = ManagedArray<RaycastHit>::New(s_Hits.size());
    for (size_t i = 0; i < s_Hits.size(); ++i)
    {
        hits->Elements()[i] = RaycastHit{};
        hits->Elements()[i].m_Distance = s_Hits[i].second;
        hits->Elements()[i].m_Collider = ColliderOn(s_Hits[i].first);
    }
    return hits;
}

using OrvixEngine::Collider2D;
using OrvixEngine::RaycastHit2D;

// The 2D world's answer along the ray, nearest first as the engine orders it.
std::vector<GameObject*> s_Hits2D;
// The arrays the buffered 2D query was handed, one per call.
std::vector<ManagedArray<RaycastHit2D>*> s_Buffers2D;

Collider2D* Collider2DOn(GameObject* gameObject)
{
    auto* collider = static_cast<Collider2D*>(KestromAllocateObject(Collider2D::ManagedClass()));
    collider->m_CachedPointer = static_cast<::Object*>(gameObject->get_transform()->GetNativePointer());
    return collider;
}

// Writes the first hits of the answer that fit, as the engine's buffered ray intersection does.
int32_t FakeRayIntersectionInto2D(Ray, ManagedArray<RaycastHit2D>* hits, float, int32_t)
{
    s_Buffers2D.push_back(hits);
    const size_t count = std::min(s_Hits2D.size(), size_t(hits->Length()));
    for (size_t i = 0; i < count; ++i)
    {
        hits->Elements()[i] = RaycastHit2D{};
        hits->Elements()[i].m_Point = Vector2{0.0f, float(i)};
        hits->Elements()[i].m_Collider = Collider2DOn(s_Hits2D[i]);
    }
    return int32_t(count);
}

ManagedArray<RaycastHit2D>* FakeRayIntersectionAll2D(Ray, float, int32_t)
{
    return ManagedArray<RaycastHit2D>::New(0);
}

class RaycastTest : public UIWorld
{
protected:
    void SetUp() override
    {
        UIWorld::SetUp();
        m_Queries = PhysicsQueryCache::GetInstance();
        m_Saved = *m_Queries;
        m_Queries->m_RaycastAll3D = &FakeRaycastAll;
    }
    void TearDown() override
    {
        m_Queries->m_RaycastAll3D = m_Saved.m_RaycastAll3D;
        m_Queries->m_RayIntersectionAll2D = m_Saved.m_RayIntersectionAll2D;
        m_Queries->m_RayIntersectionInto2D = m_Saved.m_RayIntersectionInto2D;
        s_Hits.clear();
        s_Hits2D.clear();
        s_Buffers2D.clear();
        UIWorld::TearDown();
    }
    PhysicsRaycaster* NewPhysicsRaycaster(Camera* camera)
    {
        auto* raycaster = Add<PhysicsRaycaster>(camera->get_gameObject());
        raycaster->m_EventCamera = camera;
        return raycaster;
    }
    Physics2DRaycaster* NewPhysics2DRaycaster(Camera* camera, int32_t maxHits)
    {
        auto* raycaster = Add<Physics2DRaycaster>(camera->get_gameObject());
        raycaster->m_EventCamera = camera;
        raycaster->set_maxHits(maxHits);
        return raycaster;
    }
    PhysicsQueryCache* m_Queries = nullptr;
    PhysicsQueryCache m_Saved{};
};

TEST_F(RaycastTest, ThreeDimensionalHitsComeNearestFirstAfterWhatTheListHeld)
{
    GameObject* far = NewObject("Far");
    GameObject* near = NewObject("Near");
    s_Hits = {{far, 9.0f}, {near, 4.0f}};
    PhysicsRaycaster* raycaster = NewPhysicsRaycaster(NewCamera("Camera", 0));
    PointerEventInfo* data = PointerEventInfo::New(nullptr);
    data->m_Position = Vector2{10, 10};
    auto* results = ManagedValueList<RaycastResult>::New(4);
    results->Add(RaycastResult{});
    raycaster->Raycast(data, results);
    ASSERT_EQ(results->get_Count(), 3);
    const RaycastResult* hits = results->_items->Elements();
    EXPECT_EQ(hits[1].m_GameObject, near);
    EXPECT_EQ(hits[1].index, 1.0f);
    EXPECT_EQ(hits[2].m_GameObject, far);
    EXPECT_EQ(hits[2].index, 2.0f);
    EXPECT_EQ(hits[1].distance, 4.0f);

    results->Clear();
    data->m_Position = Vector2{70, 10};
    raycaster->Raycast(data, results);
    EXPECT_EQ(results->get_Count(), 0) << "outside the camera's pixels";
}

// A limit from stored data below zero sizes no buffer: it casts as without a limit.
TEST_F(RaycastTest, ANegativeHitLimitActsAsNone)
{
    s_Hits = {{NewObject("A"), 2.0f}, {NewObject("B"), 3.0f}};
    PhysicsRaycaster* raycaster = NewPhysicsRaycaster(NewCamera("Camera", 0));
    raycaster->set_maxHits(-3);
    auto* results = ManagedValueList<RaycastResult>::New(4);
    raycaster->Raycast(PointerEventInfo::New(nullptr), results);
    EXPECT_EQ(results->get_Count(), 2);
    EXPECT_EQ(raycaster->m_HitBufferSize, 0);
}

TEST_F(RaycastTest, ACacheOverAbsentModulesIsEmpty)
{
    // The test world registers no physics calls.
    PhysicsQueryCache fresh{};
    fresh.Construct();
    EXPECT_EQ(fresh.m_Raycast3D, nullptr);
    EXPECT_EQ(fresh.m_RaycastAll3D, nullptr);
    EXPECT_EQ(fresh.m_Raycast2D, nullptr);
    EXPECT_EQ(fresh.m_RayIntersectionAll2D, nullptr);
    EXPECT_EQ(fresh.m_RayIntersectionInto2D, nullptr);
    EXPECT_EQ(fresh.m_RaycastInto3D, nullptr);
    EXPECT_EQ(PhysicsQueryCache::GetInstance(), PhysicsQueryCache::GetInstance());
}

// Stands in for one buffered engine call while a test runs, and takes it away again.
class ScopedInternalCall
{
public:
    explicit ScopedInternalCall(InternalCallEntry call) : m_Name(call.name)
    {
        RegisterInternalCall(call.name, call.function);
        InternalCallSlot::ForgetAllResolved();
    }
    ~ScopedInternalCall()
    {
        RegisterInternalCall(m_Name, nullptr);
        InternalCallSlot::ForgetAllResolved();
    }

private:
    const char* m_Name;
};

int32_t s_EngineCalls = 0;
int32_t EngineRayIntersectionInto2D(const Ray*, KestromArray*, float, int32_t)
{
    ++s_EngineCalls;
    return 2;
}
int32_t EngineRaycastInto3D(const Vector3*, const Vector3*, KestromArray*, float, int32_t, int32_t)
{
    ++s_EngineCalls;
    return 1;
}

// A module that answers the buffered queries alone fills those entries alone: each entry follows
// its own call.
TEST_F(RaycastTest, EachBufferedEntryIsBoundWhereItsCallExists)
{
    const struct
    {
        InternalCallEntry call;
        bool into2D, into3D;
        int32_t count;
    } cases[] = {
        {InternalCallOf("OrvixEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc",
                        &EngineRayIntersectionInto2D),
         true, false, 2},
        {InternalCallOf("OrvixEngine.Physics::INTERNAL_CALL_RaycastNonAlloc", &EngineRaycastInto3D), false, true, 1},
    };
    for (const auto& c : cases)
    {
        const ScopedInternalCall call(c.call);
        PhysicsQueryCache fresh{};
        fresh.Construct();
        EXPECT_EQ(fresh.m_RayIntersectionAll2D, nullptr) << c.call.name;
        EXPECT_EQ(fresh.m_RaycastAll3D, nullptr) << c.call.name;
        ASSERT_EQ(fresh.m_RayIntersectionInto2D != nullptr, c.into2D) << c.call.name;
        ASSERT_EQ(fresh.m_RaycastInto3D != nullptr, c.into3D) << c.call.name;
        s_EngineCalls = 0;
        const int32_t count = c.into2D
                                  ? fresh.m_RayIntersectionInto2D(Ray{}, ManagedArray<RaycastHit2D>::New(2), 5.0f, -1)
                                  : fresh.m_RaycastInto3D(Ray{}, ManagedArray<RaycastHit>::New(2), 5.0f, -1);
        EXPECT_EQ(count, c.count) << c.call.name;
        EXPECT_EQ(s_EngineCalls, 1) << c.call.name;
    }
    PhysicsQueryCache fresh{};
    fresh.Construct();
    EXPECT_EQ(fresh.m_RayIntersectionInto2D, nullptr) << "gone with its call";
}

// Three overlapping colliders on the ray: a limit of 1, then 2, takes that many, nearest first, into
// one buffer per limit that the following casts reuse.
TEST_F(RaycastTest, ALimited2DCastTakesTheNearestHitsIntoItsOwnBuffer)
{
    GameObject* front = NewObject("Front");
    GameObject* middle = NewObject("Middle");
    s_Hits2D = {front, middle, NewObject("Back")};
    m_Queries->m_RayIntersectionInto2D = &FakeRayIntersectionInto2D;
    m_Queries->m_RayIntersectionAll2D = &FakeRayIntersectionAll2D;
    Physics2DRaycaster* raycaster = NewPhysics2DRaycaster(NewCamera("Camera", 0), 1);
    PointerEventInfo* data = PointerEventInfo::New(nullptr);
    auto* results = ManagedValueList<RaycastResult>::New(4);
    const struct
    {
        int32_t limit;
        std::vector<GameObject*> expected;
    } cases[] = {{1, {front}}, {2, {front, middle}}};
    for (const auto& c : cases)
    {
        raycaster->set_maxHits(c.limit);
        s_Buffers2D.clear();
        for (int32_t cast = 0; cast < 2; ++cast)
        {
            results->Clear();
            raycaster->Raycast(data, results);
            ASSERT_EQ(results->get_Count(), int32_t(c.expected.size())) << "limit " << c.limit;
            for (size_t i = 0; i < c.expected.size(); ++i)
            {
                EXPECT_EQ(results->_items->Elements()[i].m_GameObject, c.expected[i]) << c.limit << ", hit " << i;
                EXPECT_EQ(results->_items->Elements()[i].index, float(i));
            }
        }
        ASSERT_EQ(s_Buffers2D.size(), 2u);
        EXPECT_EQ(s_Buffers2D[0], s_Buffers2D[1]) << "limit " << c.limit << ": no new array per cast";
        EXPECT_EQ(s_Buffers2D[0]->Length(), uint64_t(c.limit));
        EXPECT_EQ(raycaster->m_HitBufferSize, c.limit);
    }
}

// A limited cast needs the buffered query: the query that makes new arrays does not stand in for
// it, and without it nothing is found and no buffer made.
TEST_F(RaycastTest, ALimited2DCastWithoutTheBufferedQueryFindsNothing)
{
    s_Hits2D = {NewObject("Front"), NewObject("Back")};
    m_Queries->m_RayIntersectionInto2D = nullptr;
    m_Queries->m_RayIntersectionAll2D = &FakeRayIntersectionAll2D;
    Physics2DRaycaster* raycaster = NewPhysics2DRaycaster(NewCamera("Camera", 0), 2);
    auto* results = ManagedValueList<RaycastResult>::New(4);
    raycaster->Raycast(PointerEventInfo::New(nullptr), results);
    EXPECT_EQ(results->get_Count(), 0);
    EXPECT_EQ(raycaster->m_HitBufferSize, 0);
}

typedef UIWorld HitOrderTest;

TEST_F(HitOrderTest, AHigherSortingLayerBeatsANearerHit)
{
    EventSystem* system = NewEventSystem();
    GameObject* front = NewObject("Front");
    GameObject* back = NewObject("Back");
    ListRaycaster* near = NewRaycaster({front});
    near->m_Distances->Add(1.0f);
    near->m_SortingLayer = 1;
    ListRaycaster* far = NewRaycaster({back});
    far->m_Distances->Add(5.0f);
    far->m_SortingLayer = 2;
    auto* results = ManagedValueList<RaycastResult>::New(4);
    system->RaycastAll(PointerEventInfo::New(system), results);
    ASSERT_EQ(results->get_Count(), 2);
    EXPECT_EQ(results->_items->Elements()[0].m_GameObject, back);
}

// Depth 1 before depth 0 whatever the distances; a raycaster without a camera among them makes the
// order cyclic (it ties with both by camera and goes by priority and distance), and the sort still
// keeps every hit, each once.
TEST_F(HitOrderTest, TheDeeperCameraComesFirstAndACyclicOrderLosesNothing)
{
    EventSystem* system = NewEventSystem();
    Camera* front = NewCamera("Front Camera", 1);
    Camera* back = NewCamera("Back Camera", 0);
    std::vector<GameObject*> targets;
    for (int32_t i = 0; i < 48; ++i)
        targets.push_back(NewObject(("Target" + std::to_string(i)).c_str()));
    ListRaycaster* raycasters[3] = {NewRaycaster({}, back), NewRaycaster({}, front), NewRaycaster({}, nullptr)};
    for (int32_t i = 0; i < 48; ++i)
    {
        raycasters[i % 3]->m_Targets->Add(targets[size_t(i)]);
        raycasters[i % 3]->m_Distances->Add(float(48 - i));
    }
    auto* results = ManagedValueList<RaycastResult>::New(4);
    system->RaycastAll(PointerEventInfo::New(system), results);
    ASSERT_EQ(results->get_Count(), 48);
    std::vector<GameObject*> seen;
    int32_t lastFront = -1, firstBack = 48;
    for (int32_t i = 0; i < 48; ++i)
    {
        const RaycastResult& hit = results->_items->Elements()[i];
        seen.push_back(hit.m_GameObject);
        if (hit.raycaster == raycasters[1])
            lastFront = std::max(lastFront, i);
        if (hit.raycaster == raycasters[0])
            firstBack = std::min(firstBack, i);
    }
    EXPECT_LT(lastFront, firstBack);
    std::sort(seen.begin(), seen.end());
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(seen, targets);
}
} // namespace
} // namespace UITest
