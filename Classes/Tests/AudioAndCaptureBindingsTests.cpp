// The managed audio and screen capture classes over their engine functions: every internal call
// the managed classes ask for is registered by its module, and the capture request made from the
// managed side is clamped and replaced as the engine's service keeps it.
#include <gtest/gtest.h>

#include <string>

#include "Modules/Audio/Public/AudioInternalCalls.h"
#include "Modules/ScreenCapture/ScreenCapture.h"
#include "Modules/ScreenCapture/ScreenCaptureModule.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioExtensionManager.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioSettings.h"
#include "Runtime/Mono/ManagedApi/ScreenCaptureModule/ScreenCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// Calling rfind with position 0 tests only the start of the name, so a class name further in does
// not count. The "::" closing each prefix keeps out classes whose longer names merely begin the
// same way.
bool IsAudioSlot(const std::string& name)
{
    for (const char* prefix : {"OrvixEngine.AudioSource::", "OrvixEngine.AudioClip::", "OrvixEngine.AudioListener::",
                               "OrvixEngine.AudioSettings::", "OrvixEngine.AudioExtensionManager::"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(AudioBindingsTest, EverySlotOfTheManagedAudioClassesHasItsNativeFunction)
{
    // The results of both calls are dropped; they are made for their effect, before the slots are
    // walked.
    OrvixEngine::AudioSettings::ManagedClass();
    OrvixEngine::AudioExtensionManager::ManagedClass();
    RegisterAudioInternalCalls();
    ScriptingRuntime::RegisterInternalCalls();
    int found = 0;
    for (const InternalCallSlot* slot : InternalCallSlot::All())
    {
        const std::string name = slot->Name();
        if (!IsAudioSlot(name))
            continue;
        ++found;
        EXPECT_NE(RuntimeLookupInternalCall(name.c_str()), nullptr) << slot->Signature() << " has no native function";
    }
    // Without the count, an empty slot list would pass, since the loop would then check nothing.
    EXPECT_EQ(found, 32) << "the audio module's 32 internal calls";
}

TEST(ScreenCaptureBindingsTest, TheSuperSizeIsClampedAndTheLaterRequestWins)
{
    RegisterScreenCaptureInternalCall();
    ScriptingRuntime::RegisterInternalCalls();
    const struct
    {
        // The kept value stays within 0 to 16: 40 becomes 16, -1 becomes 0, and 16, 0 and 3 pass
        // unchanged.
        int32_t asked, kept;
    } sizes[] = {{40, 16}, {-1, 0}, {16, 16}, {0, 0}, {3, 3}};
    for (const auto& size : sizes)
    {
        OrvixEngine::ScreenCapture::CaptureScreenshot(KestromStringFromUTF8("shot.png"), size.asked);
        // Successive kept values differ (16, 0, 16, 0, 3), so a request that left the previous
        // size in place would fail here.
        EXPECT_EQ(GetPendingScreenshotSuperSize(), size.kept) << "asked " << size.asked;
    }
    OrvixEngine::ScreenCapture::CaptureScreenshot(KestromStringFromUTF8("first.png"), 2);
    // Given no size, this request must also replace the 2 asked for just before with 0.
    OrvixEngine::ScreenCapture::CaptureScreenshot(KestromStringFromUTF8("second.png"));
    const std::string pending = GetPendingScreenshotPath().c_str();
    // Only the tail is compared, its slash included, so the folder may be anything but the file
    // name must match whole.
    EXPECT_EQ(pending.substr(pending.size() - std::string("/second.png").size()), "/second.png");
    EXPECT_EQ(GetPendingScreenshotSuperSize(), 0);
    // Destroying the module must drop the pending request too.
    DestroyScreenCaptureModule();
    EXPECT_TRUE(GetPendingScreenshotPath().empty());
}
} // namespace
