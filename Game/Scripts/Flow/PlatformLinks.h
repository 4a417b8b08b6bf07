#pragma once
// The store link of the platform the game runs on, and the button that leaves for it once the
// grown-up gate confirms (on the phones and in the editor; hidden elsewhere).
#include "Game/Scripts/Flow/SceneHost.h"

struct PlatformLinks
{
    static constexpr int32_t kIPhonePlayer = 8;
    static constexpr int32_t kAndroid = 11;
    static constexpr int32_t kTvOS = 31;
    static constexpr const char* kAppleLink = "https://example.org/store/apple";
    static constexpr const char* kAndroidLink = "https://example.org/store/android";
    static constexpr const char* kFixed = "https://example.org";

    static KestromString* PlatformLink(int32_t platform);
    static KestromString* FixedLink();
};

struct PlatformLinkButton : OrvixEngine::MonoBehaviour
{
    static constexpr const char* kNoLink = "PlatformLinkButton: this platform has no store link";

    static KestromClass* ManagedClass();
    void Start();
    void OnClick();
    static bool IsMobileOrEditor();
    static void OpenPlatformLink();
};
