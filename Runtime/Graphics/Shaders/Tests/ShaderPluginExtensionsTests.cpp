// The plugin extension hooks of rendering and shader compilation: query modes, event fan-out, the
// compiler extensions' masks and reserved keywords, and the answers while nothing is registered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPluginExtensions.h"

namespace
{
// The callbacks are plain function pointers and cannot capture a local, so they record their calls
// here. A test that checks the calls has to clear the list first, since earlier tests leave their
// entries in it.
std::vector<std::string> s_Calls;

uint32_t AnswerYes(int32_t query)
{
    s_Calls.push_back("yes " + std::to_string(query));
    return 3; // only bit 0 counts
}
// The answer is non-zero but has bit 0 clear, so it counts as a no. Code that only compared the
// answer with zero would take it for a yes.
uint32_t AnswerNo(int32_t query)
{
    s_Calls.push_back("no " + std::to_string(query));
    return 2;
}
void RecordEvent(int32_t event, void* data)
{
    s_Calls.push_back("event " + std::to_string(event) + (data != nullptr ? " data" : ""));
}

TEST(RenderingExtensionList, EmptyListAnswersFalseInEveryMode)
{
    // Mode 0 is true when the entries asked all answer no, yet an empty list gives false there too
    // instead of counting as agreement. Sending an event to an empty list does nothing visible.
    RenderingExtensionList list;
    for (int mode : {0, 1, 2, 3, -1})
        EXPECT_FALSE(list.Query(8, mode)) << "mode " << mode;
    list.SendEvent(1, nullptr);
}

TEST(RenderingExtensionList, ModesCombineTheAnswersOfEveryEntry)
{
    struct Case
    {
        std::vector<uint32_t (*)(int32_t)> answers;
        int mode;
        bool expected;
        size_t calls;
    };
    // Mode 0 wants no yes at all and mode 1 wants at least one. Mode 3 is false without asking
    // anyone. An entry with a null callback is passed over: {nullptr, AnswerNo} makes one call,
    // and the remaining no decides mode 0.
    const Case cases[] = {
        {{&AnswerNo, &AnswerNo}, 0, true, 2},    {{&AnswerNo, &AnswerYes}, 0, false, 2},
        {{&AnswerNo, &AnswerYes}, 1, true, 2},   {{&AnswerNo, &AnswerNo}, 1, false, 2},
        {{&AnswerYes, &AnswerYes}, 2, false, 2}, {{&AnswerYes}, 3, false, 0},
        {{nullptr, &AnswerNo}, 0, true, 1},      {{nullptr}, 1, false, 0},
    };
    for (const Case& c : cases)
    {
        RenderingExtensionList list;
        for (uint32_t (*answer)(int32_t) : c.answers)
            list.Add(RenderingExtensionEntry{nullptr, nullptr, answer});
        s_Calls.clear();
        EXPECT_EQ(list.Query(8, c.mode), c.expected) << "mode " << c.mode;
        EXPECT_EQ(s_Calls.size(), c.calls) << "mode " << c.mode;
    }
}

TEST(RenderingExtensionList, EventsGoToEveryEntryWithACallbackInOrder)
{
    RenderingExtensionList list;
    int data = 0;
    // The first field differs between the two recording entries, yet both report data for event 1
    // and none for event 0. The pointer a callback receives is therefore the one given to
    // SendEvent, not the entry's own.
    list.Add(RenderingExtensionEntry{&data, &RecordEvent, nullptr});
    list.Add(RenderingExtensionEntry{nullptr, nullptr, &AnswerYes});
    list.Add(RenderingExtensionEntry{nullptr, &RecordEvent, nullptr});
    s_Calls.clear();
    list.SendEvent(1, &data);
    list.SendEvent(0, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"event 1 data", "event 1 data", "event 0", "event 0"}));
}

TEST(ShaderCompilerExtensionList, MasksTakeCodesModulo32)
{
    ShaderCompilerExtensionList list;
    EXPECT_FALSE(list.AnyForGpuProgramType(0));
    EXPECT_FALSE(list.AnyForProgramKind(0));
    // One local entry is changed and added twice. Type 5 must still match after the local has
    // moved on to bit 0, so the list has to keep its own copy.
    ShaderCompilerExtensionEntry entry;
    entry.gpuProgramTypeMask = 1u << 5;
    entry.programKindMask = 1u << 31;
    list.Add(entry);
    entry.gpuProgramTypeMask = 1u << 0;
    entry.programKindMask = 0;
    list.Add(entry);
    EXPECT_TRUE(list.AnyForGpuProgramType(5));
    // 37 % 32 = 5 finds the first entry and 32 % 32 = 0 finds the second. For kinds, 63 % 32 = 31
    // finds the first entry again.
    EXPECT_TRUE(list.AnyForGpuProgramType(37));
    EXPECT_TRUE(list.AnyForGpuProgramType(32));
    EXPECT_FALSE(list.AnyForGpuProgramType(6));
    EXPECT_TRUE(list.AnyForProgramKind(31));
    EXPECT_TRUE(list.AnyForProgramKind(63));
    // A mask of 0 matches no kind, so the second entry takes no part in this query.
    EXPECT_FALSE(list.AnyForProgramKind(0));
}

class ShaderCompilerExtPluginConfigureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderKeywords();
        InitializeShaderKeywords();
    }
    void TearDown() override { CleanupShaderKeywords(); }
};

TEST_F(ShaderCompilerExtPluginConfigureTest, ReservedKeywordsAreRegisteredAndMatched)
{
    OrvixShaderCompilerExtPluginConfigure configure;
    IOrvixShaderCompilerExtPluginConfigure& plugin = configure;
    // A null name is ignored: it neither fails nor reserves anything.
    plugin.ReserveKeyword(nullptr);
    EXPECT_TRUE(configure.GetReservedKeywords().IsEmpty());

    plugin.ReserveKeyword("PLUGIN_HANDLED");
    const int index = GetOrAddShaderKeyword("PLUGIN_HANDLED");
    ASSERT_GE(index, int(kBuiltinShaderKeywordCount));
    EXPECT_EQ(configure.GetReservedKeywords().Count(), 1);

    ShaderKeywordSet with;
    with.Reset();
    with.Enable(index);
    ShaderKeywordSet without;
    without.Reset();
    // The neighbouring index and a built-in keyword are near misses: neither may count as
    // reserved. Enabling the same built-in in the other set later must not hide its match.
    without.Enable(index + 1);
    without.Enable(3);
    EXPECT_TRUE(configure.UsesReservedKeyword(with));
    EXPECT_FALSE(configure.UsesReservedKeyword(without));
    with.Enable(3);
    EXPECT_TRUE(configure.UsesReservedKeyword(with));

    plugin.AddGpuProgramTypes(0x5);
    // Repeated calls add bits to the mask instead of replacing it: 0x5 | 0x2 = 0x7.
    plugin.AddGpuProgramTypes(0x2);
    plugin.AddProgramKinds(0x10);
    EXPECT_EQ(configure.GetGpuProgramTypeMask(), 0x7u);
    EXPECT_EQ(configure.GetProgramKindMask(), 0x10u);
}

TEST(ShaderPluginExtensions, ProcessHooksAnswerFalseWhileNothingIsRegistered)
{
    // With every index enabled, any reserved keyword at all would match, so a false answer shows
    // that none is reserved.
    ShaderKeywordSet all;
    all.Reset();
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        all.Enable(i);
    for (int code : {0, 1, 5, 31})
    {
        EXPECT_FALSE(AnyShaderCompilerExtensionForGpuProgramType(code));
        EXPECT_FALSE(ShaderCompilerExtensionHandlesKeywords(all, code));
    }
    EXPECT_FALSE(UsesReservedShaderKeyword(all));
    // The list may be absent while nothing is registered, so a null pointer is an accepted result
    // and only an existing list is queried.
    if (const RenderingExtensionList* list = GetRenderingExtensionList())
    {
        EXPECT_FALSE(list->Query(8, 1));
    }
}
} // namespace
