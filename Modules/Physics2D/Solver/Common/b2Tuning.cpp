// Storage of the solver's tuning values and the settings' setter.
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"

#include "Modules/Physics2D/Solver/Common/b2Settings.h"

// Initial values, in the settings' order; the rotation limit starts far above the
// settings' default of 360 degrees, so the solver is unbounded until settings arrive.
static constexpr float kInitialValues[13] = {
    0.01f, 1.0f, 0.2f, 0.13962635f, 100.0f, 10000.0f, 157.0796f, 24674.01f, 0.2f, 0.75f, 0.5f, 0.01f, 0.034906588f,
};

// These globals, kValues and the list inside b2ApplyTuning all follow the index order of
// kInitialValues, so a value added or moved in one must be added or moved in the others. The
// initializers are constants, so the values are in place before any dynamic initializer runs.
float b2_defaultContactOffset = kInitialValues[0];
float b2_velocityThreshold = kInitialValues[1];
float b2_maxLinearCorrection = kInitialValues[2];
float b2_maxAngularCorrection = kInitialValues[3];
float b2_maxTranslationSpeed = kInitialValues[4];
float b2_maxTranslationSpeedSquared = kInitialValues[5];
float b2_maxRotationSpeed = kInitialValues[6];
float b2_maxRotationSpeedSquared = kInitialValues[7];
float b2_baumgarteScale = kInitialValues[8];
float b2_baumgarteTimeOfImpactScale = kInitialValues[9];
float b2_timeToSleep = kInitialValues[10];
float b2_linearSleepTolerance = kInitialValues[11];
float b2_angularSleepTolerance = kInitialValues[12];

static float* const kValues[13] = {
    &b2_defaultContactOffset,  &b2_velocityThreshold,          &b2_maxLinearCorrection, &b2_maxAngularCorrection,
    &b2_maxTranslationSpeed,   &b2_maxTranslationSpeedSquared, &b2_maxRotationSpeed,    &b2_maxRotationSpeedSquared,
    &b2_baumgarteScale,        &b2_baumgarteTimeOfImpactScale, &b2_timeToSleep,         &b2_linearSleepTolerance,
    &b2_angularSleepTolerance,
};

// Both squares are derived here, so a speed limit and its square cannot drift apart. With the
// default settings, 100 is stored with 10000, and 360 degrees becomes about 6.283 radians with a
// square of about 39.48.
void b2ApplyTuning(const b2TuningSettings& settings)
{
    const float rotationSpeed = settings.maxRotationSpeed * b2_degToRad;
    const float values[13] = {
        settings.defaultContactOffset,
        settings.velocityThreshold,
        settings.maxLinearCorrection,
        settings.maxAngularCorrection * b2_degToRad,
        settings.maxTranslationSpeed,
        settings.maxTranslationSpeed * settings.maxTranslationSpeed,
        rotationSpeed,
        rotationSpeed * rotationSpeed,
        settings.baumgarteScale,
        settings.baumgarteTimeOfImpactScale,
        settings.timeToSleep,
        settings.linearSleepTolerance,
        settings.angularSleepTolerance * b2_degToRad,
    };
    for (int i = 0; i < 13; ++i)
        *kValues[i] = values[i];
}

// Copies the constants straight back instead of applying a default b2TuningSettings, which would
// leave the rotation limit at about 6.283 rather than 157.0796.
void b2ResetTuning()
{
    for (int i = 0; i < 13; ++i)
        *kValues[i] = kInitialValues[i];
}
