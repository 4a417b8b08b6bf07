// Delivery by receiver interface: who gets an event on one object, up a hierarchy, and what a
// failing receiver or a wrong record does.
#include <gtest/gtest.h>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace UITest
{
namespace
{
class DispatchTest : public UIWorld
{
protected:
    PointerEventInfo* Record() { return PointerEventInfo::New(nullptr); }
};

TEST_F(DispatchTest, NullInactiveAndDisabledTargetsGetNothing)
{
    GameObject* sleeping = NewObject("Sleeping");
    Add<Listener>(sleeping);
    sleeping->SetActive(false);
    GameObject* mixed = NewObject("Mixed");
    Add<Listener>(mixed)->set_enabled(false);
    Add<ClickListener>(mixed);

    EXPECT_FALSE(Send<IPointerClickReceiver>(nullptr, Record()));
    EXPECT_FALSE(Send<IPointerClickReceiver>(sleeping, Record()));
    EXPECT_TRUE(Send<IPointerClickReceiver>(mixed, Record()));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Mixed:Click0"})) << "the disabled listener is skipped";
    EXPECT_EQ(EventDispatch::FindReceiverObject<IPointerClickReceiver>(nullptr), nullptr);
}

// Down goes to the nearest object with a receiver, and to nothing above it.
TEST_F(DispatchTest, DownBubblesToTheNearestReceivingParentOnly)
{
    GameObject* top = NewObject("Top");
    GameObject* middle = NewObject("Middle", top);
    GameObject* child = NewObject("Child", middle);
    Add<Listener>(top);
    Add<Listener>(middle);
    GameObject* handled = SendUpward<IPointerDownReceiver>(child, Record());
    EXPECT_EQ(handled, middle);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Middle:Down"}));
    EXPECT_EQ(EventDispatch::FindReceiverObject<IPointerDownReceiver>(child), middle);
    EXPECT_EQ(EventDispatch::FindReceiverObject<IScrollReceiver>(child), nullptr);
}

TEST_F(DispatchTest, AThrowingReceiverIsLoggedAndTheNextStillRuns)
{
    GameObject* button = NewObject("Button");
    Add<Listener>(button)->m_Throw = true;
    Add<DownListener>(button);
    const size_t logged = Logged().size();
    EXPECT_TRUE(Send<IPointerDownReceiver>(button, Record()));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Button:Down", "Button:Down"}));
    EXPECT_EQ(Logged().size(), logged + 1) << "the failure is logged once";
}

TEST_F(DispatchTest, APlainRecordForAPointerKindRaisesTheArgumentError)
{
    GameObject* button = NewObject("Button");
    auto* listener = Add<Listener>(button);
    UIEventData* plain = UIEventData::New(nullptr);
    const RaisedException raised =
        CatchRaised([&] { EventDispatch::FunctionOf(EventKind::PointerClick)->Invoke(listener, plain); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_TRUE(Heard().empty());
    // Through Execute the error is logged, not passed on.
    EXPECT_TRUE(EventDispatch::Execute<IPointerClickReceiver>(button, plain,
                                                              EventDispatch::FunctionOf(EventKind::PointerClick)));
    EXPECT_TRUE(Heard().empty());
}

// A receiver that starts a walk up another hierarchy does not disturb the walk it is inside.
struct NestingListener : MonoBehaviour
{
    GameObject* m_Other;
    static KestromClass* ManagedClass();
    void OnDrop(PointerEventInfo* data) { SendUpward<IPointerDownReceiver>(m_Other, data); }
};
KestromClass* NestingListener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<NestingListener>(UIImage(), "UITest", "NestingListener", ManagedClassOf<MonoBehaviour>())
            .Field<&NestingListener::m_Other>("m_Other")
            .Method<&NestingListener::OnDrop>("OnDrop")
            .Implementing(ManagedClassOf<IDropReceiver>())
            .Done();
    return s_Class;
}

TEST_F(DispatchTest, NestedWalksOwnTheirChains)
{
    GameObject* otherTop = NewObject("OtherTop");
    GameObject* other = otherTop;
    for (int32_t i = 0; i < 5; ++i)
        other = NewObject("Deep", other);
    Add<DownListener>(otherTop);
    GameObject* top = NewObject("Top");
    GameObject* child = NewObject("Child", top);
    Add<NestingListener>(top)->m_Other = other;
    EXPECT_EQ(SendUpward<IDropReceiver>(child, Record()), top);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OtherTop:Down"}));
}
} // namespace
} // namespace UITest
