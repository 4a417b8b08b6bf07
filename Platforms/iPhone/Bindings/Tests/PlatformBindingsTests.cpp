// The managed API's preference and URL calls, found by their managed names as the runtime finds them
// and called with managed strings.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <fstream>

#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed strings' roots from the collector.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
typedef bool (*SetStringCall)(ScriptingStringPtr, ScriptingStringPtr);
typedef ScriptingStringPtr (*GetStringCall)(ScriptingStringPtr, ScriptingStringPtr);
typedef void (*NoArgumentCall)();
typedef void (*StringCall)(ScriptingStringPtr);

template <class Call> Call Lookup(const char* name)
{
    return reinterpret_cast<Call>(RuntimeLookupInternalCall(name));
}

class PlatformBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPlatformBindings();
        RegisterPlatformBindings();
        ScriptingRuntime::RegisterInternalCalls();
        PlayerPrefs::Reset();
    }
    void TearDown() override { PlayerPrefs::Reset(); }
};

TEST_F(PlatformBindingsTest, RegistersOnceUnderTheManagedNames)
{
    EXPECT_EQ(ScriptingRuntime::GetInternalCallRegistrations().GetNumRegistered(), 1u);
    for (const char* name : {"OrvixEngine.PlayerPrefs::TrySetSetString", "OrvixEngine.PlayerPrefs::GetString",
                             "OrvixEngine.PlayerPrefs::Save", "OrvixEngine.Application::OpenURL"})
        EXPECT_NE(RuntimeLookupInternalCall(name), nullptr) << name;
}

TEST_F(PlatformBindingsTest, PreferencesRoundTripThroughManagedStrings)
{
    ScopedTempFolder folder;
    const core::string path = (folder.Path() + "/prefs.json").c_str();
    PlayerPrefs::SetStoragePath(path);
    const auto set = Lookup<SetStringCall>("OrvixEngine.PlayerPrefs::TrySetSetString");
    const auto get = Lookup<GetStringCall>("OrvixEngine.PlayerPrefs::GetString");
    const auto save = Lookup<NoArgumentCall>("OrvixEngine.PlayerPrefs::Save");
    ASSERT_TRUE(set != nullptr && get != nullptr && save != nullptr);

    // Non-ASCII text survives the UTF-16 to UTF-8 conversion both ways.
    EXPECT_TRUE(set(CreateScriptingString("level@best"), CreateScriptingString("3 \xE2\x98\x85")));
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("level_best"), nullptr)), "3 \xE2\x98\x85");
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("missing"), CreateScriptingString("none"))), "none");
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("missing"), nullptr)), "")
        << "a null default reads as empty";

    EXPECT_FALSE(PathExists(path));
    save();
    EXPECT_TRUE(PathExists(path));
    PlayerPrefs::SetStoragePath(path);
    EXPECT_EQ(PlayerPrefs::GetString("level_best", ""), "3 \xE2\x98\x85");
}

TEST_F(PlatformBindingsTest, OpenURLForwardsToTheCheckedOpener)
{
    const auto open = Lookup<StringCall>("OrvixEngine.Application::OpenURL");
    ASSERT_NE(open, nullptr);
    ShellLogRecord log;
    open(CreateScriptingString("file:///etc/passwd"));
    EXPECT_TRUE(ShellLogRecord::Has("OpenURL refused"));
    ShellLogRecord::Messages().clear();
    open(nullptr);
    EXPECT_TRUE(ShellLogRecord::Messages().empty()) << "a null URL opens nothing, silently";
}
} // namespace

namespace
{
// A screen without a platform density.
class PlainScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 200; }
};

TEST_F(PlatformBindingsTest, ScreenCallsReadTheScreenManager)
{
    typedef int32_t (*IntCall)();
    typedef float (*FloatCall)();
    const IntCall width = Lookup<IntCall>("OrvixEngine.Screen::get_width");
    const IntCall height = Lookup<IntCall>("OrvixEngine.Screen::get_height");
    const FloatCall dpi = Lookup<FloatCall>("OrvixEngine.Screen::get_dpi");
    const IntCall lockState = Lookup<IntCall>("OrvixEngine.Cursor::get_lockState");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    ASSERT_NE(dpi, nullptr);
    ASSERT_NE(lockState, nullptr);
    ASSERT_NE(RuntimeLookupInternalCall("OrvixEngine.Screen::set_sleepTimeout"), nullptr);
    // No screen manager yet: an empty screen.
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(dpi(), 0.0f);
    SetScreenManagerFactory([]() -> ScreenManager* { return new PlainScreen(); });
    InitScreenManager();
    EXPECT_EQ(width(), 320);
    EXPECT_EQ(height(), 200);
    EXPECT_EQ(dpi(), 0.0f);
    EXPECT_EQ(lockState(), 0);
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}
// This frame's touches by index: inside the count a copy of the platform's record (a touch without
// force reads pressure and maximum 1), outside it ArgumentException "Index out of bounds.".
TEST_F(PlatformBindingsTest, TouchesAreReadByIndexWithinThisFramesCount)
{
    ResetTouchInputState();
    TouchServices& services = GetTouchServices();
    services.screenWidth = 640;
    services.screenHeight = 960;
    services.mainView = 1;
    services.mainViewBounds = Vector2Plain{320.0f, 480.0f};
    typedef int32_t (*CountCall)();
    typedef void (*TouchCall)(int32_t, ManagedTouch*);
    const auto count = Lookup<CountCall>("OrvixEngine.Input::get_touchCount");
    const auto touch = Lookup<TouchCall>("OrvixEngine.Input::INTERNAL_CALL_GetTouch");
    ASSERT_TRUE(count != nullptr && touch != nullptr);
    const auto raisedAt = [&](int32_t index)
    {
        ManagedTouch record{};
        try
        {
            touch(index, &record);
        }
        catch (const KestromException& exception)
        {
            ScriptingStringPtr message = *reinterpret_cast<ScriptingStringPtr*>(
                reinterpret_cast<char*>(exception.GetObject()) + kKestromExceptionMessageOffset);
            return std::string(RuntimeClassGetName(RuntimeObjectGetClass(exception.GetObject()))) + " " +
                   ScriptingStringToUTF8(message).c_str();
        }
        return std::string("not raised");
    };
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(raisedAt(0), "ArgumentException Index out of bounds.");

    PlatformTouch finger;
    finger.object = 10;
    finger.view = 1;
    finger.phase = kTouchBegan;
    finger.location = finger.previousLocation = Vector2Plain{160.0f, 240.0f};
    finger.viewBounds = Vector2Plain{320.0f, 480.0f};
    const uintptr_t all[] = {10};
    RecordTouchEvents(&finger, 1, all, 1);
    UpdateTouchesForFrame();
    ASSERT_EQ(count(), 1);
    ManagedTouch record{};
    touch(0, &record);
    EXPECT_EQ(record.phase, kTouchBegan);
    EXPECT_EQ(record.position.x, 320.0f);
    EXPECT_EQ(record.pressure, 1.0f);
    EXPECT_EQ(record.maximumPressure, 1.0f);
    for (int32_t index : {1, -1})
        EXPECT_EQ(raisedAt(index), "ArgumentException Index out of bounds.") << index;
    ResetTouchInputState();
}
// The device's generation is the platform table's; a backup mark needs a path naming a file (null or
// empty names none and marks nothing, where a null used to be passed on).
TEST_F(PlatformBindingsTest, DeviceGenerationAndBackupMarks)
{
    typedef int32_t (*GenerationCall)();
    const auto generation = Lookup<GenerationCall>("OrvixEngine.iOS.Device::get_generation");
    const auto mark = Lookup<StringCall>("OrvixEngine.iOS.Device::SetNoBackupFlag");
    ASSERT_TRUE(generation != nullptr && mark != nullptr);
    EXPECT_EQ(generation(), DeviceGeneration());

    mark(nullptr);
    mark(CreateScriptingString(""));

    ScopedTempFolder folder;
    const std::string path = std::string(folder.Path().c_str()) + "/save.dat";
    std::ofstream(path) << "progress";
    const auto marked = [&]
    {
        unsigned char value = 0;
        return getxattr(path.c_str(), GetExcludeFromBackupAttributeName(), &value, 1) == 1 && value == 1;
    };
    EXPECT_FALSE(marked());
    if (!SetExcludedFromBackup(path.c_str(), false) && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    mark(CreateScriptingString(path.c_str()));
    EXPECT_TRUE(marked());
}
} // namespace
