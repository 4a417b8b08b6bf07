// Delivery by receiver interface: who gets an event on one object, up a hierarchy, and what a
// failing receiver or a wrong record does.
#include <gtest/gtest.h>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedException.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace UITest
{
namespace
{
class DispatchTest : public UIWorld
{
protected:
    // Each call makes a new record tied to no event system, so no state carries over from one send
    // to the next.
    PointerEventInfo* Record() { return PointerEventInfo::New(nullptr); }
};

TEST_F(DispatchTest, NullInactiveAndDisabledTargetsGetNothing)
{
    GameObject* sleeping = NewObject("Sleeping");
    Add<Listener>(sleeping);
    sleeping->SetActive(false);
    GameObject* mixed = NewObject("Mixed");
    // The disabled listener shares its object with an enabled one, so a true result can come only
    // from the second. The single entry in Heard also shows that the inactive object received
    // nothing.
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
    // The child has no listener while both ancestors do, so the walk has to climb one step and
    // then stop. Top would add a second entry if the event went on.
    GameObject* top = NewObject("Top");
    GameObject* middle = NewObject("Middle", top);
    GameObject* child = NewObject("Child", middle);
    Add<Listener>(top);
    Add<Listener>(middle);
    GameObject* handled = SendUpward<IPointerDownReceiver>(child, Record());
    EXPECT_EQ(handled, middle);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Middle:Down"}));
    EXPECT_EQ(EventDispatch::FindReceiverObject<IPointerDownReceiver>(child), middle);
    // No object in this chain receives scroll, so the search runs past the root and yields null.
    EXPECT_EQ(EventDispatch::FindReceiverObject<IScrollReceiver>(child), nullptr);
}

TEST_F(DispatchTest, AThrowingReceiverIsLoggedAndTheNextStillRuns)
{
    GameObject* button = NewObject("Button");
    // The throwing listener is added first, so the second one being reached shows that delivery
    // went on. It notes the event before it throws, which is why the same text is expected twice.
    Add<Listener>(button)->m_Throw = true;
    Add<DownListener>(button);
    // The log is compared with its size before the send, so entries from the setup do not count.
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
    // Invoke is called directly so that the exception reaches CatchRaised. The empty Heard list
    // shows that the record's type is checked before the listener's method runs.
    const RaisedException raised =
        CatchRaised([&] { EventDispatch::FunctionOf(EventKind::PointerClick)->Invoke(listener, plain); });
    EXPECT_EQ(raised.className, "ArgumentException");
    EXPECT_TRUE(Heard().empty());
    // Through Execute the error is logged, not passed on.
    EXPECT_TRUE(EventDispatch::Execute<IPointerClickReceiver>(button, plain,
                                                              EventDispatch::FunctionOf(EventKind::PointerClick)));
    EXPECT_TRUE(Heard().empty());
}

// A log handler keeping the class, message and inner exception's class of what it is given.
struct ExceptionRecorder : KestromObject
{
    static KestromClass* ManagedClass()
    {
        // Defined without a parent class; implementing ILogHandler is what lets the logger call
        // its two methods.
        static KestromClass* s_Class =
            ManagedClassDefinition<ExceptionRecorder>(UIImage(), "UITest", "ExceptionRecorder", nullptr)
                .Method<&ExceptionRecorder::LogFormat>("LogFormat")
                .Method<&ExceptionRecorder::LogException>("LogException")
                .Implementing(ManagedClassOf<OrvixEngine::ILogHandler>())
                .Done();
        return s_Class;
    }
    // The list is static because the test hands the handler straight to the logger and keeps no
    // pointer to it. It outlives the handler, so it must be cleared before use.
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> s_Seen;
        return s_Seen;
    }
    // Ordinary messages are dropped; only exceptions are kept.
    void LogFormat(OrvixEngine::LogType, Object*, KestromString*, ManagedArray<KestromObject*>*) {}
    void LogException(KestromObject* exception, Object*)
    {
        // The cast is unchecked, so whatever is logged here must be a ManagedSystemException.
        auto* thrown = static_cast<ManagedSystemException*>(exception);
        // Each entry reads as class, message, then the inner exception's class, for example
        // "System.Exception: text / System.InvalidCastException".
        Seen().push_back(ManagedClassFullName(thrown->klass) + ": " + KestromStringToUTF8(thrown->_message) + " / " +
                         (thrown->_innerException != nullptr ? ManagedClassFullName(thrown->_innerException->klass)
                                                             : std::string("no inner exception")));
    }
};

// An entry that is not a receiver of the interface is logged as a failure naming the expected and
// the received type, wrapping the failed conversion; the entries after it still run.
TEST_F(DispatchTest, AWrongEntryIsLoggedWithItsCastFailureAndTheNextStillRuns)
{
    GameObject* button = NewObject("Button");
    auto* stranger = Add<ClickListener>(button);
    auto* receiver = Add<DownListener>(button);
    // The list is borrowed from the dispatcher's pool and has to be released after the delivery.
    EventDispatch::ReceiverList* entries = EventDispatch::ReceiverListPool()->Get();
    // The step through KestromObject forces an entry that does not receive pointer down into the
    // list. It goes in first, so the valid receiver behind it shows whether delivery continues.
    entries->Add(static_cast<IEventReceiver*>(static_cast<KestromObject*>(stranger)));
    entries->Add(static_cast<IEventReceiver*>(static_cast<KestromObject*>(receiver)));

    auto* logger = static_cast<OrvixEngine::ScriptLogger*>(OrvixEngine::Debug::GetDefaultLogger());
    // The default logger is shared, so its handler is kept here and put back right after the
    // delivery; otherwise later failures would go to the recorder.
    KestromObject* previous = logger->get_handler();
    logger->set_handler(KestromAllocateObject(ExceptionRecorder::ManagedClass()));
    ExceptionRecorder::Seen().clear();
    // Deliver takes the list as given, which bypasses the lookup that would have left the wrong
    // entry out.
    EventDispatch::Deliver(ManagedClassOf<IPointerDownReceiver>(), entries, Record(),
                           EventDispatch::FunctionOf(EventKind::PointerDown));
    logger->set_handler(previous);
    EventDispatch::ReceiverListPool()->Release(entries);

    EXPECT_EQ(Heard(), (std::vector<std::string>{"Button:Down"}));
    EXPECT_EQ(
        ExceptionRecorder::Seen(),
        (std::vector<std::string>{"System.Exception: Type OrvixEngine.EventSystems.IPointerDownReceiver expected, "
                                  "UITest.ClickListener received. / System.InvalidCastException"}));
}

// The receiver lists come from the dispatcher's own pool and go back to it: once warm, walks up
// a hierarchy, nested ones among them, make no new list.
TEST_F(DispatchTest, ReceiverListsComeBackToTheDispatchersPool)
{
    GameObject* top = NewObject("Top");
    GameObject* child = NewObject("Child", NewObject("Middle", top));
    Add<Listener>(top);
    auto* pool = EventDispatch::ReceiverListPool();
    // The first walk fills the pool, and the count taken after it is the baseline. The five rounds
    // below must not raise it.
    SendUpward<IPointerDownReceiver>(child, Record());
    const int32_t made = pool->get_countAll();
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(SendUpward<IPointerDownReceiver>(child, Record()), top);
        EXPECT_TRUE(EventDispatch::HasReceiver<IPointerDownReceiver>(top));
    }
    EXPECT_EQ(pool->get_countAll(), made);
    // No list may still be out: a walk that kept one would show up here even if the total had not
    // grown.
    EXPECT_EQ(pool->get_countActive(), 0);
    EventDispatch::ReceiverList* list = pool->Get();
    EXPECT_EQ(list->Count(), 0) << "lists come back cleared";
    pool->Release(list);
}

// A receiver that starts a walk up another hierarchy does not disturb the walk it is inside.
struct NestingListener : MonoBehaviour
{
    // Where the inner walk starts. The test sets it before the drop is sent; the listener itself
    // records nothing in Heard.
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
    // Each round hangs a new object under the last, so other ends up five levels below OtherTop.
    // The inner walk is therefore longer than the outer one from Child to Top, and would overwrite
    // its chain if the two shared storage.
    for (int32_t i = 0; i < 5; ++i)
        other = NewObject("Deep", other);
    Add<DownListener>(otherTop);
    GameObject* top = NewObject("Top");
    GameObject* child = NewObject("Child", top);
    Add<NestingListener>(top)->m_Other = other;
    // The outer walk must still report Top as its handler after the inner one has finished inside
    // OnDrop.
    EXPECT_EQ(SendUpward<IDropReceiver>(child, Record()), top);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OtherTop:Down"}));
}
} // namespace
} // namespace UITest
