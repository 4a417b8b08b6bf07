// GPU program factory, parameter layouts with their prepared bytes, source
// sections and the shader level.
#include <cstring>
#include <map>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ShaderSourceSections.h"
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Turns prepared bytes into 32-bit words for comparison. Copying avoids reading the byte array
// through a pointer of another type; a tail of fewer than four bytes would be dropped.
std::vector<uint32_t> Words(const dynamic_array<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Prepared floats sit among integer headers as raw bits, so expected values are written as bits
// too.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// A property sheet with float arrays, textures and buffers by name ID.
class FakeSheet : public GpuProgramPropertySource
{
public:
    // Returns how many floats were written, from 0 to maxCount. Vectors and matrices are refused
    // by kind, so in these tests such parameters come out as zeros even with a sheet present.
    int GetValues(int nameID, GpuValueKind kind, void* out, int maxCount) const override
    {
        auto it = floats.find(nameID);
        if (kind != kGpuValueFloat || it == floats.end())
            return 0;
        // Never copies more than the caller has room for, and never more than the sheet holds. A
        // short array gives a short count, which the layout has to fill up.
        const int n = std::min<int>(maxCount, int(it->second.size()));
        std::memcpy(out, it->second.data(), n * sizeof(float));
        return n;
    }
    bool GetTexture(int nameID, int index, int samplerIndex, GfxTextureBinding& out) const override
    {
        auto it = textures.find(nameID);
        if (it == textures.end())
            return false;
        out.texture = it->second;
        out.dimension = 2;
        // Packs the texture index into the low 16 bits and the sampler into the high ones: index 0
        // with sampler 1 gives 0x10000, the word expected in the prepared bytes.
        out.unit = index | (samplerIndex << 16);
        return true;
    }
    bool GetBuffer(int nameID, uint32_t& out) const override
    {
        auto it = buffers.find(nameID);
        if (it == buffers.end())
            return false;
        out = it->second;
        return true;
    }
    // A name missing from a map is how a sheet says that it does not have the property. It differs
    // from a stored zero, because it lets the other sheet be asked.
    std::map<int, std::vector<float>> floats;
    std::map<int, TextureID> textures;
    std::map<int, uint32_t> buffers;
};

// Adds nothing to the base class; the factory tests just need an object that can be created and
// destroyed.
class TestProgram : public GpuProgram
{
};
// Serves as the constructor for both GLES and Metal. It fills the Metal input table in either
// case, so the factory test can see which renderer copies the table into the program.
GpuProgram* MakeTestProgram(int, const core::string&, CreateGpuProgramOutput& output)
{
    output.metalInputTable[0] = 7;
    return EngineNew<TestProgram>(kMemGfxDevice);
}
} // namespace

// The four words close the sections in order: 0xFFFF ends the values, 0 is the texture count,
// 0xFFFFFFFF ends the buffers and 0 is the number of backend entries. A reader can rely on them
// even when there is nothing to apply.
TEST(GpuProgramParameters, EmptyLayoutPreparesTheFourEndWords)
{
    GpuProgramParameters layout;
    layout.FinishLayout();
    dynamic_array<uint8_t> out(kMemTempAlloc);
    layout.PrepareValues(nullptr, nullptr, out);
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{0xFFFF, 0, 0xFFFFFFFF, 0}));
    // With nothing to leave out the announced size is exact; the tests with parameters treat it as
    // an upper bound.
    EXPECT_EQ(layout.GetValuesSize(), out.size());
}

TEST(GpuProgramParameters, MissingElementsAreWrittenAsZeros)
{
    GpuProgramParameters layout;
    // An array of four floats at position 3, outside any constant buffer, which is what the -1
    // says.
    layout.AddVectorParam("_Weights", 100, 3, 4, 1, -1);
    layout.FinishLayout();
    FakeSheet sheet;
    sheet.floats[100] = {1.5f, 2.5f};
    dynamic_array<uint8_t> out(kMemTempAlloc);
    layout.PrepareValues(nullptr, &sheet, out);
    // A header holds the element count in its high half and the position in its low half, here 4
    // and 3. The count stays at the declared four although the sheet has two, and the last two are
    // written as zeros, so the size doesn't depend on the sheet.
    EXPECT_EQ(Words(out), (std::vector<uint32_t>{(4u << 16) | 3u, FloatBits(1.5f), FloatBits(2.5f), 0, 0, 0xFFFF, 0,
                                                 0xFFFFFFFF, 0}));
    EXPECT_LE(out.size(), layout.GetValuesSize());
}

TEST(GpuProgramParameters, ValuesSortTexturesBuffersAndEntries)
{
    // Parameters are added from the largest to the smallest so that the sorting shows: the output
    // has the float first, then the vector, then the matrix.
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(200, 1, 0);
    // Nothing is ever added to this buffer, yet its section still appears in the output as a lone
    // 0xFFFF.
    const int skipped = layout.AddConstantBuffer(201, 2, 3);
    (void)skipped;
    layout.AddValueParam("_M", 10, 0, 0, 4, 4, 1, -1); // matrix
    layout.AddVectorParam("_V", 11, 1, 0, 4, -1);      // vector
    layout.AddVectorParam("_F", 12, 2, 0, 1, -1);      // float
    // The last argument puts the float into the first constant buffer, so it is written in that
    // buffer's section and not among the plain values.
    layout.AddVectorParam("_CB", 13, 16, 0, 1, cb);
    layout.AddTextureParam("_MainTex", 20, 0, 1, 2);
    layout.AddTextureParam("_Missing", 21, 1, 2, 3);
    layout.AddBufferParam("_Data", 30, 0, 0, 0);
    layout.AddBackendEntry(0x1122334455667788ull);
    layout.FinishLayout();
    // One float and not two: _CB is a float as well, but it belongs to a constant buffer and isn't
    // counted here.
    EXPECT_EQ(layout.GetCount(kGpuValueFloat), 1);
    EXPECT_EQ(layout.GetCount(kGpuValueVector), 1);
    EXPECT_EQ(layout.GetCount(kGpuValueMatrix), 1);

    FakeSheet globals, locals;
    globals.floats[12] = {9.0f};
    locals.floats[12] = {4.0f}; // the locals win
    // The locals lack this name, so the value has to come from the globals.
    globals.floats[13] = {8.0f};
    globals.textures[20] = 77;
    globals.buffers[30] = 5;
    dynamic_array<uint8_t> out(kMemTempAlloc);
    layout.PrepareValues(&globals, &locals, out);
    // An array size of 0 means a single value and is written with a count of 1. The vector's four
    // zeros follow its header because neither sheet supplies vectors.
    std::vector<uint32_t> expected = {(1u << 16) | 2u, FloatBits(4.0f), (1u << 16) | 1u, 0, 0, 0, 0, (1u << 16) | 0u};
    expected.insert(expected.end(), 16, 0u);
    // The first 0xFFFF ends the plain values, the second ends the buffer holding _CB and the third
    // ends the empty one.
    expected.insert(expected.end(), {0xFFFF, (1u << 16) | 16u, FloatBits(8.0f), 0xFFFF, 0xFFFF});
    // Two textures of three words each: texture, dimension, unit. The missing one isn't dropped;
    // it gets texture 0 with the dimension 3 given in the layout, so its unit doesn't keep an
    // earlier binding.
    expected.insert(expected.end(), {2, 77, 2, 0 | (1u << 16), 0, 3, 1 | (2u << 16)});
    // Buffer index 0 with buffer 5, the end mark, then one backend entry. Its 64 bits appear as
    // two words with the low half first.
    expected.insert(expected.end(), {0, 5, 0xFFFFFFFF, 1, 0x55667788, 0x11223344});
    EXPECT_EQ(Words(out), expected);
    EXPECT_LE(out.size(), layout.GetValuesSize());

    // From one sheet: only what it has, buffers end with a pair.
    dynamic_array<uint8_t> fromSheet(kMemTempAlloc);
    // There are no locals in this route, so the float is the globals' 9 and not the 4 that won
    // above.
    layout.PrepareValuesFromSheet(globals, fromSheet);
    std::vector<uint32_t> words = Words(fromSheet);
    EXPECT_EQ(words[1], FloatBits(9.0f));
    // Counted from the end, because the values before it vary in length with what the sheet has.
    // One texture is listed, not two, since the missing one is left out here, and the backend
    // entry isn't written.
    EXPECT_EQ(std::vector<uint32_t>(words.end() - 8, words.end()),
              (std::vector<uint32_t>{1, 77, 2, 0 | (1u << 16), 0, 5, 0xFFFFFFFF, 0}));
}

// Draws without values, draws whose sources have them and layouts without textures or buffers take
// different routes to the same format; each output is appended after what the array already holds.
TEST(GpuProgramParameters, PreparedBytesAfterEarlierContent)
{
    GpuProgramParameters full;
    const int cb = full.AddConstantBuffer(200, 1, 0);
    full.AddConstantBuffer(201, 2, 3);
    full.AddValueParam("_M", 10, 0, 0, 4, 4, 1, -1);
    full.AddVectorParam("_V", 11, 1, 0, 4, -1);
    full.AddVectorParam("_F", 12, 2, 2, 1, -1); // an array of two floats
    full.AddVectorParam("_CB", 13, 16, 0, 1, cb);
    full.AddTextureParam("_MainTex", 20, 0, 1, 2);
    full.AddBufferParam("_Data", 30, 0, 0, 0);
    full.AddBackendEntry(0x1122334455667788ull);
    full.FinishLayout();

    // Has neither textures nor buffers, for the route that can skip them, but keeps a backend
    // entry so that the tail after the empty sections is checked too.
    GpuProgramParameters plain;
    plain.AddVectorParam("_F", 12, 5, 0, 1, -1);
    plain.AddValueParam("_M", 10, 8, 0, 4, 4, 1, -1);
    plain.AddBackendEntry(0x99ull);
    plain.FinishLayout();

    FakeSheet sheet;
    // One float for an array of two, so the second element stays zero even in the case with a
    // sheet.
    sheet.floats[12] = {4.0f};
    sheet.floats[13] = {8.0f};
    sheet.textures[20] = 77;
    sheet.buffers[30] = 5;

    // The words by index: 0 to 2 the float array, 3 to 7 the vector, 8 to 24 the matrix, 25 the
    // end of the values, 26 and 27 the constant buffer's float, 28 and 29 two more ends, 30 to 33
    // the texture, 34 to 36 the buffers, 37 to 39 the backend entry.
    std::vector<uint32_t> fullBlank = {(2u << 16) | 2u, 0, 0, (1u << 16) | 1u, 0, 0, 0, 0, (1u << 16) | 0u};
    fullBlank.insert(fullBlank.end(), 16, 0u);
    fullBlank.insert(fullBlank.end(), {0xFFFF, (1u << 16) | 16u, 0, 0xFFFF, 0xFFFF});
    fullBlank.insert(fullBlank.end(), {1, 0, 2, 0 | (1u << 16), 0, 0, 0xFFFFFFFF, 1, 0x55667788, 0x11223344});
    // A sheet changes values in place and never the shape, so the expected bytes are the blank
    // ones with four words replaced: the first float, the constant buffer's float, the texture and
    // the buffer.
    std::vector<uint32_t> fullFromSheet = fullBlank;
    fullFromSheet[1] = FloatBits(4.0f);
    fullFromSheet[27] = FloatBits(8.0f);
    fullFromSheet[31] = 77;
    fullFromSheet[35] = 5;
    std::vector<uint32_t> plainFromSheet = {(1u << 16) | 5u, FloatBits(4.0f), (1u << 16) | 8u};
    plainFromSheet.insert(plainFromSheet.end(), 16, 0u);
    // The zero after 0xFFFF is the texture count and the next word ends the buffers. The entry
    // 0x99 fits in its low word, so its high word is 0.
    plainFromSheet.insert(plainFromSheet.end(), {0xFFFF, 0, 0xFFFFFFFF, 1, 0x99, 0});

    struct Case
    {
        const char* what;
        const GpuProgramParameters* layout;
        const FakeSheet* sheet;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"no source", &full, nullptr, fullBlank},
        {"from a sheet", &full, &sheet, fullFromSheet},
        {"no textures or buffers", &plain, &sheet, plainFromSheet},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        // Two words of filler that must survive in front of the output. They show that
        // PrepareValues appends and that its own offsets don't assume an empty array.
        out.resize_initialized(8, 0xAB);
        c.layout->PrepareValues(nullptr, c.sheet, out);
        std::vector<uint32_t> expected = {0xABABABABu, 0xABABABABu};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Words(out), expected) << c.what;

        // A copy prepares the same bytes; a layout changed after finishing prepares its new values.
        GpuProgramParameters copy = *c.layout;
        dynamic_array<uint8_t> fromCopy(kMemTempAlloc);
        // The target is empty here, so the output must equal the expected words without the
        // filler.
        copy.PrepareValues(nullptr, c.sheet, fromCopy);
        EXPECT_EQ(Words(fromCopy), c.expected) << c.what;
        // Added after FinishLayout and without finishing again, so the layout must not go on using
        // anything it worked out for the old set of parameters.
        copy.AddVectorParam("_Late", 14, 40, 0, 4, -1);
        // Needed because the bytes of the earlier preparation are still in the array and would be
        // counted below.
        fromCopy.clear();
        copy.PrepareValues(nullptr, c.sheet, fromCopy);
        std::vector<uint32_t> words = Words(fromCopy);
        // One header and four components make five more words. Just the size is checked, which
        // leaves open where the late vector is placed.
        EXPECT_EQ(words.size(), c.expected.size() + 5) << c.what;
    }
}

// One layout prepares draw after draw from sheets of different contents, as a pass does for each
// material: every draw holds what its own sheets have, and zeros, default bindings and empty buffers
// where they have nothing, whatever the draw before held.
TEST(GpuProgramParameters, EachPreparationHoldsOnlyItsOwnSheetsValues)
{
    GpuProgramParameters layout;
    const int cb = layout.AddConstantBuffer(200, 1, 0);
    layout.AddVectorParam("_Weights", 12, 2, 3, 1, -1); // an array of three floats
    layout.AddVectorParam("_CB", 13, 16, 0, 1, cb);
    layout.AddTextureParam("_MainTex", 20, 0, 1, 2);
    layout.AddBufferParam("_Data", 30, 0, 0, 0);
    layout.FinishLayout();

    FakeSheet full;
    full.floats[12] = {1.0f, 2.0f, 3.0f};
    full.floats[13] = {8.0f};
    full.textures[20] = 77;
    full.buffers[30] = 5;
    FakeSheet partial; // one weight of three, nothing else
    partial.floats[12] = {6.0f};
    FakeSheet globals; // what neither material has comes from here
    globals.floats[13] = {9.0f};
    globals.textures[20] = 78;
    FakeSheet none;

    // Sixteen words: the weights in 0 to 3 and their end in 4, the constant buffer's float in 5 to
    // 7, the texture in 8 to 11, the buffer in 12 to 14, and no backend entries in 15.
    const std::vector<uint32_t> ofFull = {(3u << 16) | 2u,
                                          FloatBits(1.0f),
                                          FloatBits(2.0f),
                                          FloatBits(3.0f),
                                          0xFFFF,
                                          (1u << 16) | 16u,
                                          FloatBits(8.0f),
                                          0xFFFF,
                                          1,
                                          77,
                                          2,
                                          0 | (1u << 16),
                                          0,
                                          5,
                                          0xFFFFFFFF,
                                          0};
    // Same length and headers as the full sheet's words. The two missing weights, the constant
    // buffer's float, the texture and the buffer read 0, while the texture keeps its dimension and
    // unit.
    const std::vector<uint32_t> ofPartial = {(3u << 16) | 2u,
                                             FloatBits(6.0f),
                                             0,
                                             0,
                                             0xFFFF,
                                             (1u << 16) | 16u,
                                             0,
                                             0xFFFF,
                                             1,
                                             0,
                                             2,
                                             0 | (1u << 16),
                                             0,
                                             0,
                                             0xFFFFFFFF,
                                             0};
    std::vector<uint32_t> ofPartialAndGlobals = ofPartial;
    // The globals supply the constant buffer's float and the texture. Weights are not merged
    // element by element: the locals have that name, so their one value stands and the rest stays
    // zero. Neither sheet has the buffer, so it stays 0.
    ofPartialAndGlobals[6] = FloatBits(9.0f);
    ofPartialAndGlobals[9] = 78;
    struct Draw
    {
        const FakeSheet* globals;
        const FakeSheet* locals;
        const std::vector<uint32_t>* expected;
    };
    // The order matters. A partial draw follows a full one, so weights or bindings left over from
    // it would show; a full one follows in turn. An empty globals sheet must act like a null one,
    // and in the last draw the locals' 8 and 77 must win over 9 and 78.
    const Draw draws[] = {
        {nullptr, &full, &ofFull},
        {nullptr, &partial, &ofPartial},
        {nullptr, &full, &ofFull},
        {&none, &partial, &ofPartial},
        {&globals, &partial, &ofPartialAndGlobals},
        {&globals, &full, &ofFull},
    };
    // One array for every draw, as a pass application reuses its room: each draw writes over the
    // bytes of the one before.
    dynamic_array<uint8_t> out(kMemTempAlloc);
    for (size_t i = 0; i < sizeof(draws) / sizeof(draws[0]); ++i)
    {
        // Empties the array without giving it a new one, so stale bytes from the draw before may
        // still lie in the memory that is written next.
        out.clear();
        layout.PrepareValues(draws[i].globals, draws[i].locals, out);
        EXPECT_EQ(Words(out), *draws[i].expected) << "draw " << i;
    }
}

TEST(GpuProgramParameters, LayoutBuildChecks)
{
    GfxLogCapture log;
    GpuProgramParameters layout;
    // The element count travels in 16 bits.
    EXPECT_TRUE(layout.AddVectorParam("_Big", 1, 0, 65535, 4, -1));
    // 65536 needs a 17th bit and would spill out of the header's count, so it is refused; 65535
    // above is the largest size that passes.
    EXPECT_FALSE(layout.AddVectorParam("_Huge", 2, 0, 65536, 4, -1));
    // No constant buffer has been added yet, so index 5 names nothing. The parameter is refused
    // and doesn't fall back to the plain values.
    EXPECT_FALSE(layout.AddVectorParam("_Lost", 3, 0, 0, 4, 5));
    // The refused parameters left no trace in the layout, and each of them logged one message.
    EXPECT_EQ(layout.GetValueParams().size(), 1u);
    EXPECT_EQ(log.Messages().size(), 2u);

    // Built-in instance matrices fill their table entry; the object matrices stop there.
    dynamic_array<int> names(kMemTempAlloc);
    // A buffer's key joins its name ID and its second number in the upper half: 300 | (2 << 16) is
    // 131372, the value found in the matrix entry below.
    const int cb = layout.AddConstantBuffer(300, 2, 0);
    layout.AddValueParam("orvix_ObjectToWorld", 40, 64, 0, 4, 4, 3, cb, &names);
    // A view matrix fills its table entry and also stays an ordinary value parameter, unlike the
    // object matrix above, which ends up in the table alone.
    layout.AddValueParam("orvix_MatrixV", 41, 128, 0, 4, 4, 1, -1, &names);
    layout.AddValueParam("_Custom", 42, 0, 0, 4, 4, 1, -1, &names);
    const GpuProgramParameters::InstanceMatrix& o2w = layout.GetInstanceMatrix(kBuiltinObjectToWorld);
    EXPECT_EQ(o2w.location, 64);
    EXPECT_EQ(o2w.constantBufferKey, 300 | (2 << 16));
    EXPECT_EQ(o2w.flag, 1);
    EXPECT_EQ(layout.GetInstanceMatrix(kBuiltinInstanceView).location, 128);
    // The object matrix was added with this buffer, yet the buffer lists no value for it; the
    // table entry's key is what ties the two together.
    EXPECT_EQ(layout.GetConstantBuffers()[cb].values.size(), 0u);
    // _Big from the start of the test, the view matrix and _Custom.
    EXPECT_EQ(layout.GetValueParams().size(), 3u);
    // Names are collected for parameters that properties can set; neither built-in matrix is
    // recorded.
    EXPECT_EQ(std::vector<int>(names.begin(), names.end()), std::vector<int>{42});
}

// Backends share what they cache between a layout and its copies by the stamp, so every change,
// also one that only fills the built-in table or sorts, must give the layout a new one.
TEST(GpuProgramParameters, StampFollowsCopiesAndChanges)
{
    GpuProgramParameters layout;
    // Two empty layouts already differ. A stamp identifies a layout and its copies, not its
    // contents, so equal parameters built separately don't share a stamp.
    EXPECT_NE(layout.GetLayoutStamp(), GpuProgramParameters().GetLayoutStamp());

    using Change = void (*)(GpuProgramParameters&);
    // The changes add up on one layout, and their order matters: the size change needs the
    // constant buffer added just before it, because a size for a missing buffer leaves the stamp
    // alone.
    const std::pair<const char*, Change> changes[] = {
        {"vector", [](GpuProgramParameters& l) { l.AddVectorParam("_Color", 7, 0, 0, 4, -1); }},
        {"object matrix",
         [](GpuProgramParameters& l) { l.AddValueParam("orvix_ObjectToWorld", 8, 16, 0, 4, 4, 1, -1); }},
        {"constant buffer", [](GpuProgramParameters& l) { l.AddConstantBuffer(300, 0, 0); }},
        {"buffer size", [](GpuProgramParameters& l) { l.SetConstantBufferSize(0, 64); }},
        {"texture", [](GpuProgramParameters& l) { l.AddTextureParam("_MainTex", 9, 0, -1, 2); }},
        {"buffer", [](GpuProgramParameters& l) { l.AddBufferParam("_Data", 10, 0, 0, 0); }},
        {"backend entry", [](GpuProgramParameters& l) { l.AddBackendEntry(5); }},
        {"finish", [](GpuProgramParameters& l) { l.FinishLayout(); }},
    };
    for (const auto& [what, change] : changes)
    {
        // Read again for each change, so every step is compared with the state right before it and
        // not with the first stamp.
        const uint64_t before = layout.GetLayoutStamp();
        change(layout);
        EXPECT_NE(layout.GetLayoutStamp(), before) << what;
    }

    // A copy holds the same parameters and keeps the stamp until it changes itself.
    GpuProgramParameters copy = layout;
    EXPECT_EQ(copy.GetLayoutStamp(), layout.GetLayoutStamp());
    // Changing the copy must give it a stamp of its own, or a backend would use what it cached for
    // the original layout with the copy's different parameters.
    copy.AddVectorParam("_Tint", 11, 1, 0, 4, -1);
    EXPECT_NE(copy.GetLayoutStamp(), layout.GetLayoutStamp());
    // A size for a buffer that does not exist changes nothing.
    const uint64_t stamp = layout.GetLayoutStamp();
    // Keeping the stamp here saves backends from throwing away a cache that is still right.
    layout.SetConstantBufferSize(5, 64);
    EXPECT_EQ(layout.GetLayoutStamp(), stamp);
}

TEST(GpuProgramParameters, ComputeBufferBindingsRecordTheirNames)
{
    dynamic_array<ComputeBufferBinding> bindings(kMemTempAlloc);
    dynamic_array<int> names(kMemTempAlloc);
    AddComputeBufferBinding(bindings, "_Particles", 70, 2, 9, &names);
    // The same name at another index makes a second binding, but its ID is recorded once.
    AddComputeBufferBinding(bindings, "_Particles", 70, 3, 9, &names);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[1].index, 3);
    EXPECT_EQ(std::vector<int>(names.begin(), names.end()), std::vector<int>{70});
}

TEST(GpuProgramParameters, PackedBindingsReachTheDevice)
{
    GfxDeviceNull device;
    device.SetTraceEnabled(true);
    // A packed block is a four-byte count followed by twelve bytes per texture binding. Setting
    // the first byte to 1 makes the count one on a little-endian machine.
    uint8_t packed[4 + 12] = {};
    packed[0] = 1;
    const uint8_t* next = ApplyPackedTextureBindings(device, kShaderFragment, packed);
    // The returned pointer lies just behind what was read, 4 + 12 bytes on, so the next block can
    // be applied from there.
    EXPECT_EQ(next, packed + 16);
    uint8_t empty[4] = {};
    // With a count of zero the function still steps over the four count bytes but makes no device
    // call, as the trace count of 0 below confirms.
    EXPECT_EQ(ApplyPackedBufferBindings(device, kShaderFragment, empty), empty + 4);
    EXPECT_EQ(device.CountTraced("SetTextures"), 1u);
    EXPECT_EQ(device.CountTraced("SetShaderBuffers"), 0u);
}

TEST(GpuProgramParameters, UniformCacheStartsAsQuietNaN)
{
    GpuProgramParameters layout;
    layout.AddVectorParam("_A", 1, 0, 0, 4, -1);
    layout.AddVectorParam("_B", 2, 1, 3, 4, -1);
    layout.FinishLayout();
    dynamic_array<int> offsets(kMemTempAlloc);
    dynamic_array<float> cache(kMemTempAlloc);
    BuildUniformValueCache(layout, offsets, cache);
    // Offsets count floats: _A fills 0 to 3, and _B starts at 4 with three vectors of four, which
    // gives 4 + 12 = 16 in all.
    EXPECT_EQ(std::vector<int>(offsets.begin(), offsets.end()), (std::vector<int>{0, 4}));
    ASSERT_EQ(cache.size(), 16u);
    // Compared as bits, because a NaN is unequal even to itself. That is also why it suits an
    // unset entry: no uniform value compares equal to it.
    EXPECT_EQ(FloatBits(cache[15]), 0x7FC00000u);
    bool isArrayName = false;
    // A parameter counts as an array by its "[0]" suffix, even with size 1, or by a size above 1.
    // The flag tells the two apart: it is set for the suffix alone. A bare "[0]" has no name in
    // front and is refused.
    EXPECT_TRUE(IsArrayParameterName("_Lights[0]", 10, 1, isArrayName));
    EXPECT_TRUE(isArrayName);
    EXPECT_TRUE(IsArrayParameterName("_Lights", 7, 4, isArrayName));
    EXPECT_FALSE(isArrayName);
    EXPECT_FALSE(IsArrayParameterName("[0]", 3, 1, isArrayName));
}

TEST_F(NullDeviceTest, ProgramFactoryByTypeAndRenderer)
{
    GfxLogCapture log;
    SetGLESGpuProgramConstructor(&MakeTestProgram);
    SetMetalGpuProgramConstructor(&MakeTestProgram);
    // Type 8 is the one type listed as supported. Metal's type 24 is created below without being
    // listed.
    GetGraphicsCaps().supportedGpuProgramTypes[0] = 8;
    GetGraphicsCaps().supportedGpuProgramTypeCount = 1;
    CreateGpuProgramOutput output;

    GpuProgram* gles = CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 8, "", output);
    ASSERT_NE(gles, nullptr);
    EXPECT_TRUE(gles->IsSupported());
    // The test constructor wrote 7 into the Metal table here as well, but a GLES program doesn't
    // take it over and keeps 0xFF; the Metal program below does take it.
    EXPECT_EQ(gles->m_InputTable[0], 0xFF);
    Device().DestroyGpuProgram(gles);
    EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 7, "", output), nullptr);
    // A type has to fit the renderer: 8 has just been created for GLES and gives nothing on Metal.
    EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererMetal, 8, "", output), nullptr);
    GpuProgram* metal = CreateGpuProgramForRenderer(kGfxRendererMetal, 24, "", output);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->m_InputTable[0], 7);
    Device().DestroyGpuProgram(metal);
    for (int silent : {1, 9, 22, 25})
        EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererMetal, silent, "", output), nullptr);
    // Failing so far was silent, for types the renderer doesn't take as well as for the four in
    // the loop. Type 26 below is the one that logs an error.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(Device().CreateGpuProgram(26, "", output), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "GpuProgram creation error: shader program type is unrecognised. You might have a "
                                 "precompiled shader asset from an old Orvix version.");
    // The constructors are global, so they are cleared to keep other tests from creating test
    // programs.
    SetGLESGpuProgramConstructor(nullptr);
    SetMetalGpuProgramConstructor(nullptr);
}

// Claiming a type doesn't mean that it can be created: 26 passes here, while creating it fails
// with an error in the test above.
TEST_F(NullDeviceTest, UnsupportedProgramTypesOnANullRenderer)
{
    // Renderer kind 4 (no graphics API) claims every type, so creation decides.
    for (int type : {1, 8, 23, 26})
        EXPECT_FALSE(IsGpuProgramTypeUnsupported(type));
}

// The null device keeps a GLSL program without compiling it, and reports the vertex channels its
// vertex stage reads by the GLSL backends' attribute names (text outside the stage sections
// included, the other stages' sections left out), so that passes offer the channels they would on
// a GPU. Programs of other kinds stay uncreated.
TEST_F(NullDeviceTest, GlslProgramsReportTheVertexInputsTheirVertexStageNames)
{
    // Each channel is one bit: position 0x1, normal 0x2, colour 0x4, the uv sets 0x8 to 0x40 and
    // tangent 0x80. All four uv sets give 8 + 16 + 32 + 64 = 0x78. That source isn't valid GLSL,
    // which shows that names are looked up in the text and nothing is parsed as a shader.
    struct Case
    {
        const char* what;
        int type;
        const char* source;
        bool created;
        int32_t channels; // the output's value; -1 when left unset
    } cases[] = {
        {"position, colour and first uv in the vertex section", 8,
         "#ifdef VERTEX\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\nvoid main() {}\n#endif\n"
         "#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
         true, 0x1 | 0x4 | 0x8},
        {"the older names, one in the shared header", 2,
         "attribute vec4 _glesVertex;\n#ifdef VERTEX\nattribute vec3 _glesNormal;\nattribute vec4 _glesTANGENT;\n"
         "#endif\n",
         true, 0x1 | 0x2 | 0x80},
        {"a name in the fragment section only is no vertex input", 8,
         "#ifdef VERTEX\nin vec4 in_POSITION0;\n#endif\n#ifdef FRAGMENT\n// in_TEXCOORD3\n#endif\n", true, 0x1},
        // Without a name the channels the shader was stored with stand.
        {"no vertex inputs at all", 8, "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n", true, -1},
        {"every uv set", 8, "in_TEXCOORD0 in_TEXCOORD1 in_TEXCOORD2 in_TEXCOORD3", true, 0x78},
        {"empty source", 8, "", false, -1},
        {"a Metal program", 24, "in_POSITION0", false, -1},
    };
    for (const Case& c : cases)
    {
        // A fresh output for each case, so that -1 really means unset and not a value left by the
        // case before.
        CreateGpuProgramOutput output;
        GpuProgram* program = Device().CreateGpuProgram(c.type, c.source, output);
        EXPECT_EQ(program != nullptr, c.created) << c.what;
        EXPECT_EQ(output.value, c.channels) << c.what;
        // The refused cases return null and have nothing to destroy.
        if (program != nullptr)
        {
            EXPECT_TRUE(program->IsSupported()) << c.what;
            Device().DestroyGpuProgram(program);
        }
    }
}

// A higher mask doesn't mean a higher level. An empty mask gives 30 while 0x1 gives 20 and 0x21
// gives 25, and 0x24000 reaches 50 without the low bits that 0x3DFF7 has. Changes to the order of
// the checks show up in such pairs.
TEST(GpuProgramShaderLevel, LevelsFromCapabilityMasks)
{
    struct Case
    {
        uint32_t mask;
        int level;
    } cases[] = {{0, 30},       {0x1, 20},    {0x21, 25},    {0xE3, 30},    {0xFF7, 35}, {0x1FF7, 40},
                 {0x3DFF7, 50}, {0xCFF7, 45}, {0x31FF7, 46}, {0x24000, 50}, {0x10, 30},  {0x40000, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(GetGraphicsShaderLevel(c.mask), c.level) << std::hex << c.mask;
}

TEST(ShaderSourceSections, ExtractIfdefSections)
{
    // The section begins right after the name, so it keeps the line break that ends the #ifdef
    // line. The line break after the closing #endif goes with the directive, which is why the
    // first case leaves "common\ntail" without a blank line.
    struct Case
    {
        const char* source;
        const char* section;
        const char* rest;
    } cases[] = {
        {"common\n#ifdef VERTEX\nvs\n#endif\ntail", "\nvs\n", "common\ntail"},
        // VERTEXLIT is another name.
        {"#ifdef VERTEXLIT\nx\n#endif\n", "", "#ifdef VERTEXLIT\nx\n#endif\n"},
        // Nested #if blocks stay inside, with their #endif.
        {"#ifdef VERTEX\n#if A\na\n#endif\nb\n#endif\nrest", "\n#if A\na\n#endif\nb\n", "rest"},
        {"no sections here", "", "no sections here"},
        // A source that ends right at "#endif" leaves no rest behind it.
        {"#ifdef VERTEX\nv\n#endif", "\nv\n", ""},
        // Without a matching #endif nothing more is extracted.
        {"a\n#ifdef VERTEX\nv\n", "", "a\n#ifdef VERTEX\nv\n"},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so text from the previous one can't end up in the
        // comparison.
        core::string rest;
        core::string section = ExtractIfdefSections(core::string(c.source), "VERTEX", &rest);
        EXPECT_STREQ(section.c_str(), c.section) << c.source;
        EXPECT_STREQ(rest.c_str(), c.rest) << c.source;
    }
}
