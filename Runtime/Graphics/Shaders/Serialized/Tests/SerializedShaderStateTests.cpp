// The stored render state of a pass: values fixed or named by a property, the older layout with
// one top-level blend record, render targets missing from a stored layout, and tag maps whose
// keys differ only in letter case.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Graphics/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
// StoredStateHolder uses the same type string and field name, so the safe reader can match a
// stored older or partial state to the state in here.
struct StateHolder
{
    SerializedShaderState state;
    static const char* GetTypeString() { return "StateHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(state, "m_State"); }
};

// A stored state of the first layout: one blend record's values at the top level.
struct FirstLayoutState
{
    // The values differ from the defaults of the blend settings they feed, so a value that was not
    // carried over shows in the test.
    core::string m_Name = "old";
    SerializedShaderFloatValue srcBlend{5.0f};
    SerializedShaderFloatValue destBlend{10.0f};
    SerializedShaderFloatValue colMask{7.0f};
    SerializedShaderFloatValue zTest{2.0f};
    // The name is that of the current state type. The reader therefore takes the stored record for
    // the same type and has only the version to tell the layouts apart.
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class V> void Transfer(V& transfer)
    {
        // Version 1 selects the conversion of the top-level blend values; the current layout is
        // written with version 2.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(destBlend, "destBlend");
        transfer.Transfer(colMask, "colMask");
        transfer.Transfer(zTest, "zTest");
    }
};

// A stored state of the current layout whose render target 3 is missing.
struct StateWithoutTarget3
{
    SerializedShaderRTBlendState blends[8];
    bool rtSeparateBlend = true;
    SerializedShaderFloatValue zWrite{1.0f};
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class V> void Transfer(V& transfer)
    {
        // The empty string only keeps the names lined up with their target numbers. The loop skips
        // index 3, so it is never written as a field name.
        static const char* const names[8] = {"rtBlend0", "rtBlend1", "rtBlend2", "",
                                             "rtBlend4", "rtBlend5", "rtBlend6", "rtBlend7"};
        transfer.SetVersion(2);
        for (int i = 0; i < 8; ++i)
            if (i != 3)
                transfer.Transfer(blends[i], names[i]);
        transfer.Transfer(rtSeparateBlend, "rtSeparateBlend");
        // The flag takes less than four bytes, so the stream is padded here, and zWrite starts on
        // a four-byte boundary as in the current layout.
        transfer.Align();
        transfer.Transfer(zWrite, "zWrite");
    }
};

template <class Stored> struct StoredStateHolder
{
    Stored state;
    static const char* GetTypeString() { return "StateHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(state, "m_State"); }
};

// Reads what `stored` writes through its own type tree into a state that starts as `target`.
template <class Stored> void SafeReadStored(Stored& stored, StateHolder& target)
{
    // The state goes through a holder so that bytes and tree have the same root as StateHolder.
    // Fields absent from the stored layout keep what `target` held before, which lets a test tell
    // an untouched field from one that was overwritten.
    StoredStateHolder<Stored> holder;
    holder.state = stored;
    ByteArray bytes = WriteToBytes(holder);
    TypeTree tree;
    BuildTypeTree(holder, tree);
    SafeReadFromBytes(tree, bytes, target);
}

// Tag pairs as streams store them.
struct StoredTags
{
    // A plain string map tells letter case apart and writes its pairs in byte order, so it can
    // store keys that the tag registry treats as equal, which SerializedTagMap cannot hold.
    std::map<core::string, core::string> tags;
    static const char* GetTypeString() { return "SerializedTagMap"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(tags, "tags"); }
};

struct TagHolder
{
    SerializedTagMap map;
    static const char* GetTypeString() { return "TagHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(map, "m_Tags"); }
};

// Shares its type string and field name with TagHolder, so a stream written by one can be read by
// the other.
struct StoredTagHolder
{
    StoredTags map;
    static const char* GetTypeString() { return "TagHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(map, "m_Tags"); }
};

// Searches the raw stream, zero bytes included, because the string is built from the whole range.
// Matches may overlap, since each search starts one byte after the last hit.
size_t CountText(const ByteArray& bytes, const char* text)
{
    const std::string all(bytes.begin(), bytes.end());
    size_t count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

// The expected array follows the order of `values`: source, destination, both again for alpha, the
// two operations and the colour mask. Every setting must also be a fixed value, so the helper does
// not suit a blend with a named property.
void ExpectBlend(const SerializedShaderRTBlendState& blend, const float expected[7])
{
    const SerializedShaderFloatValue* values[7] = {&blend.srcBlend,       &blend.destBlend, &blend.srcBlendAlpha,
                                                   &blend.destBlendAlpha, &blend.blendOp,   &blend.blendOpAlpha,
                                                   &blend.colMask};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(values[i]->val, expected[i]) << "setting " << i;
        EXPECT_EQ(values[i]->name.index, -1) << "setting " << i;
    }
}

const float kDefaultBlend[7] = {1, 0, 1, 0, 0, 0, 15};

// The test framework makes a new fixture object for each test, so every test starts with fresh
// registries and no names or tags pass from one to the next.
class SerializedShaderStateTest : public ::testing::Test
{
protected:
    ShaderRegistriesTestScope m_Registries;
};
} // namespace

// 8 blend records of 7 values, 7 depth and switch values, 3 stencil records of 4, 6 more values
// and the fog colour's 4 values and its own name.
TEST_F(SerializedShaderStateTest, FixedValuesAreWrittenAsNoninitAndReadAsNoProperty)
{
    StateHolder written;
    ByteArray bytes = WriteToBytes(written);
    // The sum is 56 + 7 + 12 + 6 + 5 = 86. A state value added to the layout changes it, and the
    // count must follow.
    EXPECT_EQ(CountText(bytes, "<noninit>"), size_t(8 * 7 + 7 + 3 * 4 + 6 + 5));

    StateHolder read;
    // The target starts with property names set, so the read has to reset them to -1. With a
    // default target the checks below would pass even if the reader ignored the marker.
    FastPropertyName named;
    named.Init("_SrcBlend");
    read.state.rtBlend[0].srcBlend.name = named;
    read.state.stencilOpBack.comp.name = named;
    read.state.fogColor.name = named;
    // The colour has a name of its own besides those of its four components, so both are set and
    // checked.
    read.state.fogColor.w.name = named;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.state.rtBlend[0].srcBlend.name.index, -1);
    EXPECT_EQ(read.state.stencilOpBack.comp.name.index, -1);
    EXPECT_EQ(read.state.fogColor.name.index, -1);
    EXPECT_EQ(read.state.fogColor.w.name.index, -1);
}

TEST_F(SerializedShaderStateTest, NamedValuesRoundTripThroughBothReaders)
{
    StateHolder written;
    SerializedShaderState& state = written.state;
    state.m_Name = "FORWARD";
    state.rtSeparateBlend = true;
    state.rtBlend[5].colMask.val = 3;
    state.rtBlend[5].srcBlend.name.Init("_SrcBlend");
    state.zTest.name.Init("_ZTest");
    state.culling.name.Init(""); // an empty name is a property name like any other
    state.stencilOpFront.zFail.val = 6;
    state.fogColor.y.val = 0.5f;
    state.fogColor.name.Init("_FogColor");
    state.fogMode = 2;
    state.gpuProgramID = 11;
    state.m_LOD = 300;
    state.lighting = true;
    state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardBase");
    ByteArray bytes = WriteToBytes(written);
    // Property names are stored as text, not as registry indices, which would mean nothing in
    // another run.
    EXPECT_EQ(CountText(bytes, "_ZTest"), 1u);
    // Without this the comparison of the two culling names below could pass with both of them
    // unset.
    ASSERT_TRUE(state.culling.name.IsValid());

    TypeTree tree;
    BuildTypeTree(written, tree);
    for (int safe = 0; safe < 2; ++safe)
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        StateHolder read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        // Equal bytes cover every written field; the checks that follow give a clearer message for
        // names, tags and flags.
        EXPECT_EQ(ToVector(WriteToBytes(read)), ToVector(bytes));
        EXPECT_EQ(read.state.zTest.name, state.zTest.name);
        EXPECT_EQ(read.state.culling.name, state.culling.name);
        EXPECT_EQ(read.state.rtBlend[5].srcBlend.name, state.rtBlend[5].srcBlend.name);
        EXPECT_EQ(read.state.fogColor.name, state.fogColor.name);
        EXPECT_EQ(read.state.m_Tags.tags, state.m_Tags.tags);
        EXPECT_TRUE(read.state.lighting);
        EXPECT_TRUE(read.state.rtSeparateBlend);
    }
}

TEST_F(SerializedShaderStateTest, FirstLayoutBlendValuesGoToTheFirstRenderTarget)
{
    FirstLayoutState stored;
    StateHolder read;
    // The flag starts true because the older layout has no such field: the read must turn it off
    // itself for the check below to hold.
    read.state.rtSeparateBlend = true;
    read.state.rtBlend[1].colMask.val = 1;
    SafeReadStored(stored, read);
    // The values 5, 10 and 7 come from the stored record. The other four are not stored and keep
    // the defaults of target 0, that is 1, 0, 0 and 0.
    const float expectedFirst[7] = {5, 10, 1, 0, 0, 0, 7};
    ExpectBlend(read.state.rtBlend[0], expectedFirst);
    EXPECT_FALSE(read.state.rtSeparateBlend);
    EXPECT_EQ(read.state.rtBlend[1].colMask.val, 1.0f); // the other targets are not touched
    EXPECT_EQ(read.state.zTest.val, 2.0f);
    EXPECT_EQ(read.state.m_Name, "old");
}

TEST_F(SerializedShaderStateTest, RenderTargetMissingFromTheStoredLayoutKeepsItsDefault)
{
    StateWithoutTarget3 stored;
    // Target 3 gets these values too although it is never written, so they would show if it were
    // stored after all.
    for (SerializedShaderRTBlendState& blend : stored.blends)
    {
        blend.srcBlend.val = 5;
        blend.colMask.val = 3;
    }
    StateHolder read;
    SafeReadStored(stored, read);
    ExpectBlend(read.state.rtBlend[3], kDefaultBlend);
    const float expectedStored[7] = {5, 0, 1, 0, 0, 0, 3};
    // Targets on both sides of the gap are checked. A reader that went by position would put the
    // values of target 4 into target 3.
    for (int i : {0, 2, 4, 7})
    {
        SCOPED_TRACE(i);
        ExpectBlend(read.state.rtBlend[i], expectedStored);
    }
    EXPECT_TRUE(read.state.rtSeparateBlend);
    // zWrite comes after the blends and the padded flag, so its value shows that the reader kept
    // its place past the gap.
    EXPECT_EQ(read.state.zWrite.val, 1.0f);
}

TEST_F(SerializedShaderStateTest, TagKeysDifferingInCaseBecomeOneEntry)
{
    struct Case
    {
        const char* what;
        std::map<core::string, core::string> stored;
        std::map<std::string, std::string> expected; // read back through the tag names
    };
    // Expected names are looked up through the registry, which ignores case, so their upper-case
    // spelling matches. An empty expected map marks the case that compares two value ids instead.
    const Case cases[] = {
        // "LIGHTMODE" sorts before "LightMode": the later key's value stays.
        {"keys equal but for case",
         {{"LightMode", "ForwardBase"}, {"LIGHTMODE", "Vertex"}},
         {{"LIGHTMODE", "FORWARDBASE"}}},
        {"an empty value is tag 0", {{"RenderType", ""}}, {{"RenderType", ""}}},
        {"values equal but for case", {{"Queue", "geometry"}, {"Tag2", "GEOMETRY"}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredTagHolder stored;
        stored.map.tags = c.stored;
        ByteArray bytes = WriteToBytes(stored);
        TagHolder read;
        ReadFromBytes(bytes, read);
        if (c.expected.empty())
        {
            // The size is checked before operator[] is used, because operator[] would add a
            // missing key and hide its absence.
            ASSERT_EQ(read.map.tags.size(), 2u);
            EXPECT_EQ(read.map.tags[GetShaderTagID("Queue")], read.map.tags[GetShaderTagID("Tag2")]);
            // This case ends here and skips the writing back below, whose count is compared with
            // the expected map.
            continue;
        }
        ASSERT_EQ(read.map.tags.size(), c.expected.size());
        for (const auto& [key, value] : c.expected)
        {
            // find() is used so that a missing key fails the test instead of being inserted.
            const auto found = read.map.tags.find(GetShaderTagID(key.c_str()));
            ASSERT_NE(found, read.map.tags.end());
            EXPECT_EQ(found->second, GetShaderTagID(value.c_str()));
        }
        // Written back, every pair is one string pair again; tag 0 is the empty string.
        StoredTagHolder rewritten;
        // The result is read into the plain string map, where keys differing in case stay
        // separate, so a pair written twice under two spellings would raise the count.
        ByteArray again = WriteToBytes(read);
        ReadFromBytes(again, rewritten);
        EXPECT_EQ(rewritten.map.tags.size(), c.expected.size());
    }
}
