// Pass contexts: a fresh context's values, copying one into another (the render loops' private
// copies), the global context's life and services, and the shadow keywords of one light.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

TEST(PassContext, StartsEmptyWithStencilOnAndCopiesEveryField)
{
    PassContext source;
    EXPECT_EQ(source.renderLoopValue, 0u);
    EXPECT_TRUE(source.keywords.IsEmpty());
    EXPECT_TRUE(source.GetProperties().IsEmpty());
    EXPECT_EQ(source.applyStencil, 1);
    EXPECT_EQ(source.jobifiedRendering, 0);

    source.renderLoopValue = 0xABCD;
    source.keywords.Enable(7);
    source.keywords.Enable(200);
    source.applyStencil = 0;
    source.jobifiedRendering = 1;
    source.GetProperties().SetFloat(5, 0, 2.5f);
    source.GetProperties().SetVector(6, Vector4f(1, 2, 3, 4), 0);
    source.GetProperties().SetFlag(0);

    PassContext copy;
    copy.GetProperties().SetFloat(9, 0, 1.0f);
    copy.Copy(source);
    EXPECT_EQ(copy.renderLoopValue, 0xABCDu);
    EXPECT_EQ(copy.keywords, source.keywords);
    EXPECT_EQ(copy.applyStencil, 0);
    EXPECT_EQ(copy.jobifiedRendering, 1);
    EXPECT_EQ(copy.GetProperties().GetPropertyCount(), 2);
    EXPECT_EQ(copy.GetProperties().FindFloatOffset(9), -1);
    EXPECT_EQ(copy.GetProperties().GetFloat(copy.GetProperties().FindPropertyIndex(5, kShaderPropFloat)), 2.5f);
    EXPECT_EQ(copy.GetProperties().GetFlag(), 0);

    // The copy is its own: changing it leaves the source alone.
    copy.GetProperties().SetFloat(5, 0, 7.0f);
    copy.keywords.Disable(7);
    EXPECT_EQ(source.GetProperties().GetFloat(source.GetProperties().FindPropertyIndex(5, kShaderPropFloat)), 2.5f);
    EXPECT_TRUE(source.keywords.IsEnabled(7));
    source.Copy(source);
    EXPECT_EQ(source.GetProperties().GetPropertyCount(), 2);
}

TEST(GlobalShaderState, OneGlobalContextFromStartToCleanup)
{
    CleanupGlobalPassState();
    EXPECT_EQ(GetGlobalPassContext(), nullptr);
    EXPECT_EQ(GetGlobalShaderPropertiesForDevice(), nullptr);
    InitializeGlobalPassState();
    PassContext* context = GetGlobalPassContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->applyStencil, 1);
    EXPECT_EQ(context->jobifiedRendering, 0);
    context->keywords.Enable(1);
    // A second start keeps the context and what it holds.
    InitializeGlobalPassState();
    EXPECT_EQ(GetGlobalPassContext(), context);
    EXPECT_TRUE(context->keywords.IsEnabled(1));

    // Texture ID 7 bound under two names and 8 under a third: only 7's bindings are cleared.
    ShaderPropertySheet& sheet = context->GetProperties();
    sheet.SetTextureByID(100, 7, 2, 3);
    sheet.SetTextureByID(101, 8, 4, 0);
    sheet.SetTextureByID(102, 7, 3, 0);
    ClearGlobalTextureID(7);
    EXPECT_EQ(sheet.GetTexture(100)->textureID, 0);
    EXPECT_EQ(sheet.GetTexture(100)->dimension, 2);
    EXPECT_EQ(sheet.GetTexture(100)->extra, 3);
    EXPECT_EQ(sheet.GetTexture(101)->textureID, 8);
    EXPECT_EQ(sheet.GetTexture(102)->textureID, 0);
    // 0 is "no texture": unbound properties stay as they are.
    ClearGlobalTextureID(0);
    EXPECT_EQ(sheet.GetTexture(101)->textureID, 8);

    ClearGlobalShaderKeywords();
    EXPECT_TRUE(context->keywords.IsEmpty());
    CleanupGlobalPassState();
    EXPECT_EQ(GetGlobalPassContext(), nullptr);
    CleanupGlobalPassState();
}

namespace
{
// The shadow keywords by name, so that the cases read as the keyword table does.
class PassContextShadowKeywords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderKeywords();
        InitializeShaderKeywords();
    }
    void TearDown() override { CleanupShaderKeywords(); }

    static bool Has(const PassContext& context, const char* name)
    {
        return context.keywords.IsEnabled(GetOrAddShaderKeyword(name));
    }
    static std::string ShadowKeywords(const PassContext& context)
    {
        std::string names;
        for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                 "SHADOWS_SPLIT_SPHERES", "SHADOWS_SINGLE_CASCADE"})
            if (Has(context, name))
                names += names.empty() ? name : std::string(" ") + name;
        return names;
    }
};

TEST_F(PassContextShadowKeywords, OneLightsKeywords)
{
    enum
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2,
    };
    struct Case
    {
        const char* name;
        int lightType, shadowType, projection, screenSpace, softValue;
        const char* expected;
    };
    const Case cases[] = {
        {"point, screen space", kPoint, 1, 0, 1, 0, "SHADOWS_SCREEN"},
        {"point", kPoint, 1, 0, 0, 0, "SHADOWS_CUBE"},
        {"spot, soft", kSpot, 2, 0, 0, 1, "SHADOWS_DEPTH SHADOWS_SOFT"},
        {"soft with value 2", kSpot, 2, 0, 0, 2, "SHADOWS_DEPTH"},
        {"hard with value 1", kSpot, 1, 0, 0, 1, "SHADOWS_DEPTH"},
        {"directional, split spheres", kDirectional, 1, 1, 1, 0, "SHADOWS_SCREEN SHADOWS_SPLIT_SPHERES"},
        {"directional without shadows", kDirectional, 0, 1, 0, 0, "SHADOWS_DEPTH"},
        {"spot, projection 1", kSpot, 2, 1, 0, 0, "SHADOWS_DEPTH"},
        {"point, projection 1", kPoint, 1, 1, 0, 0, "SHADOWS_CUBE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PassContext context;
        // Every shadow keyword set beforehand: each must be decided, but the single cascade.
        for (const char* name :
             {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"})
            context.keywords.Enable(GetOrAddShaderKeyword(name));
        context.SetShadowKeywords(c.lightType, c.shadowType, c.projection, c.screenSpace, c.softValue);
        EXPECT_EQ(ShadowKeywords(context), c.expected);
    }
}

TEST_F(PassContextShadowKeywords, OnlyTheShadowKeywordsAreTouched)
{
    PassContext context;
    for (const char* name :
         {"SHADOWS_SINGLE_CASCADE", "ORVIX_HDR_ON", "ORVIX_SINGLE_PASS_STEREO", "POINT_COOKIE", "LIGHTMAP_ON"})
        context.keywords.Enable(GetOrAddShaderKeyword(name));
    context.SetShadowKeywords(2, 2, 1, 0, 1);
    EXPECT_TRUE(Has(context, "SHADOWS_SINGLE_CASCADE"));
    EXPECT_TRUE(Has(context, "POINT_COOKIE"));
    EXPECT_TRUE(Has(context, "LIGHTMAP_ON"));

    context.ClearShadowKeywords();
    EXPECT_EQ(ShadowKeywords(context), "");
    EXPECT_TRUE(Has(context, "ORVIX_HDR_ON"));
    EXPECT_TRUE(Has(context, "ORVIX_SINGLE_PASS_STEREO"));
    EXPECT_TRUE(Has(context, "POINT_COOKIE"));
    EXPECT_TRUE(Has(context, "LIGHTMAP_ON"));
    EXPECT_EQ(context.keywords.Count(), 4);
}
} // namespace
