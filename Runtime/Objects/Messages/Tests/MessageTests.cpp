// Message numbering, conflict reports and the dispatch table with inherited
// callbacks, script handlers and the support bits.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/TestSupport/TypeTableBuilder.h"

namespace
{
// One expected descriptor: its position in kEngineMessages is the message ID it must be given.
struct MessageRow
{
    // Names are compared byte by byte, so upper case sorts before lower case:
    // ForceRecreateCollider comes before the On names, and the two names starting with a small k
    // come last.
    const char* name;
    // The first twelve rows are those with the 8 bit set (8, 9, 12 or 13); the rest hold 0, 1 or
    // 5. Within each of the two groups the rows are in name order, so a new message has to be
    // inserted into the right group at its sorted place.
    int32_t options;
};

// The engine's messages in the order their IDs must come out.
const MessageRow kEngineMessages[] = {
    {"OnAnimatorIK", 13},
    {"OnAnimatorMove", 13},
    {"OnCollisionEnter", 9},
    {"OnCollisionEnter2D", 9},
    {"OnCollisionExit", 9},
    {"OnCollisionExit2D", 9},
    {"OnCollisionStay", 9},
    {"OnCollisionStay2D", 9},
    {"OnDidVelocityChange", 12},
    {"OnTransformChanged", 8},
    {"OnTriggerStay", 9},
    {"OnWillRenderObject", 13},
    {"ForceRecreateCollider", 0},
    {"OnAnimatorMoveBuiltin", 0},
    {"OnApplicationFocus", 1},
    {"OnApplicationPause", 1},
    {"OnApplicationQuit", 1},
    {"OnBecameInvisible", 1},
    {"OnBecameVisible", 1},
    {"OnBeforeTransformParentChanged", 1},
    {"OnCanvasGroupChanged", 1},
    {"OnCanvasHierarchyChanged", 1},
    {"OnCompositeColliderAdded", 0},
    {"OnCompositeColliderRemoved", 0},
    {"OnConnectedToServer", 1},
    {"OnControllerColliderHit", 1},
    {"OnCullSceneChanged", 0},
    {"OnDidAddComponent", 0},
    {"OnDidDeleteMotion", 0},
    {"OnDidModifyAnimatorController", 0},
    {"OnDidModifyAvatar", 0},
    {"OnDidModifyMesh", 0},
    {"OnDidModifyMeshBounds", 0},
    {"OnDidModifyMeshDelete", 0},
    {"OnDidModifyMotion", 0},
    {"OnDidModifyOverrideClip", 0},
    {"OnDidRemoveComponent", 0},
    {"OnDisconnectedFromMasterServer", 1},
    {"OnDisconnectedFromServer", 1},
    {"OnFailedToConnect", 1},
    {"OnFailedToConnectToMasterServer", 1},
    {"OnGridDimensionsChanged", 0},
    {"OnJointBreak", 1},
    {"OnJointBreak2D", 1},
    {"OnLayersChanged", 0},
    {"OnLevelWasLoaded", 1},
    {"OnMasterServerEvent", 1},
    {"OnMeshFilterChanged", 0},
    {"OnParticleCollision", 1},
    {"OnParticleTrigger", 1},
    {"OnPlayerConnected", 1},
    {"OnPlayerDisconnected", 1},
    {"OnPostRender", 5},
    {"OnPreCull", 5},
    {"OnPreRender", 5},
    {"OnRectTransformDimensionsChange", 1},
    {"OnRectTransformRemoved", 1},
    {"OnServerInitialized", 1},
    {"OnSetPolygon2D", 0},
    {"OnSpriteTilingPropertyChange", 0},
    {"OnTerrainChanged", 1},
    {"OnTilemapChanged", 0},
    {"OnTransformChildrenChanged", 1},
    {"OnTransformParentChanged", 1},
    {"OnTriggerEnter", 1},
    {"OnTriggerEnter2D", 1},
    {"OnTriggerExit", 1},
    {"OnTriggerExit2D", 1},
    {"OnTriggerStay2D", 1},
    {"kOnTilemapTileChanged", 0},
    {"kOnTilemapTilePreChange", 0},
};
} // namespace

// Defines the whole table inside a private list, numbers it and compares each ID with the row's
// position. A message that changes group or name shifts the IDs of the rows after it, which shows
// here as a run of mismatches.
TEST(MessageNumbering, EngineMessagesGetTheirIDsInMaskThenNameOrder)
{
    // Must come before the descriptors, which join the list when they are constructed. It also
    // keeps messages made at static initialisation out, otherwise the size check against count
    // would fail.
    MessageDescriptorListTestScope scope;
    // Defined in reverse, as scattered static initialisers might.
    std::deque<MessageDescriptor> descriptors;
    const size_t count = sizeof(kEngineMessages) / sizeof(kEngineMessages[0]);
    // The test reads i before decrementing it, so the body sees count - 1 down to 0 and the
    // unsigned counter never indexes the table after wrapping. A deque keeps its elements in place
    // as it grows, so the pointers held by the message list stay valid; a growing vector would
    // move them.
    for (size_t i = count; i-- > 0;)
        descriptors.emplace_back(kEngineMessages[i].name, kEngineMessages[i].options);
    // -1 marks a message that has not been numbered yet; constructing a descriptor gives it no ID.
    for (const MessageDescriptor& descriptor : descriptors)
        EXPECT_EQ(descriptor.messageID, -1);

    // Starts before the numbering because that is when conflicting definitions are reported. The
    // table has no repeated name, so nothing may be logged.
    LogRecorder log;
    AssignMessageIDs();
    EXPECT_TRUE(log.Entries().empty());
    // The mask group occupies IDs 0 to 11, so this count is also the first ID without a mask: 12,
    // ForceRecreateCollider.
    EXPECT_EQ(GetMessageMaskCount(), 12);
    const MessageDescriptorList& list = GetMessageDescriptorList();
    // Fatal on a mismatch, since the loop below indexes the list up to count.
    ASSERT_EQ(list.size(), count);
    for (size_t i = 0; i < count; ++i)
    {
        EXPECT_STREQ(list[i]->messageName, kEngineMessages[i].name);
        EXPECT_EQ(list[i]->messageID, int32_t(i));
        // The ID is a direct index into the list, and GetDescriptor returns the registered object
        // itself rather than a copy.
        EXPECT_EQ(&MessageDispatchTable::GetDescriptor(int32_t(i)), list[i]);
    }
}

// Each case defines OnThing twice, with an unrelated message in between, and lists the errors
// expected from the second definition. Native parameter, script parameter and options are compared
// separately, so one definition can produce several errors.
TEST(MessageNumbering, SameNamedDefinitionsAreComparedWithTheFirst)
{
    // Both records are default-constructed, so they can be told apart only as separate objects,
    // not by their content.
    const ObjectTypeInfo intType, floatType;
    const struct
    {
        const ObjectTypeInfo* parameter;
        const char* scriptParameter;
        int32_t options;
        // Expected texts in order. When everything differs there are three: the parameter text
        // twice, once for the native and once for the script parameter, then the options text. A
        // definition that agrees completely is silent.
        std::vector<std::string> errors;
    } cases[] = {
        {&intType, "NetworkPlayer", 1, {}},
        {&floatType,
         "NetworkPlayer",
         1,
         {"There are conflicting definitions of the message: OnThing. The parameter of one message has to be the "
          "same across all definitions of that message."}},
        {&intType,
         nullptr,
         1,
         {"There are conflicting definitions of the message: OnThing. The parameter of one message has to be the "
          "same across all definitions of that message."}},
        {&intType, "NetworkPlayer", 5, {"There are conflicting options of the message: OnThing"}},
        {&floatType,
         "Other",
         0,
         {"There are conflicting definitions of the message: OnThing. The parameter of one message has to be the "
          "same across all definitions of that message.",
          "There are conflicting definitions of the message: OnThing. The parameter of one message has to be the "
          "same across all definitions of that message.",
          "There are conflicting options of the message: OnThing"}},
    };
    for (const auto& c : cases)
    {
        // A fresh list for each case, so that the OnThing definitions of one case are not compared
        // with those of another.
        MessageDescriptorListTestScope scope;
        // Defined first, so its values are the reference that the second definition is measured
        // against.
        MessageDescriptor first("OnThing", 1, &intType, "NetworkPlayer");
        MessageDescriptor other("OnAnother", 0);
        MessageDescriptor second("OnThing", c.options, c.parameter, c.scriptParameter);
        // Created after the definitions and still catches the errors: conflicts are found by
        // AssignMessageIDs, not by the constructors.
        LogRecorder log;
        AssignMessageIDs();
        std::vector<std::string> errors;
        for (const auto& entry : log.Entries())
            errors.push_back(entry.message);
        EXPECT_EQ(errors, c.errors);
        // Both definitions are kept and numbered.
        EXPECT_EQ(GetMessageDescriptorList().size(), 3u);
        EXPECT_GE(first.messageID, 0);
        EXPECT_GE(second.messageID, 0);
        // Equal names are not merged. Even a definition that agrees gets an ID of its own, so a
        // callback registered through one descriptor is not filed under the other's ID.
        EXPECT_NE(first.messageID, second.messageID);
    }
}

namespace
{
// Made at static initialisation, as the engine's messages are.
MessageDescriptor s_RestartProbeMessage("OnRestartProbe", kSendToScripts);
} // namespace

// A player started again in the same process: the runtime cleanup frees the message list, and the
// next start finds every message made at static initialisation again (and none of a test scope's),
// numbered anew. Freed for good, the second start had no messages and delivered none.
TEST(MessageNumbering, TheRuntimeCleanupLeavesTheStaticMessagesForTheNextStart)
{
    AssignMessageIDs();
    // Taken as a baseline instead of a fixed number, because the list holds whatever static
    // messages are linked into the test program.
    const size_t count = GetMessageDescriptorList().size();
    ASSERT_GE(s_RestartProbeMessage.messageID, 0);
    {
        // This descriptor lives and dies with the scope. If it leaked into the list kept for the
        // next start, the size check below would see one entry too many.
        MessageDescriptorListTestScope scope;
        MessageDescriptor scoped("OnScopedProbe", 0);
    }
    // Two rounds, because the first cleanup must also leave things so that a second one can
    // restore the messages again.
    for (int start = 0; start < 2; ++start)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        // Cleanup takes the ID back as well as freeing the list, so an ID kept from the previous
        // start cannot be used until the messages are numbered again.
        EXPECT_EQ(s_RestartProbeMessage.messageID, -1) << "start " << start;
        AssignMessageIDs();
        const MessageDescriptorList& list = GetMessageDescriptorList();
        EXPECT_EQ(list.size(), count) << "start " << start;
        ASSERT_GE(s_RestartProbeMessage.messageID, 0) << "start " << start;
        // The list must point to the static object itself, at the index its new ID names.
        EXPECT_EQ(list[size_t(s_RestartProbeMessage.messageID)], &s_RestartProbeMessage);
    }
}

namespace
{
// Filled by the handlers below, one entry per delivery with the handler's name and the message ID.
// It outlives each test, so SetUp clears it.
std::vector<std::string> s_Delivered;

// Like the other handlers, it never touches the receiver, which lets the tests dispatch with a
// null object.
void BaseHandler(Object*, int32_t id, MessageData&)
{
    s_Delivered.push_back("base " + std::to_string(id));
}
void MiddleHandler(Object*, int32_t id, MessageData&)
{
    s_Delivered.push_back("middle " + std::to_string(id));
}
void ScriptHandler(Object*, int32_t id, MessageData&)
{
    s_Delivered.push_back("script " + std::to_string(id));
}
// Accepts even IDs only, and only when the data carries no type. With the fixture's numbering that
// means yes for OnMasked (0) and OnScripted (4), and no for OnInt (1) and OnQuiet (3).
bool ScriptQuery(Object*, int32_t id, MessageData& data)
{
    return data.type == nullptr && id % 2 == 0;
}

// Object > Component > Behaviour > Script, Component > Middle > Leaf, Object > Unrelated
class DispatchTableTest : public ::testing::Test
{
protected:
    // The order matters: types are registered, then get their runtime indices, which the table
    // uses as row numbers, and then Initialize numbers the messages. The descriptors are members,
    // so they already exist by then.
    void SetUp() override
    {
        s_Delivered.clear();
        // Bases are listed before the types derived from them. int and float have no base and lie
        // outside the Object tree; they serve only as parameter types.
        m_Types.RegisterAll(m_Registry, {{"Object", 0, nullptr, true},
                                         {"Component", 2, "Object", false},
                                         {"Behaviour", 8, "Component", true},
                                         {"Script", 114, "Behaviour", false},
                                         {"Middle", 30, "Component", false},
                                         {"Leaf", 31, "Middle", false},
                                         {"Unrelated", 40, "Object", false},
                                         {"int", 100000, nullptr, false},
                                         {"float", 100002, nullptr, false}});
        m_Registry.AssignRuntimeTypeIndices();
        m_Table.Initialize(&m_Registry, &Type("Object"));
    }

    // Meaningful only after SetUp has assigned the runtime indices.
    uint32_t Index(const char* name) { return m_Types.Record(name).runtimeTypeIndex; }
    const ObjectTypeInfo& Type(const char* name) { return m_Types.Record(name); }

    // Declared first because the initialiser of m_Int below already asks it for a record.
    TypeTableBuilder m_Types;
    ObjectTypeRegistry m_Registry;
    // Has to precede the descriptors, so that they join this scope's list and the IDs start at 0
    // whatever static messages exist.
    MessageDescriptorListTestScope m_Messages;
    // IDs after numbering: OnMasked 0, OnInt 1, OnNative 2, OnQuiet 3, OnScripted 4.
    MessageDescriptor m_Native{"OnNative", 0};
    MessageDescriptor m_Scripted{"OnScripted", kSendToScripts};
    // The mask option puts it ahead of OnInt in spite of the name order, hence ID 0.
    MessageDescriptor m_Masked{"OnMasked", kSendToScripts | kUseMessageMask};
    MessageDescriptor m_Quiet{"OnQuiet", 0};
    // Takes the address of the int record before SetUp registers that type. The parameter check
    // relies on the builder returning the same record for the name later.
    MessageDescriptor m_Int{"OnInt", 0, &m_Types.Record("int")};
    MessageDispatchTable m_Table;
};
} // namespace

// OnNative is registered on Component and again on Middle, OnQuiet on Component only. Leaf must
// therefore get Middle's callback for the first and Component's for the second.
TEST_F(DispatchTableTest, CallbacksAreInheritedAndNearerAncestorsWin)
{
    m_Table.RegisterMessageCallback(&Type("Component"), m_Native, &BaseHandler, nullptr);
    m_Table.RegisterMessageCallback(&Type("Middle"), m_Native, &MiddleHandler, nullptr);
    m_Table.RegisterMessageCallback(&Type("Component"), m_Quiet, &BaseHandler, nullptr);
    // Copies callbacks down the tree and sets the bits. Before this call a derived type has
    // neither, so registrations have to come first.
    m_Table.BuildSupportBits();

    // Nine types are registered, but int and float are not below the root type and get no row.
    EXPECT_EQ(m_Table.GetRowCount(), 7);
    EXPECT_EQ(m_Table.GetMessageCount(), 5);
    for (const char* type : {"Component", "Behaviour", "Script", "Middle", "Leaf"})
    {
        EXPECT_TRUE(m_Table.HasMessageCallback(Index(type), m_Native.messageID)) << type;
        EXPECT_TRUE(m_Table.HasMessageCallback(Index(type), m_Quiet.messageID)) << type;
    }
    // Inheritance runs downwards only: the parent of Component gains nothing, and neither does its
    // sibling Unrelated.
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Object"), m_Native.messageID));
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Unrelated"), m_Native.messageID));
    // OnScripted has neither a native callback nor, in this test, a script handler.
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Leaf"), m_Scripted.messageID));
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("int"), m_Native.messageID));
    // Stopped by the range check. The matrix has 7 * 5 = 35 bits, while row 999 and message 2
    // would ask for bit 999 + 7 * 2 = 1013.
    EXPECT_FALSE(m_Table.HasMessageCallback(999, m_Native.messageID));

    MessageData data;
    m_Table.DispatchMessage(Index("Leaf"), nullptr, m_Native.messageID, data);
    m_Table.DispatchMessage(Index("Script"), nullptr, m_Native.messageID, data);
    m_Table.DispatchMessage(Index("Leaf"), nullptr, m_Quiet.messageID, data);
    // Leaf finds Middle's callback first; Script reaches Component's through Behaviour; Middle has
    // none for OnQuiet, so Leaf falls through to Component's.
    const std::vector<std::string> expected = {"middle 2", "base 2", "base 3"};
    EXPECT_EQ(s_Delivered, expected);
}

// Puts a native callback and a script handler in the same row, to show which messages the handler
// adds and that the native callback takes precedence.
TEST_F(DispatchTableTest, ScriptHandlerTakesOnlyMessagesSentToScripts)
{
    m_Table.RegisterScriptHandler(&Type("Script"), &ScriptHandler, &ScriptQuery);
    m_Table.RegisterMessageCallback(&Type("Component"), m_Native, &BaseHandler, nullptr);
    m_Table.BuildSupportBits();

    const uint32_t script = Index("Script");
    EXPECT_TRUE(m_Table.HasMessageCallback(script, m_Scripted.messageID));
    EXPECT_TRUE(m_Table.HasMessageCallback(script, m_Masked.messageID));
    EXPECT_FALSE(m_Table.HasMessageCallback(script, m_Quiet.messageID)); // options 0 never reach scripts
    EXPECT_TRUE(m_Table.HasMessageCallback(script, m_Native.messageID)); // the inherited native callback
    // The handler belongs to Script and is not passed up to its base.
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Behaviour"), m_Scripted.messageID));

    // The query decides per receiver; a native callback answers without asking.
    EXPECT_TRUE(m_Table.HandlesMessage(script, nullptr, m_Scripted));
    // ID 0 is even, so the query accepts it; 0 is an ordinary ID, not a missing one.
    EXPECT_TRUE(m_Table.HandlesMessage(script, nullptr, m_Masked));
    EXPECT_FALSE(m_Table.HandlesMessage(script, nullptr, m_Quiet));
    EXPECT_TRUE(m_Table.HandlesMessage(script, nullptr, m_Native));

    MessageData data;
    m_Table.DispatchMessage(script, nullptr, m_Scripted.messageID, data);
    m_Table.DispatchMessage(script, nullptr, m_Native.messageID, data);
    // OnScripted has no native callback in the row and goes to the script handler; OnNative has
    // one, so the handler is not called.
    const std::vector<std::string> expected = {"script 4", "base 2"};
    EXPECT_EQ(s_Delivered, expected);
}

// OnInt expects an int parameter, and Middle's callback is registered with float. The mismatch
// clears the support bit for the affected rows only.
TEST_F(DispatchTableTest, CallbackWithTheWrongParameterTypeIsReportedAndNotHandled)
{
    m_Table.RegisterMessageCallback(&Type("Middle"), m_Int, &MiddleHandler, &Type("float"));
    // Registered after Middle's callback, yet it does not replace it in Middle or Leaf: distance
    // in the tree decides, not registration order.
    m_Table.RegisterMessageCallback(&Type("Component"), m_Int, &BaseHandler, &Type("int"));
    // The parameter types are checked while the bits are built, so recording starts just before
    // that.
    LogRecorder log;
    m_Table.BuildSupportBits();
    // Fatal on a mismatch, because the first entry is read next.
    ASSERT_EQ(log.Entries().size(), 2u); // Middle and Leaf, which inherits Middle's callback
    EXPECT_EQ(log.Entries()[0].message,
              "The message: OnInt in the class with type index: " + std::to_string(Index("Middle")) +
                  " uses a parameter type that is different from the message's parameter type: float != int.");
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Middle"), m_Int.messageID));
    // Leaf does not fall back to Component's matching callback: it inherited Middle's, and the
    // error along with it.
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Leaf"), m_Int.messageID));
    EXPECT_TRUE(m_Table.HasMessageCallback(Index("Component"), m_Int.messageID));
    // The callback stays in the row.
    EXPECT_EQ(m_Table.GetRow(Index("Middle"))->callbacks[m_Int.messageID], &MiddleHandler);
}

TEST_F(DispatchTableTest, CleanupFreesTheRowsAndBits)
{
    m_Table.RegisterMessageCallback(&Type("Component"), m_Native, &BaseHandler, nullptr);
    m_Table.BuildSupportBits();
    m_Table.Cleanup();
    // With no rows left, the range check in HasMessageCallback rejects every type index before a
    // bit is read.
    EXPECT_EQ(m_Table.GetRowCount(), 0);
    EXPECT_FALSE(m_Table.HasMessageCallback(Index("Component"), m_Native.messageID));
    // GetRow checks the size of the row array rather than the row count, so Cleanup has to empty
    // both.
    EXPECT_EQ(m_Table.GetRow(Index("Component")), nullptr);
}
