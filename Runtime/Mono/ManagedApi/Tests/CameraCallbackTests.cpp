// The camera's static render callbacks: nothing runs while none is subscribed, combined handlers
// run first-subscribed first with the camera, and a handler that throws ends that event (its
// exception reaches the engine's caller, which logs it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::Camera;

// Filled by the handlers themselves, so the order of the entries is the order in which they ran.
std::vector<std::string> s_Heard;
// The camera First was last given, kept to show that the event passes its argument on unchanged.
Camera* s_Seen = nullptr;

// A script's handlers.
struct RenderWatcher
{
    static KestromClass* ManagedClass();

    static void First(Camera* camera)
    {
        s_Heard.push_back("first");
        s_Seen = camera;
    }
    static void Second(Camera*) { s_Heard.push_back("second"); }
    static void Throwing(Camera*)
    {
        // Recorded before the throw, so a test can tell that this handler was reached and that the
        // event ended here.
        s_Heard.push_back("throwing");
        KestromThrowCorlib("InvalidOperationException", "handler failed");
    }
};

KestromClass* RenderWatcher::ManagedClass()
{
    // Registers the handlers under the names that Handler looks up; a new handler must be added
    // here before a test can use it.
    static KestromClass* s_Class =
        ManagedClassDefinition<RenderWatcher>(KestromDefineImage("Assembly-CameraCallbackTests.dll"), "",
                                              "RenderWatcher", nullptr)
            .Method<&RenderWatcher::First>("First")
            .Method<&RenderWatcher::Second>("Second")
            .Method<&RenderWatcher::Throwing>("Throwing")
            .Done();
    return s_Class;
}

// The target is null because the handlers are static methods. The name must be one registered on
// RenderWatcher.
KestromObject* Handler(const char* method)
{
    return KestromDelegateNew(Camera::CameraCallback::ManagedClass(), nullptr,
                              ManagedMethodNamed(RenderWatcher::ManagedClass(), method));
}

class CameraCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        s_Seen = nullptr;
    }
    void TearDown() override
    {
        // The three callbacks are static and outlive a test, so a handler left here would run in
        // the next one.
        Camera::onPreCull() = nullptr;
        Camera::onPreRender() = nullptr;
        Camera::onPostRender() = nullptr;
    }
    static Camera::CameraCallback* Combined(std::initializer_list<const char*> methods)
    {
        // Starting from null lets the first handler become the chain and each later one go after
        // it, so the list order is the subscription order. An empty list gives null, the same as
        // no subscriber.
        KestromObject* combined = nullptr;
        for (const char* method : methods)
            combined = KestromDelegateCombine(combined, Handler(method));
        return static_cast<Camera::CameraCallback*>(combined);
    }
};

TEST_F(CameraCallbackTest, EachFireRunsItsOwnHandlersInSubscriptionOrder)
{
    auto* camera = static_cast<Camera*>(KestromAllocateObject(Camera::ManagedClass()));
    // All three events are fired with no subscriber; each must return without calling anything.
    Camera::FireOnPreCull(camera);
    Camera::FireOnPreRender(camera);
    Camera::FireOnPostRender(camera);
    EXPECT_TRUE(s_Heard.empty());

    // Plain assignment replaces whatever chain was there, unlike the add and remove pair of the
    // canvas event.
    Camera::onPreRender() = Combined({"First", "Second"});
    Camera::FireOnPreCull(camera);
    Camera::FireOnPostRender(camera);
    EXPECT_TRUE(s_Heard.empty()) << "only the pre-render handlers were subscribed";
    Camera::FireOnPreRender(camera);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(s_Seen, camera);
}

TEST_F(CameraCallbackTest, AThrowingHandlerEndsTheEventAndPropagates)
{
    auto* camera = static_cast<Camera*>(KestromAllocateObject(Camera::ManagedClass()));
    // The throwing handler sits in the middle, so the missing "second" entry shows that the chain
    // stopped there and did not run on.
    Camera::onPostRender() = Combined({"First", "Throwing", "Second"});
    const RaisedException raised = CatchRaised([&] { Camera::FireOnPostRender(camera); });
    EXPECT_EQ(raised.className, "InvalidOperationException");
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"first", "throwing"}));
}
} // namespace
