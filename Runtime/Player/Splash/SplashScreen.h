#pragma once
// The start splash: a background, the project's logos one after another (optionally with the engine
// logo under each), then a fade-out into the first scene, whose activation it holds back. Phases:
// 0 not started, 1 showing logos, 2 fading out, 3 finished. Times come from
// GetElapsedTimeSinceStart, whose source tests replace. Outside a run it never starts. Main thread only.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Modules/HookCatalog.h"

class PlayerSettings;

// A sprite as the splash draws it: its texture (opaque to the player runtime), rectangle aspect and
// UV rectangle within the texture.
struct SplashImage
{
    const void* texture = nullptr;
    float aspect = 1.0f;
    Rectf uv = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
};

// Installed by the composition root; a null entry is "not available".
struct SplashServices
{
#define ENGINE_HOOK ENGINE_HOOK_MEMBER
#include "Runtime/Player/Splash/SplashServices.def"
#undef ENGINE_HOOK
};

SplashServices& GetSplashServices();
// Tests: every service back to null.
void ResetSplashServices();

bool IsSplashEnabled();
void BeginSplashScreen();
bool IsSplashLogoSequenceDone();
void SplashBeginFadeOut();
void SetSplashHeld(bool hold);
bool IsSplashFinished();
void DrawSplashIfNeeded();

// The splash's background colour for these settings (with no background texture).
ColorRGBA ComputeSplashBackgroundColor(const PlayerSettings& settings);

// One run's splash, kept in the run's PlayerRuntimeState.
struct SplashState
{
    int32_t phase = 0;
    double phaseStart = 0.0;
    double splashStart = 0.0;
    float phaseDuration = 0.0f;
    bool held = false;
    double holdStart = 0.0;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    bool hasEngineLogo = false;
    SplashImage engineLogo;
    int32_t engineLogoInstanceID = 0;
    float totalDuration = 2.0f;
    bool showEngineLogoBelow = false;
    int32_t logoIndex = 0;
    SplashImage currentLogo;
    ColorRGBA currentLogoColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    bool currentLogoIsEngineLogo = false;
};
