// The player settings: defaults, repairs, what is applied after loading, and
// the version-13 serialized form with the conversions of older data.
#include "Runtime/Player/Settings/PlayerSettings.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Player/Platform/GfxDevicePresence.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

namespace
{
// Holds the player's settings from stored data to use. SetDefaultValues supplies starting values,
// Transfer moves the fields in stored order, CheckConsistency brings values back into range, and
// AwakeAfterLoad applies the cursor and the stack trace types. The cursor is recorded from two
// places because the settings may be loaded before or after the graphics device exists:
// AwakeAfterLoad serves the case where it is present, the post-initialise callback the other. The
// free functions at the end reach the instance through its slot in the manager table.
const ColorRGBA kDefaultSplashColor(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);
// The default of data before version 13, replaced when found unchanged.
const ColorRGBA kOldDefaultSplashColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
// An upper bound that still counts as valid: 100 is kept, 101 becomes 100.
const uint32_t kMaximumPresentImmediateThreshold = 100;
} // namespace

ObjectTypeInfo PlayerSettings::s_TypeRecord;

// Passes the memory label to the arrays and sets no setting itself; the values come from
// SetDefaultValues and Transfer.
PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SplashScreenLogos(label), m_StackTraceTypes(label), preloadedAssets(label),
      m_ColorGamuts(label)
{
}

PlayerSettings::~PlayerSettings() = default;

// Does not touch the product GUID, the company, product and cloud project names, the splash logos,
// the preloaded assets or mobileMTRenderingBaked; those keep what they held before the call. A new
// setting needs its default here as well as its line in Transfer.
void PlayerSettings::SetDefaultValues()
{
    AndroidProfiler = false;
    AndroidFilterTouchesWhenObscured = false;
    // This value lies outside the 0 to 3 that IsOrientationEnabled accepts, so it cannot be passed
    // there without an error being logged.
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Object>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    // The same constant that Transfer puts in place of the former default, so fresh settings and
    // converted old ones end up with one colour.
    m_SplashScreenBackgroundColor = kDefaultSplashColor;
    m_ShowOrvixSplashScreen = true;
    m_ShowOrvixSplashLogo = true;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenAnimation = 1;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    // Origin 0, 0 and size 1, 1 select the whole image in texture coordinates; the portrait
    // rectangle below does the same.
    m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenBackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenBackgroundLandscape = PPtr<Object>();
    m_SplashScreenBackgroundPortrait = PPtr<Object>();
    m_VirtualRealitySplashScreen = PPtr<Object>();
    m_HolographicTrackingLossScreen = PPtr<Object>();
    // The standalone default has the ratio 4:3 (1024 by 768), the web default below 16:10 (960 by
    // 600).
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    // Zero is also the lower bound to which CheckConsistency raises negative values.
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    // With these four flags set, IsOrientationEnabled answers true for 0 to 3.
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    androidBlitType = 0;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    macRetinaSupport = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    forceIOSSpeakersWhenRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = true;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    metalFramebufferOnly = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    // Within the range of 0 to 100 that CheckConsistency enforces.
    xboxOnePresentImmediateThreshold = 0;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    // Assigning a fresh value resets the whole group, so its defaults are kept in the type and not
    // repeated here.
    m_SupportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    metroInputSource = 0;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = false;
    protectGraphicsMemory = false;
    useHDRDisplay = false;
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    cloudEnabled = false;
    enableNativePlatformBackendsForNewInputSystem = false;
    disableOldInputManagerSupport = false;
    // One entry per log type, set to 1. AwakeAfterLoad uses the index as the log type and the
    // entry as its stack trace setting, so the positions matter.
    m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, 1);
    vrSettings = VRSettings();
    // Must follow the assignment above, which replaces the whole structure and would undo it.
    vrSettings.hololens.depthFormat = 1;
    // The list starts with a single entry of value 0 and is not empty.
    m_ColorGamuts.resize_initialized(1, 0);
}

// Repairs values that can come out of range from stored data. It changes the fields in place, and
// running it a second time changes nothing more.
void PlayerSettings::CheckConsistency()
{
    // Limits the value to 0 or 1: -3 becomes 0 and 7 becomes 1.
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
    // Forces the list to its fixed length. Stored data with four entries gets two more with the
    // value 1; data with nine loses the last three.
    m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, 1);
    // Only the upper end is tested, because the lowest allowed value, 0, is the default and the
    // limit is an unsigned number.
    if (xboxOnePresentImmediateThreshold > kMaximumPresentImmediateThreshold)
        xboxOnePresentImmediateThreshold = kMaximumPresentImmediateThreshold;
}

// Sets the default and the current cursor together, so a cursor chosen earlier is replaced.
// Calling it twice with the same settings writes the same values again, which lets both the load
// and the graphics start-up call it.
void PlayerSettings::ApplyDefaultCursor()
{
    // The conversion resolves the reference to an object. The ID is taken from that object and not
    // from the reference, so a cursor texture that cannot be found is recorded as 0, the value for
    // no texture.
    const Object* texture = defaultCursor;
    m_CursorState.defaultTexture = texture != nullptr ? texture->GetInstanceID() : 0;
    m_CursorState.defaultHotspot = cursorHotspot;
    m_CursorState.currentTexture = m_CursorState.defaultTexture;
    m_CursorState.currentHotspot = cursorHotspot;
    m_CursorState.changed = true;
}

// The cursor depends on the load mode and on a graphics device; the stack trace settings below are
// applied in whichever mode the call is made.
void PlayerSettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Without a device the cursor is left alone here, and PlayerSettingsPostInitialize records it
    // once the graphics are up.
    if ((mode == 1 || mode == 2) && PlayerHasGfxDevice())
        ApplyDefaultCursor();
    // The consistency check keeps six entries; a record that skipped it is not read past its end.
    for (int32_t type = 0; type < kStackTraceTypeCount && type < static_cast<int32_t>(m_StackTraceTypes.size()); ++type)
        SetStackTraceLogType(static_cast<LogType>(type), static_cast<StackTraceLogType>(m_StackTraceTypes[type]));
}

// Maps the numbers 0 to 3 to the four autorotation flags. Other numbers log an error with this
// object's instance ID and count as disabled.
bool PlayerSettings::IsOrientationEnabled(int32_t orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorStringObject("orientation out of range", GetInstanceID());
        return false;
    }
}

// One template serves reading and writing, so both follow the same sequence. The order of the
// calls and the places of Align make up the stored layout: moving, adding or removing a line
// shifts what follows and calls for a new version number. The strings are the stored field names,
// which reads that match by name depend on.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // Comes before the fields of this class, since the conversion at the end compares the version
    // of the stored data with the current one.
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(productGUID, "productGUID");
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Transfer(AndroidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured");
    // Two one-byte flags come before this; the padding brings the integer that follows back to an
    // aligned position. The later Align calls after runs of flags serve the same end.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    // The member is a reference to a plain Object, while the stored type is a texture reference.
    // Giving the type name explicitly keeps the stored type independent of the C++ type; the
    // splash images below do likewise.
    transfer.TransferWithTypeString(defaultCursor, "defaultCursor", "PPtr<Texture2D>");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    // Read as stored. Whether an old default has to be replaced is decided at the end of the
    // function.
    transfer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    transfer.Transfer(m_ShowOrvixSplashScreen, "m_ShowOrvixSplashScreen");
    transfer.Transfer(m_ShowOrvixSplashLogo, "m_ShowOrvixSplashLogo");
    transfer.Align();
    transfer.Transfer(m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(m_SplashScreenAnimation, "m_SplashScreenAnimation");
    transfer.Transfer(m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(m_SplashScreenDrawMode, "m_SplashScreenDrawMode");
    transfer.Align();
    transfer.Transfer(m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(m_SplashScreenBackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(m_SplashScreenLogos, "m_SplashScreenLogos");
    transfer.TransferWithTypeString(m_SplashScreenBackgroundLandscape, "m_SplashScreenBackgroundLandscape",
                                    "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_SplashScreenBackgroundPortrait, "m_SplashScreenBackgroundPortrait",
                                    "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen",
                                    "PPtr<Texture2D>");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    // The stored number is taken over unchecked here; CheckConsistency limits it to 0 or 1.
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    // Only ever read: the byte after m_MTRendering, or the stored field of that name.
    if constexpr (TransferFunction::IsReading())
        transfer.Transfer(mobileMTRenderingBaked, "mobileMTRenderingBaked");
    // Has to come after the read of the extra byte above. Writing puts out one flag and pads,
    // reading takes two bytes and then skips the rest of the padding, so both arrive at the same
    // position.
    transfer.Align();
    // The length comes from the data and may differ from the fixed count, which is why
    // CheckConsistency resizes the list and AwakeAfterLoad tests its size.
    transfer.Transfer(m_StackTraceTypes, "m_StackTraceTypes");
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Transfer(androidBlitType, "androidBlitType");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    // This stored name and the next contain spaces and differ from the member names. Changing them
    // to match would make reads by name miss the field in existing data.
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Align();
    transfer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    // This flag and the two after it are padded one by one. Merging them into a single run would
    // look tidier but would move the fields behind them.
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(metalFramebufferOnly, "metalFramebufferOnly");
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram");
    transfer.Align();
    // May arrive above 100; the limit is applied by CheckConsistency, not while reading.
    transfer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    // Data that stores this value as "iPhoneBundleVersion" is matched through the rename table
    // registered further down.
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore");
    transfer.Align();
    // The nested settings are transferred as one unit, and the padding after them keeps the next
    // flag aligned whatever the size of their last field.
    transfer.Transfer(vrSettings, "vrSettings");
    transfer.Align();
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Align();
    transfer.Transfer(useHDRDisplay, "useHDRDisplay");
    transfer.Align();
    transfer.Transfer(m_ColorGamuts, "m_ColorGamuts");
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    // The last three flags need no padding after them, as no further field of this class follows.
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");

    // The version test is compiled for the name-matching reader alone, and it needs the colour
    // read above. Data of version 12 or lower with exactly the former default gets the new one; a
    // different colour stays, and version 13 data keeps even the former default.
    if constexpr (TransferFunction::IsSafeRead())
        if (transfer.IsVersionAtMost(12) && m_SplashScreenBackgroundColor == kOldDefaultSplashColor)
            m_SplashScreenBackgroundColor = kDefaultSplashColor;
}

// Stands after Transfer because the template body is visible in this source file alone, so its
// instantiations have to be made here.
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings* GetPlayerSettings()
{
    // The cast is unchecked and relies on the slot holding a PlayerSettings.
    return static_cast<PlayerSettings*>(GetManagerFromTable(kPlayerSettingsSlot));
}

PlayerSettings* GetPlayerSettingsIfLoaded()
{
    // For callers that may run before the settings are loaded: they have to test the result for
    // null, as GetActiveColorSpace does.
    return static_cast<PlayerSettings*>(GetManagerPtrFromTable(kPlayerSettingsSlot));
}

// Returns -1 while no settings are loaded. That cannot be confused with a repaired setting, which
// is 0 or 1.
int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->GetActiveColorSpace() : -1;
}

// Each pair is the former name followed by the current one. The second string has to equal the
// name passed to Transfer, not the member's name; with the first pair, a stored
// "defaultWebScreenWidth" ends up in defaultScreenWidthWeb.
void RegisterPlayerSettingsRenamedFields()
{
    static const char* const kRenames[][2] = {{"defaultWebScreenWidth", "defaultScreenWidthWeb"},
                                              {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
                                              {"iPhoneBundleVersion", "bundleVersion"},
                                              {"enableHWStatistics", "submitAnalytics"},
                                              {"preloadShaders", "keepLoadedShadersAlive"},
                                              {"Override IPod Music", "muteOtherAudioSources"},
                                              {"singlePassStereoRendering", "m_StereoRenderingPath"}};
    for (const auto& rename : kRenames)
        RegisterRenamedField("PlayerSettings", rename[0], rename[1]);
}

// When the graphics come up, the default cursor of the loaded settings is recorded.
static void PlayerSettingsPostInitialize()
{
    // The slot may still be empty when the graphics start, hence the null test. In that case
    // AwakeAfterLoad records the cursor when the settings arrive later.
    PlayerSettings* settings = dynamic_object_cast<PlayerSettings>(GetManagerPtrFromTable(kPlayerSettingsSlot));
    if (settings != nullptr)
        settings->ApplyDefaultCursor();
}

// Describes the class and attaches its two callbacks. They are set on the description before
// RegisterType receives it, so that the registry knows them from the start.
void RegisterPlayerSettingsClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        PlayerSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "PlayerSettings", "",
        kClassIDPlayerSettings, sizeof(PlayerSettings), &ProduceObjectOfClass<PlayerSettings>, false, true);
    // Puts the rename table in place through the type's initialisation, so it does not depend on
    // an instance having been created.
    desc.initCallback = &RegisterPlayerSettingsRenamedFields;
    desc.postInitCallback = &PlayerSettingsPostInitialize;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, which hands over the registration function without a
// call from elsewhere in this file.
static ClassRegistrar s_PlayerSettingsRegistrar(&RegisterPlayerSettingsClass);
