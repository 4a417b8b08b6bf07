// Remote procedure calls into script methods: each parameter type a call can carry, read from the
// bits the sender wrote, reaches the method; a mismatch calls nothing; lengths are bounded by the
// bits left; string arrays are refused; an enumerator result runs as a coroutine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Modules/Web/Networking/Tests/NetworkScriptTestSupport.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromThunks.h"

using namespace NetKit;
using OrvixEngine::NetworkPlayer;
using OrvixEngine::Quaternion;
using OrvixEngine::Vector3;

// Fake stacks would hide the managed objects' roots from the collector (for every test of this program).
extern "C" const char* __asan_default_options()
{
    // The sanitizer's runtime calls this hook while it starts, before any test runs, so the
    // setting holds for the whole process and can't be switched per test.
    return "detect_stack_use_after_return=0";
}

namespace
{
// The one record the script methods below share: each appends a line when it runs, so its size
// tells how many calls arrived and its order tells when. It outlives a test and has to be emptied
// before each check.
std::vector<std::string> s_Calls;

// Rebuilds the script-side ID as the native one, in the order prefix, number, type, to borrow its
// ToString. SceneID(4, 2) comes out as "SceneID: 4 Level Prefix: 2".
std::string Text(const OrvixEngine::NetworkViewID& id)
{
    return NetworkViewID{id.m_LevelPrefix, id.m_ID, id.m_Type}.ToString();
}

// Joins the elements with commas; an empty array gives an empty string. T must have the exact size
// of the managed element, since the storage is reinterpreted in place.
template <class T> std::string Elements(KestromArray* array)
{
    std::ostringstream out;
    const T* elements = reinterpret_cast<const T*>(array->elements);
    // The unary plus promotes small types to int, so the byte 255 prints as "255" and not as a
    // character.
    for (uint64_t i = 0; i < array->length; ++i)
        out << (i > 0 ? "," : "") << +elements[i];
    return out.str();
}

// The script's methods record what arrived.
void TakeAll(KestromObject*, bool flag, int32_t count, float speed, KestromString* name, NetworkPlayer player,
             OrvixEngine::NetworkViewID view, Vector3 position, Quaternion rotation,
             OrvixEngine::NetworkMessageInfo info)
{
    // Default stream formatting drops trailing zeros: 2.5f prints as "2.5" and 1.0f as "1". The
    // expected text in the test's table depends on this.
    std::ostringstream out;
    out << "TakeAll " << (flag ? "true" : "false") << " " << count << " " << speed << " '"
        << ScriptingStringToUTF8(name).c_str() << "' " << player.index << " " << Text(view) << " (" << position.x << " "
        << position.y << " " << position.z << ") (" << rotation.x << " " << rotation.y << " " << rotation.z << " "
        << rotation.w << ") info " << info.m_TimeStamp << " " << info.m_Sender.index << " " << Text(info.m_ViewID);
    s_Calls.push_back(out.str());
}

void TakeArrays(KestromObject*, KestromArray* numbers, KestromArray* bytes, KestromArray* flags, KestromArray* points)
{
    // The points lie in the array as plain Vector3 values, not as references, so they can be read
    // straight from its storage.
    const Vector3* p = reinterpret_cast<const Vector3*>(points->elements);
    std::ostringstream out;
    out << "TakeArrays [" << Elements<int32_t>(numbers) << "] [" << Elements<uint8_t>(bytes) << "] ["
        << Elements<bool>(flags) << "] [";
    for (uint64_t i = 0; i < points->length; ++i)
        out << (i > 0 ? "," : "") << p[i].x << " " << p[i].y << " " << p[i].z;
    out << "]";
    s_Calls.push_back(out.str());
}

// No case expects this method to run. Should a string array get through, the line it records
// breaks the check that nothing was called.
void TakeNames(KestromObject*, KestromArray*)
{
    s_Calls.push_back("TakeNames");
}

void TakeDouble(KestromObject*, double)
{
    s_Calls.push_back("TakeDouble");
}

// Records just the sender's index: 3 for the player the first test adds, -1 for an address that
// belongs to no player.
void TakeInfo(KestromObject*, OrvixEngine::NetworkMessageInfo info)
{
    s_Calls.push_back("TakeInfo " + std::to_string(info.m_Sender.index));
}

// The routine records each step; it ends after its first.
bool RoutineMoveNext(KestromObject*)
{
    s_Calls.push_back("routine step");
    return false;
}
// MoveNext returns false at its first step, so the routine never yields a value; null stands for
// that.
KestromObject* RoutineCurrent(KestromObject*)
{
    return nullptr;
}
// Declared ahead because Receivers() needs its address for a thunk, while its body needs
// Receivers() for the routine's class.
KestromObject* StartRoutine(KestromObject*, int32_t);

struct ReceiverClasses
{
    KestromClass* receiver;
    KestromClass* routine;
};

// Defines the test's script classes on the first call and hands out the same ones from then on.
// They are never freed, so class and method pointers taken from them stay valid across tests.
const ReceiverClasses& Receivers()
{
    static ReceiverClasses* s_Classes = nullptr;
    if (s_Classes != nullptr)
        return *s_Classes;
    const KestromCorlibClasses& corlib = KestromCorlib();
    auto type = [](KestromClass* klass) { return &klass->type; };
    auto arrayOf = [](KestromClass* klass) { return &KestromArrayClass(klass, 1)->type; };
    KestromImage* image = KestromDefineImage("Assembly-NetworkRPCTests.dll");
    // From here on a nested call would return this object with its fields still unset.
    // StartRoutine does call Receivers(), but only when a script call runs it, after both fields
    // are filled.
    s_Classes = new ReceiverClasses();
    KestromClass* routine = KestromDefineClass(image, "Game", "RPCRoutine", nullptr);
    KestromImplementInterface(routine, corlib.ienumerator);
    // Each interface method is paired by name with an implementation on the routine; one with any
    // other name is passed over.
    for (KestromMethod* method : corlib.ienumerator->methods)
    {
        if (method->name == "MoveNext")
            KestromMapInterfaceMethod(routine, method,
                                      KestromAddMethod(routine, "MoveNext", type(corlib.booleanClass), {},
                                                       kKestromMethodFinal, KestromInstanceThunk<&RoutineMoveNext>));
        else if (method->name == "get_Current")
            KestromMapInterfaceMethod(routine, method,
                                      KestromAddMethod(routine, "get_Current", type(corlib.objectClass), {},
                                                       kKestromMethodFinal, KestromInstanceThunk<&RoutineCurrent>));
    }
    s_Classes->routine = routine;
    KestromClass* receiver = KestromDefineClass(image, "Game", "RPCReceiver", ScriptLifecycle::Classes().monoBehaviour);
    KestromType* none = type(corlib.voidClass);
    // The types listed must follow the C++ function's parameters one for one, leaving out the
    // leading object. Changing one side means changing the other, and the order in WriteAll with
    // them.
    KestromAddMethod(receiver, "TakeAll", none,
                     {type(corlib.booleanClass), type(corlib.int32Class), type(corlib.singleClass),
                      type(corlib.stringClass), type(OrvixEngine::NetworkPlayer::ManagedClass()),
                      type(OrvixEngine::NetworkViewID::ManagedClass()), type(OrvixEngine::Vector3::ManagedClass()),
                      type(OrvixEngine::Quaternion::ManagedClass()),
                      type(OrvixEngine::NetworkMessageInfo::ManagedClass())},
                     0, KestromInstanceThunk<&TakeAll>);
    // Each array type is built from its element class, and TakeArrays prints with the C++ type of
    // the same size: int32_t, uint8_t, bool and Vector3.
    KestromAddMethod(receiver, "TakeArrays", none,
                     {arrayOf(corlib.int32Class), arrayOf(corlib.byteClass), arrayOf(corlib.booleanClass),
                      arrayOf(OrvixEngine::Vector3::ManagedClass())},
                     0, KestromInstanceThunk<&TakeArrays>);
    KestromAddMethod(receiver, "TakeNames", none, {arrayOf(corlib.stringClass)}, 0, KestromInstanceThunk<&TakeNames>);
    KestromAddMethod(receiver, "TakeDouble", none, {type(corlib.doubleClass)}, 0, KestromInstanceThunk<&TakeDouble>);
    KestromAddMethod(receiver, "TakeInfo", none, {type(OrvixEngine::NetworkMessageInfo::ManagedClass())}, 0,
                     KestromInstanceThunk<&TakeInfo>);
    // The declared result is the enumerator interface, which the coroutine test relies on; the
    // single int32 has to be in the bits as well.
    KestromAddMethod(receiver, "Routine", type(corlib.ienumerator), {type(corlib.int32Class)}, 0,
                     KestromInstanceThunk<&StartRoutine>);
    s_Classes->receiver = receiver;
    return *s_Classes;
}

// Only creates the routine and records nothing. A "routine step" in s_Calls therefore proves that
// something stepped the returned enumerator.
KestromObject* StartRoutine(KestromObject*, int32_t)
{
    return KestromAllocateObject(Receivers().routine);
}

// Finds the first method of that name on the receiver. An unknown name gives null, so a case may
// only use names added in Receivers().
KestromMethod* MethodOf(const char* name)
{
    for (KestromMethod* method : Receivers().receiver->methods)
        if (method->name == name)
            return method;
    return nullptr;
}

void WriteFloats(BitStream& stream, std::initializer_list<float> values)
{
    for (float value : values)
        stream.Write<float>(value);
}

// TakeAll's values after its string: player, view ID, position, rotation (`dropLast` leaves the
// rotation's last float out).
void WriteAfterName(BitStream& stream, bool dropLast = false)
{
    // The player travels as its bare int32 index, printed by TakeAll as "3".
    stream.Write<int32_t>(3);
    WriteViewID(stream, NetworkViewID::AllocatedID(9));
    WriteFloats(stream, {1.0f, 2.0f, 3.0f});
    // Leaving out one float makes the bits 32 short at the very end. The message info after the
    // rotation takes none, so every earlier parameter can still be read and only the last one
    // fails.
    if (dropLast)
        WriteFloats(stream, {0.0f, 0.0f, 0.0f});
    else
        WriteFloats(stream, {0.0f, 0.0f, 0.0f, 1.0f});
}

// Every value of TakeAll as a sender writes it.
void WriteAll(BitStream& stream, bool dropLast)
{
    // The values go in TakeAll's parameter order with no type marks between them, so the reader
    // can rely on position alone.
    stream.Write<bool>(true);
    stream.Write<int32_t>(7);
    stream.Write<float>(2.5f);
    stream.WriteCompressedString("hi", 4096);
    WriteAfterName(stream, dropLast);
}

// An array as the sender lays it out: the int32 count, then the elements' bytes as they are.
template <class T> void WriteArray(BitStream& stream, int32_t count, const std::vector<T>& elements)
{
    // The count is given apart from the elements so that a case can make the two disagree, such as
    // a count of 1000000 before three elements.
    stream.Write<int32_t>(count);
    // Three int32 values add 12 bytes after the count. Booleans are passed as uint8_t because
    // std::vector<bool> has no data() to copy from.
    if (!elements.empty())
        stream.WriteBytes(elements.data(), static_cast<uint32_t>(elements.size() * sizeof(T)));
}

// Must match the logged line word for word; the two places take the method's name and then the
// class's.
const char* const kMismatch = "Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration. '%s' of '%s'.";

std::string Mismatch(const char* method)
{
    // snprintf cuts longer text at 255 characters; the method names used here stay well below
    // that.
    char text[256];
    std::snprintf(text, sizeof(text), kMismatch, method, "RPCReceiver");
    return text;
}

class NetworkRPCInvokeTest : public NetworkScriptTest
{
protected:
    void SetUp() override
    {
        Receivers();
        NetworkScriptTest::SetUp();
        s_Calls.clear();
    }
};

TEST_F(NetworkRPCInvokeTest, EachParameterTypeIsReadFromTheBitsOrRefused)
{
    // Makes the address known as player 3, the index expected in "TakeInfo 3" and near the end of
    // TakeAll's line.
    const SystemAddress sender = AddPlayer(*manager, *peer, 3);
    struct Case
    {
        const char* method;
        std::function<void(BitStream&)> write;
        // The recorded call, or empty when nothing may be called (the mismatch is logged).
        const char* called;
    };
    // In the first case, "info 1.5 3 SceneID: 4 Level Prefix: 2" comes from the arguments of
    // InvokeRPCMethod and not from the bits: time 1500 arrives as 1.5, the sender as its index,
    // the view as given.
    const Case cases[] = {
        {"TakeAll", [](BitStream& s) { WriteAll(s, false); },
         "TakeAll true 7 2.5 'hi' 3 AllocatedID: 9 (1 2 3) (0 0 0 1) info 1.5 3 SceneID: 4 Level Prefix: 2"},
        {"TakeAll", [](BitStream& s) { WriteAll(s, true); }, ""},
        // A string longer than the 4096 bytes a call may carry.
        {"TakeAll",
         [](BitStream& s)
         {
             s.Write<bool>(true);
             s.Write<int32_t>(7);
             s.Write<float>(2.5f);
             s.WriteCompressedString(std::string(5000, 'x'), 5000);
             WriteAfterName(s);
         },
         ""},
        {"TakeArrays",
         [](BitStream& s)
         {
             WriteArray<int32_t>(s, 3, {5, -6, 70000});
             WriteArray<uint8_t>(s, 2, {1, 255});
             WriteArray<uint8_t>(s, 0, {});
             WriteArray<Vector3>(s, 1, {{0.5f, 1.5f, 2.5f}});
         },
         "TakeArrays [5,-6,70000] [1,255] [] [0.5 1.5 2.5]"},
        // A negative count, and one whose elements are not in the bits left.
        {"TakeArrays", [](BitStream& s) { WriteArray<int32_t>(s, -1, {}); }, ""},
        {"TakeArrays",
         [](BitStream& s) {
             // The count claims 4,000,000 bytes where only 12 follow.
             WriteArray<int32_t>(s, 1000000, {1, 2, 3});
         },
         ""},
        // String elements would be references taken from the network.
        {"TakeNames", [](BitStream& s) { WriteArray<uint64_t>(s, 1, {0x1122334455667788ull}); }, ""},
        {"TakeDouble", [](BitStream& s) { s.Write<double>(1.0); }, ""},
        // The message info takes no bits.
        {"TakeInfo", [](BitStream&) {}, "TakeInfo 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        s_Calls.clear();
        // A new script and a new stream for each case, so bits left unread by a refused call can't
        // reach the next one.
        MonoBehaviour* behaviour = NewScript(Receivers().receiver);
        BitStream stream;
        c.write(stream);
        const bool invoked = manager->InvokeRPCMethod(*behaviour, MethodOf(c.method), stream, sender,
                                                      NetworkViewID::SceneID(4, 2), 1500);
        if (*c.called != '\0')
        {
            EXPECT_TRUE(invoked);
            ASSERT_EQ(s_Calls.size(), 1u);
            EXPECT_EQ(s_Calls[0], c.called);
        }
        else
        {
            // A refusal shows in three ways: the result is false, no method ran, and the mismatch
            // is logged with the method's name.
            EXPECT_FALSE(invoked);
            EXPECT_TRUE(s_Calls.empty());
            EXPECT_TRUE(Logged(Mismatch(c.method).c_str()));
        }
    }
}

TEST_F(NetworkRPCInvokeTest, AnEnumeratorResultRunsAsACoroutineAndAnUnknownSenderIsMinusOne)
{
    MonoBehaviour* behaviour = NewScript(Receivers().receiver);
    BitStream stream;
    // The argument Routine declares; StartRoutine ignores its value.
    stream.Write<int32_t>(1);
    EXPECT_TRUE(manager->InvokeRPCMethod(*behaviour, MethodOf("Routine"), stream, SystemAddress(0x01020304u, 9),
                                         NetworkViewID(), 0));
    // The coroutine's first step runs as it starts.
    EXPECT_EQ(s_Calls, std::vector<std::string>{"routine step"});

    s_Calls.clear();
    // TakeInfo's only parameter is filled from the call's arguments, so a stream without a single
    // bit is enough.
    BitStream empty;
    EXPECT_TRUE(manager->InvokeRPCMethod(*behaviour, MethodOf("TakeInfo"), empty, SystemAddress(0x01020304u, 9),
                                         NetworkViewID(), 0));
    // The address was never added as a player, so the script sees index -1 and the call still goes
    // through.
    EXPECT_EQ(s_Calls, std::vector<std::string>{"TakeInfo -1"});
}
} // namespace
