// The light probes asset: its stored layout and type tree, round trips through both readers in both byte
// orders, occlusion lists of other lengths, the change announcements, realtime coefficients, the probe-set
// lookup and the refusal of cells and probe sets that point outside their arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Graphics/Lighting/Probes/LightProbes.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TestSupport/TestTypes.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"
#include "Runtime/Serialize/ValueTransfers/SphericalHarmonicsTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// The callback registry takes a plain function here, so the count lives at namespace scope. SetUp
// resets it, and a test that counts resets it again after building its asset, so that only the
// step under test is measured.
int s_Announcements = 0;
void CountAnnouncement()
{
    ++s_Announcements;
}

// Passed to the readers together with bytes that SwapObjectBytes has reversed; the flag alone does
// not alter the bytes.
const TransferInstructionFlags kSwapBytes = 0x200;

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment. There is
// no bounds check: callers assert the size of the stream first.
int32_t ReadInt(const ByteArray& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

float ReadFloat(const ByteArray& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Puts the same neighbour in all four slots, so a test can change one slot and know what the
// others hold.
Tetrahedron Cell(int32_t a, int32_t b, int32_t c, int32_t d, int32_t neighbor)
{
    Tetrahedron cell;
    const int32_t corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
    {
        cell.indices[i] = corners[i];
        cell.neighbors[i] = neighbor;
    }
    // The twelve values 0, 0.5 .. 5.5 are distinct and exact in binary, so a swapped element shows
    // up and exact comparison is sound.
    for (int i = 0; i < 12; ++i)
        cell.matrix[i] = float(i) * 0.5f;
    return cell;
}

// Makes consecutive values from base, so a value tells its slot: Coefficients(200) holds 200, 201,
// 202 and so on. The fixture spaces its bases 100 apart to tell the probes from each other as
// well.
SphericalHarmonicsL2 Coefficients(float base)
{
    SphericalHarmonicsL2 sh;
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        sh.sh[i] = base + float(i);
    return sh;
}

// Four probes, one inner cell and one outer cell beyond the face of corners 0 to 2, two probe sets and a
// map entry: small, and every index in range.
struct ProbeFixture
{
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> coefficients;
    dynamic_array<LightProbeOcclusion> occlusion;

    // The other tests change one field of this data and expect a refusal, so what is built here
    // must stay valid as a whole: one coefficient set and one occlusion record per position, and
    // indices that fit the arrays.
    ProbeFixture() : coefficients(kMemTempAlloc), occlusion(kMemTempAlloc)
    {
        data.m_Positions.push_back(Vector3f(0, 0, 0));
        data.m_Positions.push_back(Vector3f(1, 0, 0));
        data.m_Positions.push_back(Vector3f(0, 1, 0));
        data.m_Positions.push_back(Vector3f(0, 0, 1));
        // Cell 0 uses all four probes and names cell 1 as its neighbour; cell 1 has -1 as its
        // fourth corner, which makes it the outer cell, and names cell 0. With two cells the valid
        // neighbours are 0 and 1.
        data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, 3, 1));
        data.m_Tetrahedralization.m_Tetrahedra.push_back(Cell(0, 1, 2, -1, 0));
        // The outer cell has corners 0, 1 and 2, so at least three rays are needed; there is one
        // per position.
        for (int i = 0; i < 4; ++i)
            data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(float(i), -1.0f, 0.25f));
        // The sets cover positions 0 to 2 and position 3. The second ends exactly at the count, 3
        // + 1 = 4, so making it one larger is enough to leave the array.
        data.m_ProbeSets.push_back(ProbeSetIndex{Hash128(5, 1), 0, 3});
        data.m_ProbeSets.push_back(ProbeSetIndex{Hash128(2, 1), 3, 1});
        data.m_NonTetrahedralizedProbeSetIndexMap.push_back(std::make_pair(Hash128(7, 7), int32_t(1)));
        for (int i = 0; i < 4; ++i)
        {
            // Only slot 0 of each occlusion record is set, with values that differ by probe: probe
            // 3 gets light 3, occlusion 0.75 and channel 3. Slots 1 to 3 keep their defaults,
            // which the round trip also checks.
            coefficients.push_back(Coefficients(float(i) * 100.0f));
            LightProbeOcclusion o;
            o.m_ProbeOcclusionLightIndex[0] = i;
            o.m_Occlusion[0] = 0.25f * float(i);
            o.m_OcclusionMaskChannel[0] = int8_t(i);
            occlusion.push_back(o);
        }
    }
};

class LightProbesTest : public ::testing::Test
{
protected:
    // The registry scope comes first because the classes are registered within it, base classes
    // before LightProbes, and runtime indices are assigned once all three are known. The counting
    // callback is added last.
    void SetUp() override
    {
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterLightProbesClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        s_Announcements = 0;
        GetGlobalCallbackRegistry().lightProbesChanged.Register(&CountAnnouncement);
    }
    // Undoes SetUp in reverse: the callback is unregistered with the same function pointer, then
    // the scope goes.
    void TearDown() override
    {
        GetGlobalCallbackRegistry().lightProbesChanged.Unregister(&CountAnnouncement);
        delete m_Scope;
    }
    static LightProbes* Produce()
    {
        return static_cast<LightProbes*>(Object::Produce(LightProbes::GetClassTypeRecord(),
                                                         LightProbes::GetClassTypeRecord(), 0, kMemBaseObject,
                                                         kCreateObjectDefault));
    }
    // Fills through SetBakedData, so the fixture has to pass its checks. The check is an EXPECT
    // because a fatal ASSERT can only be used in a function that returns void.
    static LightProbes* ProduceFilled(const ProbeFixture& fixture)
    {
        LightProbes* probes = Produce();
        EXPECT_TRUE(probes->SetBakedData(fixture.data, fixture.coefficients, fixture.occlusion));
        return probes;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
};

// The stored form of an occlusion record whose lists have any length.
struct StoredOcclusion
{
    StoredOcclusion() : lights(kMemTempAlloc), occlusion(kMemTempAlloc), channels(kMemTempAlloc) {}

    dynamic_array<int32_t> lights;
    dynamic_array<float> occlusion;
    dynamic_array<int8_t> channels;

    // Carries the type name of the real record, and Transfer below uses its field names and order.
    // The binary reader has only the order to go by, while the safe reader works from the type
    // tree built from this struct.
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.TransferWithTypeString(lights, "m_ProbeOcclusionLightIndex", "staticvector");
        transfer.TransferWithTypeString(occlusion, "m_Occlusion", "staticvector");
        transfer.TransferWithTypeString(channels, "m_OcclusionMaskChannel", "staticvector");
    }
};

// The stored form of an asset, written from a fixture with the record writers: no check on the way.
struct StoredProbes
{
    // Borrowed, not owned: the fixture must outlive the write.
    ProbeFixture* f;
    static const char* GetTypeString() { return "LightProbes"; }
    template <class V> void Transfer(V& transfer)
    {
        // The name is written only to hold its place, since the asset's stream starts with it;
        // without it the fields that follow would be read from the wrong offset.
        core::string name;
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(f->data, "m_Data");
        transfer.Transfer(f->coefficients, "m_BakedCoefficients");
        transfer.Transfer(f->occlusion, "m_BakedLightOcclusion");
    }
};
} // namespace

// Memory holds the matrix column by column, the stream row by row.
TEST(Matrix3x4Test, SerializesRowByRow)
{
    // Memory slot i holds i, so column 0 is 0, 1, 2 and column 1 is 3, 4, 5. Row 0 then takes the
    // first element of each column: 0, 3, 6, 9.
    Holder<Matrix3x4f> holder;
    for (int i = 0; i < 12; ++i)
        holder.value[i] = float(i);
    ByteArray bytes = WriteToBytes(holder);
    ASSERT_EQ(bytes.size(), 48u);
    const float expected[12] = {0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ReadFloat(bytes, size_t(i) * 4), expected[i]) << "stream float " << i;
    TypeTree tree;
    BuildTypeTree(holder, tree);
    EXPECT_STREQ(FindNodeByPath(tree.Root(), "value").Type(), "Matrix3x4f");
    // Row 2, column 3 is the last element, so finding it shows that the names count rows first and
    // columns second.
    EXPECT_FALSE(FindNodeByPath(tree.Root(), "value.e23").IsNull());
    // Reading has to undo the reordering: stream float 1 is 3 and must return to memory slot 3.
    Holder<Matrix3x4f> read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.value, holder.value);
}

TEST_F(LightProbesTest, EmptyAssetIsTheNameThenZeroCounts)
{
    LightProbes* probes = Produce();
    ByteArray bytes = WriteObjectBytes(*probes);
    // Name, then tetrahedra, hull rays, probe sets, positions, the map, coefficients and occlusion.
    EXPECT_EQ(ToVector(bytes), std::vector<uint8_t>(32, 0));
    // The target is filled beforehand, so the empty arrays afterwards come from the read itself:
    // zero counts must clear what was there, not leave it.
    ProbeFixture fixture;
    LightProbes* read = ProduceFilled(fixture);
    ReadObjectBytes(*read, bytes);
    EXPECT_FALSE(read->HasProbes());
    EXPECT_FALSE(read->HasTetrahedra());
    EXPECT_TRUE(read->GetData().m_ProbeSets.empty());
    EXPECT_TRUE(read->GetData().m_NonTetrahedralizedProbeSetIndexMap.empty());
    EXPECT_TRUE(read->GetBakedCoefficients().empty());
}

// Each list is a four-byte count and its elements: 4 + 16 for the lights, 4 + 16 for the occlusion
// and 4 + 4 for the one-byte channels, 48 in total.
TEST_F(LightProbesTest, OcclusionRecordTakesFortyEightBytes)
{
    LightProbeOcclusion occlusion;
    ByteArray bytes = WriteToBytes(occlusion);
    ASSERT_EQ(bytes.size(), 48u);
    // Counts stand at 0, 20 and 40, because the first two lists take 20 bytes each; their elements
    // start at 4, 24 and 44.
    for (int list = 0; list < 3; ++list)
        EXPECT_EQ(ReadInt(bytes, size_t(list) * 20), 4) << "count of list " << list;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ReadInt(bytes, 4 + size_t(i) * 4), -1);
        EXPECT_EQ(ReadFloat(bytes, 24 + size_t(i) * 4), 1.0f);
        // An int8_t of -1 is the single byte 0xFF.
        EXPECT_EQ(bytes[44 + size_t(i)], 0xFF);
    }
}

TEST_F(LightProbesTest, TypeTreeLayout)
{
    LightProbes* probes = Produce();
    TypeTree tree;
    BuildObjectTypeTree(*probes, tree);
    const TypeTreeIterator root = tree.Root();
    struct Case
    {
        const char* path;
        const char* type;
    };
    // Paths go by node names, so these strings pin the stored field names as well as the types.
    // Coefficient indices are padded to two characters: "sh[ 5]" with a space, but "sh[15]"
    // without.
    const Case cases[] = {
        {"m_Data", "LightProbeData"},
        {"m_Data.m_Tetrahedralization", "ProbeSetTetrahedralization"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data", "Tetrahedron"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data.neighbors[3]", "int"},
        {"m_Data.m_Tetrahedralization.m_Tetrahedra.Array.data.matrix", "Matrix3x4f"},
        {"m_Data.m_ProbeSets.Array.data.m_Hash", "Hash128"},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap", "map"},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap.Array.data", "pair"},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap.Array.data.second", "int"},
        {"m_BakedCoefficients.Array.data.sh[ 5]", "float"},
        {"m_BakedCoefficients.Array.data.sh[15]", "float"},
        {"m_BakedLightOcclusion.Array.data.m_ProbeOcclusionLightIndex", "staticvector"},
        {"m_BakedLightOcclusion.Array.data.m_ProbeOcclusionLightIndex.Array.data", "int"},
        {"m_BakedLightOcclusion.Array.data.m_Occlusion.Array.data", "float"},
        {"m_BakedLightOcclusion.Array.data.m_OcclusionMaskChannel.Array.data", "SInt8"},
    };
    for (const Case& c : cases)
    {
        const TypeTreeIterator node = FindNodeByPath(root, c.path);
        ASSERT_FALSE(node.IsNull()) << c.path;
        EXPECT_STREQ(node.Type(), c.type) << c.path;
    }
    // The unpadded spelling must find nothing, which proves that the lookup above matched the
    // padded name and did not ignore the space.
    EXPECT_TRUE(FindNodeByPath(root, "m_BakedCoefficients.Array.data.sh[5]").IsNull());

    // Every vector aligns after itself; the map and the occlusion lists do not. The mark sits on the last node
    // of the field, its "Array".
    struct AlignCase
    {
        const char* path;
        bool aligned;
    };
    const AlignCase aligns[] = {
        {"m_Data.m_Tetrahedralization.m_Tetrahedra", true},
        {"m_Data.m_Tetrahedralization.m_HullRays", true},
        {"m_Data.m_ProbeSets", true},
        {"m_Data.m_Positions", true},
        {"m_Data.m_NonTetrahedralizedProbeSetIndexMap", false},
        {"m_BakedCoefficients", true},
        {"m_BakedLightOcclusion", true},
        {"m_BakedLightOcclusion.Array.data.m_OcclusionMaskChannel", false},
    };
    for (const AlignCase& c : aligns)
    {
        // The temporary string lives until the end of this full expression, so its c_str() is
        // valid for the whole call.
        const TypeTreeIterator node = FindNodeByPath(root, (std::string(c.path) + ".Array").c_str());
        ASSERT_FALSE(node.IsNull()) << c.path;
        EXPECT_EQ((node->m_MetaFlag & kAlignBytesFlag) != 0, c.aligned) << c.path;
    }
    for (const char* path : {"m_Data.m_Positions.Array.data", "m_Data.m_Tetrahedralization.m_HullRays.Array.data"})
        EXPECT_NE(FindNodeByPath(root, path)->m_MetaFlag & kSmallFixedVectorFlag, 0u) << path;
}

// Runs four combinations, native and swapped bytes through the binary and the safe reader, against
// one source asset and one type tree.
TEST_F(LightProbesTest, RoundTripsThroughBothReadersInBothByteOrders)
{
    ProbeFixture fixture;
    LightProbes* probes = ProduceFilled(fixture);
    probes->SetName("Baked");
    TypeTree tree;
    BuildObjectTypeTree(*probes, tree);
    for (TransferInstructionFlags flags : {TransferInstructionFlags(0), kSwapBytes})
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(std::string(safe ? "safe read" : "binary read") + (flags ? ", swapped" : ""));
            // A big-endian writer's bytes: every scalar of the stored form reversed.
            ByteArray bytes = WriteObjectBytes(*probes);
            // The swap works in place and needs the tree to know where each scalar starts and how
            // wide it is. That is why the bytes are written afresh for each combination; reusing
            // them would swap them back.
            if (flags != 0)
                ASSERT_TRUE(SwapObjectBytes(tree, bytes.data(), bytes.size()));
            // A fresh asset per combination, so nothing left by an earlier read can satisfy the
            // checks.
            LightProbes* read = Produce();
            if (safe)
                SafeReadObjectBytes(*read, tree, bytes, flags);
            else
                ReadObjectBytes(*read, bytes, flags);
            EXPECT_STREQ(read->GetName(), "Baked");
            const LightProbeData& d = read->GetData();
            ASSERT_EQ(d.m_Positions.size(), 4u);
            EXPECT_EQ(d.m_Positions[3], Vector3f(0, 0, 1));
            ASSERT_EQ(d.m_Tetrahedralization.m_Tetrahedra.size(), 2u);
            // The -1 of the outer cell must survive the byte swap and the index checks of the
            // read.
            EXPECT_EQ(d.m_Tetrahedralization.m_Tetrahedra[1].indices[3], -1);
            EXPECT_EQ(d.m_Tetrahedralization.m_Tetrahedra[0].neighbors[2], 1);
            EXPECT_EQ(d.m_Tetrahedralization.m_Tetrahedra[1].matrix,
                      fixture.data.m_Tetrahedralization.m_Tetrahedra[1].matrix);
            ASSERT_EQ(d.m_Tetrahedralization.m_HullRays.size(), 4u);
            EXPECT_EQ(d.m_Tetrahedralization.m_HullRays[2], Vector3f(2.0f, -1.0f, 0.25f));
            ASSERT_EQ(d.m_ProbeSets.size(), 2u);
            EXPECT_EQ(d.m_ProbeSets[1].m_Hash, Hash128(2, 1));
            // Most checks look at later elements rather than the first, so an element read with a
            // wrong size or order shifts them and fails.
            EXPECT_EQ(d.m_ProbeSets[1].m_Offset, 3);
            ASSERT_EQ(d.m_NonTetrahedralizedProbeSetIndexMap.size(), 1u);
            EXPECT_EQ(d.m_NonTetrahedralizedProbeSetIndexMap[0].first, Hash128(7, 7));
            EXPECT_EQ(d.m_NonTetrahedralizedProbeSetIndexMap[0].second, 1);
            ASSERT_EQ(read->GetBakedCoefficients().size(), 4u);
            // Probe 2 was built from base 2 * 100.
            EXPECT_EQ(read->GetBakedCoefficients()[2], Coefficients(200.0f));
            ASSERT_EQ(read->GetBakedLightOcclusion().size(), 4u);
            const LightProbeOcclusion& o = read->GetBakedLightOcclusion()[3];
            EXPECT_EQ(o.m_ProbeOcclusionLightIndex[0], 3);
            EXPECT_EQ(o.m_ProbeOcclusionLightIndex[1], -1);
            EXPECT_EQ(o.m_Occlusion[0], 0.75f);
            EXPECT_EQ(o.m_Occlusion[3], 1.0f);
            EXPECT_EQ(o.m_OcclusionMaskChannel[0], 3);
            EXPECT_EQ(o.m_OcclusionMaskChannel[1], -1);
            // Writing both assets again in native order compares the whole stored form, including
            // the fields not looked at one by one above.
            EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(WriteObjectBytes(*probes)));
        }
}

// Stored lists longer than four keep their first four and the fields after them still read; shorter ones
// leave the slots they do not reach as they were.
TEST_F(LightProbesTest, OcclusionListsNeverPassFour)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> lights;
        std::vector<int32_t> expected;
    };
    // The 7s are what the test puts in the slots before reading: a two-element list replaces slots
    // 0 and 1 and leaves 7 in the others.
    const Case cases[] = {
        {"six", {10, 11, 12, 13, 14, 15}, {10, 11, 12, 13}},
        {"two", {20, 21}, {20, 21, 7, 7}},
        {"none", {}, {7, 7, 7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredOcclusion stored;
        for (int32_t light : c.lights)
            stored.lights.push_back(light);
        // Five values, 0.5 to 4.5, in each case. The fifth has no slot but must still be consumed,
        // or the channel count after it would be read from the wrong place.
        for (int i = 0; i < 5; ++i)
            stored.occlusion.push_back(0.5f + float(i));
        // Four channel bytes: the stored list then ends on a four-byte boundary, as the real one does.
        for (int8_t channel : {2, -1, -1, -1})
            stored.channels.push_back(channel);
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        BuildTypeTree(stored, tree);
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(safe ? "safe read" : "binary read");
            // The light slots are preset to 7, which is neither their default of -1 nor a stored
            // value, so an untouched slot can be told from one that was reset or written.
            LightProbeOcclusion read;
            for (int i = 0; i < 4; ++i)
                read.m_ProbeOcclusionLightIndex[i] = 7;
            // The binary read returns the bytes it consumed. For "six" that must be 28 + 24 + 8 =
            // 60, the surplus elements included.
            if (safe)
                SafeReadFromBytes(tree, bytes, read);
            else
                EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(read.m_ProbeOcclusionLightIndex[i], c.expected[size_t(i)]) << i;
                EXPECT_EQ(read.m_Occlusion[i], 0.5f + float(i)) << i;
            }
            EXPECT_EQ(read.m_OcclusionMaskChannel[0], 2);
            EXPECT_EQ(read.m_OcclusionMaskChannel[1], -1);
        }
    }
}

// The count is per transfer and not per change: writing the asset or building its type tree
// announces just as reading does.
TEST_F(LightProbesTest, EveryTransferAnnouncesOnce)
{
    ProbeFixture fixture;
    LightProbes* probes = ProduceFilled(fixture);
    TypeTree tree;
    BuildObjectTypeTree(*probes, tree);
    // The tree and the bytes are made before the cases run, since making them is a transfer too
    // and would add to the count.
    ByteArray bytes = WriteObjectBytes(*probes);
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    // The lambdas refer to the locals above, and the order matters little: the type tree case
    // rebuilds the same tree that the safe read then uses.
    const Case cases[] = {
        {"binary write", [&] { WriteObjectBytes(*probes); }},
        {"binary read", [&] { ReadObjectBytes(*probes, bytes); }},
        {"type tree", [&] { BuildObjectTypeTree(*probes, tree); }},
        {"safe read", [&] { SafeReadObjectBytes(*probes, tree, bytes); }},
        {"remap",
         [&]
         {
             // The functor records the instance IDs it is shown. An empty list means the asset
             // holds no object references, yet the transfer still announces.
             RecordingIDFunctor functor;
             InstanceIDRemapTransfer transfer(&functor, true);
             probes->TransferInstanceIDRemap(transfer);
             EXPECT_TRUE(functor.seen.empty());
         }},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, so one announcement too many or too few is charged to the case that
        // caused it.
        s_Announcements = 0;
        c.run();
        EXPECT_EQ(s_Announcements, 1) << c.name;
    }
}

TEST_F(LightProbesTest, RealtimeCoefficientsOnlyOfTheProbeCount)
{
    ProbeFixture fixture;
    // Positions, coefficients and occlusion grow together from 4 to 12, because SetBakedData
    // refuses arrays of different lengths. The cells and probe sets still point at the first four.
    for (int i = 0; i < 8; ++i)
    {
        fixture.data.m_Positions.push_back(Vector3f(float(i), 2.0f, 0.0f));
        fixture.coefficients.push_back(Coefficients(0.0f));
        fixture.occlusion.push_back(LightProbeOcclusion());
    }
    LightProbes* probes = ProduceFilled(fixture);
    ASSERT_EQ(probes->GetProbeCount(), 12);
    dynamic_array<SphericalHarmonicsL2> ten(10, kMemTempAlloc);
    dynamic_array<SphericalHarmonicsL2> twelve(12, kMemTempAlloc);
    LogCapture log;

    // Filling the asset is not part of the measurement, so the count starts here.
    s_Announcements = 0;
    // Ten against twelve probes: the array is turned away without an announcement and, as the
    // check at the end shows, without a log message.
    probes->SetRealtimeCoefficients(&ten);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);
    EXPECT_EQ(s_Announcements, 0);

    probes->SetRealtimeCoefficients(&twelve);
    // The same address comes back, so the asset refers to the caller's array and does not copy it.
    // The array must stay alive until it is replaced or cleared.
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &twelve);
    EXPECT_EQ(s_Announcements, 1);

    // A wrong size leaves the held array alone; null always clears.
    probes->SetRealtimeCoefficients(&ten);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), &twelve);
    probes->SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(probes->GetRealtimeCoefficients(), nullptr);
    // One for setting twelve and one for clearing; the two attempts with ten add nothing.
    EXPECT_EQ(s_Announcements, 2);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(ProbeSetLookupTest, SortedByHashAndFoundByLowerBound)
{
    // b and c share their first half, so only the second half, 0 against 5, orders them. The sets
    // are added as b, a, c, which makes the sort do real work.
    const Hash128 a(1, 9), b(2, 0), c(2, 5);
    LightProbeData data;
    data.m_ProbeSets.push_back(ProbeSetIndex{b, 10, 1});
    data.m_ProbeSets.push_back(ProbeSetIndex{a, 20, 2});
    data.m_ProbeSets.push_back(ProbeSetIndex{c, 30, 3});
    ProbeSetLookup lookup(kMemTempAlloc);
    // A stale entry put in beforehand: the build must replace the contents, which the size of 3
    // confirms.
    lookup.push_back(ProbeSetLookupEntry{Hash128(99, 99), ProbeSetIndex()});
    BuildProbeSetLookup(data, lookup);
    ASSERT_EQ(lookup.size(), 3u);
    EXPECT_EQ(lookup[0].key, a);
    EXPECT_EQ(lookup[1].key, b);
    EXPECT_EQ(lookup[2].key, c);
    EXPECT_EQ(lookup[2].value.m_Size, 3);
    // Offsets 20, 10, 30 follow neither the hash order nor the insertion order, so an entry paired
    // with the wrong hash gives a wrong offset.
    EXPECT_EQ(FindProbeSetOffset(lookup, a), 20);
    EXPECT_EQ(FindProbeSetOffset(lookup, b), 10);
    EXPECT_EQ(FindProbeSetOffset(lookup, c), 30);
    // The three misses are before the first key, between b and c, and past the last. For (2, 1)
    // the lower bound is c, so the key must still be compared; for (3, 0) it is the end, which has
    // no entry to compare.
    for (const Hash128& absent : {Hash128(0, 0), Hash128(2, 1), Hash128(3, 0)})
        EXPECT_EQ(FindProbeSetOffset(lookup, absent), -1);
    // With an empty lookup the lower bound is the end at once, and the answer is again -1.
    EXPECT_EQ(FindProbeSetOffset(ProbeSetLookup(kMemTempAlloc), a), -1);
}

// The cell walk and the realtime GI follow these indices unchecked: stored data that points outside its
// arrays is reported once and nothing of it is kept.
TEST_F(LightProbesTest, ReadRefusesIndicesOutsideTheArrays)
{
    struct Case
    {
        const char* name;
        std::function<void(ProbeFixture&)> corrupt;
    };
    // Each case breaks one rule, several by the smallest step: corner 4 of 4 positions, neighbour
    // 2 of 2 cells, a set ending at 3 + 2 = 5. Cutting the rays to two leaves corner 2 of the
    // outer cell without one. A neighbour of -1 is refused, although -1 is accepted as the fourth
    // corner.
    const Case cases[] = {
        {"corner past the positions",
         [](ProbeFixture& f) { f.data.m_Tetrahedralization.m_Tetrahedra[0].indices[3] = 4; }},
        {"negative corner", [](ProbeFixture& f) { f.data.m_Tetrahedralization.m_Tetrahedra[1].indices[0] = -2; }},
        {"outer corner without a hull ray", [](ProbeFixture& f) { f.data.m_Tetrahedralization.m_HullRays.resize(2); }},
        {"neighbour past the cells",
         [](ProbeFixture& f) { f.data.m_Tetrahedralization.m_Tetrahedra[1].neighbors[2] = 2; }},
        {"negative neighbour", [](ProbeFixture& f) { f.data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[0] = -1; }},
        {"probe set past the positions", [](ProbeFixture& f) { f.data.m_ProbeSets[1].m_Size = 2; }},
        {"negative probe set offset", [](ProbeFixture& f) { f.data.m_ProbeSets[0].m_Offset = -1; }},
        {"coefficients short", [](ProbeFixture& f) { f.coefficients.pop_back(); }},
        {"occlusion short", [](ProbeFixture& f) { f.occlusion.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeFixture fixture;
        // The asset and its type tree are made while the fixture is still valid, since
        // ProduceFilled expects success. The tree describes the layout, so it also serves for the
        // damaged values.
        LightProbes* source = ProduceFilled(fixture);
        TypeTree tree;
        BuildObjectTypeTree(*source, tree);
        c.corrupt(fixture);
        {
            // The inner block ends this capture before the reads below start their own, which
            // keeps the message counts apart.
            LogCapture log;
            EXPECT_FALSE(source->SetBakedData(fixture.data, fixture.coefficients, fixture.occlusion));
            EXPECT_EQ(log.Messages().size(), 1u);
            // A refused SetBakedData leaves the earlier data in place, unlike a refused read,
            // which empties the asset.
            EXPECT_EQ(source->GetProbeCount(), 4);
        }
        StoredProbes stored{&fixture};
        ByteArray bytes = WriteToBytes(stored);
        for (bool safe : {false, true})
        {
            SCOPED_TRACE(safe ? "safe read" : "binary read");
            // Starts from valid data, so the emptiness checked below is the result of the refused
            // read.
            LightProbes* read = ProduceFilled(ProbeFixture());
            // Four entries match the probe count, so the array is accepted. After the refusal
            // there are no probes left for it to match, and the asset must let go of it.
            dynamic_array<SphericalHarmonicsL2> realtime(4, kMemTempAlloc);
            read->SetRealtimeCoefficients(&realtime);
            LogCapture log;
            if (safe)
                SafeReadObjectBytes(*read, tree, bytes);
            else
                ReadObjectBytes(*read, bytes);
            // One message for the whole asset, in both readers.
            EXPECT_EQ(log.Messages().size(), 1u);
            EXPECT_FALSE(read->HasProbes());
            EXPECT_FALSE(read->HasTetrahedra());
            EXPECT_TRUE(read->GetData().m_ProbeSets.empty());
            EXPECT_TRUE(read->GetBakedCoefficients().empty());
            EXPECT_EQ(read->GetRealtimeCoefficients(), nullptr);
        }
    }
}
