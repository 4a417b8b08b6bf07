// The viewport fit and the camera framing: the published screen sizes' viewports, scales and lifts,
// then the behaviours over a stand-in main camera (rect, field of view), screen size, frame time
// and sky box.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Screens/CameraFraming.h"
#include "Game/Scripts/Screens/ViewportFitter.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Light.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace oe = OrvixEngine;

namespace
{
// Runs the viewport fit, the camera framing and its moves against one global record, s_Camera,
// that plays the engine. The plain functions below stand in for the camera, screen, time and sky
// box calls, so values the code under test reads through them come from the record and values it
// writes land there for checking. The first tests call the static calculations alone. The rest go
// through CameraFramingTest, whose SetUp resets the record and registers the functions before it
// builds the camera object.
struct CameraStandIn
{
    oe::Camera* main = nullptr;
    // A fitted viewport has no negative size, so -1 left in place shows that no rect was written.
    oe::Rect rect{-1, -1, -1, -1};
    float fov = 60.0f;
    int32_t width = 1024;
    int32_t height = 768;
    float deltaTime = 0.25f;
    oe::Material* sky = nullptr;
    // Counts writes, since comparing materials can't tell an untouched sky from the same one set
    // again.
    int32_t skySets = 0;
};
CameraStandIn s_Camera;

oe::Camera* GetMain()
{
    return s_Camera.main;
}
void SetRect(oe::Camera*, oe::Rect* rect)
{
    s_Camera.rect = *rect;
}
float GetFov(oe::Camera*)
{
    return s_Camera.fov;
}
void SetFov(oe::Camera*, float fov)
{
    s_Camera.fov = fov;
}
int32_t Width()
{
    return s_Camera.width;
}
int32_t Height()
{
    return s_Camera.height;
}
float DeltaTime()
{
    return s_Camera.deltaTime;
}
void SetSky(oe::Skybox*, oe::Material* material)
{
    s_Camera.sky = material;
    ++s_Camera.skySets;
}

// Aspects from 4:3 to 1.8 keep the full screen; others are boxed to the nearer limit. With r as
// the aspect over that limit, a wide screen gets width 1 / r and a tall one height r, both
// centred: 2436x1125 gives 1 / 1.203 = 0.831 with a left edge near (1 - 0.831) / 2, and 768x1024
// gives 0.75 / (4 / 3) = 0.5625.
TEST(ViewportFitTest, PublishedScreenSizes)
{
    const struct
    {
        int32_t width, height;
        oe::Rect rect;
    } cases[] = {
        {1024, 768, {0, 0, 1, 1}},
        {1440, 960, {0, 0, 1, 1}},
        // About 2.17: r = 2.165 / 1.8, pillarboxed.
        {2436, 1125, {0.0845f, 0, 0.831f, 1}},
        // Portrait 0.75: r = 0.5625, letterboxed.
        {768, 1024, {0, 0.21875f, 1, 0.5625f}},
        // Exactly 1.8 still fills the screen.
        {1800, 1000, {0, 0, 1, 1}},
        // No screen yet: 0 / 0 is not a number and keeps the full viewport.
        {0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases)
    {
        const oe::Rect rect = ViewportFitter::FitRect(c.width, c.height);
        EXPECT_NEAR(rect.m_XMin, c.rect.m_XMin, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(rect.m_YMin, c.rect.m_YMin, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(rect.m_Width, c.rect.m_Width, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(rect.m_Height, c.rect.m_Height, 0.001f) << c.width << "x" << c.height;
    }
}

// The scale is the layout width in pixels times 38, over 960 below 3:2 and over 1152 from there
// on. Boxed screens take that width from the height and the limiting aspect: 2436x1125 counts as
// 1125 x 1.8 = 2025 wide. The lift falls from 1 at 4:3 to 0 at 3:2, so 1400x1000 gets (1.5 - 1.4)
// / (1.5 - 1.3333) = 0.6.
TEST(ViewportFitTest, ScaleAndLift)
{
    const struct
    {
        int32_t width, height;
        float scale, lift;
    } cases[] = {
        {1024, 768, 1024.0f * 38 / 960, 1.0f},
        {1440, 960, 1440.0f * 38 / 1152, 0.0f},
        {1400, 1000, 1400.0f * 38 / 960, 0.6f},
        {2436, 1125, 1125.0f * 1.8f * 38 / 1152, 0.0f},
        {768, 1024, 1024.0f * (4.0f / 3) * 38 / 960, 1.0f},
    };
    for (const auto& c : cases)
    {
        const FramingScale scale = CameraFraming::ScaleFor(c.width, c.height);
        EXPECT_NEAR(scale.pixelsPerUnit, c.scale, 0.001f) << c.width << "x" << c.height;
        EXPECT_NEAR(scale.lift, c.lift, 0.0001f) << c.width << "x" << c.height;
    }
}

// Counts the fitter's viewport changes.
struct ViewportListener : KestromObject
{
    // Not set anywhere here: the counts expected below rely on an allocated listener starting at
    // zero.
    int32_t heard;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<ViewportListener>(GameImage(), "", "ViewportListener", nullptr)
                .Field<&ViewportListener::heard>("heard")
                .Method<&ViewportListener::OnChanged>("OnChanged")
                .Done();
        return s_Class;
    }
    void OnChanged() { ++heard; }
};

class CameraFramingTest : public PieceWorld
{
protected:
    // The order matters: the base world supplies m_Fakes and NewObject, the record is reset
    // because it outlives each test, and the calls are in place before the components that use
    // them.
    void SetUp() override
    {
        PieceWorld::SetUp();
        s_Camera = CameraStandIn{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Camera::get_main", &GetMain),
            InternalCallOf("OrvixEngine.Camera::INTERNAL_set_rect", &SetRect),
            InternalCallOf("OrvixEngine.Camera::get_fieldOfView", &GetFov),
            InternalCallOf("OrvixEngine.Camera::set_fieldOfView", &SetFov),
            InternalCallOf("OrvixEngine.Screen::get_width", &Width),
            InternalCallOf("OrvixEngine.Screen::get_height", &Height),
            InternalCallOf("OrvixEngine.Time::get_deltaTime", &DeltaTime),
            InternalCallOf("OrvixEngine.Skybox::set_material", &SetSky),
        };
        RegisterInternalCallTable(calls);
        // Calls may already be bound to functions another test registered; dropping those bindings
        // makes the next call look up this table's.
        InternalCallSlot::ForgetAllResolved();
        m_CameraObject = NewObject("Main Camera");
        s_Camera.main = m_Fakes->Add<oe::Camera>(m_CameraObject);
        m_Fakes->Add<oe::Skybox>(m_CameraObject);
        m_Framing = m_CameraObject->AddComponent<CameraFraming>();
    }

    static oe::Material* NewMaterial()
    {
        return static_cast<oe::Material*>(KestromAllocateObject(oe::Material::ManagedClass()));
    }
    // How many world units the camera shows from top to bottom at its distance.
    float VisibleHeight()
    {
        // The camera sits at negative z and shows the plane z = 0, so its distance is z negated.
        // Half the height is that distance times the tangent of half the angle: at z = -10 and
        // about 87 degrees the whole height is 18.95.
        const float distance = -m_CameraObject->get_transform()->get_position().z;
        return 2.0f * distance * std::tan(s_Camera.fov * 0.5f * 3.14159265f / 180.0f);
    }

    oe::GameObject* m_CameraObject = nullptr;
    CameraFraming* m_Framing = nullptr;
};

TEST_F(CameraFramingTest, ThePlayAreaKeepsItsSizeInWorldUnits)
{
    // The layout is 38 units across 960 pixels (1152 from 3:2 on); at 4:3 that shows 960 x 0.75 /
    // 38 units from top to bottom, and a zoom of 2 half as much.
    m_Framing->Refresh(false);
    const oe::Vector3 placed = m_CameraObject->get_transform()->get_position();
    EXPECT_EQ(placed.x, 0.0f);
    EXPECT_EQ(placed.y, 1.0f) << "lifted by 1 at 4:3";
    EXPECT_EQ(placed.z, -10.0f);
    EXPECT_NEAR(VisibleHeight(), 960.0f * 0.75f / 38, 0.001f);
    m_Framing->SetZoom(2.0f);
    EXPECT_NEAR(VisibleHeight(), 960.0f * 0.75f / 38 / 2, 0.001f);
    s_Camera.width = 1440;
    s_Camera.height = 960;
    // ResetZoom also picks up the new screen size: at 3:2 the lift drops to 0 and the height is
    // 1152 / 1.5 / 38 = 20.2 units, no longer halved.
    m_Framing->ResetZoom();
    EXPECT_EQ(m_Framing->get_Lift(), 0.0f);
    EXPECT_EQ(m_CameraObject->get_transform()->get_position().y, 0.0f);
    EXPECT_NEAR(VisibleHeight(), 1152.0f / 1.5f / 38, 0.001f);
}

TEST_F(CameraFramingTest, TheAlternativeFramingUsesItsZoomAndPlace)
{
    m_Framing->altFraming = true;
    m_Framing->Refresh(false);
    EXPECT_EQ(m_Framing->get_Zoom(), 0.5f);
    oe::Vector3 placed = m_CameraObject->get_transform()->get_position();
    // The built-in place is 480 / 38 to the right and 320 / 38 down, and the lift of 1 for 4:3 is
    // added: y = 1 - 8.421 = -7.421.
    EXPECT_NEAR(placed.x, 12.631579f, 1e-5f);
    EXPECT_NEAR(placed.y, 1.0f - 8.421053f, 1e-5f);
    // A set offset replaces the built-in place, and the lift still goes on top: 4 + 1 = 5.
    m_Framing->offset = {3.0f, 4.0f};
    m_Framing->Refresh(false);
    placed = m_CameraObject->get_transform()->get_position();
    EXPECT_EQ(placed.x, 3.0f);
    EXPECT_EQ(placed.y, 5.0f);
    // Keeping the place leaves the camera where it is.
    m_CameraObject->get_transform()->set_position({7.0f, 7.0f, -10.0f});
    m_Framing->Refresh(true);
    EXPECT_EQ(m_CameraObject->get_transform()->get_position().x, 7.0f);
}

TEST_F(CameraFramingTest, TheFitterBoxesTheCameraAndFramesIt)
{
    auto* fitter = m_CameraObject->AddComponent<ViewportFitter>();
    s_Camera.width = 2436;
    s_Camera.height = 1125;
    fitter->framing = m_Framing;
    fitter->Refresh();
    EXPECT_NEAR(s_Camera.rect.m_Width, 0.831f, 0.001f);
    EXPECT_NEAR(s_Camera.rect.m_XMin, 0.0845f, 0.001f);
    EXPECT_EQ(m_Framing->get_Lift(), 0.0f);
    // Listeners hear every change; one removed hears no more.
    auto* first = static_cast<ViewportListener*>(KestromAllocateObject(ViewportListener::ManagedClass()));
    auto* second = static_cast<ViewportListener*>(KestromAllocateObject(ViewportListener::ManagedClass()));
    fitter->AddChanged(ManagedDelegateTo<ViewportChanged, &ViewportListener::OnChanged>(first));
    fitter->AddChanged(ManagedDelegateTo<ViewportChanged, &ViewportListener::OnChanged>(second));
    fitter->Apply(1024, 768);
    // The delegate passed here is a new one, so removal has to match its target and method, not
    // the delegate object.
    fitter->RemoveChanged(ManagedDelegateTo<ViewportChanged, &ViewportListener::OnChanged>(first));
    // Same size as before and still announced: Apply doesn't skip a repeat, which is why second
    // reaches 2.
    fitter->Apply(1024, 768);
    EXPECT_EQ(first->heard, 1);
    EXPECT_EQ(second->heard, 2);
    // No main camera: nothing is written and nobody is told.
    s_Camera.main = nullptr;
    s_Camera.rect = {-1, -1, -1, -1};
    fitter->Apply(1024, 768);
    EXPECT_EQ(s_Camera.rect.m_Width, -1.0f);
    EXPECT_EQ(second->heard, 2);
}

TEST_F(CameraFramingTest, SkyBoxes)
{
    oe::Material* skies[2] = {NewMaterial(), NewMaterial()};
    m_Framing->skyboxes->Add(skies[0]);
    m_Framing->skyboxes->Add(skies[1]);
    m_Framing->fixedSkybox = true;
    m_Framing->skyboxIndex = 1;
    m_Framing->Refresh(false);
    EXPECT_EQ(s_Camera.sky, skies[1]);
    // Past the list: logged, the last one.
    m_Framing->skyboxIndex = 5;
    // Cleared so that the next check passes only if the refresh sets the material again.
    s_Camera.sky = nullptr;
    m_Framing->Refresh(false);
    EXPECT_EQ(s_Camera.sky, skies[1]);
    EXPECT_EQ(CountLogged("There is no sky box for index 5"), 1);
    // Mended: an empty list failed with the list's index error before the camera was framed.
    m_Framing->skyboxes->Clear();
    m_Framing->skyboxIndex = 0;
    // A framing never ends at zero, so a positive value afterwards proves that the empty list did
    // not stop it.
    s_Camera.fov = 0.0f;
    // The record still holds the last material, so only the count can show that nothing was set.
    const int32_t setsBefore = s_Camera.skySets;
    m_Framing->Refresh(false);
    EXPECT_EQ(s_Camera.skySets, setsBefore) << "the camera keeps its sky";
    EXPECT_EQ(CountLogged("There is no sky box for index 0"), 1);
    EXPECT_GT(s_Camera.fov, 0.0f) << "framed all the same";
}

TEST_F(CameraFramingTest, MovesEaseToTheirEndAndStop)
{
    m_CameraObject->get_transform()->set_position({1.0f, 2.0f, -10.0f});
    // Returns the end point, the start plus the offset with z kept: (1 + 4, 2 - 2, -10). The move
    // lasts 1 second, so each Update of 0.25 covers a quarter of it.
    const oe::Vector3 to = m_Framing->MoveBy({4.0f, -2.0f}, 1.0f);
    EXPECT_EQ(to.x, 5.0f);
    EXPECT_EQ(to.y, 0.0f);
    EXPECT_EQ(to.z, -10.0f);
    // Smooth step at a quarter and a half of the way: 0.15625 and 0.5 of the distance.
    m_Framing->Update();
    // t x t x (3 - 2t) at t = 0.25 is 0.0625 x 2.5 = 0.15625, so x is 1.625.
    EXPECT_NEAR(m_CameraObject->get_transform()->get_position().x, 1.0f + 4.0f * 0.15625f, 1e-5f);
    m_Framing->Update();
    EXPECT_NEAR(m_CameraObject->get_transform()->get_position().x, 3.0f, 1e-5f);
    m_Framing->Update();
    m_Framing->Update();
    EXPECT_EQ(m_CameraObject->get_transform()->get_position().x, 5.0f);
    EXPECT_FALSE(m_Framing->moving);
    // A reframe that places the camera cancels a running move.
    m_Framing->MoveBy({1.0f, 0.0f}, 1.0f);
    m_Framing->Refresh(false);
    EXPECT_FALSE(m_Framing->moving);
}

TEST_F(CameraFramingTest, DistanceAndFieldOfViewAreInverse)
{
    s_Camera.fov = 60.0f;
    float half = 0.0f;
    const float distance = CameraFraming::DistanceForSize(10.0f, &half);
    EXPECT_EQ(half, 5.0f);
    EXPECT_NEAR(distance, 5.0f / std::tan(3.14159265f / 6), 1e-4f);
    EXPECT_NEAR(CameraFraming::FovForSize(10.0f, distance), 60.0f, 1e-3f);
}
} // namespace
