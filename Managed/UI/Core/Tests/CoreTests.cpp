// The package's core records: the store-if-changed rule, the colour and float tweens, the vertex
// helper and the clip rectangles. Expected values are the ones the package documents for these
// cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/Core/CanvasRebuildRegistry.h"
#include "Managed/UI/Core/ClipRegionRegistry.h"
#include "Managed/UI/Core/PropertySetUtility.h"
#include "Managed/UI/Core/Tweens.h"
#include "Managed/UI/Core/VertexHelper.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromMarshal.h"

namespace UITest
{
namespace
{
using OrvixEngine::Color32;
using OrvixEngine::Mesh;
using OrvixEngine::UIVertex;
using namespace OrvixEngine::UI::CoroutineTween;

// Hears a tween's values.
struct TweenListener : KestromObject
{
    // Defined on the first call and kept in a static, so later calls return the same class
    // pointer.
    static KestromClass* ManagedClass();
    // The values are kept in function-local statics and not in the object, so all listeners share
    // one log, and a test must clear it before counting deliveries.
    static std::vector<Color>& Colors();
    static std::vector<float>& Floats();
    void OnColor(Color value) { Colors().push_back(value); }
    void OnFloat(float value) { Floats().push_back(value); }
};

KestromClass* TweenListener::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<TweenListener>(UIImage(), "UITest", "TweenListener", nullptr)
                                       .Method<&TweenListener::OnColor>("OnColor")
                                       .Method<&TweenListener::OnFloat>("OnFloat")
                                       .Done();
    return s_Class;
}
std::vector<Color>& TweenListener::Colors()
{
    static std::vector<Color> s_Colors;
    return s_Colors;
}
std::vector<float>& TweenListener::Floats()
{
    static std::vector<float> s_Floats;
    return s_Floats;
}

// A clipper counting its passes.
struct CountingClipper : KestromObject
{
    // The test reading this expects 1 after one pass and never sets it first, so it relies on the
    // allocation handing out zeroed fields.
    int32_t m_Passes;
    static KestromClass* ManagedClass();
    void UpdateClipping() { ++m_Passes; }
};

// Naming IClipRegion as implemented is what makes an instance a clipper to the registry; m_Passes
// is read straight from the C++ object.
KestromClass* CountingClipper::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<CountingClipper>(UIImage(), "UITest", "CountingClipper", nullptr)
            .Field<&CountingClipper::m_Passes>("m_Passes")
            .Method<&CountingClipper::UpdateClipping>("UpdateClipping")
            .Implementing(ManagedClassOf<IClipRegion>())
            .Done();
    return s_Class;
}

class CoreRecordsTest : public GraphicWorld
{
protected:
    // The base fixture comes first, then both shared logs are emptied: they outlive a test and
    // would otherwise carry values from one into the next.
    void SetUp() override
    {
        GraphicWorld::SetUp();
        TweenListener::Colors().clear();
        TweenListener::Floats().clear();
    }
    // No constructor is called here. The listener has no instance fields, so there is nothing to
    // fill in after the allocation.
    TweenListener* NewListener()
    {
        return static_cast<TweenListener*>(KestromAllocateObject(TweenListener::ManagedClass()));
    }
};

// Compares without a tolerance. That suits the tween cases, whose ends are 0 and 1 and whose
// halfway values are 0.5, all exact as floats.
bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Each setter is tried with an equal value and with a different one: false means the field already
// held the value, true that the new one was stored.
TEST_F(CoreRecordsTest, SettersStoreOnlyAChange)
{
    Color current{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_FALSE(PropertySetUtility::SetColor(&current, Color{0.5f, 0.5f, 0.5f, 1.0f}));
    // The next float above 0.5 is the smallest possible step up, so a setter that compared with a
    // tolerance would miss it and fail here.
    const float next = std::nextafter(0.5f, 1.0f);
    EXPECT_TRUE(PropertySetUtility::SetColor(&current, Color{0.5f, next, 0.5f, 1.0f})) << "one float step is a change";
    EXPECT_EQ(current.g, next);

    float size = 3.0f;
    EXPECT_FALSE(PropertySetUtility::SetStruct(size, 3.0f));
    EXPECT_TRUE(PropertySetUtility::SetStruct(size, 4.0f));
    EXPECT_EQ(size, 4.0f);

    GameObject* a = NewRectObject("A");
    // The three calls build on each other: the field starts null, takes the object in the second
    // call and must still hold it in the third for false to come back.
    OrvixEngine::Object* field = nullptr;
    EXPECT_FALSE(PropertySetUtility::SetClass(field, static_cast<OrvixEngine::Object*>(nullptr))) << "null to null";
    EXPECT_TRUE(PropertySetUtility::SetClass(field, static_cast<OrvixEngine::Object*>(a))) << "null to an object";
    EXPECT_FALSE(PropertySetUtility::SetClass(field, static_cast<OrvixEngine::Object*>(a))) << "the same object";
}

// The cases all run from red with alpha 0 to blue with alpha 1. Halfway, AlphaOnly keeps red and
// gives alpha 0.5, while ColourOnly gives {0.5, 0, 0.5} and keeps alpha 0. Progress 1.5 and -1
// must land exactly on the target and on the start.
TEST_F(CoreRecordsTest, ColourTweenModesAndClampedProgress)
{
    struct Case
    {
        ColorTweenMode mode;
        float progress;
        Color expected;
    } cases[] = {
        {ColorTweenMode::AlphaOnly, 0.5f, {1.0f, 0.0f, 0.0f, 0.5f}},
        {ColorTweenMode::ColourOnly, 0.5f, {0.5f, 0.0f, 0.5f, 0.0f}},
        {ColorTweenMode::AllChannels, 1.5f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {ColorTweenMode::AllChannels, -1.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    TweenListener* listener = NewListener();
    for (const Case& c : cases)
    {
        // A fresh tween for each case, value-initialised so that its event is null until
        // AddChangeListener makes one. The listener object is shared by the cases.
        ColorTween tween{};
        tween.m_StartColor = Color{1.0f, 0.0f, 0.0f, 0.0f};
        tween.m_TargetColor = Color{0.0f, 0.0f, 1.0f, 1.0f};
        tween.m_TweenMode = c.mode;
        tween.AddChangeListener(
            ManagedDelegateTo<OrvixEngine::Events::OrvixAction<Color>, &TweenListener::OnColor>(listener));
        // Emptied for each case, so the size check below proves that one ApplyProgress delivers
        // one value.
        TweenListener::Colors().clear();
        tween.ApplyProgress(c.progress);
        ASSERT_EQ(TweenListener::Colors().size(), 1u);
        const Color got = TweenListener::Colors()[0];
        EXPECT_TRUE(SameColor(got, c.expected))
            << int32_t(c.mode) << " at " << c.progress << ": " << got.r << " " << got.g << " " << got.b << " " << got.a;
    }

    FloatTween number{};
    number.m_StartValue = 2.0f;
    number.m_TargetValue = 4.0f;
    // Applied before a listener exists, so the null event has to be noticed. The list compared at
    // the end must hold the later value alone.
    number.ApplyProgress(0.5f);
    EXPECT_FALSE(number.HasTarget()) << "without a listener nothing is delivered";
    number.AddChangeListener(
        ManagedDelegateTo<OrvixEngine::Events::OrvixAction<float>, &TweenListener::OnFloat>(listener));
    number.ApplyProgress(0.25f);
    // 2 + (4 - 2) * 0.25 = 2.5.
    EXPECT_EQ(TweenListener::Floats(), std::vector<float>{2.5f});
}

// Asking for the native size has to raise, because both tweens hold a reference to their change
// event, and the message must name that field and the tween type.
TEST_F(CoreRecordsTest, TweensHaveNoNativeLayout)
{
    for (const auto& [klass, text] :
         {std::pair{ColorTween::ManagedClass(), "Cannot marshal field 'm_Target' of type 'ColorTween': Reference type "
                                                "field marshaling is not supported."},
          std::pair{FloatTween::ManagedClass(), "Cannot marshal field 'm_Target' of type 'FloatTween': Reference type "
                                                "field marshaling is not supported."}})
    {
        // Copied into a plain local because a C++17 lambda cannot capture a structured binding.
        KestromClass* record = klass;
        const RaisedException raised = CatchRaised([record] { KestromNativeSize(record); });
        EXPECT_EQ(raised.className, "MarshalDirectiveException");
        EXPECT_EQ(raised.message, text);
    }
}

// Eight single vertices go in first so that the quad cannot start at index 0. It takes vertices 8
// to 11, and its triangles are 8, 9, 10 and 10, 11, 8.
TEST_F(CoreRecordsTest, VertexHelperAppendsWithItsDefaults)
{
    VertexHelper* helper = VertexHelper::New();
    for (int32_t i = 0; i < 8; ++i)
        helper->AddVert(Vector3{float(i), 0.0f, 0.0f}, Color32{255, 255, 255, 255}, Vector2{0.0f, 0.0f});
    auto* quad = ManagedArray<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        quad->Elements()[i].position = Vector3{float(i), 1.0f, 0.0f};
        // A mark that must not survive: the quad goes in through the AddVert that writes zeros to
        // uv2 and uv3.
        quad->Elements()[i].uv2 = Vector2{7.0f, 7.0f};
    }
    helper->AddUIVertexQuad(quad);
    // The backing array can be longer than the list, so only the first get_currentIndexCount
    // entries are read.
    const int32_t* indices = helper->m_Indices->_items->Elements();
    EXPECT_EQ(std::vector<int32_t>(indices, indices + helper->get_currentIndexCount()),
              (std::vector<int32_t>{8, 9, 10, 10, 11, 8}));

    // Vertex 0 came from the AddVert without normal and tangent, so the values read back are the
    // helper's defaults.
    UIVertex first{};
    helper->PopulateUIVertex(&first, 0);
    EXPECT_EQ(first.normal.z, -1.0f);
    EXPECT_EQ(first.tangent.x, 1.0f);
    EXPECT_EQ(first.tangent.w, -1.0f);
    UIVertex fromQuad{};
    helper->PopulateUIVertex(&fromQuad, 8);
    EXPECT_EQ(fromQuad.uv2.x, 0.0f) << "a quad's uv2 is not kept";
    // Twelve vertices make 11 the last valid index, so 12 is the first one out of range.
    EXPECT_EQ(CatchRaised([&] { helper->PopulateUIVertex(&first, 12); }).className, "ArgumentOutOfRangeException");
}

// Whole quads added at once are what adding them quad by quad, each scaled and moved first, gives:
// every channel, uv2 and uv3 dropped, and two triangles a quad from the current count; a partial
// last quad is left out.
TEST_F(CoreRecordsTest, QuadsAddedAtOnceMatchQuadByQuad)
{
    const float scale = 0.5f;
    const Vector2 offset{0.25f, -0.5f};
    // Ten vertices are two whole quads and a remainder of two. The index i is worked into several
    // channels so that a mixed-up vertex or channel shows in the comparison.
    auto* verts = ManagedArray<UIVertex>::New(10);
    for (int32_t i = 0; i < 10; ++i)
    {
        UIVertex& v = verts->Elements()[i];
        v.position = Vector3{float(i), float(i + 1), float(i + 2)};
        v.normal = Vector3{0.0f, float(i), 1.0f};
        v.color = Color32{uint8_t(i), 2, 3, 4};
        v.uv0 = Vector2{float(i), 0.5f};
        v.uv1 = Vector2{0.25f, float(i)};
        v.uv2 = Vector2{7.0f, 7.0f};
        v.uv3 = Vector2{8.0f, 8.0f};
        v.tangent = OrvixEngine::Vector4{1.0f, 0.0f, float(i), -1.0f};
    }
    VertexHelper* atOnce = VertexHelper::New();
    VertexHelper* byQuad = VertexHelper::New();
    // Three vertices go into both helpers first, so the new quads must be indexed from 3 and not
    // from 0.
    for (VertexHelper* helper : {atOnce, byQuad})
        for (int32_t i = 0; i < 3; ++i)
            helper->AddVert(Vector3{0.0f, 0.0f, 0.0f}, Color32{0, 0, 0, 0}, Vector2{0.0f, 0.0f});
    atOnce->AddUIVertexQuads(verts->Elements(), 10, scale, offset);
    auto* quad = ManagedArray<UIVertex>::New(4);
    // Takes first = 0 and 4 and stops there, since 8 + 4 is more than 10.
    for (int32_t first = 0; first + 4 <= 10; first += 4)
    {
        for (int32_t i = 0; i < 4; ++i)
        {
            // A copy, so the source array keeps its unscaled positions. The offset has two
            // components, so z is scaled but not moved.
            UIVertex v = verts->Elements()[first + i];
            v.position =
                Vector3{v.position.x * scale + offset.x, v.position.y * scale + offset.y, v.position.z * scale};
            quad->Elements()[i] = v;
        }
        byQuad->AddUIVertexQuad(quad);
    }
    // 3 + 8 = 11. Asserted ahead of the loop, which would index past the end of a shorter helper.
    ASSERT_EQ(atOnce->get_currentVertexCount(), 11);
    ASSERT_EQ(byQuad->get_currentVertexCount(), 11);
    for (int32_t i = 0; i < 11; ++i)
    {
        // The vertices are compared byte for byte, which is stricter than comparing floats: 0.0
        // and -0.0 would count as different, so both ways of adding must do the same arithmetic.
        UIVertex a{}, b{};
        atOnce->PopulateUIVertex(&a, i);
        byQuad->PopulateUIVertex(&b, i);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof(UIVertex)), 0) << "vertex " << i;
    }
    UIVertex third{};
    // Vertex 3 comes from the first source vertex, at (0, 1, 2): x = 0 * 0.5 + 0.25 = 0.25, y = 1
    // * 0.5 - 0.5 = 0 and z = 2 * 0.5 = 1.
    atOnce->PopulateUIVertex(&third, 3);
    EXPECT_EQ(third.position.x, 0.25f);
    EXPECT_EQ(third.position.y, 0.0f);
    EXPECT_EQ(third.position.z, 1.0f);
    // The loop above covers vertices only, so the indices are checked against plain numbers: one
    // quad starts at 3, the next at 7.
    const int32_t* indices = atOnce->m_Indices->_items->Elements();
    EXPECT_EQ(std::vector<int32_t>(indices, indices + atOnce->get_currentIndexCount()),
              (std::vector<int32_t>{3, 4, 5, 5, 6, 3, 7, 8, 9, 9, 10, 7}));
}

// Checks both sides of the limit. A limit set too low would fail the first check, one set too high
// the second.
TEST_F(CoreRecordsTest, FillMeshTakesAtMost64999Vertices)
{
    Mesh* mesh = Mesh::New();
    VertexHelper* helper = VertexHelper::New();
    for (int32_t i = 0; i < 64999; ++i)
        helper->AddVert(Vector3{0.0f, 0.0f, 0.0f}, Color32{0, 0, 0, 0}, Vector2{0.0f, 0.0f});
    // An empty class name means that nothing was raised.
    EXPECT_EQ(CatchRaised([&] { helper->FillMesh(mesh); }).className, "");
    helper->AddVert(Vector3{0.0f, 0.0f, 0.0f}, Color32{0, 0, 0, 0}, Vector2{0.0f, 0.0f});
    EXPECT_EQ(CatchRaised([&] { helper->FillMesh(mesh); }).className, "ArgumentException");
}

// Rectangles are x, y, width and height. The nested masks overlap from 25 to 75 in x and from 0 to
// 100 in y, which gives {25, 0, 50, 100}. An overlap with no width or no height is reported as not
// valid, with the zero rectangle.
TEST_F(CoreRecordsTest, ClipRectanglesIntersect)
{
    struct Case
    {
        const char* what;
        std::vector<Rect> masks;
        bool valid;
        Rect expected;
    } cases[] = {
        {"nested masks", {{0, 0, 100, 100}, {25, -50, 50, 200}}, true, {25, 0, 50, 100}},
        {"masks sharing an edge", {{0, 0, 50, 50}, {50, 0, 50, 50}}, false, {0, 0, 0, 0}},
        {"a mask of no height", {{10, 10, 40, 0}}, false, {0, 0, 0, 0}},
        {"masks apart", {{0, 0, 10, 10}, {20, 20, 10, 10}}, false, {0, 0, 0, 0}},
        {"no mask", {}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Starts true, so a function that left the flag alone would fail the cases expecting
        // false.
        bool valid = true;
        // With no masks the count is 0 and data() may be null, so the array must not be read then.
        const Rect got = ClipRectUtility::ComputeClipRectOf(c.masks.data(), int32_t(c.masks.size()), &valid);
        EXPECT_EQ(valid, c.valid) << c.what;
        EXPECT_TRUE(Rect::OperatorEqual(got, c.expected))
            << c.what << ": " << got.m_XMin << " " << got.m_YMin << " " << got.m_Width << " " << got.m_Height;
    }
    // The plain intersection keeps the position that ComputeClipRectOf replaces with zeros: x runs
    // from max(0, 50) = 50 to min(50, 100) = 50, leaving a width of 0 at the shared edge.
    const Rect touching = ClipRectUtility::IntersectRects(Rect{0, 0, 50, 50}, Rect{50, 0, 50, 50});
    EXPECT_TRUE(Rect::OperatorEqual(touching, Rect{50, 0, 0, 50})) << "the shared edge, not the zero rectangle";
}

// A second registration must not lead to a second pass, and neither the null nor the unknown
// clipper may change the count of 1.
TEST_F(CoreRecordsTest, ClipperRegistryHoldsEachClipperOnce)
{
    auto* clipper = static_cast<CountingClipper*>(KestromAllocateObject(CountingClipper::ManagedClass()));
    auto* never = static_cast<CountingClipper*>(KestromAllocateObject(CountingClipper::ManagedClass()));
    ClipRegionRegistry::Register(clipper);
    ClipRegionRegistry::Register(clipper);
    ClipRegionRegistry::Register(nullptr);
    // This clipper was never registered, so removing it has to be a quiet no-op that leaves the
    // other in place.
    ClipRegionRegistry::Unregister(never);
    ClipRegionRegistry::UpdateAll();
    EXPECT_EQ(clipper->m_Passes, 1);
    EXPECT_EQ(ClipRegionRegistry::Instance()->Clippers()->get_Count(), 1);
}
// Objects the collector takes for reference-free are never scanned, and what only they hold is
// collected under them: each record holding the package's collections must say it holds references.
TEST_F(CoreRecordsTest, RecordsHoldingCollectionsAreScanned)
{
    // The indexed collection is a template, so its class is looked up by the class of its
    // elements; the other records have one class each.
    const std::pair<const char*, KestromClass*> records[] = {
        {"an indexed collection", IndexedCollection<IClipRegion*>::ClassFor(ManagedClassOf<IClipRegion>())},
        {"the clipper registry", ClipRegionRegistry::ManagedClass()},
        {"the rebuild registry", CanvasRebuildRegistry::ManagedClass()},
        {"the canvas graphic registry", CanvasGraphicRegistry::ManagedClass()},
        {"a rect mask", RectMask2D::ManagedClass()},
        {"the vertex helper", VertexHelper::ManagedClass()},
    };
    for (const auto& [what, record] : records)
        EXPECT_TRUE(record->hasReferences) << what;
}
} // namespace
} // namespace UITest
