// Choosing the program data entry of the running device's platform and decoding it: the
// platform table's cases, and entries whose index or lengths do not fit the blob.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/Serialized/ShaderBlob.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{

// Repeats the text so that entries are long and compress well, and so that two entries differ in
// length as well as content. A repeat of 0 gives an empty entry.
std::vector<uint8_t> EntryText(const char* text, size_t repeat)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < repeat; ++i)
    {
        const std::vector<uint8_t> once = SampleBytes(text);
        bytes.insert(bytes.end(), once.begin(), once.end());
    }
    return bytes;
}

// Copies into a std::vector, so that loaded data can be compared directly with the expected bytes.
std::vector<uint8_t> ToStd(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
} // namespace

TEST(ShaderBlobTest, RendererKindsSelectTheirCompilerPlatform)
{
    struct Case
    {
        int rendererKind;
        uint32_t platform;
    };
    // Kinds 0, 23 and -1 all give 20, while 22, right beside 23, has a value of its own. The -1
    // row shows that a negative kind must not be used to index a table.
    const Case cases[] = {{kGfxRendererOpenGLES20, 5},
                          {kGfxRendererOpenGLES3x, 9},
                          {kGfxRendererMetal, 14},
                          {kGfxRendererOpenGLESAny, 15},
                          {0, 20},
                          {22, 19},
                          {23, 20},
                          {-1, 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rendererKind);
        EXPECT_EQ(GetShaderCompilerPlatform(c.rendererKind), c.platform);
    }
}

TEST(ShaderBlobTest, PlatformChoice)
{
    // The expected entry is a position in the platform list, not a platform number: Metal wants
    // 14, which in {9, 14} is position 1.
    struct Case
    {
        const char* what;
        int rendererKind;
        std::vector<uint32_t> platforms;
        uint32_t expectedEntry;
        const char* expectedMessage; // null: nothing logged
    };
    // A device whose platform is missing falls back to entry 0 and logs the number it wanted.
    // Having no device also gives entry 0, but that is no error and must stay silent.
    const Case cases[] = {
        {"Metal finds its platform second", kGfxRendererMetal, {9, 14}, 1, nullptr},
        {"Metal without its platform takes the first entry",
         kGfxRendererMetal,
         {5, 9},
         0,
         "Desired shader compiler platform 14 is not available in shader blob"},
        {"no device takes the first entry silently", kGfxRendererNone, {5, 9}, 0, nullptr},
        {"no device, no platform of its own either", kGfxRendererNone, {14}, 0, nullptr},
        {"OpenGL ES 2", kGfxRendererOpenGLES20, {9, 14, 5}, 2, nullptr},
        {"OpenGL ES 3: the first of two equal entries", kGfxRendererOpenGLES3x, {5, 9, 9}, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a message from one case cannot count in the next.
        LogCapture log;
        dynamic_array<uint32_t> platforms(kMemTempAlloc);
        for (uint32_t p : c.platforms)
            platforms.push_back(p);
        EXPECT_EQ(GetShaderBlobPlatformIndex(platforms, c.rendererKind), c.expectedEntry);
        if (c.expectedMessage == nullptr)
            EXPECT_TRUE(log.Messages().empty());
        else
        {
            // Guards the index below. Exactly one message is expected, so a repeated report fails
            // too.
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], c.expectedMessage);
        }
    }
}

TEST(ShaderBlobTest, LoadsTheDeviceEntryOnly)
{
    const std::vector<uint8_t> gles3 = EntryText("vertex and fragment for ES 3.00;", 40);
    const std::vector<uint8_t> metal = EntryText("metal library bytes;", 70);
    const ShaderBlobIndex index = MakeSampleBlob({9, 14}, {gles3, metal});
    LogCapture log;
    // Both loads use the same buffer on purpose. The Metal text is 20 characters times 70, the ES
    // 3 text 32 times 40, so the second load has to shorten the buffer as well as overwrite it.
    dynamic_array<uint8_t> data(kMemTempAlloc);
    LoadShaderBlobEntry(index, data, kGfxRendererMetal);
    EXPECT_EQ(ToStd(data), metal);
    LoadShaderBlobEntry(index, data, kGfxRendererOpenGLES3x);
    EXPECT_EQ(ToStd(data), gles3);
    EXPECT_TRUE(log.Messages().empty());
}

// Each case changes one value of a good two-entry index and loads the second entry over data
// that already holds something. Entries that are merely absent keep that data; entries that
// cannot be right report it and leave no data at all.
TEST(ShaderBlobTest, EntriesOutsideTheBlob)
{
    const std::vector<uint8_t> first = EntryText("first entry;", 30);
    const std::vector<uint8_t> second = EntryText("second entry, longer;", 50);
    enum Outcome
    {
        kDecoded,
        kKept,
        kErrorNoData,
    };
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // edits the index in place.
        void (*damage)(ShaderBlobIndex&);
        Outcome outcome;
    };
    // Metal selects platform 14, which is position 1, so the damage is done there. The intact row
    // proves that the index is good before it is changed. A missing decompressed length counts as
    // absent, but a missing offset or compressed length counts as damage.
    const Case cases[] = {
        {"intact", [](ShaderBlobIndex&) {}, kDecoded},
        {"compressed length 0", [](ShaderBlobIndex& i) { i.compressedLengths[1] = 0; }, kKept},
        {"decompressed length 0", [](ShaderBlobIndex& i) { i.decompressedLengths[1] = 0; }, kKept},
        {"offset at the end of the blob", [](ShaderBlobIndex& i) { i.offsets[1] = uint32_t(i.compressedBlob.size()); },
         kKept},
        {"no decompressed length for the entry", [](ShaderBlobIndex& i) { i.decompressedLengths.resize(1); }, kKept},
        {"empty platform list",
         [](ShaderBlobIndex& i)
         {
             // With no platform there is no entry to choose, so the missing offsets do not matter.
             // In the next case both platforms remain, and a missing offset is an error.
             i.platforms.clear();
             i.offsets.clear();
         },
         kKept},
        {"no offset for the entry", [](ShaderBlobIndex& i) { i.offsets.resize(1); }, kErrorNoData},
        {"no compressed length for the entry", [](ShaderBlobIndex& i) { i.compressedLengths.resize(1); }, kErrorNoData},
        {"offset plus length past the blob", [](ShaderBlobIndex& i) { i.compressedLengths[1] += 1; }, kErrorNoData},
        {"length wrapping past 4 GiB", [](ShaderBlobIndex& i) { i.compressedLengths[1] = 0xFFFFFFF0u; }, kErrorNoData},
        {"decodes to fewer bytes than stated", [](ShaderBlobIndex& i) { i.decompressedLengths[1] += 16; },
         kErrorNoData},
        {"decodes to more bytes than stated", [](ShaderBlobIndex& i) { i.decompressedLengths[1] -= 1; }, kErrorNoData},
        {"not an LZ4 block",
         [](ShaderBlobIndex& i)
         {
             // Overwrites the second entry up to the end of the blob, where it ends. Offsets and
             // lengths still fit, so the range checks pass and the decoder itself has to refuse
             // the data.
             for (uint32_t k = i.offsets[1]; k < i.compressedBlob.size(); ++k)
                 i.compressedBlob[k] = 0xFF;
         },
         kErrorNoData},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built again for each case, since the damage stays in the index.
        ShaderBlobIndex index = MakeSampleBlob({9, 14}, {first, second});
        c.damage(index);
        dynamic_array<uint8_t> data(kMemTempAlloc);
        // A marker that tells the outcomes apart: it survives when the entry is absent, and is
        // gone after both a decode and an error.
        data.push_back(42);
        LogCapture log;
        LoadShaderBlobEntry(index, data, kGfxRendererMetal);
        switch (c.outcome)
        {
        case kDecoded:
            EXPECT_EQ(ToStd(data), second);
            EXPECT_TRUE(log.Messages().empty());
            break;
        case kKept:
            EXPECT_EQ(ToStd(data), std::vector<uint8_t>{42});
            EXPECT_TRUE(log.Messages().empty());
            break;
        case kErrorNoData:
            EXPECT_TRUE(data.empty());
            ASSERT_EQ(log.Messages().size(), 1u);
            // Looks for one word, so the rest of the message can change without breaking the
            // cases.
            EXPECT_NE(log.Messages()[0].find("damaged"), std::string::npos);
            break;
        }
    }
}
