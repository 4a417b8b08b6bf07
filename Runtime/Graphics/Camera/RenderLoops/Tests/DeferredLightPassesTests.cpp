// The deferred reflection and light passes on a null device that records the states and draws they
// issue: light shapes and their raster, depth and stencil states, the pass-mode table, the
// accumulation blend, shadow set-up, probe boxes and quads, the composite and the camera events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredFrameTextures.h"
#include "Runtime/Graphics/Camera/RenderLoops/DeferredLightPasses.h"
#include "Runtime/Graphics/Camera/RenderLoops/Tests/DrawableTestShader.h"
#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

namespace
{
// One recorded device call.
struct Call
{
    std::string what; // "stencil", "depth", "raster", "blend", "quad", "mesh", "event"
    GfxStencilState stencil{};
    int reference = 0;
    int value = 0; // depth compare, cull mode, blend write mask, event
    uint8_t source = 0, destination = 0;
    Matrix4x4f matrix;
};
std::vector<Call> s_Calls;

class PassRecordingDevice : public GfxDeviceNull
{
public:
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        Call call;
        call.what = "stencil";
        call.stencil = state->sourceState;
        call.reference = reference;
        s_Calls.push_back(call);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        Call call;
        call.what = "depth";
        call.value = state->sourceState.depthFunc;
        s_Calls.push_back(call);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        Call call;
        call.what = "raster";
        call.value = state->sourceState.cullMode;
        s_Calls.push_back(call);
    }
    void SetBlendState(const DeviceBlendState* state) override
    {
        Call call;
        call.what = "blend";
        call.value = state->sourceState.renderTargetBlend[0][7];
        call.source = state->sourceState.renderTargetBlend[0][1];
        call.destination = state->sourceState.renderTargetBlend[0][2];
        s_Calls.push_back(call);
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int type) override
    {
        // Only mesh draws set a world matrix with a type.
        Call call;
        call.what = "mesh";
        call.matrix = matrix;
        s_Calls.push_back(call);
        GfxDeviceNull::SetWorldMatrixAndType(matrix, type);
    }
    void ImmediateEnd() override
    {
        Call call;
        call.what = "quad";
        s_Calls.push_back(call);
        GfxDeviceNull::ImmediateEnd();
    }
};

void RecordEvent(void*, int32_t kind)
{
    Call call;
    call.what = "event";
    call.value = kind;
    s_Calls.push_back(call);
}

Mesh* s_Meshes[4] = {};
Mesh* FindTestMesh(const char* name)
{
    const char* const names[4] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx", "Cube.fbx"};
    for (int i = 0; i < 4; ++i)
        if (std::string(name) == names[i])
            return s_Meshes[i];
    return nullptr;
}

std::vector<Call> Only(const char* what)
{
    std::vector<Call> out;
    for (const Call& call : s_Calls)
        if (call.what == what)
            out.push_back(call);
    return out;
}

int Count(const char* what)
{
    return int(Only(what).size());
}

// The index of the n-th call of the kind, -1 for none.
int IndexOf(const char* what, int n = 0)
{
    for (size_t i = 0; i < s_Calls.size(); ++i)
        if (s_Calls[i].what == what && n-- == 0)
            return int(i);
    return -1;
}

// The last call of the kind before index end.
const Call* LastBefore(const char* what, int end)
{
    for (int i = end - 1; i >= 0; --i)
        if (s_Calls[size_t(i)].what == what)
            return &s_Calls[size_t(i)];
    return nullptr;
}

class DeferredLightPassesTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        StartDrawing(m_Device);
        s_Calls.clear();
        for (Mesh*& mesh : s_Meshes)
            mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                      kMemBaseObject, kCreateObjectDefault));
        ResetLightVolumeMeshes();
        DeferredLightPassHooks hooks;
        hooks.findBuiltinMesh = &FindTestMesh;
        m_PreviousHooks = SetDeferredLightPassHooks(hooks);
        m_Camera = NewCameraOnGameObject();
        for (int kind : {6, 7, 21, 22})
            m_Camera->AddRenderEventCallback({&RecordEvent, nullptr, kind});
        m_Shading =
            Material::CreateMaterial(MakeDrawableTestShader("Test/DeferredShading", {{{}, {"Always", "Always"}}}), 0);
        m_Targets.camera = m_Camera;
        m_Targets.passContext = GetGlobalPassContext();
        m_Inputs.shading = m_Shading;
        m_Inputs.lights = &m_Lights;
        m_Inputs.layers = &m_Layers;
    }
    void TearDown() override
    {
        m_Lights.additional.clear();
        m_Lights.hasMainLight = false;
        for (ActiveLight& light : m_Active)
            light = ActiveLight();
        ResetLightVolumeMeshes();
        SetDeferredLightPassHooks(m_PreviousHooks);
        SetManagerInTable(kQualitySettingsSlot, nullptr);
        StopDrawing();
        CameraTest::TearDown();
    }
    void RegisterExtraClasses() override
    {
        RegisterDrawingClasses();
        RegisterMeshClass();
        RegisterTextureClass();
        RegisterRenderTextureClass();
        RegisterGameManagerClasses();
        RegisterQualitySettingsClass();
    }

    // A light of the type at the position with its own record; added to the list as additional.
    ActiveLight& AddLight(int type, const Vector3f& position, float range, bool nearPlane, bool farPlane,
                          int passMode = 0)
    {
        ActiveLight& light = m_Active[m_ActiveCount++];
        light.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
        light.light->m_Type = type;
        light.light->m_Range = range;
        light.light->m_LocalToWorld.SetTranslate(position);
        light.light->m_WorldToLocal.SetTranslate(Vector3f(-position.x, -position.y, -position.z));
        light.type = type;
        light.position = position;
        light.range = range;
        light.cullingMask = 0xFFFFFFFFu;
        light.intersectsNear = nearPlane ? 1 : 0;
        light.intersectsFar = farPlane ? 1 : 0;
        light.screenRects[0] = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
        DeferredLightEntry entry;
        entry.light = &light;
        entry.passMode = passMode;
        m_Lights.additional.push_back(entry);
        return light;
    }
    float GlobalFloat(const char* name)
    {
        const ShaderPropertySheet& sheet = m_Targets.passContext->GetProperties();
        const int index = sheet.FindPropertyIndex(GetPropertyNameID(name), kShaderPropFloat);
        return index >= 0 ? sheet.GetFloat(index) : -1.0f;
    }

    PassRecordingDevice m_Device;
    DeferredLightPassHooks m_PreviousHooks;
    Camera* m_Camera = nullptr;
    Material* m_Shading = nullptr;
    DeferredPassTargets m_Targets;
    DeferredLightPassInputs m_Inputs;
    DeferredLightList m_Lights;
    DeferredLayerStencilTable m_Layers;
    ActiveLight m_Active[8];
    int m_ActiveCount = 0;
};
} // namespace

// The table of pass modes: passes, references and read-mask bases; a volume adds bit 4 to the read
// mask and the reference, writes only it and zeroes it on every outcome.
TEST(DeferredLightStencil, PassModesGiveTheReferencesAndReadMasksOfTheirTable)
{
    struct Case
    {
        int mode, pass;
        bool volume;
        int passes, reference, readMask, writeMask, operation;
    } cases[] = {
        {0, 0, false, 1, 128, 128, 255, 0}, {1, 0, false, 1, 192, 192, 255, 0}, {2, 0, false, 2, 192, 128, 255, 0},
        {2, 1, false, 2, 128, 128, 255, 0}, {3, 1, false, 2, 128, 128, 255, 0}, {0, 0, true, 1, 144, 144, 16, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pass " << c.pass << " volume " << c.volume);
        EXPECT_EQ(GetDeferredLightPassCount(c.mode), c.passes);
        const DeferredLightStencil stencil = GetDeferredLightPassStencil(c.mode, c.pass, 0, c.volume);
        EXPECT_EQ(stencil.reference, c.reference);
        EXPECT_EQ(stencil.state.readMask, c.readMask);
        EXPECT_EQ(stencil.state.writeMask, c.writeMask);
        EXPECT_EQ(stencil.state.stencilEnable, 1);
        for (const uint8_t* face : {stencil.state.front, stencil.state.back})
        {
            EXPECT_EQ(face[0], 3); // equal
            EXPECT_EQ(face[1], c.operation);
            EXPECT_EQ(face[2], c.operation);
            EXPECT_EQ(face[3], c.operation);
        }
    }
    // Layer bits join the read mask, not the reference.
    const DeferredLightStencil layered = GetDeferredLightPassStencil(0, 0, 0x5, false);
    EXPECT_EQ(layered.state.readMask, 0x85);
    EXPECT_EQ(layered.reference, 128);
}

// The shadow offsets of a 1024 x 512 map: half a texel each way.
TEST(DeferredLightStencil, ShadowOffsetsAreHalfATexel)
{
    Vector4f offsets[4];
    ComputeDeferredShadowOffsets(1024, 512, offsets);
    EXPECT_FLOAT_EQ(offsets[0].x, -0.00048828125f);
    EXPECT_FLOAT_EQ(offsets[0].y, -0.0009765625f);
    EXPECT_FLOAT_EQ(offsets[3].x, 0.00048828125f);
    EXPECT_FLOAT_EQ(offsets[3].y, 0.0009765625f);
    EXPECT_EQ(offsets[1].z, 0.0f);
}

// A zero cookie size, a zero range and a spot cotangent of 0 would divide by zero: every matrix
// entry stays finite.
TEST(DeferredLightStencil, WorldToLightStaysFiniteForZeroDivisors)
{
    SharedLightData* light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
    light->m_CookieSize = 0.0f;
    light->m_Range = 0.0f;
    light->m_SpotCotangent = 0.0f;
    for (int type : {int(kLightDirectional), int(kLightSpot), int(kLightPoint)})
    {
        light->m_Type = type;
        Matrix4x4f matrix;
        ASSERT_TRUE(ComputeDeferredWorldToLight(*light, matrix));
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(matrix[i])) << "type " << type << " entry " << i;
    }
    light->m_Type = kLightArea;
    Matrix4x4f untouched;
    EXPECT_FALSE(ComputeDeferredWorldToLight(*light, untouched));
    light->Release();
}

// Camera events 6 and 7 around the lights, the additional light before the main one.
TEST_F(DeferredLightPassesTest, LightsRunBetweenEventsSixAndSevenMainLightLast)
{
    AddLight(kLightPoint, Vector3f(0, 0, 20), 2.0f, false, false);
    ActiveLight& main = m_Active[m_ActiveCount++];
    main.light = EngineNew<SharedLightData>(kMemDefault, kMemDefault);
    main.light->m_Type = kLightDirectional;
    main.cullingMask = 0xFFFFFFFFu;
    m_Lights.hasMainLight = true;
    m_Lights.mainLight.light = &main;
    RenderDeferredLights(m_Targets, m_Inputs);
    const int before = IndexOf("event", 0), after = IndexOf("event", 1);
    ASSERT_GE(before, 0);
    ASSERT_GE(after, 0);
    EXPECT_EQ(s_Calls[size_t(before)].value, 6);
    EXPECT_EQ(s_Calls[size_t(after)].value, 7);
    const int pointDraw = IndexOf("mesh", 1); // after its stencil mark
    const int quad = IndexOf("quad");
    ASSERT_GE(pointDraw, 0);
    ASSERT_GE(quad, 0);
    EXPECT_LT(before, pointDraw);
    EXPECT_LT(pointDraw, quad);
    EXPECT_LT(quad, after);
    // The directional light is a quad with "_LightAsQuad" 1, the last value set.
    EXPECT_EQ(GlobalFloat("_LightAsQuad"), 1.0f);
}

// A camera inside a point light's range: the sphere with front faces culled and depth greater, no
// stencil marking. A distant small light is marked first (invert on depth fail, reference 192)
// and shaded with reference 144 clearing bit 4.
TEST_F(DeferredLightPassesTest, PointLightAroundTheCameraIsDrawnInsideOutWithoutMarking)
{
    AddLight(kLightPoint, Vector3f(0, 0, 0), 5.0f, true, false);
    RenderDeferredLights(m_Targets, m_Inputs);
    ASSERT_EQ(Count("mesh"), 1);
    const int draw = IndexOf("mesh");
    EXPECT_EQ(LastBefore("raster", draw)->value, 1);
    EXPECT_EQ(LastBefore("depth", draw)->value, 5);
    const Call* stencil = LastBefore("stencil", draw);
    EXPECT_EQ(stencil->reference, 128);
    EXPECT_EQ(stencil->stencil.writeMask, 255);
    // The sphere is scaled to the range.
    EXPECT_FLOAT_EQ(s_Calls[size_t(draw)].matrix[0], 5.0f);
}

TEST_F(DeferredLightPassesTest, DistantPointLightIsMarkedThenShadedWithTheMark)
{
    AddLight(kLightPoint, Vector3f(0, 0, 30), 2.0f, false, false);
    RenderDeferredLights(m_Targets, m_Inputs);
    ASSERT_EQ(Count("mesh"), 2);
    const int mark = IndexOf("mesh", 0), shade = IndexOf("mesh", 1);
    const Call* markStencil = LastBefore("stencil", mark);
    EXPECT_EQ(markStencil->reference, 192);
    EXPECT_EQ(markStencil->stencil.writeMask, 16);
    EXPECT_EQ(markStencil->stencil.front[0], 8);    // always
    EXPECT_EQ(markStencil->stencil.front[3], 5);    // invert on depth fail
    EXPECT_EQ(LastBefore("blend", mark)->value, 0); // colour writes off
    EXPECT_EQ(LastBefore("raster", mark)->value, 0);
    const Call* shadeStencil = LastBefore("stencil", shade);
    EXPECT_EQ(shadeStencil->reference, 144);
    EXPECT_EQ(shadeStencil->stencil.readMask, 144);
    EXPECT_EQ(shadeStencil->stencil.writeMask, 16);
    EXPECT_EQ(shadeStencil->stencil.front[1], 1); // zero: the mark is cleared
    EXPECT_EQ(LastBefore("raster", shade)->value, 2);
    EXPECT_EQ(LastBefore("depth", shade)->value, 4);
    EXPECT_EQ(LastBefore("blend", shade)->value, 15);
}

// The light buffer is multiplied in LDR (2, 0) and added in HDR (1, 1), on the material as well.
TEST_F(DeferredLightPassesTest, AccumulationBlendFollowsTheRange)
{
    for (bool hdr : {false, true})
    {
        s_Calls.clear();
        m_Lights.additional.clear();
        AddLight(kLightDirectional, Vector3f::zero, 1.0f, false, false);
        m_Targets.hdr = hdr;
        RenderDeferredLights(m_Targets, m_Inputs);
        const Call* blend = LastBefore("blend", IndexOf("quad"));
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->source, hdr ? 1 : 2);
        EXPECT_EQ(blend->destination, hdr ? 1 : 0);
        FastPropertyName source, destination;
        source.index = GetPropertyNameID("_SrcBlend");
        destination.index = GetPropertyNameID("_DstBlend");
        EXPECT_EQ(m_Shading->GetFloat(source), hdr ? 1.0f : 2.0f);
        EXPECT_EQ(m_Shading->GetFloat(destination), hdr ? 1.0f : 0.0f);
    }
}

// A light whose culling mask leaves out a layer with a stencil bit reads that bit too, so the
// layer's pixels (whose bit is set) fail the equal test.
TEST_F(DeferredLightPassesTest, ExcludedLayerBitJoinsTheReadMask)
{
    m_Layers = BuildLayerStencilTable((1u << 3) | (1u << 9));
    ActiveLight& light = AddLight(kLightDirectional, Vector3f::zero, 1.0f, false, false);
    light.cullingMask = ~(1u << 9);
    RenderDeferredLights(m_Targets, m_Inputs);
    const Call* stencil = LastBefore("stencil", IndexOf("quad"));
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->stencil.readMask, 128 | (1 << 2)); // layer 9 has bit 2
    EXPECT_EQ(stencil->reference, 128);
}

// A light of range 0 would give "_LightPos" an infinite w: it is kept finite.
TEST_F(DeferredLightPassesTest, ZeroRangeKeepsTheLightPositionFinite)
{
    AddLight(kLightPoint, Vector3f(0, 0, 10), 0.0f, false, false);
    RenderDeferredLights(m_Targets, m_Inputs);
    const ShaderPropertySheet& sheet = m_Targets.passContext->GetProperties();
    const int index = sheet.FindPropertyIndex(GetPropertyNameID("_LightPos"), kShaderPropVector);
    ASSERT_GE(index, 0);
    const Vector4f position = sheet.GetVector(index);
    EXPECT_TRUE(std::isfinite(position.w));
    EXPECT_GT(position.w, 0.0f);
}

// Mode 2: two passes, references 192 then 128; each pass draws the light once.
TEST_F(DeferredLightPassesTest, PassModeTwoDrawsTwice)
{
    AddLight(kLightDirectional, Vector3f::zero, 1.0f, false, false, 2);
    RenderDeferredLights(m_Targets, m_Inputs);
    ASSERT_EQ(Count("quad"), 2);
    EXPECT_EQ(LastBefore("stencil", IndexOf("quad", 0))->reference, 192);
    EXPECT_EQ(LastBefore("stencil", IndexOf("quad", 1))->reference, 128);
}

// With the quality level's shadows at 1 (hard only), a soft-shadowed light sets up hard shadows:
// the keywords in force while its map is rendered are those of shadow type 1; at 2 they stay soft.
namespace
{
ShaderKeywordSet s_KeywordsAtShadowMap;
PassContext* s_ShadowContext = nullptr;
RenderTexture* CaptureKeywords(const DeferredPassTargets&, const DeferredLightEntry&, Matrix4x4f*)
{
    s_KeywordsAtShadowMap = s_ShadowContext->keywords;
    return nullptr;
}
} // namespace

TEST_F(DeferredLightPassesTest, HardOnlyQualityTurnsSoftShadowsHard)
{
    QualitySettings* quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetClassTypeRecord(),
                                                                             QualitySettings::GetClassTypeRecord(), 0,
                                                                             kMemBaseObject, kCreateObjectDefault));
    SetManagerInTable(kQualitySettingsSlot, quality);
    DeferredLightPassHooks hooks = GetDeferredLightPassHooks();
    hooks.renderShadowMap = &CaptureKeywords;
    SetDeferredLightPassHooks(hooks);
    s_ShadowContext = m_Targets.passContext;
    for (int setting : {1, 2})
    {
        SCOPED_TRACE(setting);
        quality->m_QualitySettings.clear();
        QualitySetting level;
        level.shadows = setting;
        quality->m_QualitySettings.push_back(level);
        m_Lights.additional.clear();
        ActiveLight& light = AddLight(kLightDirectional, Vector3f::zero, 1.0f, false, false);
        light.light->m_Shadows.m_Type = 2;
        m_Lights.additional.back().hasShadowCasters = true;
        PassContext expected(kMemTempAlloc);
        expected.keywords = m_Targets.passContext->keywords;
        expected.SetShadowKeywords(kLightDirectional, setting == 1 ? 1 : 2, level.shadowProjection, 0, 1);
        RenderDeferredLights(m_Targets, m_Inputs);
        EXPECT_TRUE(s_KeywordsAtShadowMap == expected.keywords);
        // Without a map the keywords are cleared again.
        PassContext cleared(kMemTempAlloc);
        cleared.keywords = expected.keywords;
        cleared.ClearShadowKeywords();
        EXPECT_TRUE(m_Targets.passContext->keywords == cleared.keywords);
    }
    SetManagerInTable(kQualitySettingsSlot, nullptr);
    DestroyObjectImmediate(quality, true);
}

// Reflections: camera events 21 and 22 around the probes; a probe whose box holds the camera and
// reaches past the far plane is one quad; a distant small one is marked in the stencil first and
// shaded with reference 144, clearing the mark.
namespace
{
DeferredReflectionProbe s_Probes[2];
int s_ProbeCount = 0;
void TestProbes(const DeferredPassTargets&, dynamic_array<DeferredReflectionProbe>& probes)
{
    for (int i = 0; i < s_ProbeCount; ++i)
        probes.push_back(s_Probes[i]);
}
} // namespace

TEST_F(DeferredLightPassesTest, ReflectionProbesAsQuadOrMarkedBox)
{
    TemporaryTexturesTestScope textures(64, 64);
    DeferredLightPassHooks hooks = GetDeferredLightPassHooks();
    hooks.visibleReflectionProbes = &TestProbes;
    SetDeferredLightPassHooks(hooks);
    Shader* shader = MakeDrawableTestShader("Test/Reflections", {{{}, {"Always", "Always"}}});
    Material* reflections = Material::CreateMaterial(shader, 0);
    m_Camera->SetFar(100.0f);
    m_Camera->AddRenderEventCallback({&RecordEvent, nullptr, 21});
    struct Case
    {
        const char* what;
        Vector3f center, size;
        int quads, meshes;
    } cases[] = {
        {"enclosing, past far", Vector3f(0, 0, 0), Vector3f(500, 500, 500), 1, 0},
        {"distant and small", Vector3f(0, 0, 40), Vector3f(2, 2, 2), 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_Calls.clear();
        s_Probes[0] = DeferredReflectionProbe();
        s_Probes[0].center = c.center;
        s_Probes[0].size = c.size;
        s_ProbeCount = 1;
        RenderTexture* texture = RenderDeferredReflections(m_Targets, *reflections);
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Deferred Reflections");
        EXPECT_EQ(Count("quad"), c.quads);
        EXPECT_EQ(Count("mesh"), c.meshes);
        const std::vector<Call> events = Only("event");
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.front().value, 21);
        EXPECT_EQ(events.back().value, 22);
        if (c.meshes == 2)
        {
            EXPECT_EQ(LastBefore("stencil", IndexOf("mesh", 0))->reference, 128);
            EXPECT_EQ(LastBefore("stencil", IndexOf("mesh", 0))->stencil.front[3], 5);
            const Call* shade = LastBefore("stencil", IndexOf("mesh", 1));
            EXPECT_EQ(shade->reference, 144);
            EXPECT_EQ(shade->stencil.readMask, 144);
            EXPECT_EQ(shade->stencil.front[1], 1);
        }
        ReleaseDeferredFrameTextures();
    }
    // One pass: the composite draws nothing; two passes draw one quad with "_LightAsQuad" 1.
    s_Calls.clear();
    Material* single =
        Material::CreateMaterial(MakeDrawableTestShader("Test/OneReflectionPass", {{{}, {"Always"}}}), 0);
    CompositeDeferredReflections(m_Targets, single, nullptr);
    EXPECT_EQ(Count("quad"), 0);
    CompositeDeferredReflections(m_Targets, reflections, nullptr);
    EXPECT_EQ(Count("quad"), 1);
    EXPECT_EQ(GlobalFloat("_LightAsQuad"), 1.0f);
}
