// The synthesised sound effects: each lasts as long as its header says at 44.1 kHz, stays inside the
// 16-bit range the clips are stored in, is heard, and ends quietly (no click at the end).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Tools/GameContent/GameSounds.h"

namespace
{
TEST(GameSoundsTest, EachSoundHasItsLengthStaysInRangeAndFadesOut)
{
    const struct
    {
        const char* name;
        std::vector<float> samples;
        double seconds;
    } sounds[] = {{"cut", CutSound(), 0.12},
                  {"drag", DragSound(), 0.25},
                  {"merge", MergeSound(), 0.4},
                  {"restart", RestartSound(), 0.4},
                  {"map music", MapMusic(), 4.0}};
    for (const auto& sound : sounds)
    {
        EXPECT_EQ(sound.samples.size(), size_t(std::lround(sound.seconds * kGameSoundRate))) << sound.name;
        float peak = 0.0f;
        for (float sample : sound.samples)
            peak = std::fmax(peak, std::fabs(sample));
        EXPECT_LT(peak, 1.0f) << sound.name;
        EXPECT_GT(peak, 0.1f) << sound.name << " is too faint to hear";
        // The last millisecond: a clip cut off loud clicks when it stops.
        float tail = 0.0f;
        for (size_t i = sound.samples.size() - kGameSoundRate / 1000; i < sound.samples.size(); ++i)
            tail = std::fmax(tail, std::fabs(sound.samples[i]));
        EXPECT_LT(tail, 0.02f) << sound.name;
    }
    // Made, not drawn at random: the same samples every build.
    EXPECT_EQ(CutSound(), CutSound());
}
} // namespace
