// The texture-sheet module: animation positions of the grid and single-row forms, the checks of
// stored values, and the sprite table without usable sprites.
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/Tests/ParticleSystemTestSupport.h"

#include <cmath>
#include <vector>

namespace
{
PlacedParticle AtAge(float age, uint32_t seed)
{
    return {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), age, 1.0f, seed};
}

std::vector<float> Positions(const UVModule& uv, const ParticleBuffer& buffer)
{
    std::vector<float> out((buffer.GetParticleCount() + 3) & ~size_t(3));
    uv.Update(buffer, out.data());
    out.resize(buffer.GetParticleCount());
    return out;
}
} // namespace

TEST_F(ParticleSystemTest, TheSheetPositionFollowsStartFrameCyclesAndFrameOverTime)
{
    ParticleBuffer buffer;
    FillParticles(buffer, {AtAge(0.0f, 1), AtAge(40.0f, 2), AtAge(99.0f, 3)});
    UVModule uv;
    uv.enabled = true;
    uv.tilesX = uv.tilesY = 4;
    uv.frameOverTime.Initialize(kMinMaxCurveConstant, 0.5f);
    // 0.5 for every particle: frame 8 (counting from 0) of 16.
    for (float v : Positions(uv, buffer))
    {
        EXPECT_FLOAT_EQ(v, 0.5f);
        EXPECT_EQ(int(std::floor(v * float(uv.GetFrameCount()))), 8);
    }
    uv.startFrame.Initialize(kMinMaxCurveConstant, 0.25f);
    uv.frameOverTime.Initialize(kMinMaxCurveConstant, 0.9f);
    for (float v : Positions(uv, buffer))
        EXPECT_NEAR(v, 0.15f, 1e-6f); // frac(1.15)
    // The default ramp over the age, twice with two cycles.
    UVModule ramp;
    ramp.cycles = 2.0f;
    const std::vector<float> twice = Positions(ramp, buffer);
    EXPECT_NEAR(twice[0], 0.0f, 1e-6f);
    EXPECT_NEAR(twice[1], 0.8f * 0.9999f, 1e-4f);
    EXPECT_NEAR(twice[2], 1.98f * 0.9999f - 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, ASingleRowKeepsItsPositionsInsideTheRow)
{
    ParticleBuffer buffer;
    std::vector<PlacedParticle> particles;
    for (int i = 0; i < 9; ++i)
        particles.push_back(AtAge(float(i) * 12.4f, uint32_t(7 + i)));
    FillParticles(buffer, particles);
    UVModule uv;
    uv.enabled = true;
    uv.tilesX = 4;
    uv.tilesY = 2;
    uv.animationType = kUVAnimationSingleRow;
    uv.rowIndex = 1;
    uv.randomRow = false;
    for (float v : Positions(uv, buffer))
    {
        EXPECT_GE(v, 0.5f);
        EXPECT_LT(v, 1.0f);
    }
    // A random row lies in one of the two rows, whole.
    uv.randomRow = true;
    for (float v : Positions(uv, buffer))
        EXPECT_TRUE((v >= 0.0f && v < 0.5f) || (v >= 0.5f && v < 1.0f)) << v;
}

TEST_F(ParticleSystemTest, SheetReadsHoldTheirValues)
{
    struct Case
    {
        float cycles;
        int32_t rowIndex;
        int32_t tilesX;
        int32_t tilesY;
        float expectedCycles;
        int32_t expectedRow;
        int32_t expectedTilesX;
        int32_t expectedTilesY;
    };
    // The tile counts are held at 4095: the renderer's sheet word keeps 12 bits of each.
    const Case cases[] = {{2.7f, 0, 1, 1, 2.0f, 0, 1, 1},
                          {0.0f, 5, 1, 3, 1.0f, 2, 1, 3},
                          {-3.0f, -1, 0, -2, 1.0f, 0, 1, 1},
                          {1.0f, 9000, 5000, 4096, 1.0f, 4094, 4095, 4095}};
    for (const Case& c : cases)
    {
        UVModule uv;
        uv.cycles = c.cycles;
        uv.rowIndex = c.rowIndex;
        uv.tilesX = c.tilesX;
        uv.tilesY = c.tilesY;
        uv.frameOverTime.SetScalar(2.0f);
        uv.flipU = 3.0f;
        uv.Validate();
        EXPECT_EQ(uv.cycles, c.expectedCycles);
        EXPECT_EQ(uv.rowIndex, c.expectedRow);
        EXPECT_EQ(uv.tilesX, c.expectedTilesX);
        EXPECT_EQ(uv.tilesY, c.expectedTilesY);
        EXPECT_FLOAT_EQ(uv.frameOverTime.scalar, 0.9999f);
        EXPECT_EQ(uv.flipU, 1.0f);
    }
}
