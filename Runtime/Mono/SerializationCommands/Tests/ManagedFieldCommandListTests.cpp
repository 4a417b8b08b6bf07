// Which fields get commands, the depth limit, the per-class record and the
// extra-builder hook.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandBuilder.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/SerializationCommands/Tests/ManagedFieldTestClasses.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"

namespace
{
class ManagedFieldCommandListTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallManagedFieldTestEnvironment(); }
    void TearDown() override { RemoveManagedFieldTestEnvironment(); }

    // Runs the builder directly, without a record, and reduces the list to its names in command
    // order. The walk starts with the same class as walked and listed, at the default depth 0 and
    // with no enclosing field.
    std::vector<std::string> Names(KestromClass* klass, TransferKindKey key)
    {
        SerializationCommandList list;
        CommandBuildContext context;
        context.walked = klass;
        context.listed = klass;
        context.classes = &GetManagedSerializationClasses();
        context.key = key;
        context.table = GetSerializationCommandTable(key);
        BuildSerializationCommands(context, list, list.depthWarningLogged, false, nullptr);
        std::vector<std::string> names;
        // A command without a name shows up as "?", so it still counts in comparisons of length
        // and order.
        for (const SerializationCommand& command : list.commands)
            names.push_back(command.args.fieldName != nullptr ? command.args.fieldName : "?");
        return names;
    }
};

TEST_F(ManagedFieldCommandListTest, OnlyPublicOrMarkedInstanceFieldsOfSerializableKindsGetCommands)
{
    // Private, static, read-only, not-serialized, delegate, dictionary, dotted and
    // untyped fields and arrays of arrays are skipped; a class holding itself
    // (not an engine object) is walked but its self field is not.
    const std::vector<std::string> expected = {"kept", "marked", "self", "tail"};
    EXPECT_EQ(Names(GetManagedFieldTestClasses().plain, kTransferKindBinaryWrite), expected);
}

TEST_F(ManagedFieldCommandListTest, CallbackCommandsFrameANestedClassesFields)
{
    const ManagedFieldTestClasses& t = GetManagedFieldTestClasses();
    const std::vector<std::string> names = Names(t.everything, kTransferKindBinaryRead);
    // Callback commands carry their method's name where field commands carry the field's, so one
    // list of names shows both and the order they run in.
    auto at = std::find(names.begin(), names.end(), "item");
    ASSERT_NE(at, names.end());
    const std::vector<std::string> nested(at, at + 5);
    const std::vector<std::string> expected = {"item", "OnBeforeSerialize", "id", "name", "OnAfterDeserialize"};
    EXPECT_EQ(nested, expected);
}

TEST_F(ManagedFieldCommandListTest, ReferencesOnlyListsKeepReferencesCallbacksAndFixedBuffers)
{
    // Against the read list in the test above, id and name are gone from between the callbacks
    // while the callbacks themselves remain. The second pair belongs to the elements of items.
    const std::vector<std::string> expected = {"item",
                                               "OnBeforeSerialize",
                                               "OnAfterDeserialize",
                                               "items",
                                               "OnBeforeSerialize",
                                               "OnAfterDeserialize",
                                               "holder",
                                               "buf",
                                               "enemy",
                                               "enemies"};
    EXPECT_EQ(Names(GetManagedFieldTestClasses().everything, kTransferKeyRemap), expected);
}

int32_t ScriptAssetOfLevel8(ScriptingClassPtr klass)
{
    // Answers for one class of the chain only, so 4242 in the log entry shows that the lookup was
    // made with Level8 and not with the root class Level0.
    return klass == GetManagedFieldTestClasses().chain[8] ? 4242 : 0;
}

TEST_F(ManagedFieldCommandListTest, NineLevelsDropDepthEightContainersWithOneWarning)
{
    SetScriptAssetForClassFunction(&ScriptAssetOfLevel8);
    ScopedLogCapture log;
    const std::vector<std::string> names = Names(GetManagedFieldTestClasses().chain[0], kTransferKindBinaryWrite);
    // Levels 0-7 give value and next (nested) on the way down and their list on
    // the way back; level 8 keeps only its value.
    ASSERT_EQ(names.size(), 8u * 3u + 1u);
    // Indices 0 to 15 are eight pairs of value and next, 16 is level 8's value, and 17 to 24 are
    // the lists of levels 7 down to 0, added as the walk returns.
    EXPECT_EQ(names[16], "value");
    for (size_t i = 17; i < names.size(); ++i)
        EXPECT_EQ(names[i], "list") << i;
    ASSERT_EQ(log.CountContaining("Serialization depth limit"), 1u);
    // The message names 7, the deepest level still allowed, while kMaxSerializationDepth is 8, the
    // first depth refused. Its hierarchy runs from the refused field back up to the root.
    const std::string message = log.entries[0].message;
    EXPECT_NE(message.find("Serialization depth limit 7 exceeded at 'Game::Level8.deeper'. There may be an object "
                           "composition cycle in one or more of your serialized classes.\n\nSerialization hierarchy:\n"
                           "8: Game::Level8.deeper\n7: Game::Level7.next\n"),
              std::string::npos);
    EXPECT_NE(message.find("0: Game::Level0.next\n"), std::string::npos);
    EXPECT_EQ(log.entries[0].mode, 0x200);
    // The script asset of the refused field's class, looked up on the main thread.
    EXPECT_EQ(log.entries[0].instanceID, 4242);
    SetScriptAssetForClassFunction(nullptr);
}

TEST_F(ManagedFieldCommandListTest, SixtyFourBitEnumIsReportedAndSkipped)
{
    ScopedLogCapture log;
    const std::vector<std::string> names = Names(GetManagedFieldTestClasses().bigEnumUser, kTransferKindBinaryWrite);
    // The field behind the enum still gets its command, so an unsupported type costs one field and
    // not the rest of the list.
    EXPECT_EQ(names, (std::vector<std::string>{"after"}));
    EXPECT_EQ(log.CountContaining("Unsupported enum type 'Game.BigMode' used for field 'wide' in class 'BigEnumUser'"),
              1u);
}

TEST_F(ManagedFieldCommandListTest, UnregisteredKindsHaveNoTable)
{
    // Key 4 meets a null entry inside the registry and 200 lies past its end. Key 9 can be either,
    // because the extra-builder test lengthens the registry and then stores null there.
    for (TransferKindKey key : {TransferKindKey(4), TransferKindKey(9), TransferKindKey(200)})
    {
        // A new capture for each key, so every lookup is shown to log its own single error.
        ScopedLogCapture log;
        EXPECT_EQ(GetSerializationCommandTable(key), nullptr) << key;
        EXPECT_EQ(log.entries.size(), 1u) << key;
    }
    ASSERT_NE(GetSerializationCommandTable(kTransferKindBinaryReadSwapped), nullptr);
}

TEST_F(ManagedFieldCommandListTest, RecordHoldsTheCoreKeysAndRefusesATenthList)
{
    uint8_t warning = 0;
    ScriptClassCommandLists* lists = CreateScriptClassCommandLists(GetManagedFieldTestClasses().plain, warning);
    ASSERT_EQ(lists->slotCount, 5);
    for (TransferKindKey key : {1, 3, 6, 263, 5})
        EXPECT_NE(FindScriptClassCommandList(*lists, key), nullptr) << key;
    // Kind 2 has a table but is no core key, and 7 is the remap kind without the rest of its key,
    // so neither finds a list.
    EXPECT_EQ(FindScriptClassCommandList(*lists, 2), nullptr);
    EXPECT_EQ(FindScriptClassCommandList(*lists, 7), nullptr);
    SerializationCommandTable* table = GetSerializationCommandTable(1);
    // Five core lists and these four fill the nine slots. Key 1 is already present each time,
    // which shows that adding does not check for duplicates.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(AddScriptClassCommandList(*table, 1, GetManagedFieldTestClasses().plain, *lists, warning));
    ScopedLogCapture log;
    EXPECT_FALSE(AddScriptClassCommandList(*table, 1, GetManagedFieldTestClasses().plain, *lists, warning));
    // The refused call leaves the count alone, so the nine lists in the record stay usable.
    EXPECT_EQ(lists->slotCount, 9);
    EXPECT_EQ(log.entries.size(), 1u);
    FreeScriptClassCommandLists(lists);
}

// Static because the registry keeps a bare pointer to it. Kind 9 is not among the kinds
// FreeSerializationCommandTables deletes, which matters for an object that did not come from new.
SerializationCommandTable s_DummyTable;
int s_DummyCalls = 0;
void DummyBuilder(ScriptingClassPtr klass, ScriptClassCommandLists& lists, uint8_t& warning)
{
    ++s_DummyCalls;
    AddScriptClassCommandListForKind(9, klass, lists, warning);
}

TEST_F(ManagedFieldCommandListTest, ExtraBuildersAddTheirKindsToEveryRecord)
{
    s_DummyCalls = 0;
    // Stands in for a JSON kind: the writer's operations under key 9.
    s_DummyTable = *GetSerializationCommandTable(kTransferKindBinaryWrite);
    RegisterSerializationCommandTable(9, &s_DummyTable);
    RegisterExtraCommandListBuilder(&DummyBuilder);
    // Registered a second time on purpose; the single call counted below shows that the repeat was
    // ignored.
    RegisterExtraCommandListBuilder(&DummyBuilder);
    uint8_t warning = 0;
    ScriptClassCommandLists* lists = CreateScriptClassCommandLists(GetManagedFieldTestClasses().plain, warning);
    EXPECT_EQ(s_DummyCalls, 1);
    EXPECT_EQ(lists->slotCount, 6);
    const SerializationCommandList* json = FindScriptClassCommandList(*lists, 9);
    ASSERT_NE(json, nullptr);
    // The same four fields the binary writer gives for this class: kept, marked, self and tail.
    EXPECT_EQ(json->commands.size(), 4u);
    FreeScriptClassCommandLists(lists);
    EXPECT_TRUE(UnregisterExtraCommandListBuilder(&DummyBuilder));
    // Nothing is left to remove, since the repeated registration was never stored.
    EXPECT_FALSE(UnregisterExtraCommandListBuilder(&DummyBuilder));
    lists = CreateScriptClassCommandLists(GetManagedFieldTestClasses().plain, warning);
    // Builders are consulted when a record is created, so a record made after the removal is back
    // to the five core lists.
    EXPECT_EQ(lists->slotCount, 5);
    FreeScriptClassCommandLists(lists);
    // Empties the entry again, so that key 9 counts as unregistered for the other tests.
    RegisterSerializationCommandTable(9, nullptr);
}

TEST_F(ManagedFieldCommandListTest, TwoThreadsFirstTransfersInstallOneRecord)
{
    // Nothing forces the two threads to collide, so the race is offered twenty times, each with an
    // empty slot.
    for (int round = 0; round < 20; ++round)
    {
        ScriptClassCommandSlot slot;
        slot.klass = GetManagedFieldTestClasses().plain;
        // Each thread writes only its own element, and the joins come before either is read.
        const SerializationCommandList* seen[2] = {};
        std::thread first(
            [&]
            {
                uint8_t warning = 0;
                seen[0] = GetScriptClassCommandList(&slot, 3, warning);
            });
        std::thread second(
            [&]
            {
                uint8_t warning = 0;
                seen[1] = GetScriptClassCommandList(&slot, 3, warning);
            });
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        // Equal addresses mean both lists lie in one record, even when both threads built one.
        // Comparing contents would not show that.
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(seen[0], FindScriptClassCommandList(*slot.lists, 3));
        // Frees the record that both pointers in seen lead into, so they must not be used beyond
        // this point.
        ReleaseScriptClassCommandSlot(slot);
    }
}
} // namespace
