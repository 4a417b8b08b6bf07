#pragma once
// The solver's thirteen tuning values. The 2D physics settings push them in through
// b2ApplyTuning whenever their defaults are set or they are loaded; readers use the
// globals directly and see a change at the next step. b2ResetTuning restores the
// initial values (tests use it to start clean).

// Read by the solver; written only by b2ApplyTuning and b2ResetTuning.
extern float b2_defaultContactOffset;
extern float b2_velocityThreshold;
extern float b2_maxLinearCorrection;
extern float b2_maxAngularCorrection; // radians
extern float b2_maxTranslationSpeed;
extern float b2_maxTranslationSpeedSquared;
extern float b2_maxRotationSpeed; // radians
extern float b2_maxRotationSpeedSquared;
extern float b2_baumgarteScale;
extern float b2_baumgarteTimeOfImpactScale;
extern float b2_timeToSleep; // seconds
extern float b2_linearSleepTolerance;
extern float b2_angularSleepTolerance; // radians

// The settings' side of the values: angles in degrees, squares not included.
struct b2TuningSettings
{
    float defaultContactOffset = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f; // degrees
    float maxTranslationSpeed = 100.0f;
    float maxRotationSpeed = 360.0f; // degrees
    float baumgarteScale = 0.2f;
    float baumgarteTimeOfImpactScale = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f; // degrees
};

// Writes all thirteen values in the settings' order: degrees become radians
// (x 0.017453292) and the two speed limits are stored squared as well.
void b2ApplyTuning(const b2TuningSettings& settings);

// Back to the values the solver starts with before any settings are applied.
void b2ResetTuning();
