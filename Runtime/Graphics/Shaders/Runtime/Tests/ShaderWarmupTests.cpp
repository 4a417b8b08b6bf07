// Shader variant warm-up: a collection warms once, the null device marks it without drawing, and the
// graphics settings' preloaded collections warm in their order.
#include <gtest/gtest.h>

#include <map>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderWarmup.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/Managers/GameManager.h"

namespace
{
// Warms shader variant collections on test devices and checks the returned pass count, the
// warmedUp flag, the frame state and the device matrices. A test gets a built one-pass shader from
// BuiltShader, wraps it in a collection with CollectionOf and hands that to WarmUpShaderVariants.
// The preload test goes through the graphics settings instead, where a resolver function turns
// each stored id into a collection. That resolver is global, so the test removes it when done.
class ShaderWarmupTest : public RuntimeShaderTestBase
{
protected:
    void SetUp() override
    {
        RuntimeShaderTestBase::SetUp();
        // The extra registrations let the preload test make a GraphicsSettings object in this
        // scope.
        m_Objects = new ShaderObjectTestScope(&RegisterGameManagerClasses, &RegisterGraphicsSettingsClass);
    }
    void TearDown() override
    {
        delete m_Objects;
        RuntimeShaderTestBase::TearDown();
    }
    ShaderVariantCollectionData CollectionOf(Shader* shader, int lightMode)
    {
        ShaderVariantCollectionData collection;
        ShaderVariantCollectionData::Variant variant;
        variant.passLightMode = lightMode;
        // The collection names the shader by instance ID and not by pointer, so the shader must
        // still exist when the collection is warmed. The variant keeps its default keywords.
        collection.shaders[shader->GetInstanceID()].push_back(variant);
        return collection;
    }
    Shader* BuiltShader()
    {
        Shader* shader = m_Objects->Make<Shader>();
        shader->GetParsedForm() = StoredShader("Warm", {StoredSubShader({NormalPass("P")})});
        shader->PrepareOnLoadThread();
        // Builds directly instead of waking the shader, so the warm-up finds a finished run-time
        // form.
        shader->EnsureBuilt();
        return shader;
    }

    PropertyNameRegistryTestScope m_Names;
    ShaderObjectTestScope* m_Objects = nullptr;
};

// The device's view and projection whenever a pass sets its render state (each warm-up draw does).
class MatrixRecordingDevice : public RendererKindTestDevice
{
public:
    MatrixRecordingDevice() : RendererKindTestDevice(kGfxRendererOpenGLES3x) {}
    void SetBlendState(const DeviceBlendState* state) override
    {
        Record();
        RendererKindTestDevice::SetBlendState(state);
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        Record();
        RendererKindTestDevice::SetRasterState(state);
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        Record();
        RendererKindTestDevice::SetDepthState(state);
    }

    std::vector<Matrix4x4f> views;
    std::vector<Matrix4x4f> projections;

private:
    // Adds to both lists together, so one index names the view and the projection of the same
    // state change.
    void Record()
    {
        views.push_back(GetViewMatrix());
        projections.push_back(GetProjectionMatrix());
    }
};

// Compares exactly, without a tolerance: the matrices are expected to come back value for value,
// not merely close.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}
} // namespace

// The warm-up saves the device matrices, draws under an orthographic projection with near -1 and far
// 100 and an identity view, and restores the matrices afterwards.
TEST_F(ShaderWarmupTest, DrawsUnderAnOrthographicProjectionAndAnIdentityViewThenRestores)
{
    MatrixRecordingDevice device;
    Matrix4x4f view, projection, ortho;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // The unit square's orthographic projection, near -1 and far 100, as the device keeps it.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    const Matrix4x4f expectedProjection = device.GetProjectionMatrix();
    // Set after the orthographic matrix was read back, so the warm-up starts from a different
    // projection and a missing restore would show.
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    const Matrix4x4f projectionBefore = device.GetProjectionMatrix();

    ShaderVariantCollectionData collection = CollectionOf(BuiltShader(), kPassLightModeAlways);
    device.views.clear();
    device.projections.clear();
    ASSERT_EQ(WarmUpShaderVariants(collection, device), 1);
    // Without a record the loop below would check nothing and still pass.
    ASSERT_FALSE(device.projections.empty());
    for (size_t i = 0; i < device.projections.size(); ++i)
    {
        EXPECT_TRUE(SameMatrix(device.views[i], Matrix4x4f::identity)) << i;
        EXPECT_TRUE(SameMatrix(device.projections[i], expectedProjection)) << i;
    }
    // Checks the test's own setup: if both projections were equal, the loop would pass even if the
    // warm-up never set its own.
    EXPECT_FALSE(SameMatrix(expectedProjection, projectionBefore));
    EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projectionBefore));
    EXPECT_TRUE(SameMatrix(device.GetViewMatrix(), view));
}

TEST_F(ShaderWarmupTest, NullDeviceMarksTheCollectionWithoutDrawing)
{
    GfxDeviceNull device;
    ASSERT_EQ(device.GetRenderer(), kGfxRendererNone);
    ShaderVariantCollectionData collection = CollectionOf(BuiltShader(), kPassLightModeAlways);
    // Zero counts the passes warmed; the flag is set all the same, so the count alone does not
    // tell whether a collection is done.
    EXPECT_EQ(WarmUpShaderVariants(collection, device), 0);
    EXPECT_TRUE(collection.warmedUp);
    // A frame begun for the warm-up is ended again.
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST_F(ShaderWarmupTest, CollectionWarmsOnce)
{
    RendererKindTestDevice device(kGfxRendererOpenGLES3x);
    ShaderVariantCollectionData collection = CollectionOf(BuiltShader(), kPassLightModeAlways);
    // Set by hand: the same kind of collection returns 1 in the matrix test, so the 0 below comes
    // from this flag.
    collection.warmedUp = true;
    device.BeginFrame();
    EXPECT_EQ(WarmUpShaderVariants(collection, device), 0);
    // Already inside a frame: the warm-up leaves it open.
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();

    ShaderVariantCollectionData empty;
    // With no shaders there is nothing to draw, but the collection still ends up marked.
    EXPECT_EQ(WarmUpShaderVariants(empty, device), 0);
    EXPECT_TRUE(empty.warmedUp);
}

TEST_F(ShaderWarmupTest, PreloadedCollectionsWarmInTheSettingsOrderOnceEach)
{
    RendererKindTestDevice device(kGfxRendererOpenGLES3x);
    Shader* shader = BuiltShader();
    // Static so that the resolver lambda, which captures nothing, can reach it.
    static std::map<int32_t, ShaderVariantCollectionData> s_Collections;
    s_Collections.clear();
    s_Collections[101] = CollectionOf(shader, kPassLightModeAlways);
    s_Collections[102] = CollectionOf(shader, kPassLightModeAlways);
    GraphicsSettings* settings = m_Objects->Make<GraphicsSettings>();
    // The order differs from the map's sorted order, so a walk by ascending ID would be noticed. 7
    // has no collection.
    for (int32_t id : {102, 7, 101})
    {
        ShaderVariantCollectionReference reference;
        reference.m_Reference.SetInstanceID(id);
        settings->m_PreloadedShaders.push_back(reference);
    }

    // Without a resolver no reference names a collection.
    EXPECT_EQ(0, WarmUpPreloadedShaderVariants(*settings, device));
    EXPECT_FALSE(s_Collections[101].warmedUp);

    static std::vector<int32_t> s_Asked;
    s_Asked.clear();
    SetShaderVariantCollectionResolver(
        [](int32_t id) -> ShaderVariantCollectionData*
        {
            s_Asked.push_back(id);
            // Uses find because operator[] would insert an empty collection for 7, and that
            // reference would then name something.
            const auto it = s_Collections.find(id);
            // Points at the map's own entry, so the warmedUp flag set by the warm-up is the one
            // checked below.
            return it != s_Collections.end() ? &it->second : nullptr;
        });
    // One pass of the always light mode each; the reference naming nothing is skipped.
    EXPECT_EQ(2, WarmUpPreloadedShaderVariants(*settings, device));
    // Each reference is resolved once, in the settings' order, including the one that names
    // nothing.
    EXPECT_EQ(s_Asked, (std::vector<int32_t>{102, 7, 101}));
    EXPECT_TRUE(s_Collections[101].warmedUp && s_Collections[102].warmedUp);
    // Both collections are flagged by now, so a second run adds no passes.
    EXPECT_EQ(0, WarmUpPreloadedShaderVariants(*settings, device));
    SetShaderVariantCollectionResolver(nullptr);
}
