// The lights module: the choice of particles, the light objects built from a template (orientation,
// colour, intensity, range) and what light culling gets of them.
#include "Modules/ParticleSystem/Modules/LightsModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemUpdateData.h"
#include "Modules/ParticleSystem/ParticleSystemManager.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

#include <vector>

namespace
{
void RegisterLightClasses()
{
    RegisterBehaviourClass();
    RegisterLightClass();
}

class LightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = new ParticleTestWorld(ParticleTestWorld::kSystemsOnly, &RegisterLightClasses);
        system = ParticleTestWorld::NewSystem();
        lights().enabled = true;
        system->GetParticleBuffer().EnableLightFlags();
    }
    void TearDown() override
    {
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->visibleSystems.clear();
        for (Light* light : made)
            DestroyObjectImmediate(light, true);
        DestroyObjectImmediate(system, true);
        delete world;
    }
    LightsModule& lights() { return system->GetModules().lights; }
    ParticleBuffer& buffer() { return system->GetParticleBuffer(); }
    Light* Template(LightType type)
    {
        Light* light = static_cast<Light*>(Object::Produce(Light::GetClassTypeRecord(), Light::GetClassTypeRecord(), 0,
                                                           kMemBaseObject, kCreateObjectDefault));
        light->SetDefaultValues();
        light->SetType(type);
        light->SetRange(2.0f);
        light->SetIntensity(3.0f);
        made.push_back(light);
        lights().light = light;
        lights().ResolveTemplate();
        return light;
    }
    // n flagged particles at rest at x = 0, 1, 2, ...
    void FlaggedParticles(size_t n, const Vector3f& velocity = Vector3f(0.0f, 0.0f, 0.0f))
    {
        std::vector<PlacedParticle> placed;
        for (size_t i = 0; i < n; ++i)
            placed.push_back({Vector3f(float(i), 0.0f, 0.0f), velocity, 0.0f, 1.0f, uint32_t(i + 1)});
        FillParticles(buffer(), placed);
        for (size_t i = 0; i < n; ++i)
        {
            buffer().color[i] = 0xFFFFFFFFu;
            buffer().lightFlags.Set(i, true);
        }
    }
    void Build() { lights().Update(system->GetSettings(), system->GetState(), system->GetModules(), buffer()); }
    int32_t Culled(int32_t type, dynamic_array<ActiveLight>& entries)
    {
        LightCullingCamera camera;
        camera.cullingPlaneCount = 0;
        int32_t count = 0;
        lights().AddVisibleLights(camera, type, entries, count);
        return count;
    }

    ParticleTestWorld* world = nullptr;
    ParticleSystem* system = nullptr;
    std::vector<Light*> made;
};
} // namespace

TEST_F(LightsTest, RatioZeroFlagsNothingAndDrawsNoValue)
{
    FlaggedParticles(8);
    for (bool randomChoice : {true, false})
    {
        lights().randomDistribution = randomChoice;
        lights().ratio = 0.0f;
        const ParticleRandom before = lights().random;
        lights().FlagNewParticles(buffer(), 0, 8);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_FALSE(buffer().lightFlags.Test(i));
        EXPECT_EQ(lights().random.x, before.x);
        EXPECT_EQ(lights().random.w, before.w);
    }
}

TEST_F(LightsTest, EvenSpacingFlagsEveryFourthParticleAcrossEmissions)
{
    FlaggedParticles(12);
    lights().randomDistribution = false;
    lights().ratio = 0.25f;
    lights().SeedRandom(system->GetSettings());
    std::vector<int> flagged;
    // Three emissions of 5, 4 and 3 particles, each from its own first index.
    const size_t batches[3][2] = {{0, 5}, {5, 4}, {9, 3}};
    for (const auto& batch : batches)
        lights().FlagNewParticles(buffer(), batch[0], batch[1]);
    for (size_t i = 0; i < 12; ++i)
        if (buffer().lightFlags.Test(i))
            flagged.push_back(int(i) + 1);
    EXPECT_EQ(flagged, (std::vector<int>{4, 8, 12}));
}

TEST_F(LightsTest, MaxLightsLimitsEachCameraAndTypeOrNotAtAll)
{
    Template(kLightPoint);
    FlaggedParticles(5);
    Build();
    ASSERT_EQ(lights().GetActiveLightCount(), 5u);
    struct Case
    {
        int32_t maxLights;
        int32_t expected;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 5}, Case{3, 3}})
    {
        lights().maxLights = c.maxLights;
        dynamic_array<ActiveLight> entries(kMemTempAlloc);
        EXPECT_EQ(Culled(kLightPoint, entries), c.expected);
        EXPECT_EQ(int32_t(entries.size()), c.expected);
        // Another type adds nothing.
        dynamic_array<ActiveLight> spots(kMemTempAlloc);
        EXPECT_EQ(Culled(kLightSpot, spots), 0);
    }
}

TEST_F(LightsTest, ALightMovingStraightUpIsOrientedWithTheSecondUpVector)
{
    Template(kLightSpot);
    FlaggedParticles(1, Vector3f(0.0f, 5.0f, 0.0f));
    Build();
    const Matrix4x4f& m = lights().GetActiveLight(0)->m_LocalToWorld;
    // Forward along the motion, up along (1, 0, 0).
    EXPECT_NEAR(m.Get(1, 2), 1.0f, 1e-5f);
    EXPECT_NEAR(m.Get(0, 1), 1.0f, 1e-5f);
}

TEST_F(LightsTest, IntensityRangeAndColourComeFromTheParticle)
{
    Light* light = Template(kLightPoint);
    light->SetColor(ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    lights().ResolveTemplate();
    FlaggedParticles(2);
    buffer().color[0] = PackedColorRGBA(255, 0, 0, 0).AsUInt32(); // alpha 0
    buffer().color[1] = PackedColorRGBA(0, 0, 255, 255).AsUInt32();
    system->GetState().emitterScale = Vector3f(2.0f, 2.0f, 2.0f);
    Build();
    const SharedLightData& dark = *lights().GetActiveLight(0);
    const SharedLightData& lit = *lights().GetActiveLight(1);
    EXPECT_EQ(dark.m_Intensity, 0.0f);
    EXPECT_FLOAT_EQ(lit.m_Intensity, 3.0f);
    EXPECT_FLOAT_EQ(lit.m_Color.b, 1.0f);
    // Range 2 times the size 1, doubled by the emitter scale.
    EXPECT_FLOAT_EQ(lit.m_Range, 4.0f);
    {
        dynamic_array<ActiveLight> entries(kMemTempAlloc);
        EXPECT_EQ(Culled(kLightPoint, entries), 1) << "the light of alpha 0 is culled out";
        EXPECT_EQ(entries[0].light, &lit);
    }
    // Without the particle's colour the template's; without its alpha the full intensity.
    lights().color = false;
    lights().intensity = false;
    Build();
    EXPECT_FLOAT_EQ(lights().GetActiveLight(0)->m_Intensity, 3.0f);
    EXPECT_FLOAT_EQ(lights().GetActiveLight(0)->m_Color.g, 1.0f);
}

TEST_F(LightsTest, AnAreaTemplateBuildsLightsThatNoCameraGets)
{
    Template(kLightArea);
    FlaggedParticles(3);
    for (int update = 0; update < 2; ++update)
    {
        Build();
        EXPECT_EQ(lights().GetActiveLightCount(), 3u);
    }
    for (int32_t type : {int32_t(kLightSpot), int32_t(kLightPoint), int32_t(kLightArea)})
    {
        dynamic_array<ActiveLight> entries(kMemTempAlloc);
        EXPECT_EQ(Culled(type, entries), 0);
    }
}

TEST_F(LightsTest, LightObjectsArePooledAndDroppedWithTheirTemplate)
{
    Template(kLightPoint);
    FlaggedParticles(2);
    Build();
    SharedLightData* first = lights().GetActiveLight(0);
    Build();
    // Recycled and reused: the same objects, none in the pool.
    EXPECT_EQ(lights().GetActiveLight(0), first);
    EXPECT_EQ(lights().GetFreeLightCount(), 0u);
    // One held by rendering stays active.
    first->Retain();
    Build();
    EXPECT_EQ(lights().GetActiveLightCount(), 3u);
    first->Release();
    Template(kLightPoint);
    EXPECT_EQ(lights().GetActiveLightCount(), 0u);
    EXPECT_EQ(lights().GetFreeLightCount(), 0u);
}

TEST_F(LightsTest, ACamerasActiveLightsGainTheVisibleParticleLights)
{
    Template(kLightPoint);
    FlaggedParticles(2);
    Build();
    ParticleSystemManager* manager = GetParticleSystemManager();
    ASSERT_NE(manager, nullptr);
    UnregisterLightCullingCallback(&ParticleSystemLightsCallback);
    EnsureLightsCallbackRegistered();
    LightCullingCamera camera;
    camera.cullingPlaneCount = 1;
    // Only x < 0.5 lies inside, and the light at x = 1 reaches it (range 2; one at x = 3 would not).
    camera.cullingPlanes[0] = Plane(Vector3f(-1.0f, 0.0f, 0.0f), 0.5f);
    dynamic_array<ActiveLight> entries(kMemTempAlloc);
    int32_t counts[2] = {0, 0};
    InvokeLightCullingCallbacks(camera, entries, counts);
    EXPECT_EQ(counts[1], 0) << "not a system the camera saw";
    manager->visibleSystems.push_back(PPtr<ParticleSystem>(system));
    entries.clear();
    InvokeLightCullingCallbacks(camera, entries, counts);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 2);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].light, lights().GetActiveLight(1));
    UnregisterLightCullingCallback(&ParticleSystemLightsCallback);
}

TEST_F(LightsTest, ReadsHoldTheValuesInRange)
{
    lights().ratio = 1.5f;
    lights().rangeCurve.SetScalar(-1.0f);
    lights().maxLights = -4;
    lights().Validate();
    EXPECT_EQ(lights().ratio, 1.0f);
    EXPECT_EQ(lights().rangeCurve.scalar, 0.0f);
    EXPECT_EQ(lights().maxLights, 0);
}
