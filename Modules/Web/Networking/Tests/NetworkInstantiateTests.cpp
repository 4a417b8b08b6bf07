// "__RPCNetworkInstantiate": a listed prefab cloned from the call's parameters, its views given the
// received IDs depth first, placed, its scripts told; the call relayed and buffered by the server;
// and the calls that must not make anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Modules/Web/Networking/Tests/NetworkCallTestSupport.h"
#include "Modules/Web/Networking/Tests/NetworkScriptTestSupport.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromThunks.h"

using namespace NetKit;

namespace
{
// Filled by the scripted method below, a plain function with no fixture to write to. Being static
// it outlives a test, so SetUp empties it.
std::vector<std::string> s_Told;
const char* const kTestAssembly = "Assembly-NetworkInstantiateTests.dll";

// Records the sender's player index and the time stamp as one line of text. The stamp differs from
// run to run, so a test compares the part before it, such as "OnNetworkInstantiate 1 ".
void OnNetworkInstantiate(KestromObject*, OrvixEngine::NetworkMessageInfo info)
{
    s_Told.push_back("OnNetworkInstantiate " + std::to_string(info.m_Sender.index) + " " +
                     std::to_string(info.m_TimeStamp));
}

// Defines the managed class on the first call and returns the same pointer afterwards. Each test's
// SetUp calls it, and the static keeps the image and class from being defined again in the same
// process.
KestromClass* SpawnedClass()
{
    static KestromClass* s_Class = nullptr;
    if (s_Class != nullptr)
        return s_Class;
    KestromImage* image = KestromDefineImage(kTestAssembly);
    s_Class = KestromDefineClass(image, "Game", "Spawned", ScriptLifecycle::Classes().monoBehaviour);
    // The name, the single NetworkMessageInfo parameter and the thunk must agree with the native
    // function above, since the call arrives through this entry.
    KestromAddMethod(s_Class, "OnNetworkInstantiate", &KestromCorlib().voidClass->type,
                     {&OrvixEngine::NetworkMessageInfo::ManagedClass()->type}, 0,
                     KestromInstanceThunk<&OnNetworkInstantiate>);
    return s_Class;
}

const GUID kShipAsset(1, 2, 3, 4);

// The fields of one call, preset so that an unchanged instance is a valid call for the "Ship"
// prefab. Tests change the one field they are about, which ties the outcome to that field.
struct Instantiation
{
    int32_t group = 0;
    GUID asset = kShipAsset;
    // 255 asks for the whole prefab and is not treated as an index: the default call succeeds with
    // it, while index 3 is already out of bounds.
    uint8_t component = 255;
    Vector3f position{1.0f, 2.0f, 3.0f};
    // One ID for each view of the prefab, in depth-first order: 100 goes to Ship, 101 to its child
    // Turret.
    std::vector<NetworkViewID> ids{NetworkViewID::AllocatedID(100), NetworkViewID::AllocatedID(101)};
    // Written in place of the number of IDs unless it is kTheIDsCount.
    static const int32_t kTheIDsCount = INT32_MIN;
    // INT32_MIN serves as "unset", which leaves other wrong values free to be sent as they are,
    // for example -2 or 1000000.
    int32_t count = kTheIDsCount;
};

// The parameters as a sender writes them: group, the asset's GUID, component index, position,
// rotation, the view IDs.
BitStream Parameters(const Instantiation& made)
{
    // The order and width of these writes are the message format. A field moved or resized here
    // shifts all that follow it when the manager reads the call.
    BitStream stream;
    stream.Write<int32_t>(made.group);
    for (uint32_t part : made.asset.data)
        stream.Write<int32_t>(static_cast<int32_t>(part));
    stream.Write<uint8_t>(made.component);
    // Seven floats in one run: the position, then the rotation 0, 0, 0, 1, which is the identity
    // quaternion. The clone therefore stands unrotated at the position.
    for (float value : {made.position.x, made.position.y, made.position.z, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write<float>(value);
    // The count is written apart from the IDs so that it can disagree with them. With count =
    // 1000000 and the default IDs, the message announces a million but carries two.
    stream.Write<int32_t>(made.count != Instantiation::kTheIDsCount ? made.count
                                                                    : static_cast<int32_t>(made.ids.size()));
    for (const NetworkViewID& id : made.ids)
        WriteViewID(stream, id);
    return stream;
}

// Runs a server with two players on a peer fed from memory and lists one prefab with it. A test
// describes a call, passes it to Receive as if the first player had sent it, then looks at the
// clones, the told scripts, the messages sent and the buffer.
class NetworkInstantiateTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        SpawnedClass();
        NetworkScriptTest::SetUp();
        s_Told.clear();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a server that did not start.
        ASSERT_TRUE(NetworkTestOperations::StartServer(*manager, 4, 0, ""));
        // The numbers are the player indices. The first player is the sender in Receive, which is
        // why the tests expect sender 1 in the script's message and in the buffer.
        first = AddPlayer(*manager, *peer, 1);
        second = AddPlayer(*manager, *peer, 2);
        // The prefab "Ship": a transform, a Spawned script and a view; a child "Turret" with a view.
        // The script comes from a script asset, as a loaded prefab's does, so that clones keep it.
        m_World.m_Manager->m_AssemblyNames.push_back(core::string(kTestAssembly));
        // The test assembly's name has to be in the list before this call; otherwise the script
        // asset below would have no loaded class "Spawned" to find.
        m_World.m_Manager->LoadAssemblies();
        MonoBehaviour* script = NewScript(nullptr);
        script->SetScript(NewScriptAsset("Spawned")->GetInstanceID(), nullptr);
        ship = script->GetGameObjectPtr();
        ship->SetName("Ship");
        // The view is added after the transform and the script, which gives the component indices
        // 0, 1 and 2. The out-of-bounds case counts on 3 being the first index past them.
        ship->AddComponentInternal(NewView());
        GameObject* turret = NewGameObject("Turret");
        turret->AddComponentInternal(NewView());
        // Parenting the transforms makes the turret part of the prefab: it is cloned along with
        // the ship and its view comes second in the depth-first order.
        static_cast<Transform*>(turret->GetTransformComponent())
            ->SetParent(static_cast<Transform*>(ship->GetTransformComponent()));
        NetworkTestOperations::ListPrefab(*manager, kShipAsset, ship);
    }
    // Builds a script asset for a class in the "Game" namespace of the test assembly. The class
    // need not exist: the missing-script test passes "Gone" to get an asset that resolves to
    // nothing.
    static MonoScript* NewScriptAsset(const char* className)
    {
        MonoScript* asset =
            static_cast<MonoScript*>(Object::Produce(MonoScript::GetClassTypeRecord(), MonoScript::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        asset->Init(core::string(), core::string(className), core::string("Game"), core::string(kTestAssembly), false);
        asset->AwakeAfterLoad(0);
        return asset;
    }
    // Returns a view that is on no game object yet; the caller attaches it.
    NetworkView* NewView()
    {
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::GetClassTypeRecord(),
                                                                      NetworkView::GetClassTypeRecord(), 0,
                                                                      kMemBaseObject, kCreateObjectDefault));
        view->SetDefaultValues();
        return view;
    }
    // The transform is added before activation and before the object is returned, so callers can
    // take GetTransformComponent and set a parent at once.
    GameObject* NewGameObject(const char* name)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        gameObject->SetDefaultValues();
        gameObject->SetName(name);
        gameObject->AddComponentInternal(static_cast<Orvix::Component*>(
            Object::Produce(Transform::GetClassTypeRecord(), Transform::GetClassTypeRecord(), 0, kMemBaseObject,
                            kCreateObjectDefault)));
        gameObject->Activate();
        Keep(gameObject);
        return gameObject;
    }
    // The clone's views as the manager lists them: "<game object> <view ID>".
    std::vector<std::string> ClonedViews()
    {
        std::vector<std::string> views;
        // The prefab's own views are not in this list: the refused calls below expect it to be
        // empty although the prefab is set up.
        for (NetworkView* view : manager->GetAllViews())
        {
            views.push_back(std::string(view->GetGameObjectPtr()->GetName()) + " " + view->GetViewID().ToString());
            Keep(view->GetGameObjectPtr());
        }
        // Sorting makes the comparison independent of the manager's order. As text, "Ship(Clone)
        // ..." comes before "Turret ...".
        std::sort(views.begin(), views.end());
        return views;
    }
    // Delivering only queues the call; NetworkUpdate dispatches it. The record of sent messages is
    // emptied first, so CallsSentTo afterwards shows what this call caused and nothing from the
    // setup.
    void Receive(const Instantiation& made)
    {
        peer->sent.clear();
        const std::vector<uint8_t> call = Call("__RPCNetworkInstantiate", Parameters(made));
        peer->Deliver(first, call.data(), static_cast<uint32_t>(call.size()));
        manager->NetworkUpdate();
    }
    // A message to this address that is no call still adds an entry, an empty string, so comparing
    // the whole list also catches unexpected traffic.
    std::vector<std::string> CallsSentTo(const SystemAddress& address)
    {
        std::vector<std::string> names;
        for (const MemoryRakPeer::SentMessage& message : peer->sent)
            if (message.address == address)
                names.push_back(CalledName(message.data));
        return names;
    }

    SystemAddress first, second;
    GameObject* ship = nullptr;
};

// Follows one valid call through all its effects: clones and their IDs, position, script message,
// relay and buffer.
TEST_F(NetworkInstantiateTest, TheWholePrefabIsClonedPlacedAndToldThenRelayedAndBuffered)
{
    Receive(Instantiation());
    EXPECT_EQ(ClonedViews(), (std::vector<std::string>{"Ship(Clone) AllocatedID: 100", "Turret AllocatedID: 101"}));
    GameObject* clone = manager->GetAllViews().at(0)->GetGameObjectPtr();
    EXPECT_EQ(static_cast<Transform*>(clone->GetTransformComponent())->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(s_Told.size(), 1u);
    // The trailing space in the prefix matters: it matches sender 1 but not 10 or 11.
    EXPECT_EQ(s_Told[0].rfind("OnNetworkInstantiate 1 ", 0), 0u) << s_Told[0];
    // Passed on to the other player only, and kept for those who join later.
    EXPECT_EQ(CallsSentTo(second), std::vector<std::string>{"__RPCNetworkInstantiate"});
    EXPECT_TRUE(CallsSentTo(first).empty());
    ASSERT_EQ(manager->GetRPCBuffer().size(), 1u);
    // The buffered call belongs to no view, because the object it creates does not exist yet when
    // the call is replayed; it is kept under its sender instead.
    EXPECT_TRUE(manager->GetRPCBuffer()[0].viewID.IsNone());
    EXPECT_EQ(manager->GetRPCBuffer()[0].sender, 1);
}

// All cases run against the same server. That works because a refused call must leave nothing
// behind, so the emptiness checks hold from one case to the next.
TEST_F(NetworkInstantiateTest, CallsThatCannotMakeTheirObjectMakeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(Instantiation&)> change;
        const char* error;
    };
    const Case cases[] = {
        // The prefab has a transform, a script and a view: index 3 is past them.
        {"component index = count", [](Instantiation& i) { i.component = 3; },
         "Network.Instantiate component index is out of bounds."},
        {"unknown asset", [](Instantiation& i) { i.asset = GUID(9, 9, 9, 9); },
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project"},
        {"more view IDs than the message holds", [](Instantiation& i) { i.count = 1000000; },
         "Malformed Network.Instantiate from 10.0.0.1:5000"},
        {"negative view ID count", [](Instantiation& i) { i.count = -2; }, "Malformed Network.Instantiate"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh default for each case, so that exactly one thing is wrong with each message.
        Instantiation made;
        c.change(made);
        Receive(made);
        EXPECT_TRUE(ClonedViews().empty());
        EXPECT_TRUE(s_Told.empty());
        EXPECT_TRUE(Logged(c.error));
    }
}

// Index 0 is the ship's transform, yet its whole game object is cloned, child included. One ID for
// two views is reported but does not stop the call: the ship's view gets 100 and the turret's is
// left with 0.
TEST_F(NetworkInstantiateTest, AComponentIndexClonesItsGameObjectAndAWrongIDCountIsReported)
{
    Instantiation made;
    made.component = 0;
    made.ids = {NetworkViewID::AllocatedID(100)};
    Receive(made);
    EXPECT_TRUE(Logged("Network.Instantiate received non-matching number of view id's as contained in prefab"));
    EXPECT_EQ(ClonedViews(), (std::vector<std::string>{"Ship(Clone) AllocatedID: 100", "Turret AllocatedID: 0"}));
}

// Sends IDs 300 to 499 for a prefab with two views. The first two are used, 300 and 301, and the
// mismatch is reported.
TEST_F(NetworkInstantiateTest, MoreIDsThanFitOnTheStackAreReadAndTheFirstAssigned)
{
    Instantiation made;
    made.ids.clear();
    for (uint32_t i = 0; i < 200; ++i)
        made.ids.push_back(NetworkViewID::AllocatedID(300 + i));
    Receive(made);
    EXPECT_TRUE(Logged("Network.Instantiate received non-matching number of view id's as contained in prefab"));
    EXPECT_EQ(ClonedViews(), (std::vector<std::string>{"Ship(Clone) AllocatedID: 300", "Turret AllocatedID: 301"}));
}

TEST_F(NetworkInstantiateTest, ACallInAGroupTheSenderMayNotUseIsIgnored)
{
    manager->SetDebugLevel(1);
    // The mask has one bit per group. ~(1u << 3) clears bit 3 and leaves the others set, so player
    // 1 is shut out of group 3 alone, the group of the call below.
    NetworkTestOperations::SetPlayerReceiveGroups(*manager, 1, ~(1u << 3));
    Instantiation made;
    made.group = 3;
    Receive(made);
    EXPECT_TRUE(ClonedViews().empty());
    // The refusal comes before the relay and the buffer as well, so neither the other player nor
    // later ones receive the object.
    EXPECT_TRUE(CallsSentTo(second).empty());
    EXPECT_TRUE(manager->GetRPCBuffer().empty());
    EXPECT_TRUE(Logged("Network.Instantiate was ignored since the group of the network view is disabled."));
}
} // namespace

namespace
{
// The object is still cloned, as the name "Drone(Clone)" in the report shows; what is skipped is
// telling its scripts.
TEST_F(NetworkInstantiateTest, ACloneWhoseScriptIsMissingIsReportedAndNotTold)
{
    // A behaviour whose script asset names a class the assemblies do not have.
    MonoBehaviour* behaviour = NewScript(nullptr);
    behaviour->SetScript(NewScriptAsset("Gone")->GetInstanceID(), nullptr);
    GameObject* loose = behaviour->GetGameObjectPtr();
    loose->SetName("Drone");
    NetworkTestOperations::ListPrefab(*manager, GUID(5, 6, 7, 8), loose);
    Instantiation made;
    made.asset = GUID(5, 6, 7, 8);
    // The drone has no views, so an empty ID list is the matching count and no mismatch report
    // gets in the way.
    made.ids.clear();
    Receive(made);
    EXPECT_TRUE(Logged("Network instantiated object, Drone(Clone), has a missing script component attached"));
    EXPECT_TRUE(s_Told.empty());
}
} // namespace
