// The stored records of procedural materials and textures: golden bytes, the old size field, the
// loading behaviour carried in old flags, the cache-stale bit cleared by every transfer but the
// remap, input flags as loaded, sets of altered textures, the format clamp, the prototype name
// default, a missing mipmap flag and arrays trimmed to what was read.
#include <cfloat>
#include <cstring>

#include "Runtime/Graphics/Procedural/Tests/ProceduralTestScope.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// Low byte first, whatever the host's order: 0x20004 gives 04 00 02 00.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    // memcpy takes the bit pattern; a cast would convert the number, 1.5 becoming 1.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(bytes, bits);
}
// Length, characters without the terminator, then zeros up to a multiple of four. "roughness"
// takes 4 + 9 bytes and 3 of padding, 16 in all. The padding is reckoned from the start of the
// buffer, so the buffer has to hold whatever precedes the string.
void PutString(std::vector<uint8_t>& bytes, const char* text)
{
    const size_t length = std::strlen(text);
    Put32(bytes, uint32_t(length));
    bytes.insert(bytes.end(), text, text + length);
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
std::vector<uint8_t> Bytes(const ByteArray& array)
{
    return std::vector<uint8_t>(array.begin(), array.end());
}

// Stored materials with a few fields of the record (the rest absent from their trees).
struct StoredOldMaterial
{
    core::string m_Name = "Old";
    int32_t m_MaximumSize = 10;
    // The stored type name is the real class's, so that the tree stands for an old
    // ProceduralMaterial.
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version goes into the tree and tells the reader which old layout it has.
        transfer.SetVersion(2);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_MaximumSize, "m_MaximumSize");
    }
};
struct StoredFlags
{
    // Bits 17 and 0: the cache-stale bit and the old place of the loading behaviour.
    uint32_t m_Flags = 0x20001;
    int32_t m_LoadingBehavior = 3;
    // Not transferred itself: it decides whether the behaviour field exists in the tree and the
    // bytes, so set it before making either and leave it alone between the two.
    bool withBehaviour = false;
    static const char* GetTypeString() { return "ProceduralMaterial"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_Flags, "m_Flags");
        if (withBehaviour)
            transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    }
};

class ProceduralTransferTest : public ProceduralTest
{
protected:
    ProceduralMaterial* Blank() { return Produce<ProceduralMaterial>(); }
};
} // namespace

TEST_F(ProceduralTransferTest, GoldenBytesOfAMaterialAfterItsMaterialPart)
{
    // An ordinary Material with the same name supplies the bytes of the inherited part, so just
    // the procedural fields are spelled out. The names must match because the name is in that
    // part.
    Material* plain = m_Scope.Track(Material::CreateObject(4, kMemBaseObject));
    plain->SetName("Brick");
    ProceduralMaterial* material = Blank();
    material->SetName("Brick");
    material->GetData().flags = 0x20004;
    material->GetData().inputs.push_back(Input("roughness", 0, 10, 0, {20}));
    for (int i = 0; i < 16; ++i)
        const_cast<uint8_t*>(material->GetData().hash.Bytes())[i] = uint8_t(i);
    const std::vector<uint8_t> prefix = Bytes(WriteObjectBytes(*plain));

    std::vector<uint8_t> expected = prefix;
    Put32(expected, 9);                     // m_Width
    Put32(expected, 9);                     // m_Height
    Put32(expected, 1);                     // m_GenerateMipmaps and its padding
    Put32(expected, 0);                     // m_Textures
    Put32(expected, 0x20004);               // m_Flags as held, bit 17 included
    Put32(expected, 1);                     // m_LoadingBehavior
    expected.insert(expected.end(), 12, 0); // m_SubstancePackage: none
    Put32(expected, 1);                     // m_Inputs
    PutString(expected, "roughness");
    PutString(expected, ""); // label
    PutString(expected, ""); // group
    PutString(expected, ""); // visibleIf
    Put32(expected, 0);      // type
    for (int i = 0; i < 4; ++i)
        PutFloat(expected, 0);              // scalar[0..3]
    expected.insert(expected.end(), 12, 0); // texture
    PutString(expected, "");                // stringvalue
    Put32(expected, 0);                     // internalType
    Put32(expected, 0);                     // internalIndex
    Put32(expected, 10);                    // internalIdentifier
    Put32(expected, 0);                     // componentLabels
    // The default minimum and maximum, the full float range.
    PutFloat(expected, -FLT_MAX);
    PutFloat(expected, FLT_MAX);
    PutFloat(expected, 0); // step
    // An input fresh from Input() carries flags 8 by default.
    Put32(expected, 8);    // flags
    Put32(expected, 1);    // alteredTexturesUID
    Put32(expected, 20);
    Put32(expected, 0); // enumValues
    // m_PrototypeName: written as held (empty); the object's name fills it in after its turn.
    PutString(expected, "");
    Put32(expected, 42); // m_AnimationUpdateRate
    for (int i = 0; i < 16; ++i)
        expected.push_back(uint8_t(i));

    const std::vector<uint8_t> written = Bytes(WriteObjectBytes(*material));
    // Going byte by byte names the first offset that differs; the common length guards the
    // indexing, and the size check afterwards catches a missing or extra tail.
    for (size_t i = 0; i < std::min(written.size(), expected.size()); ++i)
        ASSERT_EQ(written[i], expected[i]) << "byte " << i << " of " << written.size();
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(material->GetData().flags, 0x4u) << "the writer clears the cache-stale bit after writing it";
    EXPECT_EQ(material->GetData().prototypeName, "Brick");
}

TEST_F(ProceduralTransferTest, GoldenBytesOfATexture)
{
    ProceduralTexture* texture = Produce<ProceduralTexture>();
    texture->SetName("T");
    ProceduralOutput& output = texture->GetOutput();
    // The halves differ so that their order shows: the low word 5 is written before the high word
    // 7.
    output.substanceTextureUID = 0x0000000700000005ull;
    output.type = 2;
    output.alphaSource = 1;
    output.alphaSourceUID = 0x0000000300000000ull;
    output.mipmaps = 4;
    output.format = 1;
    texture->GetBakedData().assign({1, 2, 3});
    texture->GetBakedParameters() = {4, 2, 1, 4};
    std::vector<uint8_t> expected;
    PutString(expected, "T");
    expected.insert(expected.end(), 12, 0); // m_SubstanceMaterial
    Put32(expected, 5);
    Put32(expected, 7); // m_SubstanceTextureUID
    Put32(expected, 2); // Type
    Put32(expected, 1); // AlphaSource
    Put32(expected, 0);
    Put32(expected, 3);                            // m_AlphaSourceUID
    expected.insert(expected.end(), {1, 0, 0, 0}); // the two bools, aligned
    Put32(expected, 4);                            // m_Mipmaps
    Put32(expected, 1);                            // Format
    // The settings are written by their own transfer, so this test fixes their place and their
    // size of 24 bytes, not their contents.
    const ByteArray settings = WriteToBytes(texture->GetSettingsForWrite());
    expected.insert(expected.end(), settings.begin(), settings.end());
    ASSERT_EQ(settings.size(), 24u);
    Put32(expected, 3);
    expected.insert(expected.end(), {1, 2, 3, 0}); // m_BakedData, aligned
    for (int32_t v : {4, 2, 1, 4})
        Put32(expected, uint32_t(v)); // m_BakedParameters
    for (int i = 0; i < 4; ++i)
        Put32(expected, 0); // m_TextureParameters
    Put32(expected, uint32_t(texture->GetUsageMode()));
    Put32(expected, uint32_t(texture->GetStoredColorSpace()));
    EXPECT_EQ(Bytes(WriteObjectBytes(*texture)), expected);
}

TEST_F(ProceduralTransferTest, AVersionTwoRecordReadsTheOldSizeIntoBoth)
{
    StoredOldMaterial stored;
    TypeTree tree;
    // Tree and bytes come from the same struct, so the safe read can match fields by name where
    // the layouts differ.
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    ProceduralMaterial* material = Blank();
    SafeReadObjectBytes(*material, tree, bytes);
    // A new material holds 9 for both, as the golden bytes show, so 10 can come just from
    // m_MaximumSize.
    EXPECT_EQ(material->GetWidth(), 10);
    EXPECT_EQ(material->GetHeight(), 10);
}

TEST_F(ProceduralTransferTest, OldFlagsCarryTheLoadingBehaviourInBitZero)
{
    // Stored flags are 0x20001 in both rows, and both end at 0 because bits 17 and 0 are cleared.
    // Without the field, bit 0 gives behaviour 1; with it, the stored 3 wins.
    struct Case
    {
        bool withBehaviour;
        uint32_t flags;
        int32_t behaviour;
    } cases[] = {{false, 0, 1}, {true, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.withBehaviour);
        StoredFlags stored;
        stored.withBehaviour = c.withBehaviour;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ByteArray bytes = WriteToBytes(stored);
        ProceduralMaterial* material = Blank();
        // 5 matches neither expected result, so a read that left the field alone would fail.
        material->GetData().loadingBehavior = 5;
        SafeReadObjectBytes(*material, tree, bytes);
        EXPECT_EQ(material->GetData().flags, c.flags);
        EXPECT_EQ(material->GetData().loadingBehavior, c.behaviour);
    }
}

TEST_F(ProceduralTransferTest, TheCacheStaleBitIsWrittenThenClearedAndTheTypeTreeClearsItToo)
{
    ProceduralMaterial* material = Blank();
    material->GetData().flags = 0x20000;
    ByteArray bytes = WriteObjectBytes(*material);
    EXPECT_EQ(material->GetData().flags, 0u);
    ProceduralMaterial* read = Blank();
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetData().flags, 0u) << "readers clear it too";
    // Set again, because the write has cleared it; the same is done after the type tree.
    material->GetData().flags = 0x20000;
    TypeTree tree;
    BuildObjectTypeTree(*material, tree);
    EXPECT_EQ(material->GetData().flags, 0u);
    material->GetData().flags = 0x20000;
    RecordingIDFunctor ids;
    InstanceIDRemapTransfer remap(&ids, false);
    material->TransferInstanceIDRemap(remap);
    EXPECT_EQ(material->GetData().flags, 0x20000u) << "the reference visit leaves the flags alone";
}

TEST_F(ProceduralTransferTest, LoadedInputsAreDirtyAndAskForNoHint)
{
    // Reading sets 8 and clears 4 and keeps the other bits: 0x1C is 16 + 8 + 4 and becomes 0x18; 3
    // becomes 3 + 8 = 11.
    const struct
    {
        uint32_t stored, read;
    } cases[] = {{4, 8}, {3, 11}, {0, 8}, {0x1C, 0x18}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        ProceduralMaterial* material = Blank();
        material->GetData().inputs.push_back(Input("a", 0, 1, 0));
        material->GetData().inputs[0].flags = c.stored;
        ByteArray bytes = WriteObjectBytes(*material);
        ProceduralMaterial* read = Blank();
        ReadObjectBytes(*read, bytes);
        ASSERT_EQ(read->GetData().inputs.size(), 1u);
        EXPECT_EQ(read->GetData().inputs[0].flags, c.read);
    }
}

TEST_F(ProceduralTransferTest, AlteredTexturesReadAsASetAndWriteInOrder)
{
    SubstanceInput input;
    ByteArray bytes = WriteToBytes(input);
    // The set is the second-last field: its count, then the (empty) enumeration list's count.
    ASSERT_GE(bytes.size(), 8u);
    ByteArray stored(kMemTempAlloc);
    // The last eight bytes are two counts, both zero in a default input; they are cut off to put a
    // hand-made tail in their place.
    stored.insert(stored.end(), bytes.begin(), bytes.end() - 8);
    std::vector<uint8_t> tail;
    for (uint32_t value : {3u, 7u, 3u, 7u}) // count 3, then 7, 3, 7
        Put32(tail, value);
    Put32(tail, 0); // enumValues
    stored.insert(stored.end(), tail.data(), tail.data() + tail.size());
    SubstanceInput read;
    // The duplicate 7 collapses, so three stored values give a set of two.
    ReadFromBytes(stored, read);
    EXPECT_EQ(read.alteredTexturesUID, (std::set<uint32_t>{3, 7}));
    ByteArray again = WriteToBytes(read);
    std::vector<uint8_t> expectedTail;
    Put32(expectedTail, 2);
    Put32(expectedTail, 3);
    Put32(expectedTail, 7);
    Put32(expectedTail, 0);
    // Sixteen bytes are four words: count 2, then 3 and 7 in ascending order whatever order was
    // stored, then the empty list's 0.
    EXPECT_EQ(std::vector<uint8_t>(again.end() - 16, again.end()), expectedTail);
}

TEST_F(ProceduralTransferTest, AFormatAboveThreeReadsAsZero)
{
    // 5 lies above the limit, -1 below the range, and 3 is the highest value kept.
    for (int32_t format : {5, -1, 3})
    {
        SCOPED_TRACE(format);
        ProceduralTexture* texture = Produce<ProceduralTexture>();
        // A valid format goes through the writer; the wrong value is patched into the bytes, so
        // the reader alone is tested.
        texture->GetOutput().format = 3;
        ByteArray bytes = WriteObjectBytes(*texture);
        // Format sits after the name (8 bytes for an empty one), the reference, the two UIDs, Type,
        // AlphaSource, the bools and m_Mipmaps.
        const size_t at = 4 + 12 + 8 + 4 + 4 + 8 + 4 + 4;
        // The sum is 48: the empty name takes just its four-byte count, the reference 12, and the
        // rest follows in stored order.
        std::memcpy(bytes.data() + at, &format, 4);
        ProceduralTexture* read = Produce<ProceduralTexture>();
        ReadObjectBytes(*read, bytes);
        EXPECT_EQ(read->GetOutput().format, format == 3 ? 3 : 0);
    }
}

TEST_F(ProceduralTransferTest, AnEmptyPrototypeNameTakesTheObjectsNameInEveryVisitor)
{
    // 0 writes, 1 builds the type tree, 2 visits references. Each pass starts with a new material,
    // since a name filled in by one visitor would hide another's failure.
    for (int visitor = 0; visitor < 3; ++visitor)
    {
        SCOPED_TRACE(visitor);
        ProceduralMaterial* material = Blank();
        material->SetName("Named");
        if (visitor == 0)
            WriteObjectBytes(*material);
        else if (visitor == 1)
        {
            TypeTree tree;
            BuildObjectTypeTree(*material, tree);
        }
        else
        {
            RecordingIDFunctor ids;
            InstanceIDRemapTransfer remap(&ids, false);
            material->TransferInstanceIDRemap(remap);
        }
        EXPECT_EQ(material->GetData().prototypeName, "Named");
    }
}

TEST_F(ProceduralTransferTest, AMissingMipmapFlagReadsTrueAndArraysKeepOnlyWhatWasRead)
{
    StoredFlags stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    ProceduralMaterial* material = Blank();
    // Set to false first, so that true can come just from the read of a record without the field.
    material->SetGenerateMipmaps(false);
    SafeReadObjectBytes(*material, tree, bytes);
    EXPECT_TRUE(material->GetGenerateMipmaps());

    ProceduralMaterial* three = Blank();
    for (int i = 0; i < 3; ++i)
        three->GetData().inputs.push_back(Input("i", 0, uint32_t(i + 1), 0));
    ByteArray threeBytes = WriteObjectBytes(*three);
    ProceduralMaterial* five = Blank();
    for (int i = 0; i < 5; ++i)
        five->GetData().inputs.push_back(Input("j", 0, uint32_t(i + 1), 0));
    ReadObjectBytes(*five, threeBytes);
    EXPECT_EQ(five->GetData().inputs.size(), 3u);
    // The capacity shrinks too: spare memory from the former five is given back.
    EXPECT_EQ(five->GetData().inputs.capacity(), 3u);
}

TEST_F(ProceduralTransferTest, TheReferenceVisitSeesTexturesThePackageAndImageInputs)
{
    ProceduralMaterial* material = Blank();
    ProceduralTexture* texture = Produce<ProceduralTexture>();
    material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
    material->SetPackageID(77);
    SubstanceInput image = Input("image", 5, 1, 0);
    image.value.texture.SetInstanceID(88);
    material->GetData().inputs.push_back(image);
    // This functor records the IDs it is shown and, given 1, answers with the ID plus 1, as the
    // package's change from 77 to 78 shows.
    RecordingIDFunctor ids(1);
    InstanceIDRemapTransfer remap(&ids, true);
    material->TransferInstanceIDRemap(remap);
    ASSERT_GE(ids.seen.size(), 3u);
    // Counted from the end, because the inherited part may report references of its own first. The
    // order is textures, package, then image inputs.
    const size_t n = ids.seen.size();
    EXPECT_EQ(ids.seen[n - 3].first, texture->GetInstanceID());
    EXPECT_EQ(ids.seen[n - 2].first, 77);
    EXPECT_EQ(ids.seen[n - 1].first, 88);
    EXPECT_EQ(material->GetPackageID(), 78);
}
