// Shader tags: the fixed start-up registrations and the light-mode table, case-
// insensitive matching, the names of IDs, and concurrent registration.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
// Checks the registry that turns tag texts into small sequential IDs and back. GetShaderTagID both
// looks a text up and registers it when it is new, so the order of calls in a test decides the
// numbers it expects. The registry is shared state, which is why the fixture rebuilds it before
// each test: the start-up registrations then hold IDs 1 to 26 and the first new text gets 27. The
// last test registers the same texts from several threads and checks that the numbering stays
// gapless.
class ShaderTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops whatever earlier code left registered, so that numbering starts from the same
        // point in each test.
        CleanupShaderTags();
        InitShaderTags();
    }
    void TearDown() override { CleanupShaderTags(); }
};

// Copies the characters before the expression ends, so the result does not depend on the lifetime
// of what GetShaderTagName returns.
std::string NameOf(int32_t id)
{
    return GetShaderTagName(ShaderTag(id)).c_str();
}
} // namespace

TEST_F(ShaderTagsTest, TextsMatchWithoutRegardToCaseAndKeepTheFirstSpelling)
{
    struct Case
    {
        const char* text;
        int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {"lightmode", 1, "LIGHTMODE"},
        {"LightMode", 1, "LIGHTMODE"},
        {"LIGHTMODE", 1, "LIGHTMODE"},
        {"ShadowCaster", 2, "SHADOWCASTER"},
        {"Vertex", 4, "Vertex"},
        {"VERTEX", 4, "Vertex"},
        {"vertexlmrgbm", 6, "VertexLMRGBM"},
        {"True", 7, "true"},
        {"Queue", 8, "QUEUE"},
        {"RenderType", 14, "RenderType"},
        {"RenderPipeline", 17, "RenderPipeline"},
        {"Always", 18, "ALWAYS"},
        {"ForwardBase", 19, "FORWARDBASE"},
        {"forwardbase", 19, "FORWARDBASE"},
        {"ForwardAdd", 20, "FORWARDADD"},
        {"Deferred", 23, "DEFERRED"},
        {"NeverExecuted", 26, "NEVEREXECUTED"},
        // The registry's own entry 0 reads as no tag.
        {"<invalid>", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetShaderTagID(c.text).id, c.id) << c.text;
        EXPECT_EQ(GetShaderTagID(core::string(c.text)).id, c.id) << c.text;
        EXPECT_EQ(NameOf(c.id), c.name) << c.text;
    }
    // Nothing above was new.
    EXPECT_EQ(GetShaderTagID("Opaque").id, 27);
    // The other spelling finds 27 and uses up no number, so the next new text gets 28.
    EXPECT_EQ(GetShaderTagID("OPAQUE").id, 27);
    EXPECT_EQ(GetShaderTagID("Transparent").id, 28);
    EXPECT_EQ(NameOf(27), "Opaque");
    // Letters fold, other bytes do not: '_' (0x5F) is not a case of anything.
    EXPECT_EQ(GetShaderTagID("A_B").id, 29);
    EXPECT_EQ(GetShaderTagID("a_b").id, 29);
    // '[' (0x5B) and '_' (0x5F) are different bytes, so this text is new and takes 30.
    EXPECT_EQ(GetShaderTagID("A[B").id, 30);
    // 31 is one past the last ID given out. Unlike ID 0, which has an empty name, IDs outside the
    // registry get a placeholder.
    EXPECT_EQ(NameOf(31), "<unknown tag>");
    EXPECT_EQ(NameOf(-5), "<unknown tag>");
}

TEST_F(ShaderTagsTest, BuiltinTagsAndLightModesHoldTheirFixedIDs)
{
    const BuiltinShaderTags& tags = GetBuiltinShaderTags();
    // Listed in ID order, so the element at index i must hold ID i + 1.
    const ShaderTag named[] = {tags.lightMode,      tags.shadowCaster,         tags.shadowCollector, tags.vertex,
                               tags.vertexLM,       tags.vertexLMRGBM,         tags.trueValue,       tags.queue,
                               tags.requireOptions, tags.forceNoShadowCasting, tags.ignoreProjector, tags.shadowSupport,
                               tags.passFlags,      tags.renderType,           tags.disableBatching, tags.lodFading,
                               tags.renderPipeline};
    for (int i = 0; i < int(std::size(named)); ++i)
        EXPECT_EQ(named[i].id, i + 1);
    // ALWAYS, VERTEX .. VERTEXLMRGBM, FORWARDBASE .. PREPASSFINAL, SHADOWCASTER, SHADOWCOLLECTOR, DEFERRED ..
    const int32_t lightModes[kPassLightModeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26};
    // Modes whose text is already a built-in tag reuse its ID, such as 4 at index 1; the others
    // take 18 to 26 in table order.
    for (int i = 0; i < kPassLightModeCount; ++i)
        EXPECT_EQ(tags.passLightModes[i].id, lightModes[i]) << i;
    // After cleanup even a known text yields 0 and is not registered again. TearDown then cleans
    // up a second time, so cleanup has to bear being repeated.
    CleanupShaderTags();
    EXPECT_EQ(GetBuiltinShaderTags().passLightModes[kPassLightModeAlways].id, 0);
    EXPECT_EQ(GetShaderTagID("LightMode").id, 0);
    EXPECT_EQ(NameOf(1), "<unknown tag>");
}

TEST_F(ShaderTagsTest, ConcurrentRegistrationNeverSharesOrSplitsAnID)
{
    const int kThreads = 4;
    const int kTexts = 300;
    // Sized before the threads start and not resized while they run. Each thread appends only to
    // its own inner vector, so the test needs no lock.
    std::vector<std::vector<int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &ids]
            {
                // Threads spell the same texts in different cases.
                for (int i = 0; i < kTexts; ++i)
                {
                    std::string text = "Tag" + std::to_string(i);
                    if (t % 2 == 1)
                        for (char& c : text)
                            c = char(std::toupper(static_cast<unsigned char>(c)));
                    ids[size_t(t)].push_back(GetShaderTagID(text.c_str()).id);
                }
            });
    // The results may be read only after the joins, which also keep ids alive for as long as a
    // thread refers to it.
    for (std::thread& thread : threads)
        thread.join();
    std::set<int32_t> distinct;
    for (int t = 0; t < kThreads; ++t)
    {
        // Equal sequences mean that a text got one ID whichever thread or spelling came first.
        EXPECT_EQ(ids[size_t(t)], ids[0]) << t;
    }
    distinct.insert(ids[0].begin(), ids[0].end());
    // 300 distinct IDs between 27 and 326 leave no gap, and the next new text gets 327, so threads
    // that lost a race used up no number.
    EXPECT_EQ(distinct.size(), size_t(kTexts));
    EXPECT_EQ(*distinct.begin(), 27);
    EXPECT_EQ(*distinct.rbegin(), 27 + kTexts - 1);
    EXPECT_EQ(GetShaderTagID("AfterAll").id, 27 + kTexts);
}
