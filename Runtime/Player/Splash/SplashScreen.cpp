// The splash's phase clock, its logo sequence and its drawing.
#include "Runtime/Player/Splash/SplashScreen.h"

#include <algorithm>

#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

static SplashServices s_SplashServices;

// The same .def file also produces the members of SplashServices, so a hook added there reaches
// both the structure and this table.
static const HookEntry kSplashServicesEntries[] = {
#define ENGINE_HOOK(returnType, name, parameters, requirement)                                                         \
    ENGINE_HOOK_CATALOG_ENTRY(s_SplashServices, returnType, name, parameters, requirement)
#include "Runtime/Player/Splash/SplashServices.def"
#undef ENGINE_HOOK
};
static HookTable s_SplashServicesCatalog("SplashServices", kSplashServicesEntries);

// Lower limit in seconds for each logo, and the length of phase 1 when there is no engine logo.
static const float kMinimumLogoDuration = 2.0f;
static const float kFadeOutDuration = 0.5f;

SplashServices& GetSplashServices()
{
    return s_SplashServices;
}

void ResetSplashServices()
{
    // Assigning in place keeps references obtained from GetSplashServices valid; only the entries
    // change.
    s_SplashServices = SplashServices();
}

// The run's splash; null outside a run, where the splash never starts.
static SplashState* CurrentSplash()
{
    PlayerRuntimeState* run = PlayerRuntimeState::Current();
    return run != nullptr ? &run->splash : nullptr;
}

static const PlayerSettings* Settings()
{
    return GetPlayerSettingsIfLoaded();
}

bool IsSplashEnabled()
{
    // Settings that are not loaded count as a disabled splash.
    const PlayerSettings* settings = Settings();
    return settings != nullptr && settings->m_ShowOrvixSplashScreen;
}

static ColorRGBA EngineLogoColor(const PlayerSettings* settings)
{
    // Style 0 or missing settings give a black logo, other styles a white one.
    const bool white = settings != nullptr && settings->m_SplashScreenLogoStyle != 0;
    return white ? ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f) : ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
}

static void SetupEngineLogo(SplashState& splash, const SplashScreenLogo* entry)
{
    // A null entry means the logo is shown without a list entry: its duration counts as 0 and is
    // raised to the two-second minimum.
    splash.phaseDuration = std::max(entry != nullptr ? entry->duration : 0.0f, kMinimumLogoDuration);
    splash.currentLogo = splash.engineLogo;
    splash.currentLogoColor = EngineLogoColor(Settings());
    splash.currentLogoIsEngineLogo = true;
}

static bool SetupSplashLogo(SplashState& splash, int32_t index)
{
    const PlayerSettings* settings = Settings();
    // False means the index is past the end of the list or no settings are loaded, which
    // UpdateSplashClock takes as the end of the logos. The image is emptied so that the previous
    // logo cannot be drawn again.
    if (settings == nullptr || index < 0 || static_cast<size_t>(index) >= settings->m_SplashScreenLogos.size())
    {
        splash.currentLogo = SplashImage();
        splash.currentLogo.texture = nullptr;
        splash.currentLogoIsEngineLogo = false;
        return false;
    }
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[index];
    const int32_t spriteID = entry.logo.GetInstanceID();
    // An entry without a sprite has ID 0 and must not match an engine logo whose ID is also 0.
    if (splash.hasEngineLogo && spriteID != 0 && spriteID == splash.engineLogoInstanceID)
    {
        SetupEngineLogo(splash, &entry);
    }
    else
    {
        splash.currentLogo = SplashImage();
        splash.currentLogo.texture = nullptr;
        splash.currentLogoIsEngineLogo = false;
        SplashImage sprite;
        // If the sprite cannot be fetched the image stays empty. The function still returns true,
        // so the entry keeps its time on screen with only the background or the engine logo
        // showing.
        if (spriteID != 0 && s_SplashServices.getSprite != nullptr && s_SplashServices.getSprite(spriteID, sprite))
        {
            splash.currentLogo = sprite;
            splash.currentLogoColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        }
    }
    splash.phaseDuration = std::max(entry.duration, kMinimumLogoDuration);
    return true;
}

static void BeginSplash(SplashState& splash)
{
    const double now = GetElapsedTimeSinceStart();
    splash.phase = 1;
    // phaseStart moves on with each logo and shifts after a hold. splashStart stays put and times
    // what spans the whole splash: the background zoom and the separately drawn engine logo.
    splash.phaseStart = splash.splashStart = now;

    const PlayerSettings* settings = Settings();
    const int32_t animation = settings != nullptr ? settings->m_SplashScreenAnimation : 0;
    // A value of 2 implies that settings is not null, since missing settings give 0; the reads
    // below depend on that.
    if (animation == 2)
    {
        // Negative custom zooms would turn the zoom divisor negative and flip the image.
        splash.backgroundZoom = std::max(settings->m_SplashScreenBackgroundAnimationZoom, 0.0f);
        splash.logoZoom = std::max(settings->m_SplashScreenLogoAnimationZoom, 0.0f);
    }
    else if (animation == 1)
    {
        splash.backgroundZoom = 0.2f;
        splash.logoZoom = 0.6f;
    }
    else
    {
        splash.backgroundZoom = splash.logoZoom = 0.0f;
    }

    // The phases still run without an engine logo; only the background is drawn.
    splash.phaseDuration = kMinimumLogoDuration;
    splash.hasEngineLogo = s_SplashServices.getEngineLogo != nullptr &&
                           s_SplashServices.getEngineLogo(splash.engineLogo, splash.engineLogoInstanceID);
    if (!splash.hasEngineLogo)
        return;

    float total = 0.0f;
    bool listsEngineLogo = false;
    if (settings != nullptr)
    {
        for (const SplashScreenLogo& entry : settings->m_SplashScreenLogos)
        {
            // The sum uses the raised durations, as SetupSplashLogo does, so entries of 1 and 3
            // seconds give 2 + 3 = 5.
            total += std::max(entry.duration, kMinimumLogoDuration);
            listsEngineLogo |= entry.logo.GetInstanceID() == splash.engineLogoInstanceID;
        }
    }
    splash.totalDuration = std::max(total, kMinimumLogoDuration);
    const bool showLogo = settings != nullptr && settings->m_ShowOrvixSplashLogo;
    // If the project lists the engine logo as its own entry, it is shown there once and not
    // repeated with the other logos.
    splash.showEngineLogoBelow = showLogo && !listsEngineLogo;

    splash.logoIndex = 0;
    // With no project logos the engine logo takes the single slot. The flag is cleared first, or
    // the same image would be drawn twice.
    if (!SetupSplashLogo(splash, 0) && showLogo)
    {
        splash.showEngineLogoBelow = false;
        SetupEngineLogo(splash, nullptr);
    }
}

void BeginSplashScreen()
{
    if (SplashState* splash = CurrentSplash())
        BeginSplash(*splash);
}

static void UpdateSplashClock(SplashState& splash)
{
    // This comes before the start check, so a held splash neither advances nor begins.
    if (splash.held)
        return;
    // The splash starts on its first clock update, so calling BeginSplashScreen beforehand is
    // optional.
    if (splash.phase == 0)
        BeginSplash(splash);
    if (splash.phase == 3)
        return;
    const double now = GetElapsedTimeSinceStart();
    // At most one step is taken per call. After a stall of ten seconds only one logo is passed,
    // because phaseStart then becomes the current time and the next logo gets its full duration.
    if (now - splash.phaseStart < splash.phaseDuration)
        return;
    if (splash.phase == 1)
    {
        splash.logoIndex += 1;
        // With two logos the index goes from 0 to 1 and the second is set up; at 2 the setup fails
        // and the fade-out begins.
        if (!SetupSplashLogo(splash, splash.logoIndex))
        {
            splash.phase = 2;
            splash.phaseDuration = kFadeOutDuration;
        }
    }
    else if (splash.phase == 2)
    {
        splash.phase = 3;
    }
    splash.phaseStart = now;
}

bool IsSplashLogoSequenceDone()
{
    // Only reads the phase; unlike IsSplashFinished it does not advance the clock.
    const SplashState* splash = CurrentSplash();
    return splash != nullptr && (splash->phase == 2 || splash->phase == 3);
}

void SplashBeginFadeOut()
{
    SplashState* current = CurrentSplash();
    if (current == nullptr)
        return;
    SplashState& splash = *current;
    splash.phase = 2;
    splash.phaseDuration = kFadeOutDuration;
    splash.phaseStart = GetElapsedTimeSinceStart();
}

void SetSplashHeld(bool hold)
{
    SplashState* current = CurrentSplash();
    if (current == nullptr)
        return;
    SplashState& splash = *current;
    const double now = GetElapsedTimeSinceStart();
    if (hold)
    {
        // Repeated holds keep the first start time, so the whole held period is counted on
        // release.
        if (!splash.held)
            splash.holdStart = now;
        splash.held = true;
        return;
    }
    // Moves the phase start by the held time so the phase resumes where it stopped. With a start
    // at 10, a hold at 12 and a release at 15, the start becomes 13 and two seconds have still
    // elapsed. A release without a hold changes nothing.
    if (splash.held)
        splash.phaseStart += now - splash.holdStart;
    splash.held = false;
}

static bool IsFinished(SplashState* splash)
{
    // A splash that has not started counts as finished only when it is disabled; otherwise callers
    // would go past it before its first frame.
    if (splash == nullptr || splash->phase == 0)
        return !IsSplashEnabled();
    // Asking advances the clock, so polling alone can bring the splash to its end without any
    // drawing.
    UpdateSplashClock(*splash);
    return splash->phase == 3;
}

bool IsSplashFinished()
{
    return IsFinished(CurrentSplash());
}

ColorRGBA ComputeSplashBackgroundColor(const PlayerSettings& settings)
{
    const ColorRGBA c = settings.m_SplashScreenBackgroundColor;
    const float k = settings.m_SplashScreenOverlayOpacity;
    if (k <= 0.0f)
        return c;
    if (settings.m_SplashScreenLogoStyle == 1)
    {
        const float m = std::max(c.r, std::max(c.g, c.b));
        // Darkens a bright background behind the logo by blending towards black. At full opacity
        // the brightest channel lands on 0.5: for 0.8, o is 1 - 0.5 / 0.8 = 0.375 and 0.8 * 0.625
        // = 0.5. The test also keeps o positive and the divisor away from zero.
        if (m > 0.5f)
        {
            const float o = (1.0f - 0.5f / m) * k;
            return ColorRGBA(c.r * (1.0f - o), c.g * (1.0f - o), c.b * (1.0f - o), o + c.a * (1.0f - o));
        }
        return c;
    }
    const float m = std::min(c.r, std::min(c.g, c.b));
    // The mirror case blends a dark background towards white until its darkest channel reaches
    // 0.5. For 0.2 at full opacity, o is 0.375 and 0.375 + 0.2 * 0.625 = 0.5.
    if (m < 0.5f)
    {
        const float o = (1.0f - 0.5f / (1.0f - m)) * k;
        return ColorRGBA(o + c.r * (1.0f - o), o + c.g * (1.0f - o), o + c.b * (1.0f - o), o + c.a * (1.0f - o));
    }
    return c;
}

static Rectf ShrinkAroundCentre(const Rectf& rect, float horizontal, float vertical)
{
    const float width = rect.width * horizontal;
    const float height = rect.height * vertical;
    return Rectf(rect.x + (rect.width - width) * 0.5f, rect.y + (rect.height - height) * 0.5f, width, height);
}

static void DrawQuad(const void* texture, const Rectf& screen, const Rectf& uv, ColorRGBA color)
{
    if (s_SplashServices.drawQuad == nullptr)
        return;
    // Callers pass full-range colours; opaque white reaches the service as 0.5 in all four
    // channels.
    color.r *= 0.5f;
    color.g *= 0.5f;
    color.b *= 0.5f;
    color.a *= 0.5f;
    s_SplashServices.drawQuad(texture, screen, uv, color);
}

namespace
{
// Filled by position in the DrawLogo calls, so the field order must match them. The image is
// borrowed and only has to outlive the call.
struct LogoDraw
{
    Rectf rect;
    const SplashImage* image;
    bool zoom;
    bool topAligned;
    ColorRGBA color;
    float sizeFactor;
    double start;
    double end;
};
} // namespace

static void DrawLogo(const LogoDraw& draw, float logoZoom, double now)
{
    if (draw.image == nullptr || draw.image->texture == nullptr)
        return;
    // Fades in and out over 0.8 seconds, taking the nearer end of the window. A two-second logo is
    // half visible at 0.4, fully visible from 0.8 to 1.2, and gone at 2.
    const double fade = std::min(now - draw.start, draw.end - now) / 0.8;
    const float alpha = static_cast<float>(std::clamp(fade, 0.0, 1.0));
    if (alpha <= 0.0f)
        return;
    float scale = draw.sizeFactor;
    // The logo shrinks slowly as time passes: with a zoom of 0.6 it is at 1 / 1.06, about 94
    // percent, after two seconds. Clamping the time at zero keeps the divisor from falling below
    // 1.
    if (draw.zoom)
        scale *= 1.0f / (static_cast<float>(std::max(now - draw.start, 0.0)) * logoZoom * 0.05f + 1.0f);
    float width = scale * draw.rect.width;
    float height = scale * draw.rect.height;
    const float aspect = draw.image->aspect;
    // Fits the image inside the rectangle without distortion. With an aspect of 2, a 400 by 100
    // area gives 200 by 100, and a 100 by 100 area gives 100 by 50.
    if (height * aspect < width)
        width = height * aspect;
    else if (aspect > 0.0f)
        height = width / aspect;
    const float x = draw.rect.x + (draw.rect.width - width) * 0.5f;
    const float y = draw.topAligned ? draw.rect.y : draw.rect.y + (draw.rect.height - height) * 0.5f;
    ColorRGBA color = draw.color;
    // The fade replaces the alpha of the given colour rather than multiplying it.
    color.a = alpha;
    DrawQuad(draw.image->texture, Rectf(x, y, width, height), draw.image->uv, color);
}

static const void* BackgroundTexture(const PlayerSettings& settings, float width, float height, Rectf& uv)
{
    if (s_SplashServices.getTexture == nullptr)
        return nullptr;
    const void* landscape = s_SplashServices.getTexture(settings.GetSplashScreenBackgroundLandscapeID());
    // The landscape texture is required: a portrait texture alone is not used, even on a tall
    // screen.
    if (landscape == nullptr)
        return nullptr;
    const void* portrait = s_SplashServices.getTexture(settings.GetSplashScreenBackgroundPortraitID());
    const bool usePortrait = portrait != nullptr && width < height;
    const float aspect = usePortrait ? settings.m_SplashScreenBackgroundPortraitAspect
                                     : settings.m_SplashScreenBackgroundLandscapeAspect;
    const Rectf stored =
        usePortrait ? settings.m_SplashScreenBackgroundPortraitUvs : settings.m_SplashScreenBackgroundLandscapeUvs;
    float horizontal = 1.0f, vertical = 1.0f;
    // Crops the texture so that it covers the screen without stretching. A 2000 by 1000 screen and
    // an aspect of 1 need a height of 2000, so the middle half of the UV height is used. The other
    // branch crops the width, and an aspect of 0 or less leaves the UVs uncropped.
    if (aspect > 0.0f && width > aspect * height)
    {
        const float fitted = width / aspect;
        vertical = 1.0f - (fitted - height) / fitted;
    }
    else if (aspect > 0.0f)
    {
        const float fitted = aspect * height;
        horizontal = 1.0f - (fitted - width) / fitted;
    }
    uv = ShrinkAroundCentre(stored, horizontal, vertical);
    return usePortrait ? portrait : landscape;
}

static void DrawSplashScreen(SplashState& splash, bool clearBackground)
{
    // Runs before the device checks, so the splash keeps its time even while nothing can be drawn.
    UpdateSplashClock(splash);
    const SplashServices& services = s_SplashServices;
    if (services.isDeviceValid == nullptr)
        return;
    if (!services.isDeviceValid())
    {
        // This frame is given up after a recovery attempt; the device is tested again on the next
        // call.
        if (services.recoverDevice != nullptr)
            services.recoverDevice();
        return;
    }
    const PlayerSettings* settings = Settings();
    int32_t screenWidth = 0, screenHeight = 0;
    if (settings == nullptr || services.getScreenSize == nullptr || !services.getScreenSize(screenWidth, screenHeight))
        return;
    // Remembers whether the frame was opened here, so that a frame opened by the caller is not
    // ended below.
    const bool beganFrame = services.isInsideFrame != nullptr && !services.isInsideFrame() && services.beginFrame;
    if (beganFrame)
        services.beginFrame();
    if (clearBackground && services.clear != nullptr)
        services.clear(settings->m_SplashScreenBackgroundColor);
    if (services.pushPixelProjection != nullptr)
        services.pushPixelProjection(screenWidth, screenHeight);

    const double now = GetElapsedTimeSinceStart();
    const float W = static_cast<float>(screenWidth);
    const float H = static_cast<float>(screenHeight);
    if (splash.phase != 3)
    {
        Rectf backgroundUV;
        const void* background = BackgroundTexture(*settings, W, H, backgroundUV);
        ColorRGBA color =
            background != nullptr ? ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f) : ComputeSplashBackgroundColor(*settings);
        if (splash.phase == 2 && !splash.held)
        {
            // Smooth fade over the half second of phase 2: after 0.25 seconds x is 0.5 and alpha
            // is 1 - (0.75 - 0.25) = 0.5. While held, the background stays at its full alpha.
            const float x = std::clamp(static_cast<float>(std::min(now - splash.phaseStart, 0.5)) * 2.0f, 0.0f, 1.0f);
            color.a = 1.0f - (3.0f * x * x - 2.0f * x * x * x);
        }
        if (background != nullptr)
        {
            const float z = splash.backgroundZoom * 0.05f;
            const float total = splash.totalDuration;
            // A long hold runs the clock past the total; the zoom stops there instead of shrinking
            // the rectangle through zero and flipping the image.
            const float elapsed = std::min(static_cast<float>(now - splash.splashStart), total);
            // The visible part of the texture shrinks around its centre, which zooms the image in.
            // It starts at 1 and ends at 1 / (z * total + 1): with a zoom of 0.2 and five seconds,
            // z is 0.01 and f ends at about 0.952.
            const float f = (z * (total - elapsed) + 1.0f) / (z * total + 1.0f);
            DrawQuad(background, Rectf(0.0f, 0.0f, W, H), ShrinkAroundCentre(backgroundUV, f, f), color);
        }
        else if (services.getWhiteTexture != nullptr)
        {
            DrawQuad(services.getWhiteTexture(), Rectf(0.0f, 0.0f, W, H), Rectf(0.0f, 0.0f, 0.0078125f, 0.0078125f),
                     color);
        }

        if (splash.phase == 1)
        {
            const float m = std::min(W, H);
            // The logo area lies halfway between the centred square and the full screen. At 1920
            // by 1080 it starts at x = 210 and is 1500 wide, with the full height.
            const float x = (W - m) / 4.0f;
            const float y = (H - m) / 4.0f;
            const float areaWidth = (W + m) / 2.0f;
            const float areaHeight = (H + m) / 2.0f;
            const double phaseEnd = splash.phaseStart + splash.phaseDuration;
            if (splash.showEngineLogoBelow)
            {
                DrawLogo({Rectf(x, H / 2.0f, areaWidth, H / 2.0f), &splash.currentLogo, true, true,
                          splash.currentLogoColor, 0.8f, splash.phaseStart, phaseEnd},
                         splash.logoZoom, now);
                const float B = areaHeight;
                // The rectangle is centred at 27.5 percent of the area height, since 0.105 * m is
                // half its own height. Its window is the whole splash, so the engine logo fades in
                // and out once while the project logos change.
                DrawLogo({Rectf(x, y + 0.15f * B + 0.125f * B - 0.105f * m, areaWidth, 0.21f * m), &splash.engineLogo,
                          false, false, EngineLogoColor(settings), 1.0f, splash.splashStart,
                          splash.splashStart + splash.totalDuration},
                         splash.logoZoom, now);
            }
            else if (splash.currentLogoIsEngineLogo)
            {
                // Shown alone, the engine logo keeps the height it has beside a project logo, 21
                // percent of the shorter screen side, but centred.
                const float height = 0.21f * m;
                DrawLogo({Rectf(x, y + (areaHeight - height) / 2.0f, areaWidth, height), &splash.currentLogo, true,
                          false, splash.currentLogoColor, 1.0f, splash.phaseStart, phaseEnd},
                         splash.logoZoom, now);
            }
            else
            {
                DrawLogo({Rectf(x, y, areaWidth, areaHeight), &splash.currentLogo, true, false, splash.currentLogoColor,
                          0.8f, splash.phaseStart, phaseEnd},
                         splash.logoZoom, now);
            }
        }
    }

    // No return lies between the push and this pop, so the two stay paired as long as both
    // services are installed.
    if (services.popProjection != nullptr)
        services.popProjection();
    if (beganFrame && services.endFrame != nullptr)
        services.endFrame();
}

void DrawSplashIfNeeded()
{
    SplashState* splash = CurrentSplash();
    // IsFinished may advance the phase, so the phase is read after it. Once the fade-out begins
    // the screen is no longer cleared, which lets what was already drawn show through the fading
    // background.
    if (splash != nullptr && !IsFinished(splash))
        DrawSplashScreen(*splash, splash->phase < 2);
}
