// The managed side of scene loading, with the loading call recorded: the arguments each load method
// passes, scene equality, and the completion event's at-most-once rule. The scene-loaded list under
// concurrent adds is tested with the engine's runtime started, in CoreBindingsTests.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::AsyncOperation;
using OrvixEngine::SceneManagement::LoadSceneMode;
using OrvixEngine::SceneManagement::Scene;
using OrvixEngine::SceneManagement::SceneManager;

// The four arguments of one loading call in comparable form, with the managed name copied to a
// std::string.
struct LoadCall
{
    std::string name;
    int32_t buildIndex;
    bool additive;
    bool mustCompleteNextFrame;
    bool operator==(const LoadCall& other) const
    {
        return name == other.name && buildIndex == other.buildIndex && additive == other.additive &&
               mustCompleteNextFrame == other.mustCompleteNextFrame;
    }
};

// Holds the latest call only. The load test resets it before each case.
LoadCall s_LastLoad;

// The parameters must match the internal call's in order and type: registration casts the function
// to const void*, so the compiler cannot notice a mismatch.
KestromObject* RecordLoad(KestromString* name, int32_t buildIndex, bool additive, bool mustCompleteNextFrame)
{
    // A null name is recorded as "(null)", which keeps it apart from an empty name and avoids
    // building a std::string from a null pointer.
    s_LastLoad = {name != nullptr ? ScriptingStringToUTF8(name).c_str() : "(null)", buildIndex, additive,
                  mustCompleteNextFrame};
    // No operation object is made, so the load methods have to cope with a null result here.
    return nullptr;
}

// A script's listener of the completion event.
struct SceneListener
{
    static KestromClass* ManagedClass();
    static int32_t s_Calls;

    static void OnCompleted(AsyncOperation*) { ++s_Calls; }
};
int32_t SceneListener::s_Calls = 0;

KestromClass* SceneListener::ManagedClass()
{
    // The method is registered under the text "OnCompleted"; the completion test looks it up by
    // that same text, so the two must stay alike.
    static KestromClass* s_Class =
        ManagedClassDefinition<SceneListener>(KestromDefineImage("Assembly-SceneManagementTests.dll"), "",
                                              "SceneListener", nullptr)
            .Method<&SceneListener::OnCompleted>("OnCompleted")
            .Done();
    return s_Class;
}

KestromString* Managed(const char* text)
{
    return KestromStringFromUTF8(text);
}

// The five load methods, by the arguments a script gives.
enum class Load
{
    ByName,
    ByNameAndMode,
    ByIndex,
    ByIndexAndMode,
    AsyncByNameAndMode,
};

// ByName and ByIndex ignore the mode, and their table rows carry Single only to fill the column.
// The asynchronous load returns an operation, which is dropped because the test looks only at the
// recorded arguments.
void CallLoad(Load load, LoadSceneMode mode)
{
    switch (load)
    {
    case Load::ByName:
        return SceneManager::LoadScene(Managed("Level"));
    case Load::ByNameAndMode:
        return SceneManager::LoadScene(Managed("Level"), mode);
    case Load::ByIndex:
        return SceneManager::LoadScene(3);
    case Load::ByIndexAndMode:
        return SceneManager::LoadScene(3, mode);
    case Load::AsyncByNameAndMode:
        SceneManager::LoadSceneAsync(Managed("Level"), mode);
        return;
    }
}

TEST(SceneManagementTest, LoadMethodsPassTheirArgumentsAndOnlyModeOneIsAdditive)
{
    // Must come before the first load, since the recorder is what receives the call in every case
    // below.
    RegisterInternalCall("OrvixEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                         reinterpret_cast<const void*>(&RecordLoad));
    // Tells a comparison with Additive apart from a test for any non-zero mode: 2 has to come out
    // as not additive.
    const LoadSceneMode modeTwo = static_cast<LoadSceneMode>(2);
    struct Case
    {
        Load load;
        LoadSceneMode mode;
        LoadCall expected;
    };
    // A load by name passes index -1, and a load by index passes a null name. The last flag is
    // true for the LoadScene forms and false for LoadSceneAsync. For example, index 3 with
    // Additive must arrive as "(null)", 3, true, true.
    const Case cases[] = {
        {Load::ByName, LoadSceneMode::Single, {"Level", -1, false, true}},
        {Load::ByNameAndMode, LoadSceneMode::Additive, {"Level", -1, true, true}},
        {Load::ByNameAndMode, modeTwo, {"Level", -1, false, true}},
        {Load::ByIndex, LoadSceneMode::Single, {"(null)", 3, false, true}},
        {Load::ByIndexAndMode, LoadSceneMode::Additive, {"(null)", 3, true, true}},
        {Load::ByIndexAndMode, modeTwo, {"(null)", 3, false, true}},
        {Load::AsyncByNameAndMode, LoadSceneMode::Additive, {"Level", -1, true, false}},
        {Load::AsyncByNameAndMode, modeTwo, {"Level", -1, false, false}},
    };
    for (const Case& c : cases)
    {
        // The cleared record has an empty name and index 0, which matches no row, so a load that
        // never reaches the recorder fails instead of passing on the previous case's values.
        s_LastLoad = {};
        CallLoad(c.load, c.mode);
        EXPECT_TRUE(s_LastLoad == c.expected)
            << int(c.load) << " mode " << int(c.mode) << ": " << s_LastLoad.name << " " << s_LastLoad.buildIndex << " "
            << s_LastLoad.additive << " " << s_LastLoad.mustCompleteNextFrame;
    }
}

TEST(SceneManagementTest, ScenesAreEqualByHandleToBoxedScenesOnly)
{
    const Scene scene = {7};
    // Boxes a scene by hand: the handle is written straight into the boxed value's storage, as its
    // first 32 bits.
    KestromObject* boxedScene = KestromAllocateObject(Scene::ManagedClass());
    *static_cast<int32_t*>(RuntimeObjectUnbox(boxedScene)) = 7;
    // Holds the same 7 as the boxed scene but has another class, so only a check of the class can
    // tell the two apart.
    KestromObject* boxedNumber = KestromAllocateObject(KestromCorlib().int32Class);
    *static_cast<int32_t*>(RuntimeObjectUnbox(boxedNumber)) = 7;
    EXPECT_TRUE(scene.Equals(boxedScene));
    EXPECT_FALSE(Scene{8}.Equals(boxedScene));
    EXPECT_FALSE(scene.Equals(boxedNumber));
    EXPECT_FALSE(scene.Equals(nullptr));
    // The hash is the handle itself, so scenes that compare equal also hash equal.
    EXPECT_EQ(scene.GetHashCode(), 7);
}

TEST(SceneManagementTest, CompletionCallbackRunsAtMostOnce)
{
    auto* operation = static_cast<AsyncOperation*>(KestromAllocateObject(AsyncOperation::ManagedClass()));
    SceneListener::s_Calls = 0;
    // Completing without a listener must neither fail nor use up the one run, since the listener
    // added next is still called.
    operation->InvokeCompletionEvent();
    // The delegate's target is null because OnCompleted is static.
    operation->add_completed(static_cast<AsyncOperation::CompletedHandler*>(
        KestromDelegateNew(AsyncOperation::CompletedHandler::ManagedClass(), nullptr,
                           ManagedMethodNamed(SceneListener::ManagedClass(), "OnCompleted"))));
    operation->InvokeCompletionEvent();
    operation->InvokeCompletionEvent();
    EXPECT_EQ(SceneListener::s_Calls, 1);
    // The callback field ends up empty, so a further completion has no listener left to reach.
    EXPECT_EQ(operation->m_completeCallback, nullptr);
}
} // namespace
