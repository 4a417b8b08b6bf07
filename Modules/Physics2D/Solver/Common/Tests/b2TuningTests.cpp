// The solver's tuning values: initial values and the settings' setter.
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

namespace
{
// Checks the tuning globals against one table of expected values, once after a reset and once
// after applying default settings. The table holds pointers to the globals, so each loop reads
// whatever the last b2ResetTuning or b2ApplyTuning call left there. The globals are shared by the
// tests, so the fixture resets them after each one.
struct TuningValue
{
    const char* name;
    const float* value;
    float initial;
    float afterDefaults; // after the settings' defaults are applied
};

const TuningValue kTable[] = {
    {"defaultContactOffset", &b2_defaultContactOffset, 0.01f, 0.01f},
    {"velocityThreshold", &b2_velocityThreshold, 1.0f, 1.0f},
    {"maxLinearCorrection", &b2_maxLinearCorrection, 0.2f, 0.2f},
    {"maxAngularCorrection", &b2_maxAngularCorrection, 0.13962635f, 0.13962635f},
    {"maxTranslationSpeed", &b2_maxTranslationSpeed, 100.0f, 100.0f},
    {"maxTranslationSpeedSquared", &b2_maxTranslationSpeedSquared, 10000.0f, 10000.0f},
    {"maxRotationSpeed", &b2_maxRotationSpeed, 157.0796f, 6.283185f},
    {"maxRotationSpeedSquared", &b2_maxRotationSpeedSquared, 24674.01f, 39.478413f},
    {"baumgarteScale", &b2_baumgarteScale, 0.2f, 0.2f},
    {"baumgarteTimeOfImpactScale", &b2_baumgarteTimeOfImpactScale, 0.75f, 0.75f},
    {"timeToSleep", &b2_timeToSleep, 0.5f, 0.5f},
    {"linearSleepTolerance", &b2_linearSleepTolerance, 0.01f, 0.01f},
    {"angularSleepTolerance", &b2_angularSleepTolerance, 0.034906588f, 0.034906588f},
};

class b2TuningTests : public ::testing::Test
{
protected:
    // Runs even when an expectation failed, so changed globals don't leak into the next test.
    void TearDown() override { b2ResetTuning(); }
};

TEST_F(b2TuningTests, InitialValues_MatchTheTable)
{
    b2ResetTuning();
    for (const TuningValue& v : kTable)
        EXPECT_FLOAT_EQ(*v.value, v.initial) << v.name;
}

TEST_F(b2TuningTests, ApplyingTheSettingsDefaults_ConvertsDegreesAndSquares)
{
    b2ApplyTuning(b2TuningSettings());
    // The tolerance scales with the expected value: 100 may be off by 0.0005, 0.01 by only
    // 0.00000005.
    for (const TuningValue& v : kTable)
        EXPECT_NEAR(*v.value, v.afterDefaults, 5e-6f * v.afterDefaults) << v.name;
}

TEST_F(b2TuningTests, ApplyThenReset_ReturnsToInitialValues)
{
    b2TuningSettings settings;
    settings.defaultContactOffset = 0.5f;
    settings.maxTranslationSpeed = 3.0f;
    // Given in degrees: 90 becomes pi/2, about 1.5707963 radians, in the global.
    settings.angularSleepTolerance = 90.0f;
    b2ApplyTuning(settings);
    EXPECT_FLOAT_EQ(b2_defaultContactOffset, 0.5f);
    // The setter derives the square from the speed: 3 * 3 = 9.
    EXPECT_FLOAT_EQ(b2_maxTranslationSpeedSquared, 9.0f);
    EXPECT_NEAR(b2_angularSleepTolerance, 1.5707963f, 1e-6f);

    b2ResetTuning();
    for (const TuningValue& v : kTable)
        EXPECT_FLOAT_EQ(*v.value, v.initial) << v.name;
}
} // namespace
