// The kit stand-in: only its own assemblies push, clashing UIDs are replaced and reported, linking
// keeps the selected outputs and the variable inputs, computing is deterministic in the inputs, and
// an injected code comes back from its call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "StandIns/ProceduralKit/ProceduralAssembly.h"
#include "StandIns/ProceduralKit/ProceduralKit.h"

namespace
{
// Gives an assembly of one graph with the three UIDs that the tests look for: inputs 10 and 11 and
// output 20.
std::string OneGraph()
{
    return WriteProceduralAssembly(
        {{"Brick", {{10, 0, "roughness"}, {11, 8, "$outputsize"}}, {{20, 2, 1, "diffuse"}}}});
}

// One report from the linker, kept so that a test can check the order and the values after the
// push returns.
struct Collision
{
    uint32_t kind, previous, replaced;
};
std::vector<Collision> g_Collisions;
// The callback has no user-data argument, so the reports go to a global that SetUp empties before
// the test body runs.
void OnCollision(SubstanceLinkerHandle*, uint32_t kind, uint32_t previous, uint32_t replaced)
{
    g_Collisions.push_back({kind, previous, replaced});
}

// The pixels are held in bytes. OnOutput frees the buffer that texture.buffer points at, so that
// pointer must not be read from a kept entry.
struct Computed
{
    uint32_t uid;
    SubstanceTexture texture;
    std::vector<uint8_t> bytes;
};
std::vector<Computed> g_Computed;
// A request for zero bytes gets one byte, because malloc(0) may return null and that would look
// like a failed allocation. The second argument is ignored.
void* Allocate(size_t size, size_t)
{
    return std::malloc(size == 0 ? 1 : size);
}
void Free(void* memory)
{
    std::free(memory);
}
// Copies the pixels and then frees the buffer with std::free, which matches the malloc in
// Allocate. If Allocate changes, this must change with it.
void OnOutput(SubstanceHandle*, uint32_t uid, const SubstanceTexture& texture, void*)
{
    // The texture carries no byte count, so the size is worked out from format, dimensions and mip
    // count. A single 4 x 2 level at four bytes a pixel gives 32.
    const uint64_t size =
        ProceduralKitOutputBytes(texture.pixelFormat, texture.level0Width, texture.level0Height, texture.mipmapCount);
    const uint8_t* bytes = static_cast<const uint8_t*>(texture.buffer);
    g_Computed.push_back({uid, texture, std::vector<uint8_t>(bytes, bytes + size)});
    std::free(texture.buffer);
}

class ProceduralKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kit is reset before and after a test, and the two globals are emptied here, because
        // the tests compare exact numbers of reports and outputs.
        ProceduralKitReset();
        g_Collisions.clear();
        g_Computed.clear();
        // A failed ASSERT in SetUp makes gtest skip the test body, so the body does not run with a
        // null context or linker.
        ASSERT_EQ(substanceLinkerContextInit(&m_Context, 0x10001, 27), 0u);
        // The callback travels as a void pointer, so the compiler cannot check its signature.
        // OnCollision has to be kept in step with the kit's callback type by hand.
        ASSERT_EQ(substanceLinkerContextSetCallback(m_Context, Substance_Linker_Callback_UIDCollision,
                                                    reinterpret_cast<void*>(&OnCollision)),
                  0u);
        ASSERT_EQ(substanceLinkerHandleInit(&m_Linker, m_Context), 0u);
    }
    void TearDown() override
    {
        // The linker handle was made from the context, so it goes first.
        substanceLinkerHandleRelease(m_Linker);
        substanceLinkerContextRelease(m_Context);
        ProceduralKitReset();
    }
    // Links the one-graph assembly with its output in RGBA (code 0) and computes it with that roughness.
    std::vector<uint8_t> Compute(float roughness)
    {
        const std::string assembly = OneGraph();
        // EXPECT is used throughout this method because gtest's ASSERT macros only compile in
        // functions that return void.
        EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
        SubstanceLinkerOutputChannels channels = {};
        uint32_t uid = 0;
        // Asks for output 20 in the new format and receives a UID in return. That returned UID,
        // not 20, is what gets selected for linking and requested from the handle below.
        EXPECT_EQ(substanceLinkerHandleSetOutputFormat(m_Linker, 20, 0, 1, 2, &channels, &uid), 0u);
        EXPECT_EQ(substanceLinkerHandleSelectOutputs(m_Linker, Substance_Linker_Select_Select, uid), 0u);
        const uint8_t* linked = nullptr;
        size_t size = 0;
        EXPECT_EQ(substanceLinkerHandleLink(m_Linker, &linked, &size), 0u);
        SubstanceContext* context = nullptr;
        substanceContextInit(&context, &Allocate, &Free, &OnOutput, nullptr);
        SubstanceHandle* handle = nullptr;
        EXPECT_EQ(substanceHandleInit(&handle, context, linked, size, nullptr), 0u);
        EXPECT_EQ(substanceHandlePushSetInput(handle, 0, 0, 0, &roughness, nullptr), 0u);
        EXPECT_EQ(substanceHandlePushOutputs(handle, Substance_PushOpt_OutputsRequest, &uid, 1), 0u);
        EXPECT_EQ(substanceHandleStart(handle, 0), 0u);
        substanceHandleRelease(handle);
        substanceContextRelease(context);
        // Nothing waits for the computation, so OnOutput must have run by this point. The last
        // entry is the newest, which lets one test call Compute several times; with no output the
        // result is an empty vector.
        return g_Computed.empty() ? std::vector<uint8_t>() : g_Computed.back().bytes;
    }

    SubstanceLinkerContext* m_Context = nullptr;
    SubstanceLinkerHandle* m_Linker = nullptr;
};
} // namespace

TEST_F(ProceduralKitTest, OnlyItsOwnAssembliesPush)
{
    // The texts fail for different reasons: no bytes, another header, no graph, an input ahead of
    // its graph, an output numbered 0, an input whose second number is 11, an input and an output
    // sharing the number 1, an output whose second number is 13, and binary data.
    const char* others[] = {"",
                            "PKA2\ngraph a\n",
                            "PKA1\n",
                            "PKA1\ninput 1 0 x\n",
                            "PKA1\ngraph a\noutput 0 1 1 o\n",
                            "PKA1\ngraph a\ninput 1 11 x\n",
                            "PKA1\ngraph a\ninput 1 0 x\noutput 1 1 1 o\n",
                            "PKA1\ngraph a\noutput 2 13 1 o\n",
                            "\x89PNG binary package"};
    for (const char* text : others)
    {
        // Puts the text into the failure message, since the loop would otherwise report the same
        // source line for any of them.
        SCOPED_TRACE(text);
        EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, text, std::strlen(text)),
                  kProceduralKitErrorInvalidAssembly);
    }
    // Pushed to the same linker after the refusals, which shows that a refused push leaves the
    // handle usable.
    const std::string good = OneGraph();
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, good.data(), good.size()), 0u);
}

// Pushing the same bytes twice makes the three UIDs 10, 11 and 20 clash, hence three reports.
// Inputs are expected before the output, so index 0 is UID 10 and index 2 is UID 20.
TEST_F(ProceduralKitTest, ASecondPushReplacesClashingUIDsThroughTheCallback)
{
    const std::string assembly = OneGraph();
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
    EXPECT_TRUE(g_Collisions.empty());
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
    // This has to be an ASSERT: the lines below index the vector and would read past its end if
    // reports were missing.
    ASSERT_EQ(g_Collisions.size(), 3u);
    EXPECT_EQ(g_Collisions[0].kind, uint32_t(Substance_Linker_UIDCollision_Input));
    EXPECT_EQ(g_Collisions[0].previous, 10u);
    EXPECT_EQ(g_Collisions[2].kind, uint32_t(Substance_Linker_UIDCollision_Output));
    EXPECT_EQ(g_Collisions[2].previous, 20u);
    // Only a change of UID is required, so the kit stays free to choose the new number.
    EXPECT_NE(g_Collisions[2].replaced, 20u);
}

TEST_F(ProceduralKitTest, ComputingIsAPatternOfTheInputs)
{
    const std::vector<uint8_t> a = Compute(0.25f);
    ASSERT_EQ(g_Computed.size(), 1u);
    EXPECT_EQ(g_Computed[0].texture.level0Width, 4);
    EXPECT_EQ(g_Computed[0].texture.level0Height, 2);
    EXPECT_EQ(a.size(), 4u * 2 * 4);
    // A fresh linker is needed because Compute pushes the assembly again, and a second push into
    // the old one would clash on its UIDs. Writing to m_Linker also leaves TearDown the live
    // handle to release.
    substanceLinkerHandleRelease(m_Linker);
    substanceLinkerHandleInit(&m_Linker, m_Context);
    EXPECT_EQ(Compute(0.25f), a);
    substanceLinkerHandleRelease(m_Linker);
    substanceLinkerHandleInit(&m_Linker, m_Context);
    EXPECT_NE(Compute(0.75f), a);
}

TEST_F(ProceduralKitTest, LinkedDataIsChecked)
{
    SubstanceContext* context = nullptr;
    substanceContextInit(&context, &Allocate, &Free, &OnOutput, nullptr);
    SubstanceHandle* handle = nullptr;
    // The data holds zero bytes, so its length comes from sizeof less the terminator, which is 8.
    // strlen would stop after 5.
    const char bad[] = "PKL1\x05\0\0\0";
    EXPECT_EQ(substanceHandleInit(&handle, context, bad, sizeof(bad) - 1, nullptr),
              kProceduralKitErrorInvalidLinkedData);
    // The failed init leaves the handle null, so there is none to release here.
    EXPECT_EQ(handle, nullptr);
    const uint8_t* linked = nullptr;
    size_t size = 0;
    // Nothing was pushed or selected on this linker, so the link has no output to keep.
    EXPECT_EQ(substanceLinkerHandleLink(m_Linker, &linked, &size), kProceduralKitErrorNothingSelected);
    substanceContextRelease(context);
}

TEST_F(ProceduralKitTest, AnInjectedCodeComesBackAfterTheSkippedCalls)
{
    // One call is let through and the following ones return 77. With no count given, the failure
    // lasts until it is cleared.
    ProceduralKitFailCall(kKitPushAssembly, 77, 1);
    const std::string assembly = OneGraph();
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 77u);
    // The failed call is counted as well: one passed and one failed make 2.
    EXPECT_EQ(ProceduralKitCallCount(kKitPushAssembly), 2);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 77u);
    // Code 0 removes the injected failure.
    ProceduralKitFailCall(kKitPushAssembly, 0);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
    // Skips none and fails once, so the first push gives 78 and the next succeeds without any
    // clearing.
    ProceduralKitFailCall(kKitPushAssembly, 78, 0, 1);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 78u);
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(m_Linker, assembly.data(), assembly.size()), 0u);
}
