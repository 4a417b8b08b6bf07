// The renderer types' shadow-caster preparation: which of a light's visible casters reach which
// type's callbacks (one list per type over all five renderer lists, in list order), and the limits
// of the registration table (12 types).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Lighting/Culling/RendererCullingJobs.h"
#include "Runtime/Graphics/Lighting/Forward/ShadowCasterPreparation.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Graphics/Lighting/Scene/SceneNode.h"
#include "Runtime/Graphics/Lighting/Scene/TestSupport/SilentSceneRenderer.h"

namespace
{
class TypedRenderer : public SilentSceneRenderer
{
public:
    explicit TypedRenderer(uint32_t type) : m_Type(type) {}
    uint32_t GetRendererType() const override { return m_Type; }

private:
    uint32_t m_Type;
};

struct Call
{
    int callback;
    std::vector<ISceneRenderer*> casters;
    float lightW;
};
std::vector<Call>* s_Calls = nullptr;

void Record(ISceneRenderer* const* casters, size_t count, const LightRenderData& light, void* userData)
{
    s_Calls->push_back(Call{int(reinterpret_cast<intptr_t>(userData)), std::vector<ISceneRenderer*>(casters, casters + count),
                            light.m_PositionOrDirection.w});
}

void* Tag(int value)
{
    return reinterpret_cast<void*>(intptr_t(value));
}

class ShadowCasterPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearShadowCasterPreparations();
        s_Calls = &m_Calls;
    }
    void TearDown() override
    {
        ClearShadowCasterPreparations();
        s_Calls = nullptr;
    }

    std::vector<Call> m_Calls;
};

// Renderers of types 3, 5 and 9 (5 with its high bits set: only the low six count) in two lists;
// types 3 and 5 have callbacks (5 two of them), 9 none. Culled-away renderers reach nobody.
TEST_F(ShadowCasterPreparationTest, VisibleCastersReachTheirTypesCallbacks)
{
    TypedRenderer a3(3), b5(5 | 0x40), c9(9), d3(3), e5(5), hidden3(3);
    SceneNode first[4] = {SceneNode(&a3, 0), SceneNode(&hidden3, 0), SceneNode(&b5, 0), SceneNode(nullptr, 0)};
    SceneNode third[3] = {SceneNode(&c9, 0), SceneNode(&d3, 0), SceneNode(&e5, 0)};
    RendererCullingList lists[kRendererListCount];
    lists[0].m_Nodes = first;
    lists[0].m_Count = 4;
    lists[2].m_Nodes = third;
    lists[2].m_Count = 3;
    LightCasterCulling culling;
    for (int32_t index : {0, 2, 3})
        culling.m_Visible[0].push_back(index);
    culling.m_VisibleCount[0] = 3;
    for (int32_t index : {0, 1, 2})
        culling.m_Visible[2].push_back(index);
    culling.m_VisibleCount[2] = 3;

    ASSERT_TRUE(RegisterShadowCasterPreparation(3, &Record, Tag(1)));
    ASSERT_TRUE(RegisterShadowCasterPreparation(5, &Record, Tag(2)));
    ASSERT_TRUE(RegisterShadowCasterPreparation(5, &Record, Tag(3)));
    LightRenderData light;
    light.m_PositionOrDirection.w = 0.5f;
    PrepareShadowCasterCallbacks(culling, lists, light);

    ASSERT_EQ(m_Calls.size(), 3u);
    EXPECT_EQ(m_Calls[0].callback, 1);
    EXPECT_EQ(m_Calls[0].casters, (std::vector<ISceneRenderer*>{&a3, &d3}));
    EXPECT_EQ(m_Calls[1].callback, 2);
    EXPECT_EQ(m_Calls[1].casters, (std::vector<ISceneRenderer*>{&b5, &e5}));
    EXPECT_EQ(m_Calls[2].callback, 3);
    EXPECT_EQ(m_Calls[2].casters, m_Calls[1].casters);
    EXPECT_EQ(m_Calls[0].lightW, 0.5f);

    // Without visible casters of a type, its callbacks are not called; unregistered ones never.
    m_Calls.clear();
    UnregisterShadowCasterPreparation(5, &Record, Tag(2));
    culling.m_VisibleCount[2] = 1; // only the type-9 renderer of the third list
    PrepareShadowCasterCallbacks(culling, lists, light);
    ASSERT_EQ(m_Calls.size(), 2u);
    EXPECT_EQ(m_Calls[0].casters, (std::vector<ISceneRenderer*>{&a3}));
    EXPECT_EQ(m_Calls[1].callback, 3);
    EXPECT_EQ(m_Calls[1].casters, (std::vector<ISceneRenderer*>{&b5}));
}

TEST_F(ShadowCasterPreparationTest, RegistrationLimits)
{
    GfxLogCapture log;
    for (uint32_t type = 0; type < kMaxShadowCasterPrepareTypes; ++type)
        EXPECT_TRUE(RegisterShadowCasterPreparation(type, &Record, Tag(0))) << type;
    EXPECT_FALSE(RegisterShadowCasterPreparation(12, &Record, Tag(0))) << "a thirteenth type";
    EXPECT_TRUE(log.Contains("no room for another renderer type"));
    EXPECT_FALSE(RegisterShadowCasterPreparation(0, &Record, Tag(0))) << "the same callback twice";
    EXPECT_TRUE(log.Contains("the callback is registered already"));
    EXPECT_TRUE(RegisterShadowCasterPreparation(0, &Record, Tag(1))) << "another callback of a known type";
    EXPECT_FALSE(RegisterShadowCasterPreparation(0, nullptr)) << "no callback";
    EXPECT_TRUE(log.Contains("no callback given"));
    // A type whose last callback goes frees its place.
    UnregisterShadowCasterPreparation(4, &Record, Tag(0));
    EXPECT_TRUE(RegisterShadowCasterPreparation(12, &Record, Tag(0)));
}
} // namespace
