// The rect transform utility's managed maths over recording transform calls: screen rays, points on
// a rectangle's plane and in its space, and the layout flips (children first, the axis checked after
// them). Expected values are the documented ones of the managed API; the transform calls themselves
// are the engine's and are tested with it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "Runtime/Mono/ManagedApi/UIModule/RectTransformUtility.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace RectTransformUtilityTests
{
using namespace OrvixEngine;

// What one recorded rect transform holds.
struct Placed
{
    Vector3 position{0, 0, 0};
    // The identity rotation, so a transform is unturned unless a test says otherwise.
    Quaternion rotation{0, 0, 0, 1};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{0, 0};
    Vector2 anchoredPosition{0, 0};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    std::vector<Transform*> children;
};
// Keyed by the object's address. The map stands in for the native side, which the managed objects
// hold no part of here.
std::map<Transform*, Placed> s_Placed;
// Each entry has the same text; only the number of setter calls is of interest.
std::vector<std::string> s_Writes;

// An unknown transform gets a default record on first use. References stay valid when others are
// added, as map nodes do not move.
Placed& Of(Transform* t)
{
    return s_Placed[t];
}

void GetPosition(Transform* t, Vector3* v)
{
    *v = Of(t).position;
}
void GetRotation(Transform* t, Quaternion* q)
{
    *q = Of(t).rotation;
}
// World to local for a rect transform that is only moved.
void InverseTransformPoint(Transform* t, const Vector3* point, Vector3* result)
{
    *result = Vector3::OperatorSubtract(*point, Of(t).position);
}
int32_t ChildCount(Transform* t)
{
    return int32_t(Of(t).children.size());
}
Transform* Child(Transform* t, int32_t index)
{
    // An index outside the children throws here instead of reading past the vector.
    return Of(t).children.at(size_t(index));
}

// The member is a template argument because an internal call is a bare function pointer with no
// room for extra data. Each instantiation is a getter of its own.
template <Vector2 Placed::*Member> void Get(RectTransform* t, Vector2* v)
{
    *v = Of(t).*Member;
}
// The setter counterpart of Get. It logs a write as well, so a test can show that a flip left the
// other properties alone.
template <Vector2 Placed::*Member> void Set(RectTransform* t, const Vector2* v)
{
    Of(t).*Member = *v;
    s_Writes.push_back("write");
}

// The object's own address serves as its native pointer. It passes the alive check, and the
// recorders here do not read through it.
template <class T> T* NewLive()
{
    T* object = static_cast<T*>(KestromAllocateObject(T::ManagedClass()));
    object->m_CachedPointer = reinterpret_cast<::Object*>(object); // any non-null pointer: alive
    return object;
}

// The renderer's recorded slots.
struct Slots
{
    std::vector<Material*> materials;
    Texture* texture = nullptr;
    std::vector<std::string> calls;
};
Slots s_Slots;

int32_t MaterialCount(CanvasRenderer*)
{
    s_Slots.calls.push_back("get_materialCount");
    return int32_t(s_Slots.materials.size());
}
void SetMaterialCount(CanvasRenderer*, int32_t count)
{
    s_Slots.calls.push_back("set_materialCount " + std::to_string(count));
    // Resizing keeps the materials that still fit and fills new slots with null, so asking for the
    // present count changes nothing.
    s_Slots.materials.resize(size_t(count));
}
void SetMaterial(CanvasRenderer*, Material* material, int32_t index)
{
    s_Slots.calls.push_back("SetMaterial " + std::to_string(index));
    // Throws unless the slot exists, so the count has to be set before a material goes into an
    // empty renderer.
    s_Slots.materials.at(size_t(index)) = material;
}
void SetTexture(CanvasRenderer*, Texture* texture)
{
    s_Slots.calls.push_back("SetTexture");
    s_Slots.texture = texture;
}

class RectTransformUtilityTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The registrations stay in place from test to
    // test, and only the recorded data is reset.
    static void SetUpTestSuite()
    {
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&GetPosition)},
            {"OrvixEngine.Transform::INTERNAL_get_rotation", reinterpret_cast<const void*>(&GetRotation)},
            {"OrvixEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
             reinterpret_cast<const void*>(&InverseTransformPoint)},
            {"OrvixEngine.Transform::get_childCount", reinterpret_cast<const void*>(&ChildCount)},
            {"OrvixEngine.Transform::GetChild", reinterpret_cast<const void*>(&Child)},
            {"OrvixEngine.RectTransform::INTERNAL_get_pivot", reinterpret_cast<const void*>(&Get<&Placed::pivot>)},
            {"OrvixEngine.RectTransform::INTERNAL_set_pivot", reinterpret_cast<const void*>(&Set<&Placed::pivot>)},
            {"OrvixEngine.RectTransform::INTERNAL_get_sizeDelta",
             reinterpret_cast<const void*>(&Get<&Placed::sizeDelta>)},
            {"OrvixEngine.RectTransform::INTERNAL_set_sizeDelta",
             reinterpret_cast<const void*>(&Set<&Placed::sizeDelta>)},
            {"OrvixEngine.RectTransform::INTERNAL_get_anchoredPosition",
             reinterpret_cast<const void*>(&Get<&Placed::anchoredPosition>)},
            {"OrvixEngine.RectTransform::INTERNAL_set_anchoredPosition",
             reinterpret_cast<const void*>(&Set<&Placed::anchoredPosition>)},
            {"OrvixEngine.RectTransform::INTERNAL_get_anchorMin",
             reinterpret_cast<const void*>(&Get<&Placed::anchorMin>)},
            {"OrvixEngine.RectTransform::INTERNAL_set_anchorMin",
             reinterpret_cast<const void*>(&Set<&Placed::anchorMin>)},
            {"OrvixEngine.RectTransform::INTERNAL_get_anchorMax",
             reinterpret_cast<const void*>(&Get<&Placed::anchorMax>)},
            {"OrvixEngine.RectTransform::INTERNAL_set_anchorMax",
             reinterpret_cast<const void*>(&Set<&Placed::anchorMax>)},
            {"OrvixEngine.CanvasRenderer::get_materialCount", reinterpret_cast<const void*>(&MaterialCount)},
            {"OrvixEngine.CanvasRenderer::set_materialCount", reinterpret_cast<const void*>(&SetMaterialCount)},
            {"OrvixEngine.CanvasRenderer::SetMaterial", reinterpret_cast<const void*>(&SetMaterial)},
            {"OrvixEngine.CanvasRenderer::SetTexture", reinterpret_cast<const void*>(&SetTexture)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
    }
    // Records are found by address, and a later object could be given one used before, so nothing
    // may remain from the previous test.
    void SetUp() override
    {
        s_Placed.clear();
        s_Writes.clear();
        s_Slots = Slots();
    }
};

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectanglesPlane)
{
    // Without a camera the pixel coordinates are used as world x and y, and the ray starts 100
    // units in front of the plane z = 0, looking along +z.
    const Ray ray = RectTransformUtility::ScreenPointToRay(nullptr, Vector2{100, 50});
    EXPECT_EQ(ray.m_Origin.x, 100.0f);
    EXPECT_EQ(ray.m_Origin.y, 50.0f);
    EXPECT_EQ(ray.m_Origin.z, -100.0f);
    EXPECT_EQ(ray.m_Direction.x, 0.0f);
    EXPECT_EQ(ray.m_Direction.y, 0.0f);
    EXPECT_EQ(ray.m_Direction.z, 1.0f);

    // A quarter turn about y puts the rectangle's plane along the ray; a rectangle behind the ray's
    // origin is missed too.
    const float half = 0.70710678f;
    // In the moved row the ray from (100, 50, -100) meets the plane z = 5 after 105 units, at
    // (100, 50, 5). Taking off the position (10, 20, 5) leaves the local point (90, 30). In the
    // last row the plane lies at z = -200, 100 units behind the start, so there is no hit.
    const struct
    {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        bool hit;
        Vector3 world;
        Vector2 local;
    } cases[] = {
        {"facing the screen at the origin", {0, 0, 0}, {0, 0, 0, 1}, true, {100, 50, 0}, {100, 50}},
        {"facing the screen, moved", {10, 20, 5}, {0, 0, 0, 1}, true, {100, 50, 5}, {90, 30}},
        {"parallel to the ray", {0, 0, 0}, {0, half, 0, half}, false, {0, 0, 0}, {0, 0}},
        {"behind the ray's origin", {0, 0, -200}, {0, 0, 0, 1}, false, {0, 0, 0}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        RectTransform* rect = NewLive<RectTransform>();
        Of(rect).position = c.position;
        Of(rect).rotation = c.rotation;
        // Sevens match no row, so the zeros expected on a miss show that the output is written
        // even when the call returns false.
        Vector3 world{7, 7, 7};
        EXPECT_EQ(RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, Vector2{100, 50}, nullptr, &world),
                  c.hit)
            << c.what;
        EXPECT_NEAR(world.x, c.world.x, 1e-4f) << c.what;
        EXPECT_NEAR(world.y, c.world.y, 1e-4f) << c.what;
        EXPECT_NEAR(world.z, c.world.z, 1e-4f) << c.what;
        Vector2 local{7, 7};
        // The local form has to agree with the world form on hit or miss, and it too zeroes its
        // output on a miss.
        EXPECT_EQ(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2{100, 50}, nullptr, &local),
                  c.hit)
            << c.what;
        EXPECT_NEAR(local.x, c.local.x, 1e-4f) << c.what;
        EXPECT_NEAR(local.y, c.local.y, 1e-4f) << c.what;
    }

    Vector3 world{};
    // A null rectangle raises here, unlike in the flips, which accept null and do nothing.
    EXPECT_EQ(CatchRaised(
                  [&] {
                      RectTransformUtility::ScreenPointToWorldPointInRectangle(nullptr, Vector2{1, 1}, nullptr, &world);
                  })
                  .className,
              "NullReferenceException");
}

TEST_F(RectTransformUtilityTest, FlipsMirrorTheLayoutChildrenFirst)
{
    RectTransform* root = NewLive<RectTransform>();
    RectTransform* child = NewLive<RectTransform>();
    // The link goes one way only: the recursion walks down through the child count and child
    // calls.
    Of(root).children = {child};
    Of(root).pivot = Vector2{0.2f, 0.7f};
    Of(root).anchoredPosition = Vector2{30, -40};
    Of(root).anchorMin = Vector2{0.1f, 0.25f};
    Of(root).anchorMax = Vector2{0.4f, 0.5f};
    Of(child).pivot = Vector2{0.25f, 0.5f};
    Of(child).anchoredPosition = Vector2{5, 6};
    Of(child).anchorMin = Vector2{0, 0};
    Of(child).anchorMax = Vector2{0.5f, 1};

    // Keeping positions changes only the pivot; twice gives it back.
    RectTransformUtility::FlipLayoutOnAxis(root, 0, true, false);
    // The pivot is mirrored within the unit square: 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ(Of(root).pivot.x, 0.8f);
    EXPECT_EQ(Of(root).anchoredPosition.x, 30.0f);
    // A single write means that neither the position nor the anchors were set, not even to their
    // old values.
    EXPECT_EQ(s_Writes.size(), 1u);
    RectTransformUtility::FlipLayoutOnAxis(root, 0, true, false);
    EXPECT_FLOAT_EQ(Of(root).pivot.x, 0.2f);
    EXPECT_EQ(Of(child).pivot.x, 0.25f) << "not recursive";

    // Recursive: the child flips without keeping its position, whatever the root asked.
    RectTransformUtility::FlipLayoutOnAxis(root, 1, true, true);
    EXPECT_FLOAT_EQ(Of(root).pivot.y, 0.3f);
    EXPECT_EQ(Of(root).anchoredPosition.y, -40.0f);
    EXPECT_EQ(Of(child).pivot.y, 0.5f);
    // This is the line that shows the child's position was not kept. Its pivot y of 0.5 and its
    // anchors 0 and 1 look the same after mirroring, whereas 6 becomes -6.
    EXPECT_EQ(Of(child).anchoredPosition.y, -6.0f);
    EXPECT_EQ(Of(child).anchorMin.y, 0.0f);
    EXPECT_EQ(Of(child).anchorMax.y, 1.0f);

    RectTransformUtility::FlipLayoutOnAxis(root, 0, false, false);
    EXPECT_EQ(Of(root).anchoredPosition.x, -30.0f);
    // The anchors trade places as they are mirrored, so the minimum stays below the maximum: 1 -
    // 0.4 = 0.6 is the new minimum and 1 - 0.1 = 0.9 the new maximum.
    EXPECT_FLOAT_EQ(Of(root).anchorMin.x, 0.6f);
    EXPECT_FLOAT_EQ(Of(root).anchorMax.x, 0.9f);

    // An axis past y raises, after the children flipped.
    const Vector2 childPivot = Of(child).pivot;
    EXPECT_EQ(CatchRaised([&] { RectTransformUtility::FlipLayoutOnAxis(root, 2, false, true); }).className,
              "IndexOutOfRangeException");
    EXPECT_EQ(Of(child).pivot.x, childPivot.x) << "axis 2 raised in the child too, before its pivot";
    EXPECT_FLOAT_EQ(Of(root).pivot.x, 0.8f) << "the root's pivot as the last flip left it";

    s_Writes.clear();
    // The two sizes differ so that a swap can be seen.
    Of(root).sizeDelta = Vector2{100, 20};
    RectTransformUtility::FlipLayoutAxes(root, true, true);
    // Swapping the axes exchanges the components without mirroring them: the pivot (0.8, 0.3) left
    // by the earlier flips becomes (0.3, 0.8).
    EXPECT_FLOAT_EQ(Of(root).pivot.x, 0.3f);
    EXPECT_FLOAT_EQ(Of(root).pivot.y, 0.8f);
    EXPECT_EQ(Of(root).sizeDelta.x, 20.0f);
    EXPECT_EQ(Of(root).anchoredPosition.x, -30.0f) << "kept";
    // The child does not inherit the root's wish to keep its position, so its (5, -6) becomes (-6,
    // 5).
    EXPECT_EQ(Of(child).anchoredPosition.x, -6.0f) << "the child's is transposed";
    // The child's maximum anchor was (0.5, 1), still as set at the start because its x axis was
    // never flipped, and is now (1, 0.5).
    EXPECT_EQ(Of(child).anchorMax.x, 1.0f);
    EXPECT_EQ(Of(child).anchorMax.y, 0.5f);

    // Null is accepted by both flips, with recursion asked for too. Reaching the end without an
    // exception is the check.
    RectTransformUtility::FlipLayoutOnAxis(nullptr, 0, false, true);
    RectTransformUtility::FlipLayoutAxes(nullptr, false, true);
}

// The textured form keeps every slot, puts the material in the first and then sets the texture; a
// renderer without slots gets one.
TEST_F(RectTransformUtilityTest, RendererTexturedMaterialKeepsItsSlots)
{
    CanvasRenderer* renderer = NewLive<CanvasRenderer>();
    Material* old = NewLive<Material>();
    Material* fresh = NewLive<Material>();
    Texture* texture = NewLive<Texture>();
    // Three filled slots, so the test can tell replacing the first from shrinking the renderer to
    // one.
    s_Slots.materials = {old, old, old};
    renderer->SetMaterial(fresh, texture);
    EXPECT_EQ(s_Slots.materials, (std::vector<Material*>{fresh, old, old}));
    EXPECT_EQ(s_Slots.texture, texture);
    // The order matters: the count is read and set again before slot 0 is written, and the texture
    // comes last.
    EXPECT_EQ(s_Slots.calls,
              (std::vector<std::string>{"get_materialCount", "set_materialCount 3", "SetMaterial 0", "SetTexture"}));

    // Starts again with no slots at all. The count of 0 has to be raised to 1, or writing slot 0
    // would throw in the recorder.
    s_Slots = Slots();
    renderer->SetMaterial(fresh, nullptr);
    EXPECT_EQ(s_Slots.materials, (std::vector<Material*>{fresh}));
}
} // namespace RectTransformUtilityTests
