// The material's stored record: the bytes and type tree of a small material, saved entries in name
// order, tag overrides and disabled passes by name, older sheets with record keys, repeated names,
// missing fields, the references the remap visitor sees, and round trips through every reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// One line per node: depth, name, type, then what the node carries besides the defaults (version
// other than 1, array, the aligned mark, meta flags of its own: children inherit their parent's).
std::vector<std::string> DescribeTree(const TypeTree& tree)
{
    std::vector<std::string> lines;
    // Slot n holds the masked flags of the latest node seen at depth n. A node's parent is the
    // last node one level up, so slot level - 1 is its parent as long as the nodes come depth
    // first. Depths must stay below 64.
    std::vector<uint32_t> flagsAtLevel(64, 0);
    for (const TypeTreeNode& node : tree.GetNodes())
    {
        const uint32_t inherited = node.m_Level > 0 ? flagsAtLevel[node.m_Level - 1] : 0;
        // The full set is stored, inherited bits included, so a flag given once at the top stays
        // silent through the whole subtree. In the expected tree m_Name prints meta=0x1 and its
        // Array does not. The masked bits never count as inherited, and 0x4000 is printed as its
        // own word.
        flagsAtLevel[node.m_Level] = node.m_MetaFlag & ~0xC000u;
        std::string line = std::string(node.m_Level, ' ') + tree.GetString(node.m_NameStrOffset) + " " +
                           tree.GetString(node.m_TypeStrOffset);
        if (node.m_Version != 1)
            line += " v" + std::to_string(node.m_Version);
        if (node.IsArray())
            line += " array";
        if (node.m_MetaFlag & 0x4000)
            line += " aligned";
        if (const uint32_t other = node.m_MetaFlag & ~0xC000u & ~inherited)
        {
            // The longest text is " meta=0x" plus eight hex digits and the terminator, 17 bytes,
            // so 24 are enough.
            char text[24];
            std::snprintf(text, sizeof(text), " meta=%#x", other);
            line += text;
        }
        lines.push_back(line);
    }
    return lines;
}

// Lowest byte first whatever the host's byte order: 4 becomes 04 00 00 00, and 0xFFFFFFFF becomes
// four FF bytes.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    // Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and lands as 00
    // 00 80 3F.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(bytes, bits);
}
// Length, bytes, zero padding to 4.
void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    const size_t length = std::strlen(text);
    Put32(bytes, uint32_t(length));
    bytes.insert(bytes.end(), text, text + length);
    // The padding is measured on the whole buffer, not on the string, so the record has to start
    // at a multiple of 4. "M" takes 4 + 1 bytes and three zeros, 8 in all; an empty string is just
    // its length word.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
// A reference written without a persistent manager: (0, 0).
void PutNullReference(std::vector<uint8_t>& bytes)
{
    // Four bytes of file ID and eight of path ID.
    bytes.insert(bytes.end(), 12, 0);
}

size_t Find(const ByteArray& bytes, const std::string& text)
{
    // The copy lets a search run across zero bytes, which length words and padding are full of.
    // The result is the first match. A missing text gives npos, the largest size_t, so in a "less
    // than" check it counts as lying behind everything that was found.
    const std::string haystack(bytes.begin(), bytes.end());
    return haystack.find(text);
}

// Shared setup for the tests: one shader with a colour and a texture property, materials made from
// it as the source of a write, and blank materials as the target of a read. GoogleTest builds a
// new fixture object for each test, so m_Scope and m_Shader are not carried over from one test to
// the next.
class MaterialTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Scope.LoadErrorShader();
        // Two properties: a colour and a texture.
        m_Shader = m_Scope.MakeShader(
            "Test/Two",
            {{"_Color", kMaterialTestColor, {1, 0, 0, 1}}, {"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}}},
            {MaterialTestScope::Pass()});
    }
    Material* TwoPropertyMaterial()
    {
        Material* material = m_Scope.Create(m_Shader);
        material->SetName("M");
        return material;
    }
    // A material without a shader or a name given by the test, so that whatever a test finds in it
    // after a read came from the bytes or from the material's own defaults.
    Material* Blank() { return m_Scope.Track(Material::CreateObject(4, kMemBaseObject)); }
    // Looks at the shared data without changing it. The pointer is dereferenced unchecked, so the
    // material must already have shared data.
    static const SharedMaterialData& Data(const Material& material) { return *material.PeekSharedMaterialData(); }

    MaterialTestScope m_Scope;
    Shader* m_Shader = nullptr;
};
} // namespace

TEST_F(MaterialTransferTest, GoldenBytesOfATwoPropertyMaterial)
{
    // The expected bytes are built by hand, field by field, and compared as a whole. A reordered
    // field, a changed default or a different padding fails here even if the readers and the
    // writer still agree with each other.
    Material* material = TwoPropertyMaterial();
    std::vector<uint8_t> expected;
    PutString(expected, "M"); // m_Name
    // m_Shader: written without a persistent manager, a reference is the instance ID and 0.
    Put32(expected, uint32_t(m_Shader->GetInstanceID()));
    // The 64-bit path ID, the second half of the reference whose first half is the instance ID
    // above.
    expected.insert(expected.end(), 8, 0);
    PutString(expected, "");      // m_ShaderKeywords
    Put32(expected, 4);           // m_LightmapFlags
    // Two one-byte bools and two bytes of padding make one zero word. The padding comes from the
    // aligned mark that m_DoubleSidedGI has in the type tree.
    Put32(expected, 0);           // the two bools and their padding
    // The field is a signed int, so these bits are -1.
    Put32(expected, 0xFFFFFFFFu); // m_CustomRenderQueue
    Put32(expected, 0);           // stringTagMap
    Put32(expected, 0);           // disabledShaderPasses
    Put32(expected, 1);           // m_TexEnvs: texture, scale, offset
    PutString(expected, "_MainTex");
    PutNullReference(expected);
    // Scale (1, 1) and offset (0, 0), which a material gets without setting them.
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f})
        PutFloat(expected, v);
    // An empty map still writes its count, so this word cannot be left out.
    Put32(expected, 0); // m_Floats
    Put32(expected, 1); // m_Colors
    PutString(expected, "_Color");
    // The shader's default for _Color, in the order r, g, b, a.
    for (float v : {1.0f, 0.0f, 0.0f, 1.0f})
        PutFloat(expected, v);
    EXPECT_EQ(ToVector(WriteObjectBytes(*material)), expected);
}

TEST_F(MaterialTransferTest, TypeTreeOfTheRecord)
{
    // Besides what the record lists, the shared encodings mark their nodes as they do everywhere: a
    // reference's two fields and a string's array are hidden from editing (meta flag 1), a colour is
    // a small fixed vector, and a map aligns after its array (no byte changes: its strings are
    // padded already).
    Material* material = TwoPropertyMaterial();
    TypeTree tree;
    BuildObjectTypeTree(*material, tree);
    // Nodes are listed depth first with one leading space per level. Only two versions differ from
    // 1: 6 for the material and 3 for the sheet. The hidden flag of m_Name sits on the string
    // itself and covers its children, while m_ShaderKeywords has none of its own, so there it
    // shows on the Array.
    const std::vector<std::string> expected = {
        "Base Material v6",
        " m_Name string meta=0x1",
        "  Array Array array aligned",
        "   size int",
        "   data char",
        " m_Shader PPtr<Shader>",
        "  m_FileID int meta=0x1",
        "  m_PathID SInt64 meta=0x1",
        " m_ShaderKeywords string",
        "  Array Array array aligned meta=0x1",
        "   size int",
        "   data char",
        " m_LightmapFlags unsigned int",
        " m_EnableInstancingVariants bool",
        " m_DoubleSidedGI bool aligned",
        " m_CustomRenderQueue int",
        " stringTagMap map",
        "  Array Array array aligned",
        "   size int",
        "   data pair",
        "    first string",
        "     Array Array array aligned meta=0x1",
        "      size int",
        "      data char",
        "    second string",
        "     Array Array array aligned meta=0x1",
        "      size int",
        "      data char",
        " disabledShaderPasses vector",
        "  Array Array array aligned",
        "   size int",
        "   data string",
        "    Array Array array aligned meta=0x1",
        "     size int",
        "     data char",
        " m_SavedProperties OrvixPropertySheet v3",
        "  m_TexEnvs map",
        "   Array Array array aligned",
        "    size int",
        "    data pair",
        "     first string",
        "      Array Array array aligned meta=0x1",
        "       size int",
        "       data char",
        "     second OrvixTexEnv",
        "      m_Texture PPtr<Texture>",
        "       m_FileID int meta=0x1",
        "       m_PathID SInt64 meta=0x1",
        "      m_Scale Vector2f meta=0x200000",
        "       x float",
        "       y float",
        "      m_Offset Vector2f meta=0x200000",
        "       x float",
        "       y float",
        "  m_Floats map",
        "   Array Array array aligned",
        "    size int",
        "    data pair",
        "     first string",
        "      Array Array array aligned meta=0x1",
        "       size int",
        "       data char",
        "     second float",
        "  m_Colors map",
        "   Array Array array aligned",
        "    size int",
        "    data pair",
        "     first string",
        "      Array Array array aligned meta=0x1",
        "       size int",
        "       data char",
        "     second ColorRGBA meta=0x200000",
        "      r float",
        "      g float",
        "      b float",
        "      a float",
    };
    EXPECT_EQ(DescribeTree(tree), expected);
}

TEST_F(MaterialTransferTest, SavedEntriesAreWrittenInNameOrder)
{
    // "_MainTex" gets the lower ID: the maps hold it first, the file must not.
    const FastPropertyName mainTex = PropertyName("_MainTex");
    const FastPropertyName alphaTex = PropertyName("_AlphaTex");
    // The test means something only if ID order and name order disagree. Should other code have
    // asked for "_AlphaTex" first, the test stops here instead of passing without any sorting.
    ASSERT_LT(mainTex.index, alphaTex.index);
    Shader* shader = m_Scope.MakeShader("Test/Alpha",
                                        {{"_MainTex", kMaterialTestTexture, {0, 0, 0, 0}},
                                         {"_AlphaTex", kMaterialTestTexture, {0, 0, 0, 0}},
                                         {"_Zeta", kMaterialTestFloat, {1, 0, 0, 0}},
                                         {"_Alpha", kMaterialTestFloat, {2, 0, 0, 0}}},
                                        {MaterialTestScope::Pass()});
    Material* material = m_Scope.Create(shader);
    // The same condition for the map itself: its first entry is "_MainTex", so writing it in plain
    // iteration order would put the names the wrong way round.
    ASSERT_EQ(material->GetSavedProperties().m_TexEnvs.begin()->first, mainTex);

    ByteArray bytes = WriteObjectBytes(*material);
    EXPECT_LT(Find(bytes, "_AlphaTex"), Find(bytes, "_MainTex"));
    // Length-prefixed, so that "_AlphaTex" does not match.
    EXPECT_LT(Find(bytes, std::string("\x06\0\0\0_Alpha", 10)), Find(bytes, "_Zeta"));
    // Reading turns the names into IDs again, so lookups by PropertyName must find the entries
    // although the file has them in another order than the map.
    Material* read = Blank();
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetSavedProperties().m_TexEnvs.size(), 2u);
    EXPECT_EQ(read->GetSavedProperties().m_Floats.at(PropertyName("_Zeta")), 1.0f);
}

TEST_F(MaterialTransferTest, TagsAndDisabledPassesTravelByName)
{
    Material* material = TwoPropertyMaterial();
    // Tag names are given IDs at run time, so an ID means nothing in a file. This test uses both
    // sides of that: values that have a name, and one that has none.
    const int32_t kind = GetShaderTagID("Kind").id;
    const int32_t unnamed = GetShaderTagID("LastIssued").id + 1000; // an ID nothing was issued for
    material->SetOverrideTag(GetShaderTagID("RenderType").id, GetShaderTagID("Transparent").id);
    material->SetOverrideTag(kind, unnamed);
    // Disabled in an order that is not alphabetical, which lets the checks below tell a kept order
    // from a sorted one.
    material->SetShaderPassEnabled("Outline", false);
    material->SetShaderPassEnabled("Glow", false);
    // Enabled in reverse on purpose: the keyword string is expected back as "_A _B".
    material->EnableKeyword("_B");
    material->EnableKeyword("_A");
    material->SetCustomRenderQueue(3100);

    ByteArray bytes = WriteObjectBytes(*material);
    // The map is in key order: "Kind" before "RenderType"; the unnamed value is written as a name.
    const size_t kindAt = Find(bytes, "Kind");
    // Must hold before the next check: npos + 4 + 4 wraps round to 7, which would make a failure
    // there hard to understand.
    ASSERT_NE(kindAt, std::string::npos);
    // The value's text starts 8 bytes after the key's: "Kind" is four bytes long and needs no
    // padding, then comes the four-byte length of the value.
    EXPECT_EQ(Find(bytes, "<unknown tag>"), kindAt + 4 + 4);
    EXPECT_LT(kindAt, Find(bytes, "RenderType"));
    // Unlike the tag map, the pass list is not sorted; it keeps the order in which the passes were
    // disabled.
    EXPECT_LT(Find(bytes, "Outline"), Find(bytes, "Glow"));

    // Both ways of reading must give the same material: one takes the bytes to be in the current
    // layout, the other is led by the type tree stored next to them.
    for (int safe = 0; safe < 2; ++safe)
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        Material* read = Blank();
        if (safe)
        {
            TypeTree tree;
            BuildObjectTypeTree(*material, tree);
            SafeReadObjectBytes(*read, tree, bytes);
        }
        else
            ReadObjectBytes(*read, bytes);
        // Waking comes before the checks, so they see the material as it is once loading is
        // finished, not just the fields as they were read.
        read->AwakeAfterLoad(0);
        EXPECT_STREQ(read->GetName(), "M");
        EXPECT_EQ(read->GetShaderID(), m_Shader->GetInstanceID());
        EXPECT_EQ(read->GetShaderKeywords(), "_A _B");
        EXPECT_EQ(read->GetCustomRenderQueue(), 3100);
        const SharedMaterialData& data = Data(*read);
        EXPECT_EQ(data.FindOverrideTag(GetShaderTagID("RenderType").id), GetShaderTagID("Transparent").id);
        // The ID without a name does not survive. It comes back as the ID of the tag called
        // "<unknown tag>", and since that one does have a name, a second write gives the same
        // bytes.
        EXPECT_EQ(data.FindOverrideTag(kind), GetShaderTagID("<unknown tag>").id);
        const std::vector<int32_t> passes(data.disabledPasses.begin(), data.disabledPasses.end());
        EXPECT_EQ(passes, (std::vector<int32_t>{GetShaderTagID("Outline").id, GetShaderTagID("Glow").id}));
        // The keyword text was checked above; this looks at the keyword set in the shared data,
        // which has to agree with it.
        EXPECT_TRUE(data.keywords.IsEnabled(GetOrAddShaderKeyword("_B")));
        EXPECT_EQ(read->GetColor(PropertyName("_Color")), ColorRGBA(1, 0, 0, 1));
        // Written again, the same bytes.
        EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(bytes));
    }
}

TEST_F(MaterialTransferTest, RemapSeesTheShaderAndTheTexturesOnly)
{
    Material* material = TwoPropertyMaterial();
    Texture2D* texture = m_Scope.MakeTexture();
    // Gives the material a second reference that is not null, so that the visitor has a texture ID
    // to report.
    material->SetTexture(PropertyName("_MainTex"), texture);
    // Records the IDs it is shown and moves each of them up by 1000, which makes the replaced
    // references easy to recognise.
    RecordingIDFunctor functor(1000);
    InstanceIDRemapTransfer transfer(&functor, true, 0);
    material->TransferInstanceIDRemap(transfer);
    // Exactly two visits. This has to be an assert, because the next lines index into the list.
    // The shader comes first and the texture second, in the order of the record.
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0].first, m_Shader->GetInstanceID());
    EXPECT_EQ(functor.seen[1].first, texture->GetInstanceID());
    // Written back.
    EXPECT_EQ(material->GetShaderID(), m_Shader->GetInstanceID() + 1000);
    EXPECT_EQ(material->GetSavedProperties().m_TexEnvs.at(PropertyName("_MainTex")).m_Texture.GetInstanceID(),
              texture->GetInstanceID() + 1000);
}

namespace
{
// A key as sheets of version 2 stored it.
struct OldPropertyKey
{
    core::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    // The key is a record with one string child, where a version 3 key is the plain string itself.
    // That is why the type trees of the two versions differ.
    template <class V> void Transfer(V& transfer) { transfer.Transfer(name, "name"); }
    // Needed because std::map orders its keys with it.
    bool operator<(const OldPropertyKey& other) const { return name < other.name; }
};

// Stands in for a sheet written at version 2. The type name, the field names and their order are
// those of the current sheet; only the version and the form of the keys differ.
struct OldPropertySheet
{
    std::map<OldPropertyKey, OrvixTexEnv> m_TexEnvs;
    std::map<OldPropertyKey, float> m_Floats;
    std::map<OldPropertyKey, ColorRGBA> m_Colors;
    static const char* GetTypeString() { return "OrvixPropertySheet"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

// The current layout with its entries in a list, so that a name can be stored twice.
struct ListedPropertySheet
{
    // A map is stored as a count followed by its pairs, and so is a vector of pairs, so these
    // bytes can be read as the current sheet. A real map could never write the same name twice.
    std::vector<std::pair<core::string, OrvixTexEnv>> m_TexEnvs;
    std::vector<std::pair<core::string, float>> m_Floats;
    std::vector<std::pair<core::string, ColorRGBA>> m_Colors;
    static const char* GetTypeString() { return "OrvixPropertySheet"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

OrvixTexEnv TexEnv(float scale, float offset)
{
    // The texture reference keeps its default, so only scale and offset tell two of these apart.
    OrvixTexEnv env;
    env.m_Scale = Vector2f(scale, scale);
    env.m_Offset = Vector2f(offset, offset);
    return env;
}

// The sheet as text, by name: equal texts, equal sheets.
std::vector<std::string> Describe(const OrvixPropertySheet& sheet)
{
    std::vector<std::string> lines;
    char line[160];
    for (const auto& e : sheet.m_TexEnvs)
    {
        std::snprintf(line, sizeof(line), "tex %s %g %g %g %g %d", e.first.GetName(), e.second.m_Scale.x,
                      e.second.m_Scale.y, e.second.m_Offset.x, e.second.m_Offset.y, e.second.m_Texture.GetInstanceID());
        lines.push_back(line);
    }
    for (const auto& e : sheet.m_Floats)
    {
        std::snprintf(line, sizeof(line), "float %s %g", e.first.GetName(), e.second);
        lines.push_back(line);
    }
    for (const auto& e : sheet.m_Colors)
    {
        std::snprintf(line, sizeof(line), "color %s %g %g %g %g", e.first.GetName(), e.second.r, e.second.g, e.second.b,
                      e.second.a);
        lines.push_back(line);
    }
    // The maps run in ID order, which depends on which name was asked for first. Sorting the lines
    // removes that; it also puts colours first, then floats, then textures, because of the word
    // each line starts with.
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

TEST_F(MaterialTransferTest, AVersionTwoSheetReadsLikeVersionThree)
{
    OldPropertySheet old;
    old.m_TexEnvs[{"_MainTex"}] = TexEnv(2, 0.5f);
    old.m_TexEnvs[{"_Detail"}] = TexEnv(4, 0.25f);
    old.m_Floats[{"_Gloss"}] = 0.25f;
    old.m_Colors[{"_Color"}] = ColorRGBA(0, 1, 0, 1);
    TypeTree oldTree;
    BuildTypeTree(old, oldTree);
    ByteArray oldBytes = WriteToBytes(old);

    OrvixPropertySheet current;
    current.m_TexEnvs[PropertyName("_MainTex")] = TexEnv(2, 0.5f);
    current.m_TexEnvs[PropertyName("_Detail")] = TexEnv(4, 0.25f);
    current.m_Floats[PropertyName("_Gloss")] = 0.25f;
    current.m_Colors[PropertyName("_Color")] = ColorRGBA(0, 1, 0, 1);
    TypeTree currentTree;
    BuildTypeTree(current, currentTree);
    ByteArray currentBytes = WriteToBytes(current);

    OrvixPropertySheet fromOld, fromCurrent;
    // A value that is in neither source. If reading only added to the maps, "_Stale" would show up
    // in the first comparison.
    fromOld.m_Floats[PropertyName("_Stale")] = 9.0f; // emptied by the read
    SafeReadFromBytes(oldTree, oldBytes, fromOld);
    SafeReadFromBytes(currentTree, currentBytes, fromCurrent);
    EXPECT_EQ(Describe(fromOld), Describe(fromCurrent));
    // Comparing the two reads alone would also pass if both came out empty, so the result is
    // checked against the sheet that was written as well.
    EXPECT_EQ(Describe(fromOld), Describe(current));
}

TEST_F(MaterialTransferTest, ARepeatedNameKeepsItsFirstEntry)
{
    ListedPropertySheet listed;
    // The two entries differ in value, so the result shows which one was kept: scale 2 means the
    // first, 3 the second.
    listed.m_TexEnvs = {{"_MainTex", TexEnv(2, 0)}, {"_MainTex", TexEnv(3, 0)}};
    listed.m_Floats = {{"_Gloss", 0.5f}, {"_Gloss", 0.75f}};
    listed.m_Colors = {{"_Color", ColorRGBA(1, 0, 0, 1)}, {"_Color", ColorRGBA(0, 0, 1, 1)}};
    ByteArray bytes = WriteToBytes(listed);
    TypeTree tree;
    BuildTypeTree(listed, tree);
    // In sorted order. The texture line reads scale 2 2, offset 0 0 and texture ID 0.
    const std::vector<std::string> expected = {"color _Color 1 0 0 1", "float _Gloss 0.5", "tex _MainTex 2 2 0 0 0"};
    for (int safe = 0; safe < 2; ++safe)
    {
        SCOPED_TRACE(safe ? "safe read" : "binary read");
        OrvixPropertySheet read;
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            ReadFromBytes(bytes, read);
        EXPECT_EQ(Describe(read), expected);
    }
}

namespace
{
// A stored material with only some of its fields: no tag map, no disabled passes.
struct PartialMaterialRecord
{
    core::string m_Name;
    int32_t m_CustomRenderQueue = 0;
    // Type name, version and field names are those of the real material, so the reader takes this
    // for a current record that happens to lack most fields.
    static const char* GetTypeString() { return "Material"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    }
};
} // namespace

TEST_F(MaterialTransferTest, FieldsAbsentFromTheFileKeepTheirValuesButTheListsEmpty)
{
    Material* material = TwoPropertyMaterial();
    // Both lists need content before the read, otherwise finding them empty afterwards would prove
    // nothing.
    material->SetShaderPassEnabled("Outline", false);
    material->SetOverrideTag(GetShaderTagID("Kind").id, GetShaderTagID("Old").id);
    PartialMaterialRecord record;
    record.m_Name = "Partial";
    record.m_CustomRenderQueue = 2001;
    TypeTree tree;
    BuildTypeTree(record, tree);
    ByteArray bytes = WriteToBytes(record);

    // Only the read led by a type tree can notice that a field is absent; plain bytes carry no
    // field names.
    SafeReadObjectBytes(*material, tree, bytes);
    EXPECT_STREQ(material->GetName(), "Partial");
    EXPECT_EQ(material->GetCustomRenderQueue(), 2001);
    EXPECT_EQ(material->GetShaderID(), m_Shader->GetInstanceID());
    // The whole property sheet is absent from the record, so the colour from the shader stays.
    EXPECT_EQ(material->GetSavedProperties().m_Colors.count(PropertyName("_Color")), 1u);
    // The exception to keeping values: an absent pass list or tag map counts as empty, so
    // "Outline" and "Kind" are gone.
    EXPECT_TRUE(Data(*material).disabledPasses.empty());
    EXPECT_TRUE(Data(*material).overrideTags.empty());
}
