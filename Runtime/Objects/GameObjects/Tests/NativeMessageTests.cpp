// Queued script messages from native code and the pending native items.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"

#include <memory>
#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/NativeMessageQueue.h"
#include "Runtime/Objects/GameObjects/PendingNativeItems.h"
#include "Runtime/Objects/GameObjects/ScriptingBridgeAccess.h"

namespace
{
// Managed values as the fake bridge makes them.
struct FakeValue
{
    std::string kind;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string text;
    std::vector<FakeValue*> elements;
};

// Bridge objects in these tests are FakeValue pointers under another type, so the cast holds only
// for values a FakeBridge made. A null argument stays null.
FakeValue* AsValue(KestromObject* object)
{
    return reinterpret_cast<FakeValue*>(object);
}

// Plays the managed side: builds values the tests can look into and records each message it is
// sent. The bridge owns the values through m_Values, so pointers read from `sent` stay valid as
// long as the bridge lives.
class FakeBridge : public ScriptingBridgeAccess
{
public:
    int32_t GetScriptExecutionOrder(const Object&) const override { return 0; }
    bool IsScriptBehaviourBeingDestroyed(const Orvix::Component&) const override { return false; }
    KestromObject* CreateBoxedInt32(int32_t value) override
    {
        FakeValue* made = Make("int");
        made->intValue = value;
        return Wrap(made);
    }
    KestromObject* CreateBoxedSingle(float value) override
    {
        FakeValue* made = Make("float");
        made->floatValue = value;
        return Wrap(made);
    }
    KestromObject* CreateString(const char* utf8, size_t length) override
    {
        FakeValue* made = Make("string");
        // Takes exactly `length` bytes, so the source text needs no terminator.
        made->text.assign(utf8, length);
        return Wrap(made);
    }
    KestromObject* CreateObjectArray(int32_t length) override
    {
        FakeValue* made = Make("array");
        // Slots start as null, so an element that is never set, or is set to null, reads back as
        // null.
        made->elements.resize(size_t(length), nullptr);
        return Wrap(made);
    }
    void SetObjectArrayElement(KestromObject* array, int32_t index, KestromObject* element) override
    {
        AsValue(array)->elements[size_t(index)] = AsValue(element);
    }
    bool SendScriptMessage(GameObject& gameObject, const char* methodName, KestromObject* argument) override
    {
        // Recorded before the result is decided, so a message without a receiver also shows up in
        // `sent`.
        sent.push_back({gameObject.GetName(), methodName, AsValue(argument)});
        // The method name "Missing" stands for a function no component receives; other names count
        // as delivered.
        return std::string(methodName) != "Missing";
    }

    struct Sent
    {
        std::string target;
        std::string method;
        FakeValue* argument;
    };
    std::vector<Sent> sent;

private:
    // Each value has its own allocation, so pointers handed out earlier survive when the vector
    // grows.
    FakeValue* Make(const char* kind)
    {
        m_Values.push_back(std::make_unique<FakeValue>());
        m_Values.back()->kind = kind;
        return m_Values.back().get();
    }
    static KestromObject* Wrap(FakeValue* value) { return reinterpret_cast<KestromObject*>(value); }

    std::vector<std::unique_ptr<FakeValue>> m_Values;
};

class NativeMessageTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // The earlier bridge is kept so that TearDown can put it back; m_Bridge dies with the
        // fixture and must not stay installed.
        m_PreviousBridge = SetScriptingBridgeAccess(&m_Bridge);
    }
    void TearDown() override
    {
        // The queue goes while the fake bridge is still installed, and messages a test left behind
        // do not reach the next one.
        DestroyNativeMessageQueue();
        SetScriptingBridgeAccess(m_PreviousBridge);
        GameObjectTest::TearDown();
    }

    // Zeroes the other fields, so a test sets just what its kind needs. A string argument left
    // like this has a null pointer and length 0.
    static NativeMessageArgument Argument(int32_t kind)
    {
        NativeMessageArgument argument = {};
        argument.kind = kind;
        return argument;
    }

    FakeBridge m_Bridge;
    ScriptingBridgeAccess* m_PreviousBridge = nullptr;
};

// A chain of single-element arrays, `levels` deep, ending in an int.
struct NestedArrays
{
    // The vector gets its full size up front because the elements point at each other; growing it
    // later would leave those pointers dangling. With 3 levels, arguments[0] to [2] are arrays,
    // each holding the next element, and arguments[3] is the int 9.
    explicit NestedArrays(int levels) : arguments(size_t(levels) + 1)
    {
        for (int i = 0; i < levels; ++i)
        {
            arguments[size_t(i)] = {};
            arguments[size_t(i)].kind = kNativeArgumentArray;
            arguments[size_t(i)].arrayCount = 1;
            arguments[size_t(i)].array = &arguments[size_t(i) + 1];
        }
        arguments[size_t(levels)] = {};
        arguments[size_t(levels)].kind = kNativeArgumentInt;
        arguments[size_t(levels)].intValue = 9;
    }
    std::vector<NativeMessageArgument> arguments;
};

// Counts its own destruction through the pointer, so a test can tell when the last reference went.
// The counter must outlive the object.
class TestRefCounted : public NativeRefCounted
{
public:
    explicit TestRefCounted(int* destroyed) : NativeRefCounted(kMemFile), m_Destroyed(destroyed) {}
    ~TestRefCounted() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

TestRefCounted* NewRefCounted(int* destroyed)
{
    // Allocated under the same label that the constructor hands to NativeRefCounted, and built in
    // place there.
    void* memory = ENGINE_MALLOC(kMemFile, sizeof(TestRefCounted));
    return new (memory) TestRefCounted(destroyed);
}
} // namespace

TEST_F(NativeMessageTest, DeliveryFindsTargetsAndReportsWhatIsMissing)
{
    GameObject* root = NewGameObject("Root");
    NewGameObject("Child", root);
    NativeMessageQueue& queue = GetNativeMessageQueue();
    NativeMessageArgument number = Argument(kNativeArgumentInt);
    number.intValue = 42;
    queue.Enqueue("Root/Child", "OnHit", number);
    queue.Enqueue("Nobody", "OnHit", number);
    // Kind 0 carries no value; the bridge receives a null argument for it.
    queue.Enqueue("Root", "Missing", Argument(0));
    EXPECT_EQ(queue.GetCount(), 3u);

    DeliverNativeMessages(queue);
    EXPECT_EQ(queue.GetCount(), 0u);
    // Two rather than three: "Nobody" fails at the lookup and never reaches the bridge, while
    // "Missing" reaches it and is refused.
    ASSERT_EQ(m_Bridge.sent.size(), 2u);
    // The path "Root/Child" leads to the child, not to the root that begins it.
    EXPECT_EQ(m_Bridge.sent[0].target, "Child");
    EXPECT_EQ(m_Bridge.sent[0].method, "OnHit");
    ASSERT_NE(m_Bridge.sent[0].argument, nullptr);
    EXPECT_EQ(m_Bridge.sent[0].argument->intValue, 42);
    EXPECT_EQ(m_Bridge.sent[1].argument, nullptr);
    // Each failure logs its own message, in queue order, and neither stops the delivery.
    EXPECT_EQ(m_Log->Console(), (std::vector<std::string>{
                                    "SendMessage: object Nobody not found!\n",
                                    "SendMessage: object Root does not have receiver for function Missing!\n",
                                }));
}

TEST_F(NativeMessageTest, ArgumentsConvertByKind)
{
    char bytes[] = {'h', 'i', '!', '?'};
    NativeMessageArgument text = Argument(kNativeArgumentString);
    text.string = bytes;
    // Three of the four bytes, with no terminator after them: the result must be "hi!", which
    // shows that the length decides and not a search for a null byte.
    text.stringLength = 3;
    NativeMessageArgument noText = Argument(kNativeArgumentString);
    NativeMessageArgument real = Argument(kNativeArgumentFloat);
    real.floatValue = 2.5f;
    NativeMessageArgument elements[2] = {real, text};
    NativeMessageArgument array = Argument(kNativeArgumentArray);
    array.arrayCount = 2;
    array.array = elements;
    NativeMessageArgument badCount = Argument(kNativeArgumentArray);
    // A negative count gives an empty array even though the element pointer is valid.
    badCount.arrayCount = -3;
    badCount.array = elements;

    EXPECT_EQ(AsValue(ConvertNativeMessageArgument(text))->text, "hi!");
    // A null string pointer converts to an empty string, not to a null object.
    EXPECT_EQ(AsValue(ConvertNativeMessageArgument(noText))->text, "");
    EXPECT_EQ(AsValue(ConvertNativeMessageArgument(real))->floatValue, 2.5f);
    FakeValue* converted = AsValue(ConvertNativeMessageArgument(array));
    ASSERT_EQ(converted->elements.size(), 2u);
    EXPECT_EQ(converted->elements[0]->kind, "float");
    EXPECT_EQ(converted->elements[1]->text, "hi!");
    EXPECT_TRUE(AsValue(ConvertNativeMessageArgument(badCount))->elements.empty());
    // A kind the conversion does not know gives null.
    EXPECT_EQ(ConvertNativeMessageArgument(Argument(7)), nullptr);
}

TEST_F(NativeMessageTest, NestingDeeperThanTenLevelsGivesNull)
{
    // Ten arrays: the int sits at the eleventh level.
    NestedArrays ten(10);
    FakeValue* value = AsValue(ConvertNativeMessageArgument(ten.arguments[0]));
    // The outermost array is level 1, so nine steps lead to the tenth array. That array still
    // exists, but its element would be level 11 and comes back null.
    for (int level = 1; level < 10; ++level)
        value = value->elements[0];
    EXPECT_EQ(value->elements[0], nullptr);

    NestedArrays nine(9);
    value = AsValue(ConvertNativeMessageArgument(nine.arguments[0]));
    // With nine arrays the int is at level 10, the last one allowed, so the same nine steps now
    // end on the int itself.
    for (int level = 1; level < 10; ++level)
        value = value->elements[0];
    EXPECT_EQ(value->intValue, 9);
}

TEST_F(NativeMessageTest, EntriesOwnCopiesAndThreadsMayQueue)
{
    NativeMessageQueue& queue = GetNativeMessageQueue();
    NestedArrays nested(3);
    {
        std::string name = "Target";
        queue.Enqueue(name.c_str(), "OnNested", nested.arguments[0]);
        // Overwritten and then destroyed after queueing: the message can reach "Target" only if
        // the entry holds its own copy of the name.
        name = "Changed";
    }
    std::vector<std::thread> threads;
    // Four threads with 50 messages each, plus the nested one queued before, make the 201 expected
    // below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&queue]()
            {
                for (int i = 0; i < 50; ++i)
                    queue.Enqueue("Target", "OnCount", Argument(kNativeArgumentInt));
            });
    // All producers must be finished before the count is compared and the queue delivered.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(queue.GetCount(), 201u);

    // Created after the messages were queued, which works because the name is looked up at
    // delivery.
    NewGameObject("Target");
    DeliverNativeMessages(queue);
    ASSERT_EQ(m_Bridge.sent.size(), 201u);
    // The nested message was queued before the threads started, so it is delivered first. Three
    // steps go through its three arrays to the int.
    FakeValue* value = m_Bridge.sent[0].argument;
    for (int level = 0; level < 3; ++level)
        value = value->elements[0];
    EXPECT_EQ(value->intValue, 9);
}

TEST_F(NativeMessageTest, MessagesQueuedDuringDeliveryWaitForTheNextFrame)
{
    // Queues another message from inside a delivery, as a script handler might.
    class RequeueingBridge : public FakeBridge
    {
    public:
        bool SendScriptMessage(GameObject& gameObject, const char* methodName, KestromObject* argument) override
        {
            FakeBridge::SendScriptMessage(gameObject, methodName, argument);
            // The base call has already recorded the message, so the size is 1 just for the first
            // one. Without this test each delivery would queue another message.
            if (sent.size() == 1)
                GetNativeMessageQueue().Enqueue("Target", "Again", NativeMessageArgument{});
            return true;
        }
    } bridge;
    SetScriptingBridgeAccess(&bridge);
    NewGameObject("Target");
    GetNativeMessageQueue().Enqueue("Target", "First", NativeMessageArgument{});
    DeliverNativeMessages(GetNativeMessageQueue());
    EXPECT_EQ(bridge.sent.size(), 1u);
    // The first delivery handles what was queued when it began; "Again" stays for the second call.
    EXPECT_EQ(GetNativeMessageQueue().GetCount(), 1u);
    DeliverNativeMessages(GetNativeMessageQueue());
    EXPECT_EQ(bridge.sent.size(), 2u);
    // `bridge` is a local, so the fixture's bridge has to be back before it goes out of scope and
    // TearDown runs.
    SetScriptingBridgeAccess(&m_Bridge);
}

TEST(PendingNativeItems, ReadyItemsCompleteAndCancelledOnesStay)
{
    InitializePendingNativeItems();
    int destroyed = 0;
    TestRefCounted* object = NewRefCounted(&destroyed);
    PendingNativeItem* ready = AddPendingNativeItem("ready", object);
    PendingNativeItem* cancelled = AddPendingNativeItem("cancelled", object);
    PendingNativeItem* bare = AddPendingNativeItem("no object", nullptr);
    PendingNativeItem* waiting = AddPendingNativeItem("waiting", object);
    // Drops the creator's reference. The three items that name the object hold one each, hence the
    // count of 3; the item without an object adds none.
    object->Release();
    EXPECT_EQ(object->GetRefCount(), 3);
    SetPendingNativeItemReady(ready);
    SetPendingNativeItemReady(cancelled);
    // Cancelling wins over the ready mark set just before: the item is not completed.
    CancelPendingNativeItem(cancelled);
    // Ready, but with no object to complete, so it stays in the list like the cancelled one.
    SetPendingNativeItemReady(bare);
    EXPECT_EQ(CountPendingNativeItems(), 4);

    CompletePendingNativeItems();
    // Only `ready` leaves the list: 4 - 1 = 3.
    EXPECT_EQ(CountPendingNativeItems(), 3);
    EXPECT_TRUE(IsPendingNativeItemCompleted(ready));
    EXPECT_FALSE(IsPendingNativeItemCompleted(cancelled));
    EXPECT_FALSE(IsPendingNativeItemCompleted(bare));
    ReleasePendingNativeItem(ready);
    // With `ready` completed and released, the references of `cancelled` and `waiting` remain.
    EXPECT_EQ(object->GetRefCount(), 2);

    // Shut-down releases the list's references; holders keep theirs.
    CleanupPendingNativeItems();
    EXPECT_EQ(CountPendingNativeItems(), 0);
    // The list is empty, yet the object lives on because two items naming it are still held.
    EXPECT_EQ(destroyed, 0);
    ReleasePendingNativeItem(cancelled);
    ReleasePendingNativeItem(bare);
    ReleasePendingNativeItem(waiting);
    // Releasing `waiting` drops the last reference, and the object is destroyed exactly once.
    EXPECT_EQ(destroyed, 1);
    // After the clean-up, adding is refused with null instead of starting a new list.
    EXPECT_EQ(AddPendingNativeItem("after shut-down", nullptr), nullptr);
}
