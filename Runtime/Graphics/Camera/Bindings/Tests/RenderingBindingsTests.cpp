// The rendering calls, found by their managed names and called on engine cameras, lines and
// renderers behind wrapper stand-ins: the depth-texture rule, the pointer hit test's early outs, the
// camera list's size check, line counts, widths and gradient keys, renderer material arrays, GL
// modes and the blit's material check. Expected texts and values are the documented ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Camera/Bindings/RenderingBindings.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderingTestWorld.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Materials/Bindings/TestSupport/WrapperStandIn.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Modules/IRaycast.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// A call as the managed side makes it, looked up by its full name.
template <class R, class... Args> R Call(const char* name, Args... args)
{
    // The return type is given by the caller and the parameter types are deduced from the
    // arguments, then the pointer is cast to that signature. Nothing checks it against the real
    // function, so arguments need their exact types. That is why the tests write
    // static_cast<ScriptingArrayPtr>(nullptr) and not a bare nullptr.
    const void* function = RuntimeLookupInternalCall(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<R (*)(Args...)>(function)(args...);
}

// Counts the ray casts 3D physics is asked for.
class CountingRaycast : public IRaycast
{
public:
    // Tests set this back to 0 before each case, so a count belongs to one call.
    int32_t raycasts = 0;
    void CollideParticles(float, const ParticleSweepBlock*, int32_t, const ParticleCollisionFilter&,
                          dynamic_array<ParticleCollisionHit>&, dynamic_array<ParticleColliderForce>&) override
    {
    }
    void AddForcesAtPositions(const dynamic_array<ParticleColliderForce>&) override {}
    void TestParticlesAgainstColliders(ParticleTriggerBlock*, int32_t, Orvix::Component* const*, int32_t) override {}
    bool Raycast(const Ray3f&, int32_t, int32_t, RaycastHit&, float) override
    {
        // Reports a miss each time, so the hit test under test returns null whether or not physics
        // was asked. The counter is what tells the two apart.
        ++raycasts;
        return false;
    }
    void RaycastAll(const Ray3f&, int32_t, int32_t, dynamic_array<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
};

// Runs the calls against real engine objects on the null graphics device. SetUp builds the device,
// the object world and the scripting seam in that order, and then registers the calls. TearDown
// undoes them from the other end. Objects made through OnNewGameObject are remembered and
// destroyed by the fixture.
class RenderingBindingsTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        m_World.SetUp(
            []
            {
                RegisterGameObjectClass();
                RegisterTransformClass();
                RegisterBehaviourClass();
                RegisterCameraClass();
                RegisterRendererClass();
                RegisterLineRendererClass();
            },
            [] {}, [](MessageDispatchTable&) {});
        GetObjectTypeRegistry()->CallPostInitializeCallbacks();
        // The seam is global, so the previous one is kept for TearDown. The test's seam starts as
        // a copy of it and replaces only the two image functions.
        m_PreviousSeam = GetScriptingManagerSeam();
        ScriptingManagerSeam seam = m_PreviousSeam;
        seam.getImageCount = [] { return int32_t(2); };
        // Two images are reported and only index 1 is a real one, the core module. Index 0 gives
        // null.
        seam.getImage = [](int32_t index) { return index == 1 ? CoreModuleImage() : nullptr; };
        SetScriptingManagerSeam(&seam);
        OrvixEngine::OrvixException::ManagedClass();
        // Called directly, without the module step, so the lists are registered but the camera
        // callback and the image-filter hooks are not installed by this fixture.
        RegisterRenderingInternalCalls();
    }
    void TearDown() override
    {
        // The counting physics is a local of its test, so the global slot must not keep pointing
        // at it.
        SetIRaycast(nullptr);
        SetScriptingManagerSeam(&m_PreviousSeam);
        // Game objects first, so no component outlives its transform.
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject, true);
        m_World.TearDown();
        NullDeviceTest::TearDown();
    }
    // Makes an object from its type record with instance ID 0 and gives it default values, which
    // producing it doesn't do by itself here.
    template <class T> static T* Produce()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        object->SetDefaultValues();
        return object;
    }
    // Builds a game object the way the calls expect to find one: named, with a transform, active,
    // and then the component under test. The transform goes in before activation and before the
    // component. The object is put in the list first, so TearDown destroys it.
    template <class T> T* OnNewGameObject(const char* name)
    {
        GameObject* gameObject = Produce<GameObject>();
        m_GameObjects.push_back(gameObject);
        gameObject->SetName(name);
        gameObject->AddComponentInternal(Produce<Transform>());
        gameObject->Activate();
        return static_cast<T*>(AddComponent(*gameObject, T::GetClassTypeRecord(), nullptr));
    }

    RenderingTestWorld m_World;
    std::vector<GameObject*> m_GameObjects;
    ScriptingManagerSeam m_PreviousSeam;
    GfxLogCapture log;
};

// Mode 4 is motion vectors and 1 is depth. Setting 4 alone stores 4 | 1 = 5 and warns. 5 already
// has the depth bit, and 1 and 0 don't ask for motion vectors, so these are stored unchanged and
// without a warning.
TEST_F(RenderingBindingsTest, MotionVectorsWithoutDepthGetDepthAddedWithAWarning)
{
    Camera* camera = OnNewGameObject<Camera>("Camera");
    WrapperStandIn self(camera);
    const struct
    {
        int32_t set, stored;
        bool warned;
    } cases[] = {{4, 5, true}, {5, 5, false}, {1, 1, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        // Without this, the warning from the first case would still be in the log and the later
        // cases would seem to warn too.
        log.Clear();
        Call<void>("OrvixEngine.Camera::set_depthTextureMode", self.Get(), c.set);
        EXPECT_EQ(Call<int32_t>("OrvixEngine.Camera::get_depthTextureMode", self.Get()), c.stored) << c.set;
        EXPECT_EQ(log.Contains("Motion vectors require depth texture. Adding this flag to depthTexureMode"), c.warned)
            << c.set;
    }
}

// Looks at when the hit test goes to physics at all. A distance of 0 or a ray without direction
// has to be dropped before the cast, and only the last case, a real direction over 10 units, may
// ask once.
TEST_F(RenderingBindingsTest, PointerHitTestsAskPhysicsOnlyForAUsableRay)
{
    Camera* camera = OnNewGameObject<Camera>("Camera");
    WrapperStandIn self(camera);
    CountingRaycast physics;
    const Ray forward(Vector3f(0, 0, 0), Vector3f(0, 0, 2));
    const char kRaycast[] = "OrvixEngine.Camera::INTERNAL_CALL_RaycastTry";
    // No 3D physics: nothing is asked and nothing is hit.
    EXPECT_EQ(Call<ScriptingObjectPtr>(kRaycast, self.Get(), &forward, 10.0f, -1), nullptr);
    // Set only after the first call, which needs the slot to be empty.
    SetIRaycast(&physics);
    const struct
    {
        Ray ray;
        float distance;
        int32_t asked;
    } cases[] = {
        {forward, 0.0f, 0},
        {Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 10.0f, 0},
        {forward, 10.0f, 1},
    };
    for (const auto& c : cases)
    {
        physics.raycasts = 0;
        EXPECT_EQ(Call<ScriptingObjectPtr>(kRaycast, self.Get(), &c.ray, c.distance, -1), nullptr);
        EXPECT_EQ(physics.raycasts, c.asked) << c.distance;
    }
}

// The managed side allocates the array and the call fills it, so the call has to refuse an array
// that is too short. An array of exactly the count is accepted and the count comes back.
TEST_F(RenderingBindingsTest, AllCamerasNeedsAnArrayOfAtLeastTheirCount)
{
    const int32_t count = Call<int32_t>("OrvixEngine.Camera::get_allCamerasCount");
    KestromClass* objectArray = KestromArrayClass(KestromCorlib().objectClass, 1);
    auto* exact = reinterpret_cast<ScriptingArrayPtr>(KestromAllocateArray(objectArray, uint64_t(count)));
    EXPECT_EQ(Call<int32_t>("OrvixEngine.Camera::GetAllCameras", exact), count);
    // This test makes no camera of its own, so the count may be 0. Then no shorter array exists,
    // and count - 1 would turn into a huge unsigned length.
    if (count > 0)
    {
        auto* shorter = reinterpret_cast<ScriptingArrayPtr>(KestromAllocateArray(objectArray, uint64_t(count - 1)));
        const RaisedException raised =
            CatchRaised([&] { Call<int32_t>("OrvixEngine.Camera::GetAllCameras", shorter); });
        EXPECT_EQ(raised.className, "ArgumentException");
    }
    const RaisedException none = CatchRaised(
        [] { Call<int32_t>("OrvixEngine.Camera::GetAllCameras", static_cast<ScriptingArrayPtr>(nullptr)); });
    EXPECT_EQ(none.className, "NullReferenceException");
}

// Follows one line through three setters, each checked by reading the line's own parameters
// afterwards and not through a managed getter.
TEST_F(RenderingBindingsTest, LineCountsWidthsAndEndColoursFollowTheLineRules)
{
    LineRenderer* line = OnNewGameObject<LineRenderer>("Line");
    WrapperStandIn self(line);
    Call<void>("OrvixEngine.LineRenderer::set_positionCount", self.Get(), -3);
    EXPECT_TRUE(log.Contains("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"));
    EXPECT_EQ(line->GetPositionCount(), 0);

    // A curve without keys gets its first from the start width; the end width adds the second.
    line->EditParameters().widthCurve = AnimationCurve();
    // A multiplier other than 1 is needed to see the division: start width 1 is stored as 1 / 2 =
    // 0.5 and end width 3 as 3 / 2 = 1.5.
    line->SetWidthMultiplier(2.0f);
    Call<void>("OrvixEngine.LineRenderer::set_startWidth", self.Get(), 1.0f);
    // An ASSERT and not an EXPECT, because the next line reads key 0 and must not run on an empty
    // curve.
    ASSERT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 1);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(0).value, 0.5f) << "stored over the multiplier";
    Call<void>("OrvixEngine.LineRenderer::set_endWidth", self.Get(), 3.0f);
    ASSERT_EQ(line->GetParameters().widthCurve.GetKeyCount(), 2);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(line->GetParameters().widthCurve.GetKey(1).value, 1.5f);

    // A one-key gradient's end colour: two keys of each kind, the second at 65535.
    Gradient& gradient = line->EditParameters().colorGradient;
    // Both counts are put at 1 so that the end colour has to add the second colour key and the
    // second alpha key itself.
    gradient.m_NumColorKeys = 1;
    gradient.m_NumAlphaKeys = 1;
    const ColorRGBA end(1.0f, 0.5f, 0.0f, 0.25f);
    Call<void>("OrvixEngine.LineRenderer::INTERNAL_set_endColor", self.Get(), &end);
    const Gradient& after = line->GetParameters().colorGradient;
    EXPECT_EQ(after.m_NumColorKeys, 2);
    EXPECT_EQ(after.m_NumAlphaKeys, 2);
    EXPECT_EQ(after.m_ColorTimes[1], 65535);
    EXPECT_EQ(after.m_AlphaTimes[1], 65535);
    // Colours go through 8 bits: 0.5 is 128 / 255, 0.25 is 64 / 255.
    EXPECT_EQ(after.m_Keys[1].r, 1.0f);
    // 0.5 * 255 is 127.5, which rounds up to 128. The expected value is the same float division
    // the setter makes, so an exact comparison holds.
    EXPECT_EQ(after.m_Keys[1].g, 128.0f / 255.0f);
    EXPECT_EQ(after.m_Keys[1].a, 64.0f / 255.0f);
}

// A line renderer stands in for renderers in general, since the Renderer calls work on the base
// class.
TEST_F(RenderingBindingsTest, RendererMaterialArraysAndSortingLayersAreChecked)
{
    LineRenderer* line = OnNewGameObject<LineRenderer>("Line");
    WrapperStandIn self(line);
    const RaisedException raised = CatchRaised(
        [&]
        { Call<void>("OrvixEngine.Renderer::set_materials", self.Get(), static_cast<ScriptingArrayPtr>(nullptr)); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "material array is null");

    // The new array's two elements are null. They have to count as slots without a material and
    // not as an error: the renderer ends with 2 slots, both holding ID 0.
    auto* withNull =
        reinterpret_cast<ScriptingArrayPtr>(KestromAllocateArray(KestromArrayClass(KestromCorlib().objectClass, 1), 2));
    Call<void>("OrvixEngine.Renderer::set_materials", self.Get(), withNull);
    ASSERT_EQ(line->GetMaterialCount(), 2);
    EXPECT_EQ(line->GetMaterialID(0), 0);
    EXPECT_EQ(line->GetMaterialID(1), 0);

    log.Clear();
    // No sorting layer in this world has the ID 12345. The refusal is a logged error and not an
    // exception, so the test looks in the log.
    Call<void>("OrvixEngine.Renderer::set_sortingLayerID", self.Get(), 12345);
    EXPECT_TRUE(log.Contains("Invalid layer id. Please use the unique id of the layer (which is not the same as its "
                             "index in the list)."));
}

// Checks that bad arguments to the drawing calls are raised as exceptions with the exact class and
// text a script would see.
TEST_F(RenderingBindingsTest, ImmediateModesAndBlitMaterialsAreChecked)
{
    // These four are refused before any drawing begins, so no matching end call is needed.
    for (int32_t mode : {0, 3, 6, 8})
    {
        const RaisedException raised = CatchRaised([&] { Call<void>("OrvixEngine.GL::BeginInternal", mode); });
        EXPECT_EQ(raised.className, "OrvixException") << mode;
        EXPECT_EQ(raised.message, "Invalid mode for GL.Begin") << mode;
    }
    const Vector2f one(1, 1), zero(0, 0);
    const RaisedException blit = CatchRaised(
        [&]
        {
            // Source and destination are null as well, yet the error names the material, so a null
            // texture must not be reported in its place.
            Call<void>("OrvixEngine.Graphics::INTERNAL_CALL_Internal_BlitMaterial",
                       static_cast<ScriptingObjectPtr>(nullptr), static_cast<ScriptingObjectPtr>(nullptr),
                       static_cast<ScriptingObjectPtr>(nullptr), -1, true, &one, &zero);
        });
    EXPECT_EQ(blit.className, "ArgumentException");
    EXPECT_EQ(blit.message, "material is null");
    // The most instances a script may pass to one instanced draw. The number is part of the
    // managed API, so a change here is a change scripts can see.
    EXPECT_EQ(Call<int32_t>("OrvixEngine.Graphics::Internal_GetMaxDrawMeshInstanceCount"), 1023);
}

// GL.LoadOrtho is the unit square (left 0, right 1, bottom 0, top 1, near -1, far 100) with an
// identity view, whatever view a camera left; PopMatrix gives the pushed view back.
TEST_F(RenderingBindingsTest, LoadOrthoLoadsTheUnitSquareWithAnIdentityView)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f cameraView;
    cameraView.SetIdentity();
    // Two translations make the view differ from the identity. With an identity view to begin
    // with, a LoadOrtho that left the view alone would pass.
    cameraView.Get(0, 3) = 5.0f;
    cameraView.Get(2, 3) = -10.0f;
    device.SetViewMatrix(cameraView);
    // The push has to come before LoadOrtho, as it saves the camera's view that the end of the
    // test expects back.
    Call<void>("OrvixEngine.GL::PushMatrix");
    Call<void>("OrvixEngine.GL::LoadOrtho");
    Matrix4x4f unitSquare;
    unitSquare.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    // All 16 elements of both matrices are compared, so a stray translation or a swapped near and
    // far shows up with its index.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(device.GetViewMatrix().GetPtr()[i], Matrix4x4f::identity.GetPtr()[i]) << i;
        EXPECT_EQ(device.GetProjectionMatrix().GetPtr()[i], unitSquare.GetPtr()[i]) << i;
    }
    Call<void>("OrvixEngine.GL::PopMatrix");
    // The pop has to undo LoadOrtho's identity: the two elements set at the start are 5 and -10
    // again.
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 5.0f);
    EXPECT_EQ(device.GetViewMatrix().Get(2, 3), -10.0f);
}
} // namespace
