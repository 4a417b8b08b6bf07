// The canvas adapter's reference resolution and width-or-height match for the screen's aspect, then
// the behaviour on a small canvas world: a stand-in native canvas and main camera, the UI package's
// real scaler, and the camera's viewport fitter that re-applies the adapter.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Screens/CanvasAdapter.h"
#include "Game/Scripts/Screens/ViewportFitter.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Managed/UI/Core/CanvasScaler.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// Checks the adapter's static calculations first, then its life on a canvas. The canvas, camera,
// screen and sorting layer calls are answered from one record, s_Canvas. CanvasAdapterWorldTest
// puts a ViewportFitter on the main camera; an adapter's Start binds the canvas, measures the
// screen and registers Adapt with that fitter, which runs it again on viewport changes. The
// canvases stay inactive, so the tests call Start and OnDestroy themselves.
TEST(CanvasAdapterTest, ReferenceSlidesBetweenTheLayoutsAspects)
{
    // t runs from 0 at an aspect of 1.8 to 1 at 4:3 and is clamped outside; the reference slides
    // with it from 800x600 to 600x800. For 16:9, t = (1.8 - 1.7778) / 0.4667 = 0.048, which gives
    // about 790.5 by 609.5. The clamped cases, 2:1 and 3:4, allow no tolerance.
    const struct
    {
        float width, height;
        float t, tTolerance;
        float x, y, tolerance;
    } cases[] = {
        // 16:9: t close to 0.05 and a reference close to (790, 610).
        {1920, 1080, 0.05f, 0.005f, 790, 610, 1.0f},  {2, 1, 0.0f, 0.0f, 800, 600, 0.0f},
        {4, 3, 1.0f, 0.0001f, 600, 800, 0.01f},       {3, 4, 1.0f, 0.0f, 600, 800, 0.0f},
        {1800, 1000, 0.0f, 0.0001f, 800, 600, 0.01f},
    };
    for (const auto& c : cases)
    {
        const CanvasAdapter::Measures measures = CanvasAdapter::MeasureFor(c.width, c.height);
        EXPECT_NEAR(measures.t, c.t, c.tTolerance) << c.width << ":" << c.height;
        EXPECT_NEAR(measures.reference.x, c.x, c.tolerance) << c.width << ":" << c.height;
        EXPECT_NEAR(measures.reference.y, c.y, c.tolerance) << c.width << ":" << c.height;
    }
}

// Normal mode gives 0.75 x (aspect - 1.8) / 1.2, held between 0 and 0.75: 3.5 would be 1.06 and
// ends at 0.75. In wide mode both wider cases fit 0.8 x (aspect - 1), so 4:3 becomes 0.8 / 3. The
// current match counts only where wide mode leaves it alone.
TEST(CanvasAdapterTest, MatchFollowsTheAspectInEitherMode)
{
    const struct
    {
        float aspect;
        bool wideMode;
        float current, match;
    } cases[] = {
        {2.0f, false, 0.5f, 0.125f},
        {2.0f, true, 0.5f, 0.8f},
        {4.0f / 3, false, 0.5f, 0.0f},
        {4.0f / 3, true, 0.0f, 0.8f / 3},
        {3.5f, false, 0.0f, 0.75f},
        // Wide mode leaves the match alone at square and portrait screens.
        {1.0f, true, 0.4f, 0.4f},
        {0.75f, true, 0.4f, 0.4f},
        {0.75f, false, 0.4f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CanvasAdapter::MatchFor(c.aspect, c.wideMode, c.current), c.match, 1e-5f)
            << c.aspect << (c.wideMode ? " wide" : "");
}

namespace oe = OrvixEngine;

// One record serves every canvas, as the functions below ignore the one passed in, so a test that
// makes several has to reset the mode and camera between them.
struct CanvasWorldStandIn
{
    oe::Camera* main = nullptr;
    int32_t width = 1024;
    int32_t height = 768;
    oe::RenderMode mode = oe::RenderMode::ScreenSpaceOverlay;
    oe::Camera* camera = nullptr;
    int32_t sortingLayer = 0;
    std::string layerAsked;
};
CanvasWorldStandIn s_Canvas;

oe::Camera* CanvasMain()
{
    return s_Canvas.main;
}
// Takes the fitter's rect and drops it, as these tests don't look at it.
void CanvasSetRect(oe::Camera*, oe::Rect*) {}
int32_t CanvasWidth()
{
    return s_Canvas.width;
}
int32_t CanvasHeight()
{
    return s_Canvas.height;
}
oe::RenderMode GetMode(oe::Canvas*)
{
    return s_Canvas.mode;
}
void SetMode(oe::Canvas*, oe::RenderMode mode)
{
    s_Canvas.mode = mode;
}
oe::Camera* GetCamera(oe::Canvas*)
{
    return s_Canvas.camera;
}
void SetCamera(oe::Canvas*, oe::Camera* camera)
{
    s_Canvas.camera = camera;
}
void SetSortingLayer(oe::Canvas*, int32_t id)
{
    s_Canvas.sortingLayer = id;
}
int32_t LayerId(KestromString* name)
{
    s_Canvas.layerAsked = KestromStringToUTF8(name);
    // Differs from the initial sortingLayer of 0, so finding 7 there proves that the looked-up id
    // was passed on.
    return 7;
}

class CanvasAdapterWorldTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        s_Canvas = CanvasWorldStandIn{};
        const InternalCallEntry calls[] = {
            InternalCallOf("OrvixEngine.Camera::get_main", &CanvasMain),
            InternalCallOf("OrvixEngine.Camera::INTERNAL_set_rect", &CanvasSetRect),
            InternalCallOf("OrvixEngine.Screen::get_width", &CanvasWidth),
            InternalCallOf("OrvixEngine.Screen::get_height", &CanvasHeight),
            InternalCallOf("OrvixEngine.Canvas::get_renderMode", &GetMode),
            InternalCallOf("OrvixEngine.Canvas::set_renderMode", &SetMode),
            InternalCallOf("OrvixEngine.Canvas::get_worldCamera", &GetCamera),
            InternalCallOf("OrvixEngine.Canvas::set_worldCamera", &SetCamera),
            InternalCallOf("OrvixEngine.Canvas::set_sortingLayerID", &SetSortingLayer),
            InternalCallOf("OrvixEngine.SortingLayer::NameToID", &LayerId),
        };
        RegisterInternalCallTable(calls);
        InternalCallSlot::ForgetAllResolved();
        oe::GameObject* cameraObject = NewObject("Main Camera");
        s_Canvas.main = m_Fakes->Add<oe::Camera>(cameraObject);
        // Sits on the main camera's own object, because an adapter reaches its fitter through the
        // main camera.
        m_Fitter = cameraObject->AddComponent<ViewportFitter>();
    }

    // A canvas with its scaler and adapter, kept inactive so that only the adapter's own calls run.
    CanvasAdapter* NewCanvas(bool wideMode = false)
    {
        oe::GameObject* object = NewObject("Title Canvas");
        object->SetActive(false);
        m_Fakes->Add<oe::Canvas>(object);
        // m_Scaler follows the newest canvas, so a test that makes several checks the latest one.
        m_Scaler = object->AddComponent<oe::UI::CanvasScaler>();
        auto* adapter = object->AddComponent<CanvasAdapter>();
        adapter->wideMode = wideMode;
        return adapter;
    }

    ViewportFitter* m_Fitter = nullptr;
    oe::UI::CanvasScaler* m_Scaler = nullptr;
};

TEST_F(CanvasAdapterWorldTest, StartBindsTheCanvasToTheMainCameraAndFitsItsScaler)
{
    const struct
    {
        int32_t width, height;
        bool wideMode;
        float x, y, match;
    } cases[] = {
        // 16:9: a reference close to (790, 610).
        {1920, 1080, false, 790, 610, 0.0f},
        // 2:1: 0.75 x (0.2 / 1.2), or 0.8 in wide mode.
        {2000, 1000, false, 800, 600, 0.125f},
        {2000, 1000, true, 800, 600, 0.8f},
        // 4:3: match 0 and (600, 800).
        {1024, 768, false, 600, 800, 0.0f},
    };
    for (const auto& c : cases)
    {
        s_Canvas.width = c.width;
        s_Canvas.height = c.height;
        // The previous case left the shared record bound to the camera; without this reset the
        // checks below could pass on stale values.
        s_Canvas.mode = oe::RenderMode::ScreenSpaceOverlay;
        s_Canvas.camera = nullptr;
        CanvasAdapter* adapter = NewCanvas(c.wideMode);
        // None of the expected matches is 0.5, so a leftover value can't pass.
        m_Scaler->set_matchWidthOrHeight(0.5f);
        adapter->Start();
        EXPECT_EQ(s_Canvas.mode, oe::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(s_Canvas.camera, s_Canvas.main);
        EXPECT_EQ(s_Canvas.layerAsked, CanvasAdapter::kSortingLayerName);
        EXPECT_EQ(s_Canvas.sortingLayer, 7);
        // Applied through the fitter's viewport-changed handler.
        EXPECT_NEAR(m_Scaler->get_referenceResolution().x, c.x, 1.0f) << c.width << "x" << c.height;
        EXPECT_NEAR(m_Scaler->get_referenceResolution().y, c.y, 1.0f) << c.width << "x" << c.height;
        EXPECT_NEAR(m_Scaler->get_matchWidthOrHeight(), c.match, 1e-5f) << c.width << "x" << c.height;
        // The object never woke, so its shutdown runs by hand.
        adapter->OnDestroy();
        // Comes after OnDestroy has taken the handler off the fitter, so the fitter keeps none for
        // a destroyed object.
        oe::Object::DestroyImmediate(adapter->get_gameObject());
    }
    EXPECT_EQ(m_Fitter->changed, nullptr) << "each adapter's shutdown left the fitter";
}

TEST_F(CanvasAdapterWorldTest, TheHandlerIsRegisteredOnceAndViewportChangesReapplyWithoutMeasuring)
{
    CanvasAdapter* adapter = NewCanvas();
    adapter->Start();
    // A second Start must not add Adapt again, or one viewport change would run it twice.
    adapter->Start();
    // Measured once: a later screen change keeps the start-up reference.
    s_Canvas.width = 2000;
    s_Canvas.height = 1000;
    // A marker that the refresh has to overwrite. The notification brings back 600x800, measured
    // at 1024x768 in Start; measuring again at 2:1 would give 800x600.
    m_Scaler->set_referenceResolution({1, 1});
    m_Fitter->Refresh();
    EXPECT_EQ(m_Scaler->get_referenceResolution().x, 600.0f);
    EXPECT_EQ(m_Scaler->get_referenceResolution().y, 800.0f);
    // Once registered: removing it once leaves no handler.
    m_Fitter->RemoveChanged(ManagedDelegateTo<ViewportChanged, &CanvasAdapter::Adapt>(adapter));
    // The removal used a newly made delegate, which matches by target and method; a second
    // registration would still be listed here.
    EXPECT_EQ(m_Fitter->changed, nullptr);
}

TEST_F(CanvasAdapterWorldTest, AdaptKeepsTheReferenceWhenAskedAndGivesBackALostCamera)
{
    CanvasAdapter* adapter = NewCanvas();
    // With this set, the scaler's own reference must survive Start; 1000x500 is a size the
    // measuring never yields.
    adapter->keepReference = true;
    m_Scaler->set_referenceResolution({1000, 500});
    adapter->Start();
    EXPECT_EQ(m_Scaler->get_referenceResolution().x, 1000.0f);
    s_Canvas.camera = nullptr;
    // Start switched the canvas to camera mode, so Adapt finds the camera missing and assigns the
    // main one again.
    adapter->Adapt();
    EXPECT_EQ(s_Canvas.camera, s_Canvas.main);
    // An overlay canvas is not given a camera.
    s_Canvas.mode = oe::RenderMode::ScreenSpaceOverlay;
    s_Canvas.camera = nullptr;
    adapter->Adapt();
    EXPECT_EQ(s_Canvas.camera, nullptr);
}

TEST_F(CanvasAdapterWorldTest, WithoutAMainCameraTheCanvasStaysWithoutOne)
{
    // The fitter still exists on its object, but without a main camera the adapter doesn't find it
    // and registers nothing.
    s_Canvas.main = nullptr;
    CanvasAdapter* adapter = NewCanvas();
    adapter->Start();
    EXPECT_EQ(s_Canvas.camera, nullptr);
    EXPECT_EQ(adapter->fitter, nullptr);
    EXPECT_EQ(m_Fitter->changed, nullptr);
    // Not applied either: the scaler keeps its own reference.
    EXPECT_EQ(m_Scaler->get_referenceResolution().x, 800.0f);
}
} // namespace
