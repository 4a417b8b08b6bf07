// The rect transform's driven-properties event: nothing runs without a subscriber, subscribers run
// first-added first with the driven rect transform, and a removed one no longer runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::RectTransform;

// Two static handlers are wrapped in delegates and subscribed to the rect transform's static
// event, and what they append to s_Heard shows who ran and in which order. LayoutDriver exists to
// give the handlers a managed class, from which Handler finds them by name. The test clears
// s_Heard between sends, so each comparison covers one send.
std::vector<std::string> s_Heard;
RectTransform* s_Driven = nullptr;

// Two layout components' handlers.
struct LayoutDriver
{
    static KestromClass* ManagedClass();

    static void Fitter(RectTransform* driven)
    {
        s_Heard.push_back("fitter");
        s_Driven = driven;
    }
    static void Group(RectTransform*) { s_Heard.push_back("group"); }
};

KestromClass* LayoutDriver::ManagedClass()
{
    // Defined once, on first use. The names given here are the ones Handler looks up, so the two
    // have to agree.
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutDriver>(KestromDefineImage("Assembly-RectTransformDrivenTests.dll"), "",
                                             "LayoutDriver", nullptr)
            .Method<&LayoutDriver::Fitter>("Fitter")
            .Method<&LayoutDriver::Group>("Group")
            .Done();
    return s_Class;
}

// The handlers are static, so the delegate has a null target.
RectTransform::ReapplyDrivenProperties* Handler(const char* method)
{
    return static_cast<RectTransform::ReapplyDrivenProperties*>(
        KestromDelegateNew(RectTransform::ReapplyDrivenProperties::ManagedClass(), nullptr,
                           ManagedMethodNamed(LayoutDriver::ManagedClass(), method)));
}

TEST(RectTransformDrivenTest, SubscribersRunInOrderUntilRemoved)
{
    auto* rect = static_cast<RectTransform*>(KestromAllocateObject(RectTransform::ManagedClass()));
    // With no subscriber the send has to return quietly.
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_TRUE(s_Heard.empty());

    RectTransform::ReapplyDrivenProperties* fitter = Handler("Fitter");
    RectTransform::ReapplyDrivenProperties* group = Handler("Group");
    RectTransform::add_reapplyDrivenProperties(fitter);
    RectTransform::add_reapplyDrivenProperties(group);
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"fitter", "group"}));
    // Fitter ran before Group and kept its argument, which must be the very object that was sent.
    EXPECT_EQ(s_Driven, rect);

    s_Heard.clear();
    // Removes with the same delegate object that was added. Group has to stay subscribed although
    // it came second.
    RectTransform::remove_reapplyDrivenProperties(fitter);
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(s_Heard, (std::vector<std::string>{"group"}));
    // Takes the event back to having no subscribers, so this test leaves none behind on the static
    // event.
    RectTransform::remove_reapplyDrivenProperties(group);
    s_Heard.clear();
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_TRUE(s_Heard.empty());
}
} // namespace
