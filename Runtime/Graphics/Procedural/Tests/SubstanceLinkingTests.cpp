// Linking and generation: pushes per prototype, a lone clone from the package's saved linked data,
// the channel order of an alpha-first format, a clean generation that computes nothing, the per-core
// codes of the processor usages and the budget hand-over between packages.
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Procedural/SubstanceGeneration.h"
#include "Runtime/Graphics/Procedural/SubstanceLinking.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"
#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"
#include "Runtime/Graphics/Procedural/Tests/ProceduralTestScope.h"

namespace
{
// Links and generates materials against a kit that counts its engine calls and can be told to fail
// one. Most tests build Brick or Tile materials, let Pack wake them and run the processor until
// idle, then read call counts, broken flags and upload states. Others pass a copied work item
// straight to PackSubstances or RunGeneration, to see what lies between two steps. The kit's
// counters keep running within a test, so a test either resets them or takes a baseline first.
class SubstanceLinkingTest : public ProceduralTest
{
protected:
    // Any name other than "Tile" gets the Brick outputs and inputs. The output numbers, 20 and 21
    // against 40, have to match what BrickAssembly holds for that prototype.
    ProceduralMaterial* Material(int32_t package, const char* prototype)
    {
        if (std::strcmp(prototype, "Tile") == 0)
            return NewMaterial(package, prototype, {{"diffuse", 40, 1}}, {Input("gap", 0, 30, 0, {40})}, 0);
        return NewMaterial(package, prototype, {{"diffuse", 20, 1}, {"normal", 21, 1}}, BrickInputs(), 0);
    }
    // Wakes the materials and packs them in one linking on this thread.
    void Pack(ProceduralTestProcessor& processor, const std::vector<ProceduralMaterial*>& materials)
    {
        for (ProceduralMaterial* material : materials)
        {
            // Set before AwakeAfterLoad, which acts on it. All materials are woken before the
            // processor runs, which is what brings them into one linking.
            material->GetData().loadingBehavior = 1;
            material->AwakeAfterLoad(0);
        }
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(processor.RunUntilIdle());
    }
};
} // namespace

TEST_F(SubstanceLinkingTest, OnePrototypeTwicePushesTwiceTwoPrototypesOnce)
{
    const struct
    {
        const char* first;
        const char* second;
        int pushes;
    } cases[] = {{"Brick", "Brick", 2}, {"Brick", "Tile", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        // Starts each row with counters at zero, so the expected numbers are totals and not
        // differences.
        ProceduralKitReset();
        ProceduralTestProcessor processor(false);
        const int32_t package = AddPackage(BrickAssembly());
        ProceduralMaterial* a = Material(package, c.first);
        ProceduralMaterial* b = Material(package, c.second);
        Pack(processor, {a, b});
        // Two materials of one prototype each need their own copy of the assembly, so it is pushed
        // twice. Brick and Tile are separate parts of one assembly and share a single push. In
        // both cases there is one link.
        EXPECT_EQ(ProceduralKitCallCount(kKitPushAssembly), c.pushes);
        EXPECT_EQ(ProceduralKitCallCount(kKitLink), 1);
        EXPECT_FALSE(a->IsBroken());
        EXPECT_FALSE(b->IsBroken());
        ASSERT_NE(a->GetData().linked, nullptr);
        EXPECT_EQ(a->GetData().linked, b->GetData().linked) << "one engine handle for the linking";
        // In the first row both materials ask for output 20 of Brick, so the linker has to give
        // the second copy other numbers. Without that their results could not be told apart.
        EXPECT_NE(a->GetData().outputs[0].LinkedUID(), b->GetData().outputs[0].LinkedUID());
        EXPECT_EQ(a->GetTextures()[0]->GetOutput().uploadState, kUploadGenerated);
        EXPECT_EQ(b->GetTextures()[0]->GetOutput().uploadState, kUploadGenerated);
    }
}

TEST_F(SubstanceLinkingTest, ALoneCloneWithSavedDataLinksNothing)
{
    ProceduralTestProcessor processor(false);
    const int32_t package = AddPackage(BrickAssembly());
    ProceduralMaterial* material = Material(package, "Brick");
    material->AwakeAfterLoad(0);
    // Set before the copy below, since packing looks at the flags of the work item and not at the
    // material.
    material->GetData().flags |= kProceduralClone;
    std::vector<SubstanceWorkItem*> first = {CopyWorkItemFromMaterial(*material)};
    // Called directly, without the processor's queues, so the counters show this one packing only.
    PackSubstances(processor.System(), first);
    EXPECT_EQ(ProceduralKitCallCount(kKitLink), 1);
    ASSERT_EQ(Package(package)->savedLinkedData.count("Brick"), 1u) << "a lone clone saves its linked data";
    std::vector<SubstanceWorkItem*> second = {CopyWorkItemFromMaterial(*material)};
    PackSubstances(processor.System(), second);
    EXPECT_EQ(ProceduralKitCallCount(kKitLink), 1) << "the second clone links nothing";
    ASSERT_NE(second[0]->linked, nullptr);
    EXPECT_TRUE(second[0]->linked->packageOwned);
    EXPECT_NE(second[0]->linked->handle, nullptr);
    // The handle reads the package's own bytes and holds no copy, so the saved data has to stay in
    // place and unchanged for as long as the handle is used.
    EXPECT_EQ(second[0]->linked->linkedData, Package(package)->savedLinkedData["Brick"].data());
    // These items were never handed to the processor, so the test has to destroy them itself.
    DestroyWorkItem(first[0]);
    DestroyWorkItem(second[0]);
}

TEST_F(SubstanceLinkingTest, AnAlphaFirstFormatOrdersAlphaRedGreenBlue)
{
    const struct
    {
        // Formats 5 and 4 share pixel format 0, so the alpha-first order is made by the shuffle
        // alone. Format 12 has another pixel format but keeps alpha last.
        int32_t generationFormat;
        int alphaSlot;
        uint32_t pixelFormat;
    } cases[] = {{5, 0, 0}, {4, 3, 0}, {12, 3, 17}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.generationFormat);
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        substanceLinkerContextInit(&context, 0x10001, 27);
        substanceLinkerHandleInit(&linker, context);
        const std::string assembly = BrickAssembly();
        substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size());
        std::vector<ProceduralOutput> outputs(1);
        outputs[0].substanceTextureUID = uint64_t(20) << 32 | 20;
        outputs[0].generationFormat = c.generationFormat;
        // The alpha comes from another output, number 21. As that one is not grayscale, its own
        // alpha, channel 3, is expected.
        outputs[0].alphaSource = 2;
        outputs[0].alphaSourceUID = uint64_t(21) << 32 | 21;
        outputs[0].alphaSourceIsGrayscale = false;
        ExactArray<SubstanceInput> inputs;
        EXPECT_EQ(ShuffleOutputs(linker, outputs, inputs), 0u);
        const SubstanceLinkerOutputChannels channels = ProceduralKitLastOutputChannels();
        for (int slot = 0; slot < 4; ++slot)
        {
            const bool alpha = slot == c.alphaSlot;
            EXPECT_EQ(channels.channels[slot].sourceUID, alpha ? 21u : 20u) << slot;
            // With alpha in slot 0 the colours move up by one: slots 1, 2 and 3 take channels 0, 1
            // and 2. With alpha in slot 3, slots 0 to 2 take the channel of the same number.
            EXPECT_EQ(channels.channels[slot].sourceChannel, alpha ? 3u : uint32_t(slot - (c.alphaSlot == 0 ? 1 : 0)));
        }
        EXPECT_EQ(PixelFormatFromGenerationFormat(c.generationFormat), c.pixelFormat);
        EXPECT_NE(outputs[0].LinkedUID(), 20u) << "the override's new output";
        // The selection keeps the number from the assembly, while the linked number is the one
        // that results arrive under.
        EXPECT_EQ(outputs[0].selectionUID, 20u);
        // The linker was made from the context, so it is released first.
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
    }
}

TEST_F(SubstanceLinkingTest, ACleanUnforcedGenerationPostsSkippedInsteadOfResults)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* material = Material(AddPackage(BrickAssembly()), "Brick");
    Pack(processor, {material});
    ASSERT_NE(material->GetData().linked, nullptr);
    SubstanceWorkItem* item = CopyWorkItemFromMaterial(*material);
    // No input is dirty, every output has data and nothing forces a new run. All three are needed,
    // as any one of them would be a reason to compute.
    for (SubstanceInput& input : item->inputs)
        input.flags = 0;
    for (ProceduralOutput& output : item->outputs)
        output.hasData = true;
    item->flags &= ~(kProceduralRegenerateAll | kProceduralReadable);
    // Packing has already started the handle and pushed inputs, so the checks below count from
    // here.
    const int starts = ProceduralKitCallCount(kKitStart);
    const int pushes = ProceduralKitCallCount(kKitPushSetInput);
    // Runs on this thread and leaves its commands in the main queue, where they can be read before
    // Update consumes them.
    processor.System().RunGeneration(item);
    SubstanceCommandQueue& main = processor.System().GetMainQueue();
    // ASSERT, because the lines below index the queue.
    ASSERT_EQ(main.Count(), 2u);
    EXPECT_EQ(main[0].kind, kCommandIntegrate);
    EXPECT_EQ(main[1].kind, kCommandGenerationSkipped);
    EXPECT_EQ(ProceduralKitCallCount(kKitPushSetInput), pushes);
    // The budget switch starts the handle once; no computation beyond it.
    EXPECT_EQ(ProceduralKitCallCount(kKitStart), starts + 1);
    // Lets the main thread work off both commands. The item went to the processor with
    // RunGeneration, so the test doesn't destroy it.
    EXPECT_TRUE(processor.RunUntilIdle());
}

TEST_F(SubstanceLinkingTest, ProcessorUsageGivesThePerCoreCodes)
{
    const struct
    {
        // A core in use gets code 9 and the rest 1: usage 2 gives 9, 9, 1, 1 and so on. Usage 3
        // marks all 32 entries, although the second argument of MakeHardResources stays 4.
        int32_t usage;
        int usedCores;
    } cases[] = {{1, 1}, {2, 2}, {3, 32}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.usage);
        const SubstanceHardResources resources = MakeHardResources(c.usage, 4, 0x4000000);
        for (int core = 0; core < 32; ++core)
            EXPECT_EQ(resources.cpusUse[core], core < c.usedCores ? 9 : 1) << core;
        EXPECT_EQ(resources.systemMemoryBudget, 0x4000000u);
    }
    // 64 MiB for level 0 and 256 MiB for level 2. Only level 4 returns the second argument; the
    // other three ignore the 7.
    EXPECT_EQ(BudgetForLevel(0, 7), 0x4000000u);
    EXPECT_EQ(BudgetForLevel(2, 7), 0x10000000u);
    EXPECT_EQ(BudgetForLevel(3, 7), 0u);
    EXPECT_EQ(BudgetForLevel(4, 7), 7u);
}

TEST_F(SubstanceLinkingTest, TheOldPackageGoesIdleBeforeTheNewOneIsActive)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* a = Material(AddPackage(BrickAssembly()), "Brick");
    Pack(processor, {a});
    // A second AddPackage makes a separate package even though the bytes are the same, so the two
    // materials can't share a handle.
    ProceduralMaterial* b = Material(AddPackage(BrickAssembly()), "Brick");
    Pack(processor, {b});
    ASSERT_NE(a->GetData().linked, b->GetData().linked);
    // Packing b came last, so a is made current again; otherwise the switch to b might have
    // nothing to do. The reset then drops the budgets recorded so far.
    processor.System().MakePackageCurrent(a->GetData().linked);
    ProceduralKitReset();
    processor.System().MakePackageCurrent(b->GetData().linked);
    // Idle level 4: one byte; active level 0: 64 MiB.
    EXPECT_EQ(ProceduralKitBudgetHistory(), (std::vector<uint64_t>{1, 0x4000000}));
}

TEST_F(SubstanceLinkingTest, AnAssemblyNotOfTheKitsFormatBreaksItsMaterial)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* real = Material(AddPackage("a real package, which this kit cannot read"), "Brick");
    ProceduralMaterial* ours = Material(AddPackage(BrickAssembly()), "Brick");
    LogCapture log;
    // Both go into the same linking, so this also shows that a package refused at the push doesn't
    // take the others down with it.
    Pack(processor, {real, ours});
    EXPECT_TRUE(real->IsBroken());
    EXPECT_FALSE(ours->IsBroken());
    EXPECT_TRUE(log.Contains("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"));
    EXPECT_EQ(real->GetTextures()[0]->GetOutput().uploadState, kUploadPlaceholder) << "it keeps what it had";
    EXPECT_EQ(ours->GetTextures()[0]->GetOutput().uploadState, kUploadGenerated);
}

TEST_F(SubstanceLinkingTest, InjectedLinkerFailuresBreakWhatTheyReach)
{
    const struct
    {
        ProceduralKitCall call;
        const char* message;
        bool firstBroken, secondBroken;
    } cases[] = {
        {kKitLinkerContextInit, "Failed to initialize substance linker", true, true},
        {kKitSetOutputFormat, "Failed to pack substance (ShuffleOutputs, 42)", true, false},
        {kKitSelectOutputs, "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true, true},
        // Selection runs from the last material to the first: the first call is the second material's.
        {kKitSelectOne, "Failed to pack substance (Substance_Linker_Select_Select, 42)", false, true},
        {kKitLink, "Failed to pack substances (substanceLinkerHandleLink)", true, true},
        {kKitHandleInit, "Failed to pack substances (substanceHandleInit)", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ProceduralKitReset();
        ProceduralTestProcessor processor(false);
        const int32_t package = AddPackage(BrickAssembly());
        ProceduralMaterial* first = Material(package, "Brick");
        ProceduralMaterial* second = Material(package, "Tile");
        // Armed after the materials are made and before they are packed. The code 42 reappears in
        // those messages that carry one.
        ProceduralKitFailCall(c.call, 42, 0, 1);
        LogCapture log;
        Pack(processor, {first, second});
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(first->IsBroken(), c.firstBroken);
        EXPECT_EQ(second->IsBroken(), c.secondBroken);
        // Runs while the row's processor still exists, so an injected failure isn't left waiting
        // for its shutdown or for the next row.
        ProceduralKitReset();
    }
}

TEST_F(SubstanceLinkingTest, AMissingConstantInputIsNoError)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* material = Material(AddPackage(BrickAssembly()), "Brick");
    // With this flag the input is fixed while linking and is missing from the linked data. Not
    // finding it there must therefore count as normal, not as a failed description.
    material->GetData().flags |= kProceduralConstants;
    material->GetData().inputs[1].value.scalar[0] = std::nanf(""); // converted saturating, to 0
    LogCapture log;
    Pack(processor, {material});
    EXPECT_FALSE(material->IsBroken());
    EXPECT_FALSE(log.Contains("SubstanceInputDesc"));
    EXPECT_EQ(material->GetData().inputs[1].internalIndex, uint32_t(-1)) << "fixed at link time, so not described";
    EXPECT_EQ(material->GetTextures()[0]->GetTextureParameters().width, 1) << "the constant 2^0";
}

TEST_F(SubstanceLinkingTest, AnImageInputWithoutItsImageIsReportedAndTheOthersArePushed)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* material = Material(AddPackage(BrickAssembly()), "Brick");
    Pack(processor, {material});
    SubstanceWorkItem* item = CopyWorkItemFromMaterial(*material);
    // Added to the copy only; the material keeps its two inputs. Emptying inputImages leaves the
    // new input with nothing to push.
    item->inputs.push_back(Input("image", 5, 99, 7));
    item->inputImages.clear();
    // Every input is marked dirty, so that each one has a reason to be pushed and only the missing
    // image can hold one back.
    for (SubstanceInput& input : item->inputs)
        input.flags = kInputDirty;
    const int pushes = ProceduralKitCallCount(kKitPushSetInput);
    processor.System().RunGeneration(item);
    EXPECT_EQ(ProceduralKitCallCount(kKitPushSetInput), pushes + 2) << "roughness and $outputsize";
    int reports = 0;
    for (SubstanceCommand& command : processor.System().GetMainQueue())
        if (command.kind == kCommandReportError)
        {
            ++reports;
            EXPECT_STREQ(command.text, "Failed to apply substance input image");
            // Zero, because the engine was never called and has no code to report.
            EXPECT_EQ(command.code, 0u);
        }
    EXPECT_EQ(reports, 1);
    LogCapture log;
    EXPECT_TRUE(processor.RunUntilIdle());
    // The command carries just the text; the material's name and the code are added when Update
    // logs it.
    EXPECT_TRUE(log.Contains("Failed to apply substance input image Material(Brick) Error Code (0)"));
}

TEST_F(SubstanceLinkingTest, AnUnservableTextureInputRequestGetsARedImage)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem::TextureInputRequest& request = processor.System().GetTextureInputRequest();
    // No texture has ID 0, so the request can't be served.
    request.textureID = 0;
    request.width = 2;
    request.height = 1;
    // Stored last, since the flag hands the request over: the fields must be complete before it
    // reads 1. Update answers by setting it back to 0.
    request.flag.store(1);
    processor.System().Update(false);
    EXPECT_EQ(request.flag.load(), 0);
    // Two pixels of opaque red, the size that was asked for, so whoever waits on the request gets
    // a usable image instead of waiting on.
    EXPECT_EQ(request.pixels, (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
}
