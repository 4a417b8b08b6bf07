// The registry and memory peer the network packet fuzzer runs managers over.
#include "Modules/Web/Networking/Fuzz/NetworkFuzzSupport.h"

#include <algorithm>
#include <string>

#include "Modules/Web/Networking/MasterServerInterface.h"
#include "Modules/Web/Networking/NetworkManager.h"
#include "Modules/Web/Networking/NetworkScripting.h"
#include "Modules/Web/Networking/NetworkView.h"
#include "Modules/Web/Networking/NetworkViewID.h"
#include "Modules/Web/Networking/TestSupport/AnimationStateStandIn.h"
#include "Modules/Web/Networking/TestSupport/NetworkTestOperations.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/NetKit/MemoryRakPeer.h"

using namespace NetKit;

namespace
{
// Sets up the object types a fuzz run needs and plays one input into a network manager and a
// master-server interface over in-memory peers. A NetworkFuzzScope comes first, since its
// constructor registers the classes that NewManager and NewMaster produce. RunNetworkPackets then
// links the two objects, builds views and a prefab, delivers the packets, runs a few updates and
// undoes the links. RunRPCArguments reads the same bytes as script-call parameters, using methods
// defined once per process. The registry pointer is shared by all scopes, so only one scope may
// exist at a time.
ObjectRegistryTestScope* s_Registry = nullptr;
// Selected by the sender byte modulo 4, so byte 6 means entry 2. Entry 1 also serves as the proxy,
// entry 2 as the client's server and entry 3 as the master server, so changing the order changes
// what existing inputs mean.
const SystemAddress kSenders[4] = {SystemAddress(0x01020304u, 5), SystemAddress(0x0A000001u, 10746),
                                   SystemAddress(0x7F000001u, 25000), SystemAddress(0x0A000009u, 23466)};
// The master-server interface is given a pointer to this list, so it lives at namespace scope
// rather than inside a run.
const std::vector<std::string> kLocalAddresses = {"10.0.0.5"};

bool Quiet(int, const char*, va_list)
{
    return false;
}

// Body shared by all the script methods below. They exist for their parameter lists, so a call
// would do nothing.
KestromObject* IgnoreCall(const KestromMethod*, void*, void**)
{
    return nullptr;
}

// Script methods whose parameters cover every kind a call can carry, and some it cannot; the
// network value types as the managed API lays them out, named in the core class list.
const std::vector<KestromMethod*>& RPCFuzzMethods()
{
    // Built on first use and kept for the life of the process, so later inputs do not define the
    // same image, classes and methods again.
    static std::vector<KestromMethod*>* s_Methods = nullptr;
    if (s_Methods != nullptr)
        return *s_Methods;
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* image = KestromDefineImage("OrvixEngine.NetworkFuzz.dll");
    auto valueType = [&](const char* name, std::initializer_list<std::pair<const char*, KestromClass*>> fields)
    {
        KestromClass* klass = KestromDefineClass(image, "OrvixEngine", name, nullptr, kKestromClassValueType);
        for (const std::pair<const char*, KestromClass*>& field : fields)
            KestromAddField(klass, field.first, &field.second->type);
        return klass;
    };
    // A reference, so the assignments below fill the shared core class list itself and not a copy.
    CoreScriptingClasses& core = GetCoreScriptingClasses();
    core.networkPlayer = valueType("NetworkPlayer", {{"index", corlib.int32Class}});
    core.networkViewID =
        valueType("NetworkViewID", {{"a", corlib.uint32Class}, {"b", corlib.uint32Class}, {"c", corlib.int32Class}});
    core.vector3 =
        valueType("Vector3", {{"x", corlib.singleClass}, {"y", corlib.singleClass}, {"z", corlib.singleClass}});
    core.quaternion = valueType(
        "Quaternion",
        {{"x", corlib.singleClass}, {"y", corlib.singleClass}, {"z", corlib.singleClass}, {"w", corlib.singleClass}});
    // Must come after the player and view ID classes, because two of its fields use them as their
    // types.
    core.networkMessageInfo = valueType(
        "NetworkMessageInfo",
        {{"m_TimeStamp", corlib.doubleClass}, {"m_Sender", core.networkPlayer}, {"m_ViewID", core.networkViewID}});
    auto type = [](KestromClass* klass) { return &klass->type; };
    auto arrayOf = [](KestromClass* klass) { return &KestromArrayClass(klass, 1)->type; };
    KestromClass* target = KestromDefineClass(image, "", "RPCTarget", nullptr);
    KestromType* none = type(corlib.voidClass);
    s_Methods = new std::vector<KestromMethod*>();
    s_Methods->push_back(KestromAddMethod(
        target, "Plain", none,
        {type(corlib.booleanClass), type(corlib.int32Class), type(corlib.singleClass), type(corlib.stringClass)}, 0,
        &IgnoreCall));
    s_Methods->push_back(KestromAddMethod(target, "Values", none,
                                          {type(core.networkPlayer), type(core.networkViewID), type(core.vector3),
                                           type(core.quaternion), type(core.networkMessageInfo)},
                                          0, &IgnoreCall));
    s_Methods->push_back(
        KestromAddMethod(target, "Arrays", none,
                         {arrayOf(corlib.int32Class), arrayOf(corlib.byteClass), arrayOf(corlib.booleanClass),
                          arrayOf(corlib.singleClass), arrayOf(core.vector3), arrayOf(core.networkViewID)},
                         0, &IgnoreCall));
    s_Methods->push_back(KestromAddMethod(target, "Refused", none,
                                          {arrayOf(corlib.stringClass), type(corlib.doubleClass)}, 0, &IgnoreCall));
    return *s_Methods;
}

} // namespace

// Installs a process-wide hook. Repeating the call for each input only sets the same hook again.
void SilenceNetworkFuzzLog()
{
    SetConsoleHook(&Quiet);
}

NetworkFuzzScope::NetworkFuzzScope()
{
    s_Registry = new ObjectRegistryTestScope();
    RegisterGameManagerClasses();
    RegisterNetworkManagerClass();
    RegisterMasterServerInterfaceClass();
    NetworkTestOperations::RegisterViewClasses();
    AnimationStandIn::RegisterClass();
    // Runs last because the indices are handed out over the registered types, so a class
    // registered after this call would be missed.
    GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
}

NetworkFuzzScope::~NetworkFuzzScope()
{
    delete s_Registry;
    s_Registry = nullptr;
}

NetworkManager* NetworkFuzzScope::NewManager()
{
    // The producer works from a type record. The cast holds because the record passed in is the
    // manager's own.
    return static_cast<NetworkManager*>(ProduceFuzzObject(NetworkManager::GetClassTypeRecord()));
}

MasterServerInterface* NetworkFuzzScope::NewMaster()
{
    return static_cast<MasterServerInterface*>(ProduceFuzzObject(MasterServerInterface::GetClassTypeRecord()));
}

void NetworkFuzzScope::Destroy(NetworkManager* manager)
{
    DestroyObjectImmediate(manager, true);
}

void NetworkFuzzScope::Destroy(MasterServerInterface* master)
{
    DestroyObjectImmediate(master, true);
}

void RunNetworkPackets(NetworkManager& manager, MasterServerInterface& master, const uint8_t* data, size_t size)
{
    // The mode byte is required, so an empty input ends here before either object is changed.
    if (size < 1)
        return;
    // The manager receives this peer, but the local pointer is kept because the connections and
    // packets below are fed in through it.
    MemoryRakPeer* peer = new MemoryRakPeer();
    manager.ReplacePeer(peer);
    master.ReplaceQueryPeer(new MemoryRakPeer(SystemAddress(0x7F000001u, 40001)));
    master.SetNetworkManager(&manager);
    master.SetMasterServerAddress(kSenders[3]);
    master.SetLocalAddressesForTests(&kLocalAddresses);
    manager.SetMasterServerInterface(&master);
    // The two low bits of the mode byte are independent: 0 is a client, 1 a server, 2 a client
    // with the proxy and 3 a server with the proxy. Higher bits are ignored.
    const bool server = (data[0] & 1) != 0;
    if (server)
        NetworkTestOperations::StartServer(manager, 8, 0, "");
    else
    {
        NetworkTestOperations::StartClientPeer(manager);
        NetworkTestOperations::SetServerAddress(manager, kSenders[2]);
    }
    if ((data[0] & 2) != 0)
        NetworkTestOperations::UseProxy(manager, kSenders[1], "");
    // Views whose state messages can name them, one per synchronization mode, and a listed prefab
    // with a view that an instantiation call can clone.
    std::vector<GameObject*> made;
    // The kind of ID picks the mode: the scene ID gets the unreliable view and the allocated ID
    // the delta-compressed one. State messages in the seeds rely on this pairing.
    for (const NetworkViewID& id : kFuzzViewIDs)
        made.push_back(NetworkTestOperations::NewTransformView(&manager, id,
                                                               id.IsSceneID() ? NetworkView::kUnreliable
                                                                              : NetworkView::kReliableDeltaCompressed)
                           ->GetGameObjectPtr());
    GameObject* prefab =
        NetworkTestOperations::NewTransformView(&manager, NetworkViewID(), NetworkView::kSynchronizationOff)
            ->GetGameObjectPtr();
    // The prefab is listed for cleanup like the other objects, which is why the search for clones
    // further down leaves it out.
    made.push_back(prefab);
    AnimationStateTableProvider animationStates;
    NetworkView* animationView =
        NetworkTestOperations::NewTransformView(&manager, kFuzzAnimationViewID, NetworkView::kReliableDeltaCompressed);
    AnimationStandIn* animation = NetworkTestOperations::NewObject<AnimationStandIn>();
    animationView->GetGameObjectPtr()->AddComponentInternal(animation);
    animationView->SetObserved(animation);
    // Keyed by the animation object the view observes. Each entry holds enabled, weight and time,
    // and the seed's animation message carries the same three values for three states.
    animationStates.states[animation] = {{true, 1.0f, 0.5f}, {false, 0.0f, 0.0f}, {true, 0.25f, 3.0f}};
    SetIAnimationStateNetworkProvider(&animationStates);
    made.push_back(animationView->GetGameObjectPtr());
    NetworkTestOperations::ListPrefab(manager, kFuzzPrefabAsset, prefab);
    for (const SystemAddress& address : kSenders)
        peer->AddConnection(address);
    size_t at = 1;
    // Needs a length and a sender byte, so a single leftover byte is ignored. A packet of length 0
    // is still delivered, and the position moves on by two, so the loop always ends.
    while (at + 2 <= size)
    {
        const size_t length = data[at];
        const SystemAddress& from = kSenders[data[at + 1] % 4];
        at += 2;
        // A length beyond the input is cut to what is left. With 6 bytes in total and a first
        // length of 5, the data starts at 3 and 3 bytes are delivered. The subtraction cannot
        // wrap, because the loop condition keeps the position within the size.
        const size_t available = length < size - at ? length : size - at;
        peer->Deliver(from, data + at, static_cast<uint32_t>(available));
        // View IDs as state messages carry them after their identifier, read to the end.
        BitStream ids(data + at, static_cast<uint32_t>(available));
        // Skips the identifier byte, so that the IDs are read from the second byte on.
        ids.IgnoreBits(8);
        NetworkViewID id;
        while (ReadViewID(ids, id))
            (void)id.ToString();
        at += available;
    }
    // A few frames: packets from players can answer each other within one.
    for (int frame = 0; frame < 3; ++frame)
        manager.NetworkUpdate();
    // Clones registered with the manager as well.
    for (NetworkView* view : std::vector<NetworkView*>(manager.GetAllViews()))
        if (GameObject* gameObject = view->GetGameObjectPtr();
            gameObject != nullptr && gameObject != prefab &&
            std::find(made.begin(), made.end(), gameObject) == made.end())
            made.push_back(gameObject);
    // Each object appears in the list once, since the search above skips those already present. An
    // object with several views is therefore not destroyed twice.
    for (GameObject* gameObject : made)
        DestroyObjectImmediate(gameObject, true);
    // The provider is a local variable, so the global slot has to be cleared before this function
    // returns. It is cleared after the animation object is gone.
    SetIAnimationStateNetworkProvider(nullptr);
    manager.Disconnect(0, true);
    // The link is cut in both directions because the caller destroys the two objects one after the
    // other, and the survivor must not keep a pointer to the destroyed one.
    manager.SetMasterServerInterface(nullptr);
    master.SetNetworkManager(nullptr);
}

void RunRPCArguments(const uint8_t* data, size_t size)
{
    for (KestromMethod* method : RPCFuzzMethods())
    {
        // A fresh stream per method makes each one parse the input from its first byte, including
        // the byte that RunNetworkPackets takes as the mode. No method depends on how much an
        // earlier one consumed.
        BitStream stream(data, static_cast<uint32_t>(size));
        RPCArguments arguments;
        arguments.Read(method, stream, NetworkMessageInfo());
    }
}

// Writes length, sender and bytes, so sender 2 with the bytes 9 8 appends 2 2 9 8. The length has
// one byte, so a packet may hold at most 255 bytes: 300 would be stored as 44, and the remaining
// bytes would be read as further packets.
void AppendNetworkPacket(std::vector<uint8_t>& input, uint8_t sender, const std::vector<uint8_t>& packet)
{
    input.push_back(static_cast<uint8_t>(packet.size()));
    input.push_back(sender);
    input.insert(input.end(), packet.begin(), packet.end());
}
