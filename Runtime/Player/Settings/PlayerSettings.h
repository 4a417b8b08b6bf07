#pragma once
// PlayerSettings (class ID 129, manager slot 0): the project's player options,
// read first from "globalgamemanagers". Serialized as version 13; the player
// reads a few dozen fields, the rest are carried through unchanged.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Player/Settings/CursorState.h"
#include "Runtime/Player/Settings/PlayerSettingsTypes.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings)
public:
    enum
    {
        kSerializedVersion = 13,
        kStackTraceTypeCount = 6,
    };

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);

    // Modes 1 and 2 with a graphics device record the default cursor; every
    // mode applies the stack-trace kinds to the log.
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    DECLARE_OBJECT_SERIALIZE()

    // 0 to 3: the autorotation flag of that orientation; anything else is an error.
    bool IsOrientationEnabled(int32_t orientation) const;
    int32_t GetActiveColorSpace() const { return m_ActiveColorSpace; }
    bool GetMobileMTRenderingBaked() const { return mobileMTRenderingBaked; }
    // Records defaultCursor and cursorHotspot as the default cursor (and the current one).
    void ApplyDefaultCursor();
    const CursorState& GetCursorState() const { return m_CursorState; }

    // Splash accessors for the start splash.
    bool GetShowSplashScreen() const { return m_ShowOrvixSplashScreen; }
    float GetSplashScreenBackgroundLandscapeAspect() const { return m_SplashScreenBackgroundLandscapeAspect; }
    float GetSplashScreenBackgroundPortraitAspect() const { return m_SplashScreenBackgroundPortraitAspect; }
    float GetSplashScreenOverlayOpacity() const { return m_SplashScreenOverlayOpacity; }
    const Rectf& GetSplashScreenBackgroundLandscapeUvs() const { return m_SplashScreenBackgroundLandscapeUvs; }
    const Rectf& GetSplashScreenBackgroundPortraitUvs() const { return m_SplashScreenBackgroundPortraitUvs; }
    int32_t GetSplashScreenBackgroundLandscapeID() const { return m_SplashScreenBackgroundLandscape.GetInstanceID(); }
    int32_t GetSplashScreenBackgroundPortraitID() const { return m_SplashScreenBackgroundPortrait.GetInstanceID(); }

    // The serialized fields, in stream order (see the .cpp for the defaults).
    GUID productGUID;
    bool AndroidProfiler{};
    bool AndroidFilterTouchesWhenObscured{};
    int32_t defaultScreenOrientation{};
    int32_t targetDevice{};
    bool useOnDemandResources{};
    int32_t accelerometerFrequency{};
    core::string companyName;
    core::string productName;
    PPtr<Object> defaultCursor;
    Vector2f cursorHotspot;
    ColorRGBA m_SplashScreenBackgroundColor;
    bool m_ShowOrvixSplashScreen{};
    bool m_ShowOrvixSplashLogo{};
    float m_SplashScreenOverlayOpacity{};
    int32_t m_SplashScreenAnimation{};
    int32_t m_SplashScreenLogoStyle{};
    int32_t m_SplashScreenDrawMode{};
    float m_SplashScreenBackgroundAnimationZoom{};
    float m_SplashScreenLogoAnimationZoom{};
    float m_SplashScreenBackgroundLandscapeAspect{};
    float m_SplashScreenBackgroundPortraitAspect{};
    Rectf m_SplashScreenBackgroundLandscapeUvs;
    Rectf m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    PPtr<Object> m_SplashScreenBackgroundLandscape;
    PPtr<Object> m_SplashScreenBackgroundPortrait;
    PPtr<Object> m_VirtualRealitySplashScreen;
    PPtr<Object> m_HolographicTrackingLossScreen;
    int32_t defaultScreenWidth{};
    int32_t defaultScreenHeight{};
    int32_t defaultScreenWidthWeb{};
    int32_t defaultScreenHeightWeb{};
    int32_t m_StereoRenderingPath{};
    int32_t m_ActiveColorSpace{};
    bool m_MTRendering{};
    // Read only: the binary writer and the type tree have no such field.
    bool mobileMTRenderingBaked{};
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t iosShowActivityIndicatorOnLoading{};
    int32_t androidShowActivityIndicatorOnLoading{};
    int32_t tizenShowActivityIndicatorOnLoading{};
    int32_t iosAppInBackgroundBehavior{};
    int32_t displayResolutionDialog{};
    bool iosAllowHTTPDownload{};
    bool allowedAutorotateToPortrait{};
    bool allowedAutorotateToPortraitUpsideDown{};
    bool allowedAutorotateToLandscapeRight{};
    bool allowedAutorotateToLandscapeLeft{};
    bool useOSAutorotation{};
    bool use32BitDisplayBuffer{};
    bool disableDepthAndStencilBuffers{};
    int32_t androidBlitType{};
    bool defaultIsFullScreen{};
    bool defaultIsNativeResolution{};
    bool macRetinaSupport{};
    bool runInBackground{};
    bool captureSingleScreen{};
    bool muteOtherAudioSources{};
    bool prepareIOSForRecording{};
    bool forceIOSSpeakersWhenRecording{};
    bool submitAnalytics{};
    bool usePlayerLog{};
    bool bakeCollisionMeshes{};
    bool forceSingleInstance{};
    bool resizableWindow{};
    bool useMacAppStoreValidation{};
    core::string macAppStoreCategory;
    bool gpuSkinning{};
    bool graphicsJobs{};
    bool xboxPIXTextureCapture{};
    bool xboxEnableAvatar{};
    bool xboxEnableKinect{};
    bool xboxEnableKinectAutoTracking{};
    bool xboxEnableFitness{};
    bool visibleInBackground{};
    bool allowFullscreenSwitch{};
    int32_t graphicsJobMode{};
    int32_t macFullscreenMode{};
    int32_t d3d9FullscreenMode{};
    int32_t d3d11FullscreenMode{};
    uint32_t xboxSpeechDB{};
    bool xboxEnableHeadOrientation{};
    bool xboxEnableGuest{};
    bool xboxEnablePIXSampling{};
    bool metalFramebufferOnly{};
    bool n3dsDisableStereoscopicView{};
    bool n3dsEnableSharedListOpt{};
    bool n3dsEnableVSync{};
    bool ignoreAlphaClear{};
    int32_t xboxOneResolution{};
    int32_t xboxOneMonoLoggingLevel{};
    int32_t xboxOneLoggingLevel{};
    bool xboxOneDisableEsram{};
    uint32_t xboxOnePresentImmediateThreshold{};
    int32_t videoMemoryForVertexBuffers{};
    int32_t psp2PowerMode{};
    bool psp2AcquireBGM{};
    int32_t wiiUTVResolution{};
    int32_t wiiUGamePadMSAA{};
    bool wiiUSupportsNunchuk{};
    bool wiiUSupportsClassicController{};
    bool wiiUSupportsBalanceBoard{};
    bool wiiUSupportsMotionPlus{};
    bool wiiUSupportsProController{};
    bool wiiUAllowScreenCapture{};
    int32_t wiiUControllerCount{};
    AspectRatios m_SupportedAspectRatios;
    core::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    int32_t metroInputSource{};
    bool m_HolographicPauseOnTrackingLoss{};
    bool xboxOneDisableKinectGpuReservation{};
    bool xboxOneEnable7thCore{};
    VRSettings vrSettings;
    bool protectGraphicsMemory{};
    bool useHDRDisplay{};
    dynamic_array<int32_t> m_ColorGamuts;
    int32_t targetPixelDensity{};
    int32_t resolutionScalingMode{};
    int32_t androidSupportedAspectRatio{};
    float androidMaxAspectRatio{};
    core::string cloudProjectId;
    core::string projectName;
    core::string organizationId;
    bool cloudEnabled{};
    bool enableNativePlatformBackendsForNewInputSystem{};
    bool disableOldInputManagerSupport{};

protected:
    ~PlayerSettings() override;

private:
    // Lives and dies with the settings of the run, so a later run starts from the default.
    CursorState m_CursorState;
};

// The manager in slot 0 of the manager table.
PlayerSettings* GetPlayerSettings();
// The same; null before it is loaded.
PlayerSettings* GetPlayerSettingsIfLoaded();
// The colour space of the loaded settings, -1 before they are loaded.
int32_t GetActiveColorSpace();

// The renamed fields older data may hold (the class's initialise callback).
void RegisterPlayerSettingsRenamedFields();
void RegisterPlayerSettingsClass();
