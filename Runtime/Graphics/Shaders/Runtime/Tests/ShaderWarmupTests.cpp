// Shader variant warm-up: a collection warms once, and the null device marks it without drawing.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderWarmup.h"
#include "Runtime/Graphics/Shaders/Runtime/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"

namespace
{
class ShaderWarmupTest : public RuntimeShaderTestBase
{
protected:
    void SetUp() override
    {
        RuntimeShaderTestBase::SetUp();
        m_Objects = new ShaderObjectTestScope();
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
        collection.shaders[shader->GetInstanceID()].push_back(variant);
        return collection;
    }
    Shader* BuiltShader()
    {
        Shader* shader = m_Objects->Make<Shader>();
        shader->GetParsedForm() = StoredShader("Warm", {StoredSubShader({NormalPass("P")})});
        shader->PrepareOnLoadThread();
        shader->EnsureBuilt();
        return shader;
    }

    PropertyNameRegistryTestScope m_Names;
    ShaderObjectTestScope* m_Objects = nullptr;
};
} // namespace

TEST_F(ShaderWarmupTest, NullDeviceMarksTheCollectionWithoutDrawing)
{
    GfxDeviceNull device;
    ASSERT_EQ(device.GetRenderer(), kGfxRendererNone);
    ShaderVariantCollectionData collection = CollectionOf(BuiltShader(), kPassLightModeAlways);
    EXPECT_EQ(WarmUpShaderVariants(collection, device), 0);
    EXPECT_TRUE(collection.warmedUp);
    // A frame begun for the warm-up is ended again.
    EXPECT_FALSE(device.IsInsideFrame());
}

TEST_F(ShaderWarmupTest, CollectionWarmsOnce)
{
    RendererKindTestDevice device(kGfxRendererOpenGLES3x);
    ShaderVariantCollectionData collection = CollectionOf(BuiltShader(), kPassLightModeAlways);
    collection.warmedUp = true;
    device.BeginFrame();
    EXPECT_EQ(WarmUpShaderVariants(collection, device), 0);
    // Already inside a frame: the warm-up leaves it open.
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();

    ShaderVariantCollectionData empty;
    EXPECT_EQ(WarmUpShaderVariants(empty, device), 0);
    EXPECT_TRUE(empty.warmedUp);
}
