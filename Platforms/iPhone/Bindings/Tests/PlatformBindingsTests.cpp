// The managed API's platform calls (preferences, URLs, the application's folder, version and
// language, the device facts, the crash hand-over), found by their managed names as the runtime
// finds them and called with managed strings.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include <sys/xattr.h>

#include <fstream>

#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/Device/DeviceIdentification.h"
#include "Platforms/iPhone/Input/TouchInput.h"
#include "Platforms/iPhone/PlayerPrefs/PlayerPrefs.h"
#include "Platforms/iPhone/System/PlatformServices.h"
#include "Platforms/iPhone/TestSupport/ShellTestSupport.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Player/FileSystem/DataFolders/DataFolderProvider.h"
#include "Runtime/Player/FileSystem/LocalFileSystemiPhone.h"
#include "StandIns/Foundation/MainBundle.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromRuntime.h"

// Fake stacks would hide the managed strings' roots from the collector.
extern "C" const char* __asan_default_options()
{
    // The AddressSanitizer runtime looks this function up by name while it starts, before main, so
    // the option holds without any environment variable.
    return "detect_stack_use_after_return=0";
}

namespace
{
// These types must agree with the registered functions' signatures, since Lookup's cast checks
// nothing; the managed string pointer stands where the bindings declare ScriptingStringArg.
typedef bool (*SetStringCall)(ScriptingStringPtr, ScriptingStringPtr);
typedef ScriptingStringPtr (*GetStringCall)(ScriptingStringPtr, ScriptingStringPtr);
typedef void (*NoArgumentCall)();
typedef void (*StringCall)(ScriptingStringPtr);

// Gives the registered function as a callable pointer, or null for a name that is not registered,
// so the tests check the result before calling through it.
template <class Call> Call Lookup(const char* name)
{
    return reinterpret_cast<Call>(RuntimeLookupInternalCall(name));
}

class PlatformBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called twice on purpose: the list outlives a single test, and
        // RegistersOnceUnderTheManagedNames expects one entry however often this ran.
        // RegisterInternalCalls then runs the list, and a lookup finds the names only after that.
        RegisterPlatformBindings();
        RegisterPlatformBindings();
        ScriptingRuntime::RegisterInternalCalls();
        // Preferences are process-wide, so they are cleared before the test as well as after it;
        // values left by another suite cannot satisfy a lookup here.
        PlayerPrefs::Reset();
    }
    void TearDown() override { PlayerPrefs::Reset(); }
};

TEST_F(PlatformBindingsTest, RegistersOnceUnderTheManagedNames)
{
    // SetUp has asked for the registration at least twice by now, so a count of 1 shows that the
    // repeat was ignored.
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
    // The star is three UTF-8 bytes but a single UTF-16 unit, so a length carried over unconverted
    // from one form to the other would show up here.
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("level_best"), nullptr)), "3 \xE2\x98\x85");
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("missing"), CreateScriptingString("none"))), "none");
    EXPECT_EQ(ScriptingStringToUTF8(get(CreateScriptingString("missing"), nullptr)), "")
        << "a null default reads as empty";

    // Setting a value changes memory alone; the file must not appear until Save is called.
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
    // The record has to exist before the call, because the refusal is observed through the log and
    // not through a return value.
    ShellLogRecord log;
    open(CreateScriptingString("file:///etc/passwd"));
    EXPECT_TRUE(ShellLogRecord::Has("OpenURL refused"));
    // Drops the refusal logged for the file URL; otherwise the emptiness check below would fail on
    // the earlier call's message.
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

// Runs in two phases whose order matters: first without a screen manager, where the calls must
// answer zero instead of dereferencing null, then with PlainScreen installed.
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
    // The factory must be set before InitScreenManager, which builds the manager through it.
    SetScreenManagerFactory([]() -> ScreenManager* { return new PlainScreen(); });
    InitScreenManager();
    EXPECT_EQ(width(), 320);
    EXPECT_EQ(height(), 200);
    // PlainScreen overrides just the width and height, so the density still reads 0 although a
    // manager now exists.
    EXPECT_EQ(dpi(), 0.0f);
    EXPECT_EQ(lockState(), 0);
    // Removes both the manager and its factory, so that a later test again starts with no screen.
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}
// This frame's touches by index: inside the count a copy of the platform's record (a touch without
// force reads pressure and maximum 1), outside it ArgumentException "Index out of bounds.".
TEST_F(PlatformBindingsTest, TouchesAreReadByIndexWithinThisFramesCount)
{
    // Touch state is shared by the process; without this reset a touch left by another test would
    // break the count of 0 expected below.
    ResetTouchInputState();
    TouchServices& services = GetTouchServices();
    services.screenWidth = 640;
    services.screenHeight = 960;
    services.mainView = 1;
    // The view measures 320 by 480 against a screen of 640 by 960, a scale of 2. The finger placed
    // at x 160 below must therefore be read back at 160 * 2 = 320.
    services.mainViewBounds = Vector2Plain{320.0f, 480.0f};
    typedef int32_t (*CountCall)();
    typedef void (*TouchCall)(int32_t, ManagedTouch*);
    const auto count = Lookup<CountCall>("OrvixEngine.Input::get_touchCount");
    const auto touch = Lookup<TouchCall>("OrvixEngine.Input::INTERNAL_CALL_GetTouch");
    ASSERT_TRUE(count != nullptr && touch != nullptr);
    // Turns the outcome of one call into text that a single comparison can check: the exception's
    // class name, a space and its message, or "not raised" when the call returns normally.
    const auto raisedAt = [&](int32_t index)
    {
        ManagedTouch record{};
        try
        {
            touch(index, &record);
        }
        catch (const KestromException& exception)
        {
            // The message is read straight from the managed object's memory at the field's known
            // offset, without calling a managed getter.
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
    // The list of touches still on the screen carries the same object number as the finger, 10,
    // which ties the two together.
    const uintptr_t all[] = {10};
    // Recording and publishing are separate steps: the managed calls are read after
    // UpdateTouchesForFrame has made the recorded events this frame's touches.
    RecordTouchEvents(&finger, 1, all, 1);
    UpdateTouchesForFrame();
    // Stops the test if the count is wrong, because touch(0) outside the count would throw past
    // the checks below.
    ASSERT_EQ(count(), 1);
    ManagedTouch record{};
    touch(0, &record);
    EXPECT_EQ(record.phase, kTouchBegan);
    EXPECT_EQ(record.position.x, 320.0f);
    EXPECT_EQ(record.pressure, 1.0f);
    EXPECT_EQ(record.maximumPressure, 1.0f);
    // With one touch, 1 is the first index past the end, while -1 shows that a negative index is
    // refused too.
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
    // Compared with the platform function and not with a fixed number, since the generation
    // depends on the machine that runs the test.
    EXPECT_EQ(generation(), DeviceGeneration());

    // Neither call has a result to check; the test passes this point if both return without a
    // crash or an exception.
    mark(nullptr);
    mark(CreateScriptingString(""));

    ScopedTempFolder folder;
    const std::string path = std::string(folder.Path().c_str()) + "/save.dat";
    // The temporary stream closes at the end of this statement, so the file is on disk before its
    // attributes are read or set.
    std::ofstream(path) << "progress";
    // Marked means an attribute of exactly one byte holding 1. A missing attribute makes getxattr
    // return -1, and so does a longer value, which does not fit the one-byte buffer.
    const auto marked = [&]
    {
        unsigned char value = 0;
        return getxattr(path.c_str(), GetExcludeFromBackupAttributeName(), &value, 1) == 1 && value == 1;
    };
    EXPECT_FALSE(marked());
    // Clearing the mark doubles as a probe for attribute support. The && reads errno only after a
    // failed call, when it is meaningful, and only ENOTSUP skips the test; other failures go on to
    // the check below.
    if (!SetExcludedFromBackup(path.c_str(), false) && errno == ENOTSUP)
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    mark(CreateScriptingString(path.c_str()));
    EXPECT_TRUE(marked());
}
} // namespace

namespace
{
typedef ScriptingStringPtr (*StringResultCall)();
typedef int32_t (*IntCall)();
typedef bool (*BoolCall)();
typedef bool (*FormatCall)(int32_t);
typedef void (*ExceptionCall)(ScriptingStringPtr, ScriptingStringPtr, ScriptingStringPtr);

// Answers with a fixed documents folder. The tests register the address of a local object, so the
// provider must be unset before that object goes out of scope.
class FixedFolders : public DataFolderProvider
{
public:
    explicit FixedFolders(const core::string& documents) : m_Documents(documents) {}
    core::string GetDocumentsFolder() override { return m_Documents; }
    core::string GetCachesFolder() override { return core::string(); }

private:
    core::string m_Documents;
};

// Returns void because ASSERT_NE needs that. A failed assertion leaves this helper but not the
// calling test, which goes on with whatever file is there.
void WriteInfoPlist(const core::string& folder, const char* entries)
{
    const core::string path = folder + "/Info.plist";
    // Opening with "wb" empties an existing file, so a later call for the same folder replaces the
    // previous entries.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>%s</dict></plist>\n",
            entries);
    fclose(file);
}

TEST_F(PlatformBindingsTest, PersistentDataPathIsCreatedOrEmpty)
{
    const auto path = Lookup<StringResultCall>("OrvixEngine.Application::get_persistentDataPath");
    ASSERT_NE(path, nullptr);
    ScopedTempFolder folder;
    // Neither "a" nor "b" exists yet, so creating just the last folder would fail.
    const core::string documents = (folder.Path() + "/a/b/Documents").c_str();
    FixedFolders missingParents(documents);
    SetDataFolderProvider(&missingParents);
    EXPECT_EQ(ScriptingStringToUTF8(path()), documents);
    EXPECT_TRUE(IsDirectoryCreated(documents)) << "made with its missing parents";
    // The braces matter: with parentheses this line would declare a function named unnamed instead
    // of an object.
    FixedFolders unnamed{core::string()};
    SetDataFolderProvider(&unnamed);
    EXPECT_EQ(ScriptingStringToUTF8(path()), "");
    // Both providers live on this test's stack; leaving one registered would give later calls a
    // dangling pointer.
    SetDataFolderProvider(nullptr);
}

TEST_F(PlatformBindingsTest, VersionPrefersTheShortVersionAndIsReadOnce)
{
    const auto version = Lookup<StringResultCall>("OrvixEngine.Application::get_version");
    ASSERT_NE(version, nullptr);
    // The bundle path is process-wide, so it is kept here and put back at the end.
    const core::string previousBundle = MainBundle::GetPath();
    ScopedTempFolder temp;
    const core::string folder = temp.Path().c_str();
    struct Case
    {
        const char* entries;
        const char* version;
    };
    const Case cases[] = {
        {"<key>CFBundleShortVersionString</key><string>1.2</string><key>CFBundleVersion</key><string>7</string>",
         "1.2"},
        {"<key>CFBundleVersion</key><string>7</string>", "7"},
        {"", ""},
    };
    // The cache has to be reset on each pass; without that, the "1.2" read in the first pass would
    // be returned for the other two.
    for (const Case& c : cases)
    {
        WriteInfoPlist(folder, c.entries);
        MainBundle::SetPath(folder);
        ResetPlatformBindingsCache();
        EXPECT_EQ(ScriptingStringToUTF8(version()), c.version) << c.entries;
    }
    // Cached for the process: a changed bundle is not read again.
    ResetPlatformBindingsCache();
    // The last case left a plist with neither key, so the answer cached here is the empty string.
    EXPECT_EQ(ScriptingStringToUTF8(version()), "");
    WriteInfoPlist(folder, cases[0].entries);
    MainBundle::SetPath(folder);
    // The steps match the loop's except for the reset, so the old answer comes from the cache. As
    // that answer is empty, an empty version must count as already read and must not trigger
    // another read.
    EXPECT_EQ(ScriptingStringToUTF8(version()), "");
    ResetPlatformBindingsCache();
    MainBundle::SetPath(previousBundle);
}

TEST_F(PlatformBindingsTest, SystemLanguageComesFromTheLocaleAndUnknownIs42)
{
    const auto language = Lookup<IntCall>("OrvixEngine.Application::get_systemLanguage");
    ASSERT_NE(language, nullptr);
    const char* previous = getenv("LANGUAGE");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string kept = previous != nullptr ? previous : "";
    // Codes of the platform's language table: pt-BR 28, en 10; an unknown language 42.
    const std::pair<const char*, int32_t> cases[] = {{"pt_BR.UTF-8", 28}, {"en_GB", 10}, {"xx", 42}};
    for (const auto& c : cases)
    {
        setenv("LANGUAGE", c.first, 1);
        // The language is expected to follow the new environment only after the services are
        // reset, so this comes between setenv and the call.
        ResetPlatformServices();
        EXPECT_EQ(language(), c.second) << c.first;
    }
    // A variable that was unset is removed again and not set to empty text, since the two states
    // differ for code that calls getenv.
    if (previous != nullptr)
        setenv("LANGUAGE", kept.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    ResetPlatformServices();
}

TEST_F(PlatformBindingsTest, SystemInfoReadsTheGraphicsCapabilities)
{
    const auto family = Lookup<IntCall>("OrvixEngine.SystemInfo::get_operatingSystemFamily");
    const auto shaderLevel = Lookup<IntCall>("OrvixEngine.SystemInfo::get_graphicsShaderLevel");
    const auto imageEffects = Lookup<BoolCall>("OrvixEngine.SystemInfo::get_supportsImageEffects");
    const auto compute = Lookup<BoolCall>("OrvixEngine.SystemInfo::get_supportsComputeShaders");
    const auto format = Lookup<FormatCall>("OrvixEngine.SystemInfo::SupportsRenderTextureFormat");
    ASSERT_TRUE(family != nullptr && shaderLevel != nullptr && imageEffects != nullptr && compute != nullptr &&
                format != nullptr);
    ResetGraphicsCaps();
    // A reference to the shared capabilities, not a copy: the values written below are what the
    // managed calls then read.
    GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(family(), 0);

    struct Case
    {
        uint32_t shaderCaps;
        int32_t imageEffectLevel;
        bool imageEffects, compute;
    };
    // Image effects follow the level, on for 1 and 2 and off for 0 and -1. Compute follows its own
    // bit alone: the last row sets every other bit and must still read false.
    const Case cases[] = {
        {0, 0, false, false},
        {kShaderCapsCompute, 1, true, true},
        {kShaderCapsBase | kShaderCapsInstancing, 2, true, false},
        {~kShaderCapsCompute, -1, false, false},
    };
    for (const Case& c : cases)
    {
        caps.shaderCaps = c.shaderCaps;
        caps.imageEffectSupportLevel = c.imageEffectLevel;
        EXPECT_EQ(imageEffects(), c.imageEffects) << c.shaderCaps;
        EXPECT_EQ(compute(), c.compute) << c.shaderCaps;
        EXPECT_EQ(shaderLevel(), GetGraphicsShaderLevel(c.shaderCaps)) << "the device's own mapping";
    }

    // Marks each third format as supported, so 0 and 27 (9 * 3) read true and 1 reads false. A
    // lookup that is off by one would miss this pattern.
    for (int32_t f = 0; f < kRenderTextureSupportCount; ++f)
        caps.supportsRenderTextureFormat[f] = f % 3 == 0 ? 1 : 0;
    EXPECT_TRUE(format(0));
    EXPECT_FALSE(format(1));
    EXPECT_TRUE(format(27));
    // 28 is the first value past the last format, 27; -1 covers a negative index, which must be
    // refused before it reaches the array.
    for (int32_t invalid : {28, -1, 1000})
    {
        KestromObject* raised = nullptr;
        try
        {
            format(invalid);
        }
        catch (const KestromException& thrown)
        {
            raised = thrown.GetObject();
        }
        // Guards the reads below: raised stays null when nothing was thrown, and the next line
        // dereferences it.
        ASSERT_NE(raised, nullptr) << invalid;
        EXPECT_EQ(raised->klass, KestromCorlib().argumentExceptionClass);
        EXPECT_EQ(ScriptingStringToUTF8(*reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(raised) +
                                                                               kKestromExceptionMessageOffset)),
                  "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    }
    // Puts the shared capabilities back, so the invented support table does not reach other tests.
    ResetGraphicsCaps();
}

TEST_F(PlatformBindingsTest, UnhandledExceptionHandOverEndsTheProcessOnlyOnTheMainThread)
{
    const auto handOver =
        Lookup<ExceptionCall>("OrvixEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler");
    ASSERT_NE(handOver, nullptr);
    // Elsewhere than the main thread nothing happens and the call returns.
    std::thread worker([&] { handOver(nullptr, nullptr, nullptr); });
    // Getting past the join is the check itself: had the call ended the process on the worker
    // thread, the test would not reach this line.
    worker.join();
    // In this style the death test runs the test program again in a child process instead of only
    // forking, which suits a process that has already started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, on its main thread, so the expected end of the process does
    // not take the test run down.
    EXPECT_DEATH(handOver(CreateScriptingString("System.Exception"), CreateScriptingString("boom"), nullptr), "");
}
} // namespace
