// The custom data module: vector components by count, constants and seeded randoms, colours for
// the whole store, and the component counts of stored values.
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"

namespace
{
ParticleBuffer& Streams(ParticleBuffer& buffer, int particles)
{
    std::vector<PlacedParticle> placed;
    for (int i = 0; i < particles; ++i)
        placed.push_back({Vector3f(0, 0, 0), Vector3f(0, 0, 0), float(i) * 10.0f, 1.0f, uint32_t(100 + i)});
    FillParticles(buffer, placed);
    buffer.EnableCustomData(0);
    buffer.EnableCustomData(1);
    for (auto& stream : buffer.customData)
        for (ParticleFloatArray& component : stream)
            for (float& v : component)
                v = -7.0f;
    return buffer;
}
} // namespace

TEST_F(ParticleSystemTest, CustomVectorsWriteOnlyTheirComponents)
{
    ParticleBuffer buffer;
    Streams(buffer, 5);
    CustomDataModule custom;
    custom.enabled = true;
    custom.mode[0] = kCustomDataVector;
    custom.vectorComponentCount[0] = 2;
    custom.vectors[0][0].Initialize(kMinMaxCurveConstant, 3.5f);
    custom.vectors[0][1].Initialize(kMinMaxCurveRandomBetweenConstants, 1.0f);
    custom.vectors[0][1].minScalar = 0.0f;
    custom.Update(buffer, 0, 5);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(buffer.customData[0][0][i], 3.5f);
        // Its own seeded value for component 1 of stream 0.
        EXPECT_FLOAT_EQ(buffer.customData[0][1][i], ParticleRandom01(uint32_t(100 + i), 0x73A7F7BBu + 1u));
        EXPECT_EQ(buffer.customData[0][2][i], -7.0f);
        EXPECT_EQ(buffer.customData[0][3][i], -7.0f);
        // Stream 1 is off.
        EXPECT_EQ(buffer.customData[1][0][i], -7.0f);
    }
}

TEST_F(ParticleSystemTest, CustomColoursRecomputeEveryParticle)
{
    ParticleBuffer buffer;
    Streams(buffer, 6);
    CustomDataModule custom;
    custom.enabled = true;
    custom.mode[1] = kCustomDataColor;
    custom.color[1].Initialize(kMinMaxGradientRandomBetweenColors);
    custom.color[1].minColor = ColorRGBA(0, 0, 0, 1);
    custom.color[1].maxColor = ColorRGBA(1, 1, 1, 1);
    // Called for the last block only: the colours of all particles are written.
    custom.Update(buffer, 4, 6);
    for (size_t i = 0; i < 6; ++i)
    {
        const float grey = ParticleRandom01(uint32_t(100 + i), 0x73A7F7BAu - 1u);
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(buffer.customData[1][c][i], grey) << i << " " << c;
        EXPECT_FLOAT_EQ(buffer.customData[1][3][i], 1.0f);
    }
}

TEST_F(ParticleSystemTest, CustomComponentCountsReadIntoOneToFour)
{
    CustomDataModule custom;
    const int32_t stored[] = {7, 0, -3, 3};
    const int32_t expected[] = {4, 1, 1, 3};
    for (int c = 0; c < 4; ++c)
    {
        custom.vectorComponentCount[1] = stored[c];
        custom.Validate();
        EXPECT_EQ(custom.vectorComponentCount[1], expected[c]);
    }
}
