// Render pipeline hooks through a recording bridge: default materials by kind,
// the managed render loop call, the blit material and state overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/CameraCulling.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Holds both sides of the conversation with the bridge: a test sets scripting, asset and shader,
// which the stubs hand out, then reads what the stubs wrote into the other fields.
struct Recorder
{
    bool scripting = true;
    void* asset = nullptr;
    std::vector<std::string> calls;
    // Starts at -1 so that a render loop called with 0 cameras can be told from one that was never
    // called.
    int renderLoopCameras = -1;
    intptr_t context = 0;
    Shader* shader = nullptr;
    int materialHideFlags = 0;
    int resets = 0;
};
// The stubs capture nothing and reach the running test's recorder through this pointer, which is
// set only between SetUp and TearDown.
Recorder* s_Recorder = nullptr;
// Only the address of this int matters: it stands for a material, and once for a pipeline asset,
// and must never be dereferenced as either.
int s_Material = 0;

class RenderPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a reset bridge so that hooks not assigned below, such as
        // currentShadowDistance, do not carry over from another test.
        ResetRenderPipelineBridge();
        s_Recorder = &recorder;
        RenderPipelineBridge& b = GetRenderPipelineBridge();
        b.hasScriptingManager = [] { return s_Recorder->scripting; };
        b.resolvePipelineAsset = [] { return s_Recorder->asset; };
        // One stub answers for all material kinds with the same pointer, so the recorded method
        // name is what shows which kind was asked for.
        b.invokeAssetMethod = [](void*, const char* method) -> void*
        {
            s_Recorder->calls.push_back(method);
            return &s_Material;
        };
        // The camera array is left unread and only its count is kept, so a null array with count 0
        // is fine here.
        b.invokeRenderLoop =
            [](void*, const char* ns, const char* cls, const char* method, Camera* const*, int count, intptr_t context)
        {
            s_Recorder->calls.push_back(std::string(ns) + "." + cls + "::" + method);
            s_Recorder->renderLoopCameras = count;
            s_Recorder->context = context;
        };
        b.findShader = [](const char* name)
        {
            s_Recorder->calls.push_back(name);
            return s_Recorder->shader;
        };
        b.createMaterial = [](Shader*, int hideFlags)
        {
            s_Recorder->materialHideFlags = hideFlags;
            return reinterpret_cast<Material*>(&s_Material);
        };
        b.resetCameraData = [] { ++s_Recorder->resets; };
    }
    void TearDown() override
    {
        // The stubs dereference s_Recorder without a check, so the bridge is reset before the
        // pointer is cleared.
        ResetRenderPipelineBridge();
        s_Recorder = nullptr;
    }
    Recorder recorder;
};
} // namespace

TEST_F(RenderPipelineTest, DefaultMaterialsByKind)
{
    int asset = 0;
    recorder.asset = &asset;
    // Valid kinds run from 0 to 7. The values just outside, 8 and -1, must give null without
    // reaching the asset, which the empty call list confirms.
    EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(8));
    EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(-1));
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(reinterpret_cast<Material*>(&s_Material), GetRenderPipelineDefaultMaterial(6));
    EXPECT_NE(nullptr, GetRenderPipelineDefaultMaterial(0));
    EXPECT_NE(nullptr, GetRenderPipelineDefaultMaterial(7));
    // Names appear in the order of the calls above: kind 6, then 0, then 7.
    EXPECT_EQ(
        (std::vector<std::string>{"GetDefaultUIETC1SupportedMaterial", "GetDefaultMaterial", "GetDefault2DMaterial"}),
        recorder.calls);
    EXPECT_TRUE(IsScriptableRenderPipelineActive());
    // The asset is still set here, so this shows that an asset alone is not enough: the scripting
    // manager must exist too.
    recorder.scripting = false;
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
}

// The recorder's asset stays null while scripting is on. Kinds 0 to 7 are all valid, so the null
// results come from the missing asset and not from the range check.
TEST_F(RenderPipelineTest, NoAssetMeansNoPipeline)
{
    for (int kind = 0; kind < 8; ++kind)
        EXPECT_EQ(nullptr, GetRenderPipelineDefaultMaterial(kind));
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(RenderPipelineTest, EmptyCameraListStillRunsTheRenderLoop)
{
    GfxLogCapture log;
    // Plain ints supply non-null addresses for the opaque asset and shader; the stubs pass these
    // along without looking behind them.
    int asset = 0, shader = 0;
    recorder.asset = &asset;
    recorder.shader = reinterpret_cast<Shader*>(&shader);
    RenderCamerasWithScriptableRenderPipeline(nullptr, 0, nullptr, nullptr);
    // The order matters as well as the names: the blit shader is looked up before the managed loop
    // is entered, so the loop can already rely on the blit material.
    EXPECT_EQ(
        (std::vector<std::string>{"Hidden/BlitCopyWithDepth",
                                  "OrvixEngine.Experimental.Rendering.RenderPipelineManager::DoRenderLoop_Internal"}),
        recorder.calls);
    EXPECT_EQ(0, recorder.renderLoopCameras);
    // The recorder starts with context 0, so a non-zero value proves that the loop was handed a
    // real context handle.
    EXPECT_NE(0, recorder.context);
    EXPECT_EQ(1, recorder.resets);
    EXPECT_EQ(61, recorder.materialHideFlags);
    // The blit material outlives the render call that created it.
    EXPECT_NE(nullptr, GetRenderPipelineBlitMaterial());
    EXPECT_TRUE(log.Messages().empty());
}

// Creating a context is enough to trigger the blit shader lookup. A failed lookup logs a message
// and leaves the material null, and it is not remembered as final: the next context tries again.
TEST_F(RenderPipelineTest, MissingBlitShaderIsReportedUntilFound)
{
    GfxLogCapture log;
    {
        // recorder.shader is still null, so the lookup made for this context fails. The braces end
        // the context before the checks.
        ScriptableRenderContext context;
    }
    EXPECT_TRUE(log.Contains("Unable to use Blit. Shader is not yet initialized!"));
    EXPECT_EQ(nullptr, GetRenderPipelineBlitMaterial());
    int shader = 0;
    recorder.shader = reinterpret_cast<Shader*>(&shader);
    {
        ScriptableRenderContext context;
    }
    EXPECT_NE(nullptr, GetRenderPipelineBlitMaterial());
}

TEST(RenderStateOverride, MaskSelectsStates)
{
    DeviceBlendState blend[2];
    DeviceStencilState stencil[2];
    RenderPassStates states;
    states.blend = &blend[0];
    states.stencil = &stencil[0];
    // The reference value is updated in place through the call: it stays 3 while the stencil bit
    // is clear and becomes 7 once it is set.
    int32_t ref = 3;
    RenderStateOverride override;
    override.blend = &blend[1];
    override.stencil = &stencil[1];
    override.stencilRef = 7;
    // The override already carries blend and stencil pointers, so this checks that the mask
    // decides and not whether a pointer is set.
    override.mask = 0;
    ApplyRenderStateOverride(override, states, ref);
    EXPECT_EQ(&blend[0], states.blend);
    EXPECT_EQ(3, ref);
    // The stencil bit swaps the stencil state and its reference value together, while the blend
    // pointer in the override is still ignored.
    override.mask = kOverrideStencil;
    ApplyRenderStateOverride(override, states, ref);
    EXPECT_EQ(&blend[0], states.blend);
    EXPECT_EQ(&stencil[1], states.stencil);
    EXPECT_EQ(7, ref);
    EXPECT_EQ(nullptr, states.depth);
}

namespace
{
// A perspective camera (60 degrees, aspect 1.5, planes 0.3 and 100) at the origin looking along +z.
class FakeCullingCamera : public CameraCullingSource
{
public:
    bool usable = true;
    bool occlusion = false;
    bool hasScene = false;
    Quaternionf rotation = Quaternionf::identity;
    Matrix4x4f projection;
    // Records the distance last passed to CalculateCullingPlanes, which is const, hence mutable.
    // The value -1 means no call yet.
    mutable float planeDistance = -1.0f;
    FakeCullingCamera() { projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f); }
    bool HasUsableViewport() const override { return usable; }
    void FillBaseCullingParameters(CameraCullingBase& base) const override { base.position = Vector3f::zero; }
    uint32_t GetCullingMask() const override { return 0x0000FF0Fu; }
    int32_t GetInstanceID() const override { return -1234; }
    bool GetOcclusionCulling() const override { return occlusion; }
    float GetNear() const override { return 0.3f; }
    float GetFar() const override { return 100.0f; }
    float GetProjectionNear() const override { return 0.3f; }
    float GetProjectionFar() const override { return 100.0f; }
    float GetAspect() const override { return 1.5f; }
    void GetPixelRect(float rect[4]) const override
    {
        rect[0] = 0;
        rect[1] = 0;
        rect[2] = 1920;
        rect[3] = 1080;
    }
    // Ignores the rotation field, so turning the fake changes the reported directions but not its
    // matrices.
    Matrix4x4f GetCameraToWorldMatrix() const override
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(1, 1, -1)); // the camera space looks down -z
        return m;
    }
    // Built from the projection field, so a test that edits the field changes this matrix, while
    // CalculateImplicitProjection keeps returning a plain perspective.
    Matrix4x4f GetWorldToClipMatrix() const override { return projection * GetWorldToCameraMatrix(); }
    // A scale of (1, 1, -1) is its own inverse, so one matrix serves both directions.
    Matrix4x4f GetWorldToCameraMatrix() const override { return GetCameraToWorldMatrix(); }
    Matrix4x4f CalculateImplicitProjection(float nearPlane, float farPlane) const override
    {
        Matrix4x4f m;
        m.SetPerspective(60.0f, 1.5f, nearPlane, farPlane);
        return m;
    }
    // Gives each eye its own x translation, -1 for eye 0 and 1 for eye 1, so swapped eyes would
    // show.
    Matrix4x4f GetStereoWorldToClipMatrix(int eye) const override
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(float(eye) * 2.0f - 1.0f, 0, 0));
        return m;
    }
    Quaternionf GetRotation() const override { return rotation; }
    Vector3f GetCullingVector() const override { return Vector3f(1, 2, 3); }
    float GetFarPlaneWorldWidth() const override { return 115.0f; }
    // Plane i gets distance i, so a copied plane can be recognised by its index. The matrix is
    // ignored and the requested distance is kept for the tests.
    void CalculateCullingPlanes(const Matrix4x4f&, float distance, Plane* planes, float& extra) const override
    {
        planeDistance = distance;
        for (int i = 0; i < kCullingPlaneCount; ++i)
            planes[i].SetABCD(0, 0, 1, float(i));
        extra = 7.0f;
    }
    void GetLayerCullDistances(float distances[kCameraLayerCount]) const override
    {
        for (int i = 0; i < kCameraLayerCount; ++i)
            distances[i] = float(i);
    }
    bool GetLayerCullSpherical() const override { return true; }
    // Writes the mask even when it returns false, so a caller that ignored the result would pick
    // up 0x5 in place of its own default.
    bool GetSceneObjectMask(uint64_t& mask) const override
    {
        mask = 0x5;
        return hasScene;
    }
};

// Compares element by element with an absolute tolerance of 1e-4, since the matrices reach the
// test through different float computations.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.GetPtr()[i] - b.GetPtr()[i]) > 1e-4f)
            return false;
    return true;
}
} // namespace

TEST_F(RenderPipelineTest, CameraCoreValuesAndTheRecordsFixedFields)
{
    FakeCullingCamera camera;
    // Filled with markers: 99 must survive because element 0 is not written, while 42 must become
    // 0 because element 3 is.
    int32_t core[4] = {99, 0, 0, 42};
    GetCameraCoreValues(camera, core);
    EXPECT_EQ(99, core[0]);
    EXPECT_EQ(0x0000FF0F, core[1]);
    EXPECT_EQ(-1234, core[2]);
    EXPECT_EQ(0, core[3]);

    CameraCullingParameters p;
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    EXPECT_EQ(0x0000FF0Fu, p.cullingMask);
    // With no scene mask from the camera, the record gets the top bit alone.
    EXPECT_EQ(0x8000000000000000ull, p.sceneMask);
    EXPECT_EQ(100.0f, p.cullFarDistance);
    EXPECT_EQ(4, p.cullingFlags);
    EXPECT_EQ(1080.0f, p.pixelRect[3]);
    EXPECT_EQ(Vector3f(0, 0, 1), p.viewDirection);
    // The record keeps elements 1 to 3 of the core array, shifted down by one: the culling mask,
    // the instance ID and the zero.
    EXPECT_EQ(0x0000FF0F, p.coreValues[0]);
    EXPECT_EQ(-1234, p.coreValues[1]);
    EXPECT_EQ(0, p.coreValues[2]);
    EXPECT_EQ(Vector3f(1, 2, 3), p.cameraVector);
    EXPECT_EQ(115.0f, p.farPlaneWorldWidth);
    EXPECT_EQ(5.0f, p.cullingPlanesCopy[5].GetDistance());
    EXPECT_EQ(31.0f, p.layerCullDistances[31]);
    EXPECT_EQ(1, p.layerCullSpherical);
    EXPECT_EQ(1.0f, p.stereoWorldToClip[1].Get(0, 3));

    camera.occlusion = true;
    camera.hasScene = true;
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    // Going from 4 to 6 means the bit of value 2 was added while the bit of value 4 stayed.
    EXPECT_EQ(6, p.cullingFlags);
    EXPECT_EQ(0x5u, p.sceneMask);

    // No usable viewport: false and the record untouched.
    camera.usable = false;
    // A marker no successful fill would produce here, since the fake's far distance is 100.
    p.cullFarDistance = -3.0f;
    EXPECT_FALSE(FillCameraCullingParameters(camera, p));
    EXPECT_EQ(-3.0f, p.cullFarDistance);
}

TEST_F(RenderPipelineTest, CullingMatrixFollowsTheFrustumShape)
{
    FakeCullingCamera camera;
    CameraCullingParameters p;
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    // With a plain perspective the culling matrix is simply the camera's own world-to-clip matrix.
    EXPECT_TRUE(SameMatrix(p.worldToClip, p.cullingWorldToClip));

    // An oblique near plane (the depth row mixed with x) is not a plain frustum: the
    // culling matrix comes from the implicit projection instead.
    camera.projection.Get(2, 0) = 0.8f;
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    EXPECT_FALSE(SameMatrix(p.worldToClip, p.cullingWorldToClip));
    // Rebuilds the expected matrix from the fake's near and far planes, 0.3 and 100, times
    // world-to-camera.
    const Matrix4x4f implicit = camera.CalculateImplicitProjection(0.3f, 100.0f) * camera.GetWorldToCameraMatrix();
    EXPECT_TRUE(SameMatrix(implicit, p.cullingWorldToClip));
    // clipToWorld must invert the culling matrix, not the oblique worldToClip; the product would
    // otherwise miss the identity.
    Matrix4x4f product = p.cullingWorldToClip * p.clipToWorld;
    EXPECT_TRUE(SameMatrix(Matrix4x4f::identity, product));
}

TEST_F(RenderPipelineTest, CullingDistanceAndCameraDirections)
{
    FakeCullingCamera camera;
    // Turned a quarter about y: forward +x, up +y, right = cross(-x, up) = -z.
    camera.rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f);
    CameraCullingParameters p;
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    EXPECT_NEAR(1.0f, p.forward.x, 1e-6f);
    EXPECT_NEAR(1.0f, p.up.y, 1e-6f);
    EXPECT_NEAR(-1.0f, p.right.z, 1e-6f);
    // Euler angles are in radians: a quarter turn reads 1.5707964, not 90.
    EXPECT_NEAR(1.5707964f, p.eulerAngles.y, 1e-5f);
    EXPECT_EQ(100.0f, camera.planeDistance); // no shadow distance installed

    // With no pipeline asset set, the installed shadow distance of 40 replaces the far distance of
    // 100 for the culling planes. TearDown resets this hook with the others.
    GetRenderPipelineBridge().currentShadowDistance = [] { return 40.0f; };
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    EXPECT_EQ(40.0f, camera.planeDistance);
    recorder.asset = &s_Material; // a pipeline asset: the far distance stands
    ASSERT_TRUE(FillCameraCullingParameters(camera, p));
    EXPECT_EQ(100.0f, camera.planeDistance);
}
