// The animator controller asset: its stored form (string table, constant, ranges, padding), reading
// into an asset that already has a constant, the behaviour ranges' lookup, awake, the messages its
// users hear and the clips it links.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Modules/Animation/Authoring/ClipAuthoring.h"
#include "Modules/Animation/Authoring/ClipClassesWorld.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

namespace
{
// Copies a T out of the stream with memcpy, since the bytes at an offset need not be aligned for
// T. Nothing checks the range, so the caller must know that the stream reaches offset + sizeof(T),
// and T must be trivially copyable.
template <class T> T StoredAt(const ByteArray& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Turns a stream into a standard vector, which lets EXPECT_EQ compare two streams by length and
// content and print both when they differ.
std::vector<uint8_t> Bytes(const ByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The log is a function-local static because the message callback is a free function with no way
// to reach the fixture. It outlives a single test, which is why SetUp empties it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> messages;
    return messages;
}

// Logs the receiver's name and ignores the message data, so a game object named "animator" leaves
// the entry "animator modified".
void OnControllerMessage(Object* receiver, int32_t, MessageData&)
{
    Heard().push_back(std::string(receiver->GetName()) + " modified");
}

// Handed to the world as its registration step. The callback is registered for GameObject, so a
// plain game object can act as a controller's user without a real animator.
void RegisterUserCallbacks()
{
    GetMessageDispatchTable().RegisterMessageCallback(
        GameObject::GetClassTypeRecord(), kDidModifyAnimatorControllerMessage, &OnControllerMessage, nullptr);
}

class AnimatorControllerAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { Heard().clear(); }

    // Authors a clip with one curve that holds the same value at 0 s and 1 s with flat slopes.
    // Different values therefore give different clips of equal length. An authoring failure is
    // reported but does not stop the test, and the clip is returned all the same.
    AnimationClip* MakeClip(float value)
    {
        AuthoredClip authored;
        AuthoredCurve curve;
        curve.path = "thing";
        curve.attribute = "m_Value";
        curve.type = GameObject::GetClassTypeRecord();
        curve.keys = {{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
        AnimationClip* clip = NewObject<AnimationClip>();
        std::string error;
        EXPECT_TRUE(AuthorAnimationClip(authored, *clip, &error)) << error;
        return clip;
    }

    // Compiles the two-state example against these clips. State B uses clip index 1, so a test
    // that writes the asset and reads it back needs at least two clips here, or the reader drops
    // the constant.
    AnimatorController* MakeController(std::vector<AnimationClip*> clips)
    {
        AnimatorController* controller = NewObject<AnimatorController>();
        std::string error;
        EXPECT_TRUE(AuthorAnimatorController(TwoStateExampleController(0.5f), clips, *controller, &error)) << error;
        return controller;
    }

    // As a fixture member the world exists before SetUp runs and lasts until the test object is
    // destroyed, so objects made in a test body live inside it.
    GameObjectWorld m_World{{&kDidModifyMotionMessage, &kDidDeleteMotionMessage, &kDidModifyAnimatorControllerMessage,
                             &kDidModifyOverrideClipMessage, &kDidModifyAvatarMessage},
                            &RegisterUserCallbacks,
                            &RegisterClipAuthoringClasses};
};

// Where the fields of an asset without a name lie: the name (4) and the constant's size (4), then
// the constant.
constexpr size_t kConstantOffset = 8;
// The offsets in the tests below build on this size.
// WritingWithoutAConstantWritesAnEmptyOneAndKeepsIt checks it against a default constant
// serialized on its own, so a new field in the constant shows up there first.
constexpr size_t kEmptyConstantBytes = 36; // an empty controller constant's stream

TEST_F(AnimatorControllerAssetTest, StringTableEntriesTakeTheirTextAndPadding)
{
    // "abcd" takes 4 + 4 + 4 = 12 bytes and needs no padding. "abcde" takes 4 + 4 + 5 = 13, which
    // rounds up to 16.
    struct Case
    {
        const char* text;
        size_t entryBytes; // key, length, text, padding to 4
    } cases[] = {{"abcd", 12}, {"abcde", 16}};
    AnimatorController* empty = NewObject<AnimatorController>();
    // The baseline already holds the table's 4-byte count, so subtracting it from a one-entry
    // asset leaves the bytes of the entry alone.
    const size_t emptySize = WriteObjectBytes(*empty).size();
    for (const Case& c : cases)
    {
        AnimatorController* controller = NewObject<AnimatorController>();
        controller->GetStringTable()[5] = c.text;
        const ByteArray bytes = WriteObjectBytes(*controller);
        // A table of one entry: its count (already in the empty table's 4 bytes) and the entry.
        EXPECT_EQ(bytes.size() - emptySize, c.entryBytes) << c.text;
        const size_t table = kConstantOffset + kEmptyConstantBytes;
        // The table starts at 8 + 36 = 44, which puts the count at 44, the key at 48, the text
        // length at 52 and the text at 56.
        EXPECT_EQ(StoredAt<uint32_t>(bytes, table), 1u);
        EXPECT_EQ(StoredAt<uint32_t>(bytes, table + 4), 5u);
        // The stored length is that of the text without padding: 5 for "abcde", although the text
        // takes up 8 bytes.
        EXPECT_EQ(StoredAt<uint32_t>(bytes, table + 8), std::strlen(c.text));
        EXPECT_EQ(std::memcmp(bytes.data() + table + 12, c.text, std::strlen(c.text)), 0);
    }
}

TEST_F(AnimatorControllerAssetTest, RepeatedKeyKeepsItsFirstText)
{
    // The table cannot hold the same key twice in memory, so the duplicate is made by patching the
    // written bytes.
    AnimatorController* controller = NewObject<AnimatorController>();
    controller->GetStringTable()[5] = "aaaa";
    controller->GetStringTable()[6] = "bbbb";
    ByteArray bytes = WriteObjectBytes(*controller);
    // The second entry's key becomes 5 too.
    const size_t secondKey = kConstantOffset + kEmptyConstantBytes + 4 + 12;
    // The offset is 8 + 36 + 4 + 12 = 60, past the count and the first 12-byte entry. Checking for
    // the old key 6 first makes sure that the patch hits a key and not some other field.
    ASSERT_EQ(StoredAt<uint32_t>(bytes, secondKey), 6u);
    const uint32_t five = 5;
    std::memcpy(bytes.data() + secondKey, &five, 4);

    AnimatorController* read = NewObject<AnimatorController>();
    // Key 9 is in the table before the read and absent from the stream, so a size of 1 afterwards
    // shows that old entries do not survive.
    read->GetStringTable()[9] = "dropped";
    ReadObjectBytes(*read, bytes);
    ASSERT_EQ(read->GetStringTable().size(), 1u) << "reading clears the table first";
    EXPECT_STREQ(read->StringFromID(5).c_str(), "aaaa");
    EXPECT_STREQ(read->StringFromID(6).c_str(), "") << "an absent hash has no text";
}

TEST_F(AnimatorControllerAssetTest, WritingWithoutAConstantWritesAnEmptyOneAndKeepsIt)
{
    AnimatorController* controller = NewObject<AnimatorController>();
    // Writing changes the asset here: the constant is null before the write and an empty one with
    // no layers after it.
    ASSERT_EQ(controller->GetControllerConstant(), nullptr);
    const ByteArray bytes = WriteObjectBytes(*controller);
    ASSERT_NE(controller->GetControllerConstant(), nullptr) << "the asset holds the empty constant afterwards";
    EXPECT_EQ(controller->GetControllerConstant()->m_LayerCount, 0u);

    // The expected bytes come from sending a default constant through a transfer of its own, which
    // keeps the comparison free of the asset's other fields.
    motivra::memory::ChainedAllocator arena(kMemTempAlloc);
    motivra::ControllerConstant empty;
    ByteArray expected(kMemTempAlloc);
    {
        MemoryCacheWriter sink(expected);
        BinaryWriteTransfer transfer(0, static_cast<motivra::memory::Allocator*>(&arena));
        transfer.GetCachedWriter().Init(&sink);
        transfer.Transfer(empty, "m_Controller");
        transfer.GetCachedWriter().FinishWriting();
    }
    ASSERT_EQ(expected.size(), kEmptyConstantBytes);
    // The size field says 0 although 36 bytes of constant follow it, so a reader cannot use it to
    // skip the constant.
    EXPECT_EQ(StoredAt<uint32_t>(bytes, 4), 0u) << "the constant's size as held";
    EXPECT_EQ(std::memcmp(bytes.data() + kConstantOffset, expected.data(), expected.size()), 0);
    // Then the table, clips, ranges, indices and behaviours (empty, 4 bytes each) and the flag.
    const size_t flag = kConstantOffset + kEmptyConstantBytes + 5 * 4;
    // The flag lies at 8 + 36 + 20 = 64 and takes one byte. Padding to a multiple of 4 brings the
    // whole asset to 68 bytes.
    ASSERT_EQ(bytes.size(), flag + 4) << "the flag is followed by 3 padding bytes";
    EXPECT_EQ(bytes[flag], 1) << "multithreaded by default";
}

TEST_F(AnimatorControllerAssetTest, ReadingTwiceKeepsTheRootRecord)
{
    AnimatorController* source = MakeController({MakeClip(1.0f), MakeClip(2.0f)});
    ByteArray bytes = WriteObjectBytes(*source);
    AnimatorController* read = NewObject<AnimatorController>();
    ReadObjectBytes(*read, bytes);
    // The root's address is kept to show that the second read fills the same record, so a pointer
    // to the constant stays usable across a reread of valid data.
    const motivra::ControllerConstant* first = read->GetControllerConstant();
    ASSERT_NE(first, nullptr);
    // The arena may grow but must not shrink on a reread: arrays from the first read are not
    // released one by one, so repeated reads can add memory.
    const size_t blocks = read->GetAllocator().GetBlockCount();
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetControllerConstant(), first);
    EXPECT_GE(read->GetAllocator().GetBlockCount(), blocks) << "the first read's arrays stay in the arena";
    EXPECT_EQ(read->GetControllerConstant()->m_LayerCount, 1u);
    EXPECT_EQ(read->GetControllerConstant()->m_StateMachineArray[0]->m_StateCount, 2u);
    // Comparing whole streams catches what the counts above would miss, such as clips or ranges
    // appended to the old ones instead of replacing them.
    EXPECT_EQ(Bytes(WriteObjectBytes(*read)), Bytes(bytes)) << "the second read gives the same asset";
}

TEST_F(AnimatorControllerAssetTest, TypeTreeNamesTheStoredFields)
{
    AnimatorController* controller = NewObject<AnimatorController>();
    TypeTree tree;
    BuildObjectTypeTree(*controller, tree);
    // Building the tree must not create the empty constant that a write creates, even though both
    // go over the same fields.
    EXPECT_EQ(controller->GetControllerConstant(), nullptr) << "describing the asset changes nothing";
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_STREQ(root.Type(), "AnimatorController");
    const char* names[] = {"m_Name",
                           "m_ControllerSize",
                           "m_Controller",
                           "m_TOS",
                           "m_AnimationClips",
                           "m_StateMachineBehaviourVectorDescription",
                           "m_StateMachineBehaviours",
                           "m_MultiThreadedStateMachine"};
    std::vector<std::string> children;
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        children.push_back(child.Name());
    // The lists are compared in order, so moving a field fails the test just as renaming one does.
    EXPECT_EQ(children, std::vector<std::string>(std::begin(names), std::end(names)));
    EXPECT_STREQ(root.FindChild("m_Controller").Type(), "ControllerConstant");
    EXPECT_STREQ(root.FindChild("m_TOS").Type(), "map");
    EXPECT_STREQ(root.FindChild("m_AnimationClips").Type(), "vector");
    EXPECT_EQ(root.FindChild("m_MultiThreadedStateMachine")->m_MetaFlag & 1u, 1u);
    const TypeTreeIterator ranges =
        root.FindChild("m_StateMachineBehaviourVectorDescription").FindChild("m_StateMachineBehaviourRanges");
    EXPECT_STREQ(ranges.Type(), "map");
}

TEST_F(AnimatorControllerAssetTest, RemapVisitsClipsThenBehaviours)
{
    AnimatorController* controller = NewObject<AnimatorController>();
    controller->GetClipsForEditing().push_back(PPtr<AnimationClip>(10));
    controller->GetClipsForEditing().push_back(PPtr<AnimationClip>(12));
    controller->GetBehavioursForEditing().push_back(PPtr<MonoBehaviour>(20));
    // The functor records the IDs it is given and answers with the ID plus 100, so clip 12 becomes
    // 112 and behaviour 20 becomes 120. The order it saw them in is the order of the visit.
    RecordingIDFunctor functor(100);
    InstanceIDRemapTransfer transfer(&functor, true);
    controller->TransferInstanceIDRemap(transfer);
    std::vector<int32_t> seen;
    for (const auto& entry : functor.seen)
        seen.push_back(entry.first);
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 12, 20}));
    EXPECT_EQ(controller->GetClipsForEditing()[1].GetInstanceID(), 112);
    EXPECT_EQ(controller->GetBehaviours()[0].GetInstanceID(), 120);
}

TEST_F(AnimatorControllerAssetTest, BehaviourRangesMatchOnlyTheExactKey)
{
    StateMachineBehaviourVectorDescription description;
    // Appends without sorting, so the calls below have to come in key order themselves.
    auto add = [&](uint32_t state, int32_t layer, uint32_t start, uint32_t count) {
        description.m_StateMachineBehaviourRanges.push_back({StateKey{state, layer}, StateRange{start, count}});
    };
    // Stored in key order: state ID unsigned, then layer signed.
    add(7, -1, 0, 1);
    add(7, 0, 1, 2);
    // Read as a signed number this state ID would be negative and sort before 7. The order is
    // unsigned, so it belongs last.
    add(0x90000000u, 1, 3, 1);
    struct Case
    {
        StateKey key;
        int32_t start; // -1: no range
    } cases[] = {
        {{7, 0}, 1}, {{7, -1}, 0}, {{0x90000000u, 1}, 3}, {{7, 2}, -1}, {{0x90000000u, 0}, -1}, {{8, 0}, -1},
    };
    // The misses fail in different ways: {7, 2} has a known state under another layer, {8, 0}
    // falls between two stored states, and {0x90000000, 0} sits just before a stored key. A lookup
    // that returned the nearest entry would fail on them.
    for (const Case& c : cases)
    {
        // Layer -1 is an ordinary key: {7, -1} finds the range that starts at 0, while a null
        // result is what the table writes as -1.
        const StateRange* range = description.FindRange(c.key);
        EXPECT_EQ(range == nullptr ? -1 : int32_t(range->m_StartIndex), c.start)
            << c.key.m_StateID << " layer " << c.key.m_LayerIndex;
    }
    // Growing from three pairs to four exposes the default key, whose layer is -1 and not 0.
    description.m_StateMachineBehaviourRanges.resize(4);
    EXPECT_EQ(description.m_StateMachineBehaviourRanges[3].first.m_LayerIndex, -1) << "a resized pair starts at -1";
}

TEST_F(AnimatorControllerAssetTest, RangesRoundTripInStoredOrder)
{
    AnimatorController* controller = NewObject<AnimatorController>();
    StateMachineBehaviourVectorDescription& description = controller->GetBehaviourDescriptionForEditing();
    description.m_StateMachineBehaviourRanges.push_back({StateKey{3, 0}, StateRange{0, 2}});
    description.m_StateMachineBehaviourRanges.push_back({StateKey{9, 1}, StateRange{2, 1}});
    description.m_StateMachineBehaviourIndices.push_back(1);
    description.m_StateMachineBehaviourIndices.push_back(0);
    description.m_StateMachineBehaviourIndices.push_back(1);
    ByteArray bytes = WriteObjectBytes(*controller);
    // Count, then 16 bytes per pair.
    const size_t ranges = kConstantOffset + kEmptyConstantBytes + 8;
    // The ranges start at 8 + 36 + 8 = 52, after the empty counts of the string table and the
    // clips. A pair is state ID, layer, start and count at 4 bytes each, so the second pair begins
    // at 52 + 4 + 16 = 72 with its layer at 76.
    EXPECT_EQ(StoredAt<uint32_t>(bytes, ranges), 2u);
    EXPECT_EQ(StoredAt<uint32_t>(bytes, ranges + 4 + 16), 9u);
    EXPECT_EQ(StoredAt<int32_t>(bytes, ranges + 4 + 20), 1);
    AnimatorController* read = NewObject<AnimatorController>();
    ReadObjectBytes(*read, bytes);
    const StateRange* range = read->GetBehaviourVectorDescription().FindRange(StateKey{9, 1});
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->m_StartIndex, 2u);
    EXPECT_EQ(read->GetBehaviourVectorDescription().m_StateMachineBehaviourIndices.size(), 3u);
}

TEST_F(AnimatorControllerAssetTest, ConstantIndexingOutsideItsClipsIsDropped)
{
    AnimatorController* source = MakeController({MakeClip(1.0f), MakeClip(2.0f)});
    // The intact bytes are taken before the clip list is cut, because the last step reads them
    // again.
    ByteArray bytes = WriteObjectBytes(*source);
    // The same asset with one clip: state B's clip index 1 has nothing to index.
    source->GetClipsForEditing().resize(1);
    ByteArray oneClip = WriteObjectBytes(*source);
    AnimatorController* read = NewObject<AnimatorController>();
    // Captures the log so that the damage message can be checked.
    LogCapture log;
    ReadObjectBytes(*read, oneClip);
    EXPECT_EQ(read->GetControllerConstant(), nullptr);
    EXPECT_TRUE(log.Contains("stored constant is damaged"));
    // A rejected constant does not spoil the asset: reading good bytes into the same object gives
    // it a constant again.
    ReadObjectBytes(*read, bytes);
    EXPECT_NE(read->GetControllerConstant(), nullptr);
}

TEST_F(AnimatorControllerAssetTest, AwakeBuildsTheAnimationSetOnce)
{
    AnimatorController* controller = MakeController({MakeClip(1.0f), MakeClip(2.0f)});
    // Authoring alone leaves the bindings null. They appear with the first awake.
    EXPECT_EQ(controller->GetAnimationSetBindings(), nullptr);
    controller->AwakeAfterLoad(0);
    const motivra::AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->m_AnimationSet->m_ClipCount, 2u);
    controller->AwakeAfterLoad(0);
    EXPECT_EQ(controller->GetAnimationSetBindings(), bindings) << "a second awake builds nothing";

    // With no constant there is nothing to build from, so awake leaves the bindings null.
    AnimatorController* without = NewObject<AnimatorController>();
    without->AwakeAfterLoad(0);
    EXPECT_EQ(without->GetAnimationSetBindings(), nullptr);
}

TEST_F(AnimatorControllerAssetTest, ClipLinksAndMessagesReachTheUsers)
{
    AnimationClip* a = MakeClip(1.0f);
    AnimationClip* b = MakeClip(2.0f);
    AnimatorController* controller = MakeController({a, b});
    // A third reference names nothing.
    controller->GetClipsForEditing().push_back(PPtr<AnimationClip>(987654));
    controller->AwakeAfterLoad(0);
    // The controller holds three references, but 987654 resolves to no object, which leaves two
    // links. The clip's own user list shows the other end of the same link.
    EXPECT_EQ(controller->GetClipLinks().GetLinkCount(), 2u) << "only the clips that resolve are linked";
    EXPECT_EQ(a->GetUserList().GetLinkCount(), 1u);

    GameObject* user = GameObjectWorld::NewGameObject("animator");
    // The link ties the game object to the controller's user list, which is the path that messages
    // take to it.
    ObjectUserLink link(user);
    controller->GetUserList().AddUser(link);
    // The message travels from the clip to the controller that uses it, and from there to the
    // controller's users, so the game object hears of a change in a clip it holds no link to.
    a->AwakeAfterLoad(0); // a modified clip
    EXPECT_EQ(Heard(), std::vector<std::string>{"animator modified"});
    // Deleting a clip notifies the users once more and removes its link, which takes the
    // controller from two links to one.
    DestroyObjectImmediate(b, false); // a deleted clip
    EXPECT_EQ(Heard().size(), 2u);
    EXPECT_EQ(controller->GetClipLinks().GetLinkCount(), 1u);

    Heard().clear();
    // Destroying the controller tells its users a last time, then leaves neither end connected:
    // the user's link is unregistered and the surviving clip no longer lists the controller.
    DestroyObjectImmediate(controller, false);
    EXPECT_EQ(Heard(), std::vector<std::string>{"animator modified"});
    EXPECT_FALSE(link.IsRegistered());
    EXPECT_EQ(a->GetUserList().GetLinkCount(), 0u);
}

} // namespace
