// The parsed form of a shader as stored: passes with their name tables (resolved after reading,
// rebuilt before writing), programs of every stage, properties, sub-shaders, tags and
// dependencies, through the binary and the type-tree readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/Serialized/PassNameTable.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
// Wraps the parsed form in a root record, because the read, write and type-tree helpers work on an
// object that has GetTypeString and Transfer. The field name matters: the type-tree test starts
// its walk from the root with "m_ParsedForm".
struct ShaderHolder
{
    SerializedShader shader;
    static const char* GetTypeString() { return "ShaderHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(shader, "m_ParsedForm"); }
};

// Root record around a single pass. PassWithoutTagsHolder reports the same type string and field
// name, so bytes stored through that holder can be safe-read into this one.
struct PassHolder
{
    SerializedPass pass;
    static const char* GetTypeString() { return "PassHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(pass, "pass"); }
};

// A stored pass whose layout lacks its tags.
struct PassWithoutTags
{
    // Holds a real pass but transfers three of its fields itself, so the stored layout lacks the
    // state, mask and programs as well as the tags.
    SerializedPass pass;
    // Reports the real pass's type name, so that the stored tree describes the same type with
    // fewer fields and not some unrelated type.
    static const char* GetTypeString() { return "SerializedPass"; }
    template <class V> void Transfer(V& transfer)
    {
        // Goes straight to the field and does not run the pass's own Transfer, so the table is
        // stored as it stands, without a rebuild.
        transfer.Transfer(pass.m_NameIndices, "m_NameIndices");
        transfer.Transfer(pass.m_Type, "m_Type");
        transfer.Transfer(pass.m_Name, "m_Name");
    }
};

// The old-layout counterpart of PassHolder. Type string and field name must stay equal to those of
// PassHolder, or the safe read would have no matching "pass" to descend into.
struct PassWithoutTagsHolder
{
    PassWithoutTags pass;
    static const char* GetTypeString() { return "PassHolder"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(pass, "pass"); }
};

// Lists the enabled keywords by ascending bit. That is the order in which they were registered,
// not alphabetical order, so a test that expects several names has to allow for it.
std::vector<std::string> KeywordNames(const ShaderKeywordSet& set)
{
    std::vector<std::string> names;
    for (int bit = 0; bit < ShaderKeywordSet::kMaxKeywords; ++bit)
        if (set.IsEnabled(bit))
            names.push_back(GetShaderKeywordName(bit));
    return names;
}

// Flattens the table for comparison. A std::map iterates in key order, so expected lists must be
// sorted by name, whatever the index beside each name.
std::vector<std::pair<std::string, int>> Table(const std::map<core::string, int32_t>& table)
{
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& entry : table)
        entries.push_back({entry.first.c_str(), entry.second});
    return entries;
}

class SerializedShaderTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so this scope is alive before the body runs.
    // The bodies need the keyword registry: GetOrAddShaderKeyword returns kNoShaderKeyword while
    // there is none, and the expected bits 5 and 19 rest on the built-in order.
    ShaderRegistriesTestScope m_Registries;
};
} // namespace

TEST_F(SerializedShaderTest, ShaderRoundTripsThroughBothReaders)
{
    ShaderHolder written;
    written.shader = MakeSampleParsedShader();
    ByteArray bytes = WriteToBytes(written);
    TypeTree tree;
    // The tree records the layout the bytes were written with. The safe read matches fields
    // against it, while the binary read trusts the order of the stream alone.
    BuildTypeTree(written, tree);
    for (int safe = 0; safe < 2; ++safe)
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        ShaderHolder read;
        // The binary read must also consume the whole buffer; a smaller count would mean that
        // reader and writer disagree about some field's size.
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
        // Writing the result again compares the whole record at once. The writer rebuilds the name
        // table from the names, so equal bytes also require that the names were resolved after
        // reading.
        ASSERT_EQ(ToVector(WriteToBytes(read)), ToVector(bytes));
        const SerializedShader& shader = read.shader;
        EXPECT_EQ(shader.m_FallbackName, "Diffuse");
        // The size checks are ASSERTs because the lines after them index into these arrays. A
        // failed ASSERT leaves the whole test, so a failure in the binary round skips the safe
        // one.
        ASSERT_EQ(shader.m_PropInfo.m_Props.size(), 2u);
        EXPECT_EQ(shader.m_PropInfo.m_Props[1].m_DefTexture.m_TexDim, 2);
        ASSERT_EQ(shader.m_SubShaders.size(), 1u);
        ASSERT_EQ(shader.m_SubShaders[0].m_Passes.size(), 3u);
        const SerializedPass& pass = shader.m_SubShaders[0].m_Passes[0];
        const SerializedSubProgram& vertex = pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms[0];
        // Parameters refer to the pass's table by index, so these names are right only once the
        // indices have been resolved against it.
        EXPECT_EQ(vertex.m_VectorParams[1].m_Name, "_Color");
        EXPECT_EQ(vertex.m_ConstantBuffers[0].m_MatrixParams[0].m_Name, "orvix_ObjectToWorld");
        EXPECT_EQ(vertex.m_ConstantBufferBindings[0].m_Name, "OrvixPerDraw");
        // FOG_OFF is not among the built-in keywords, so this also covers a name that is
        // registered on demand.
        EXPECT_EQ(KeywordNames(vertex.m_KeywordSet), (std::vector<std::string>{"FOG_OFF"}));
        const SerializedSubProgram& fragment = pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms[0];
        EXPECT_EQ(fragment.m_TextureParams[0].m_Name, "_MainTex");
        EXPECT_EQ(KeywordNames(fragment.m_KeywordSet).size(), 2u);
        EXPECT_EQ(shader.m_SubShaders[0].m_Passes[2].m_TextureName, "_GrabTexture");
        ASSERT_EQ(shader.m_Dependencies.size(), 1u);
        EXPECT_EQ(shader.m_Dependencies[0].to, "Unlit/Color");
    }
}

TEST_F(SerializedShaderTest, PassWithoutProgramsStillCarriesFiveEmptyPrograms)
{
    PassHolder pass;
    SerializedShaderState state;
    // Measured by writing a default state, so that a change to the state's own layout does not
    // break the sum below. Without the state the record takes 52 bytes: 4 + 4 + 4 + 20 + 4 + 12 +
    // 4.
    const size_t stateSize = WriteToBytes(state).size();
    const std::vector<uint8_t> bytes = ToVector(WriteToBytes(pass));
    // Table count, kind, state, mask, five program counts, flag, three empty strings, tag count.
    ASSERT_EQ(bytes.size(), 4 + 4 + stateSize + 4 + 5 * 4 + 4 + 3 * 4 + 4);
    // Skips the table count, the kind, the state and the mask. The next 20 bytes are the five
    // 4-byte program counts, which are present and zero even though no stage has a program.
    const size_t programs = 4 + 4 + stateSize + 4;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + programs, bytes.begin() + programs + 20),
              std::vector<uint8_t>(20, 0));
}

// The stored table may number names in any order; what counts is the name behind each index.
TEST_F(SerializedShaderTest, ResolvingTurnsIndicesIntoNamesAndKeywordBits)
{
    SerializedPass pass;
    // The numbers are neither sorted nor dense: 3 to 6 are absent. Code that took an index for a
    // position in the map would pick a wrong name or run past the end.
    pass.m_NameIndices = {{"_EMISSION", 7}, {"_Color", 2}, {"SHADOWS_DEPTH", 0}, {"_Unused", 1}};
    pass.m_ProgramMask = 1u << SerializedPass::kProgramFragment;
    SerializedSubProgram sub;
    sub.m_VectorParams.push_back(SampleVector("before", 0));
    // Index 2 belongs to "_Color", so resolving has to replace "before".
    sub.m_VectorParams[0].m_NameIndex = 2;
    sub.m_VectorParams.push_back(SampleVector("unnamed", 0)); // index -1: keeps its name
    sub.m_VectorParams.push_back(SampleVector("missing", 0));
    sub.m_VectorParams[2].m_NameIndex = 40; // not in the table: keeps its name
    // Index 0 stands for SHADOWS_DEPTH and index 7 for _EMISSION. In the keyword registry these
    // have the indices 5 and 19, so a table index must not be used as a keyword bit directly.
    sub.m_KeywordIndices.push_back(0);
    sub.m_KeywordIndices.push_back(7);
    sub.m_KeywordIndices.push_back(99); // not in the table: no keyword
    // A bit left from earlier. Resolving must replace the set and not add to it, or this bit would
    // turn up beside the two expected ones.
    sub.m_KeywordSet.Enable(GetOrAddShaderKeyword("STALE"));
    pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(sub);
    // A stage whose mask bit is clear is left alone.
    pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(sub);

    ResolvePassNameIndices(pass);
    const SerializedSubProgram& resolved = pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms[0];
    EXPECT_EQ(resolved.m_VectorParams[0].m_Name, "_Color");
    EXPECT_EQ(resolved.m_VectorParams[1].m_Name, "unnamed");
    EXPECT_EQ(resolved.m_VectorParams[2].m_Name, "missing");
    // The built-in keywords' fixed indices.
    std::vector<int> bits;
    for (int bit = 0; bit < ShaderKeywordSet::kMaxKeywords; ++bit)
        if (resolved.m_KeywordSet.IsEnabled(bit))
            bits.push_back(bit);
    EXPECT_EQ(bits, (std::vector<int>{5, 19}));
    // The vertex stage received a copy of the same variant, with index 2 on its first vector. The
    // name is still "before" because the mask names the fragment stage alone.
    EXPECT_EQ(pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms[0].m_VectorParams[0].m_Name, "before");
}

TEST_F(SerializedShaderTest, RebuildingNumbersNamesByFirstAppearance)
{
    SerializedPass pass;
    // Must be gone afterwards: the rebuild starts from an empty table.
    pass.m_NameIndices = {{"stale", 0}};
    pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment) |
                         (1u << SerializedPass::kProgramGeometry);
    // The names are out of alphabetical order on purpose. "b" comes first and gets 0, "a" gets 1,
    // and the empty name gets no entry but the index -1.
    SerializedSubProgram vertex = SampleSubProgram({"b", "a", ""}, {});
    vertex.m_MatrixParams.push_back(SampleMatrix("m", 0));
    pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(vertex);
    SerializedSubProgram fragment = SampleSubProgram({"a", "c"}, {"KW_REBUILD"});
    BufferBinding buffer;
    buffer.m_Name = "b";
    fragment.m_BufferParams.push_back(buffer);
    pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms.push_back(fragment);
    // Geometry's bit is set but it holds nothing; hull holds a variant but its bit is clear.
    pass.m_Programs[SerializedPass::kProgramHull].m_SubPrograms.push_back(SampleSubProgram({"hidden"}, {}));

    RebuildPassNameIndices(pass);
    // The vertex stage gives b 0, a 1 and m 2. The fragment stage then finds "a" again, adds c as
    // 3 and KW_REBUILD as 4, and its buffer reuses b. "hidden" is missing because the hull stage
    // is not walked.
    EXPECT_EQ(Table(pass.m_NameIndices),
              (std::vector<std::pair<std::string, int>>{{"KW_REBUILD", 4}, {"a", 1}, {"b", 0}, {"c", 3}, {"m", 2}}));
    const SerializedSubProgram& v = pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms[0];
    EXPECT_EQ(v.m_VectorParams[0].m_NameIndex, 0);
    EXPECT_EQ(v.m_VectorParams[1].m_NameIndex, 1);
    EXPECT_EQ(v.m_VectorParams[2].m_NameIndex, -1);
    EXPECT_EQ(v.m_MatrixParams[0].m_NameIndex, 2);
    const SerializedSubProgram& f = pass.m_Programs[SerializedPass::kProgramFragment].m_SubPrograms[0];
    EXPECT_EQ(f.m_VectorParams[0].m_NameIndex, 1);
    // The buffer shares number 0 with a vertex-stage vector: one table serves all kinds of
    // parameter and all stages of the pass.
    EXPECT_EQ(f.m_BufferParams[0].m_NameIndex, 0);
    EXPECT_EQ(std::vector<uint16_t>(f.m_KeywordIndices.begin(), f.m_KeywordIndices.end()), std::vector<uint16_t>{4});
}

// The writer stores the table it rebuilt, not the one the pass was read with.
TEST_F(SerializedShaderTest, WritingStoresTheRebuiltTable)
{
    PassHolder written;
    // Without this bit the rebuild would skip the vertex stage and the stored table would be
    // empty.
    written.pass.m_ProgramMask = 1u << SerializedPass::kProgramVertex;
    written.pass.m_Programs[SerializedPass::kProgramVertex].m_SubPrograms.push_back(SampleSubProgram({"_Color"}, {}));
    // Wrong in two ways: "zz" is used by nothing, and "_Color" has 9 where a rebuild gives 0.
    // Either would show up in the table that is read back.
    written.pass.m_NameIndices = {{"zz", 5}, {"_Color", 9}};
    ByteArray bytes = WriteToBytes(written);
    PassHolder read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(Table(read.pass.m_NameIndices), (std::vector<std::pair<std::string, int>>{{"_Color", 0}}));
}

TEST_F(SerializedShaderTest, SafeReadOfAPassWithoutTagsKeepsItsTags)
{
    PassWithoutTagsHolder stored;
    stored.pass.pass.m_Name = "GRAB";
    stored.pass.pass.m_Type = SerializedPass::kPassGrab;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    PassHolder read;
    // Set before the read, since the stored layout has no such field: the safe read must leave the
    // present value alone and not reset it. Key and value are both tag IDs.
    read.pass.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID("Overlay");
    SafeReadFromBytes(tree, bytes, read);
    EXPECT_EQ(read.pass.m_Name, "GRAB");
    EXPECT_EQ(read.pass.m_Type, SerializedPass::kPassGrab);
    // Guards the dereference of begin() below.
    ASSERT_EQ(read.pass.m_Tags.tags.size(), 1u);
    EXPECT_EQ(read.pass.m_Tags.tags.begin()->second, GetShaderTagID("Overlay"));
}

TEST_F(SerializedShaderTest, TypeTreeNamesEveryStoredField)
{
    ShaderHolder holder;
    holder.shader = MakeSampleParsedShader();
    TypeTree tree;
    BuildTypeTree(holder, tree);
    // An array appears in the tree as a child "Array" whose child "data" describes one element, so
    // each step into a list takes two extra lookups.
    const TypeTreeIterator pass = tree.Root()
                                      .FindChild("m_ParsedForm")
                                      .FindChild("m_SubShaders")
                                      .FindChild("Array")
                                      .FindChild("data")
                                      .FindChild("m_Passes");
    ASSERT_FALSE(pass.IsNull());
    const TypeTreeIterator passData = pass.FindChild("Array").FindChild("data");
    ASSERT_FALSE(passData.IsNull());
    std::vector<std::string> fields;
    // Siblings come in the order in which the fields are transferred, so the comparison covers
    // order as well as names.
    for (TypeTreeIterator child = passData.Children(); !child.IsNull(); child = child.Next())
        fields.push_back(child.Name());
    // This is the stored layout. Adding, renaming or moving a field in the pass's Transfer changes
    // what is written and has to be matched here.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_NameIndices", "m_Type", "m_State", "m_ProgramMask", "progVertex",
                                        "progFragment", "progGeometry", "progHull", "progDomain",
                                        "m_HasInstancingVariant", "m_UseName", "m_Name", "m_TextureName", "m_Tags"}));
    EXPECT_STREQ(passData.FindChild("progHull").Type(), "SerializedProgram");
    EXPECT_STREQ(passData.FindChild("m_State").Type(), "SerializedShaderState");
    EXPECT_EQ(passData.FindChild("m_State")->m_Version, 2);
    // The flag asks for padding after the field, which is why the one-byte value counts as 4 bytes
    // in the size test above.
    EXPECT_NE(passData.FindChild("m_HasInstancingVariant")->m_MetaFlag & kAlignBytesFlag, 0u);
}
