// The raycasters and the event system's order of hits.
#include <gtest/gtest.h>

#include <algorithm>

#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/EventSystems/PhysicsRaycaster.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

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
        s_Hits.clear();
        UIWorld::TearDown();
    }
    PhysicsRaycaster* NewPhysicsRaycaster(Camera* camera)
    {
        auto* raycaster = Add<PhysicsRaycaster>(camera->get_gameObject());
        raycaster->m_EventCamera = camera;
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
    EXPECT_EQ(PhysicsQueryCache::GetInstance(), PhysicsQueryCache::GetInstance());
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
