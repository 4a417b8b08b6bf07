// The processor's main-thread step and its commands: uploads spread over steps with one fence at the
// end, results of destroyed textures dropped, the main queue skipped while the worker holds it,
// error reports naming dead materials "INVALID", the absent processor, and whole generations on the
// worker thread (many of them, for the thread checkers).
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"
#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"
#include "Runtime/Graphics/Procedural/Tests/ProceduralTestScope.h"
#include "Runtime/Player/Loading/ProceduralLoading.h"

namespace
{
// Drives the processor step by step, mostly without a worker thread, so that the state between two
// steps can be checked. Results enter through DeliverResult, wait until Update uploads them, and
// then lower the pending count of their material. Commands travel through two queues, one read by
// the main thread and one handed over to the worker in batches. The tests that do start the worker
// thread check the material only after RunUntilIdle has returned.
class SubstanceSystemTest : public ProceduralTest
{
protected:
    // The buffer passes to the system with DeliverResult, which has to free it whether or not it
    // gets uploaded; no test here frees one. It holds a single level: side 2 takes 16 bytes.
    SubstanceResult NewResult(uint16_t side)
    {
        SubstanceResult result = {};
        result.buffer = SubstanceSystem::OnMalloc(size_t(side) * side * 4, 16);
        result.level0Width = side;
        result.level0Height = side;
        result.mipmapCount = 1;
        return result;
    }
    // Counts the kinds of the commands posted to the worker queue.
    static int CountKind(SubstanceCommandQueue& queue, int32_t kind)
    {
        int count = 0;
        for (const SubstanceCommand& command : queue)
            count += command.kind == kind ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(SubstanceSystemTest, WithoutAProcessorNothingAsksForOne)
{
    EXPECT_EQ(GetSubstanceProcessor(), nullptr);
    ProceduralMaterial* material =
        MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"diffuse", 20, 1}}, BrickInputs(), 1);
    // The generation is counted although nobody is there to run it.
    EXPECT_EQ(material->GetPendingGenerations(), 1);
    // Both calls have to return quietly with no processor to queue on; the kit's counter proves
    // that no linking started.
    material->QueueGeneration();
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_EQ(ProceduralKitCallCount(kKitPushAssembly), 0);
}

TEST_F(SubstanceSystemTest, FortyMaterialsUploadAStepAndTheFenceFollowsTheLast)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    std::vector<ProceduralMaterial*> materials;
    // Five more than one step uploads, so a second step is needed and the fence has something to
    // wait for.
    for (int i = 0; i < 45; ++i)
    {
        ProceduralMaterial* material = MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}}, {}, 0);
        // Balances the result delivered below, which lowers the count by one once it is uploaded.
        material->AddPendingGenerations(1);
        materials.push_back(material);
        system.DeliverResult(material->GetInstanceID(), material->GetTextures()[0].GetInstanceID(), NewResult(2));
    }
    // Forgets whatever making the materials uploaded, so the sizes below count results only.
    m_Device.uploads.clear();
    system.Update(false);
    EXPECT_EQ(m_Device.uploads.size(), 40u);
    EXPECT_EQ(system.GetOutputsAwaitingUpload(), 5);
    // No fence yet: it must follow the last upload, and five results are still waiting.
    EXPECT_EQ(system.GetFencesPending(), 0);
    // The lowest IDs go first; run-time IDs count down, so the last 40 made are the lowest.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(materials[size_t(i)]->GetPendingGenerations(), i >= 5 ? 0 : 1) << i;
    system.Update(false);
    EXPECT_EQ(m_Device.uploads.size(), 45u);
    EXPECT_EQ(system.GetOutputsAwaitingUpload(), 0);
    EXPECT_EQ(system.GetFencesPending(), 1);
    EXPECT_EQ(m_Device.fences, 1u);
    EXPECT_TRUE(processor.RunUntilIdle());
    EXPECT_EQ(system.GetFencesPending(), 0);
}

// The worker can deliver two generations of one material before the main thread uploads either:
// they wait in one entry, and both count, so no generation stays pending for ever.
TEST_F(SubstanceSystemTest, TwoGenerationsDeliveredBeforeAnUploadBothCount)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    ProceduralMaterial* material =
        MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}, {"n", 21, 1}}, {}, 0);
    // Brings the count to exactly 2, whatever MakeMaterial left there.
    material->AddPendingGenerations(2 - material->GetPendingGenerations());
    const int32_t id = material->GetInstanceID();
    const int32_t diffuse = material->GetTextures()[0].GetInstanceID();
    const int32_t normal = material->GetTextures()[1].GetInstanceID();
    for (int generation = 0; generation < 2; ++generation)
    {
        // Only the first output of a generation is delivered with true. Four results thus count as
        // two generations; counting every one would take the pending number below zero.
        system.DeliverResult(id, diffuse, NewResult(2), true);
        system.DeliverResult(id, normal, NewResult(2), false);
    }
    // A single step has to settle both generations, since their results share one entry.
    system.Update(false);
    EXPECT_EQ(system.GetOutputsAwaitingUpload(), 0);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    EXPECT_TRUE(processor.RunUntilIdle());
}

TEST_F(SubstanceSystemTest, AResultForADestroyedTextureIsFreedAndTheProcessorGoesIdle)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    ProceduralMaterial* material = MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}}, {}, 0);
    ProceduralTexture* texture = material->GetTextures()[0];
    // Read before the texture is destroyed, as the result is delivered under this ID afterwards.
    const int32_t textureID = texture->GetInstanceID();
    DestroyObjectImmediate(texture, true);
    system.DeliverResult(material->GetInstanceID(), textureID, NewResult(4));
    system.DeliverResult(-999999, textureID, NewResult(4)); // a material that is gone too
    // Results without a receiver still keep the processor busy until a step has dropped them; were
    // they never dropped, it would not go idle.
    EXPECT_TRUE(system.IsBusy());
    m_Device.uploads.clear();
    EXPECT_TRUE(processor.RunUntilIdle());
    EXPECT_TRUE(m_Device.uploads.empty());
    EXPECT_EQ(system.GetOutputsAwaitingUpload(), 0);
    EXPECT_FALSE(system.IsBusy());
}

TEST_F(SubstanceSystemTest, WhileTheWorkerHoldsTheMainQueueUpdateStillHandsOver)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    // No material ID is set, which is why the report further down names "INVALID".
    SubstanceCommand error;
    error.kind = kCommandReportError;
    error.text = "held";
    system.PostToMain(error, false);
    SubstanceCommand nothing;
    nothing.kind = kCommandNothing;
    system.PostToWorker(nothing);
    // Stands in for a worker that is in the middle of posting. Update has to skip the main queue
    // and go on, not wait, or this single-threaded test would hang.
    system.GetMainQueueLock().store(1);
    LogCapture log;
    system.Update(false);
    EXPECT_EQ(system.GetMainQueue().Count(), 1u);
    EXPECT_FALSE(log.Contains("held"));
    EXPECT_TRUE(system.GetWorkerQueue().Empty()) << "the worker queue was handed over";
    // Does the worker's part on this thread. Until the batch is done the system would still count
    // as busy.
    EXPECT_TRUE(processor.RunHandedOverBatch());
    system.GetMainQueueLock().store(0);
    // The command skipped before is still in the queue and is reported now, so holding the lock
    // delays commands but loses none.
    system.Update(false);
    EXPECT_TRUE(log.Contains("held Material(INVALID) Error Code (0)"));
    EXPECT_FALSE(system.IsBusy());
}

TEST_F(SubstanceSystemTest, ErrorReportsNameTheMaterialOrInvalid)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    ProceduralMaterial* material = MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}}, {}, 0);
    struct Case
    {
        int32_t id;
        // The same command is sent for a living and for an unknown material, so only the name in
        // the message may differ.
        const char* expected;
    } cases[] = {{material->GetInstanceID(), "Failed to apply substance input Material(Brick) Error Code (7)"},
                 {-424242, "Failed to apply substance input Material(INVALID) Error Code (7)"}};
    for (const Case& c : cases)
    {
        SubstanceCommand error;
        error.kind = kCommandReportError;
        error.materialID = c.id;
        error.text = "Failed to apply substance input";
        error.code = 7;
        system.PostToMain(error, false);
        // A new capture for each row, so a message from the row before can't satisfy the check.
        LogCapture log;
        system.Update(false);
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected;
    }
}

TEST_F(SubstanceSystemTest, ACommandQueueKeepsASmallBufferAndFreesALargeOne)
{
    SubstanceCommandQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.Push(SubstanceCommand());
    // Three commands fit the first buffer of four, and Reset keeps it for the next use.
    EXPECT_EQ(queue.Capacity(), 4u);
    queue.Reset();
    EXPECT_EQ(queue.Capacity(), 4u);
    // 33 is one more than 32, so the buffer grows to 64. Reset gives a buffer that large back
    // instead of keeping it.
    for (int i = 0; i < 33; ++i)
        queue.Push(SubstanceCommand());
    EXPECT_EQ(queue.Capacity(), 64u);
    queue.Reset();
    EXPECT_EQ(queue.Capacity(), 0u);
}

TEST_F(SubstanceSystemTest, AnAnimatedMaterialDestroyedWhileListedLeavesTheList)
{
    ProceduralTestProcessor processor(false);
    SubstanceSystem& system = processor.System();
    // NewMaterial doesn't wake the material, so the flag can be set before AwakeAfterLoad puts it
    // on the animated list.
    ProceduralMaterial* material = NewMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}}, {}, 0);
    material->GetData().flags |= kProceduralAnimated;
    material->AwakeAfterLoad(0);
    ASSERT_EQ(system.GetAnimated().size(), 1u);
    material->GetData().flags &= ~kProceduralAnimated; // destroyed without its clean-up's removal
    DestroyObjectImmediate(material, true);
    // The list still names the destroyed material here; the step has to notice that and drop the
    // entry without using the object.
    system.Update(false);
    EXPECT_TRUE(system.GetAnimated().empty());
}

TEST_F(SubstanceSystemTest, AMaterialIsLinkedGeneratedAndUploadedOnTheWorkerThread)
{
    ProceduralTestProcessor processor(true);
    std::vector<SubstanceInput> inputs = BrickInputs();
    inputs[1].value.scalar[0] = 3.0f; // "$outputsize" as log2 sizes: 8 x 2
    inputs[1].value.scalar[1] = 1.0f;
    ProceduralMaterial* material =
        MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"diffuse", 20, 1}, {"normal", 21, 1}}, inputs, 1);
    // Only once the processor is idle are the material and its textures read, as the worker may
    // still be producing results before that.
    EXPECT_TRUE(processor.RunUntilIdle(10000));
    EXPECT_FALSE(material->IsBroken());
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    ProceduralTexture* diffuse = material->GetTextures()[0];
    ProceduralTexture* normal = material->GetTextures()[1];
    EXPECT_EQ(diffuse->GetOutput().uploadState, kUploadGenerated);
    // m_Mipmaps 0: the full chain of 8 x 2, 4 levels.
    EXPECT_EQ(diffuse->GetTextureParameters(), (TextureParameters{8, 2, 4, 4}));
    EXPECT_EQ(normal->GetTextureParameters(), (TextureParameters{8, 2, 4, 4}));
    EXPECT_NE(material->GetData().linked, nullptr);
    EXPECT_FALSE(material->GetData().Has(kProceduralLinked)) << "cleared by the first results";
}

TEST_F(SubstanceSystemTest, AThousandGenerationsOnTheWorkerThread)
{
    ProceduralTestProcessor processor(true);
    ProceduralMaterial* material =
        MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"diffuse", 20, 1}}, BrickInputs(), 1);
    // The linking and the first generation are finished here, so the loop is about generations
    // alone.
    ASSERT_TRUE(processor.RunUntilIdle(10000));
    for (int i = 0; i < 1000; ++i)
    {
        SubstanceValue value;
        // The values run 0, 0.125 up to 0.75 and start again. Neighbouring steps always differ, so
        // each one really changes the input.
        value.scalar[0] = float(i % 7) / 8.0f;
        material->SetInput("roughness", value);
        material->QueueGeneration();
        // Hands work over without waiting for the worker, so requests pile up and both threads are
        // active at once.
        processor.System().Update(false);
    }
    EXPECT_TRUE(processor.RunUntilIdle(100000));
    // Each of the thousand requests has to be counted down again, even if several were worked off
    // together.
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    EXPECT_FALSE(material->IsBroken());
}

TEST_F(SubstanceSystemTest, TheSeamsOnlyTestsFillReachTheProcessor)
{
    ProceduralMaterial* material = MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"d", 20, 1}}, {}, 0);
    // False for a real procedural texture: with no processor alive the hook has nobody to ask.
    EXPECT_FALSE(TextureHookIsProcedural(*static_cast<ProceduralTexture*>(material->GetTextures()[0])));
    EXPECT_FALSE(ProceduralLoadingIsBusy());
    {
        // The processor's lifetime fills and empties the seams, so the inner block shows them
        // before, during and after.
        ProceduralTestProcessor processor(false);
        EXPECT_TRUE(TextureHookIsProcedural(*static_cast<ProceduralTexture*>(material->GetTextures()[0])));
        // A plain texture keeps this from passing with a hook that answers true to everything.
        EXPECT_FALSE(TextureHookIsProcedural(*m_Scope.MakeTexture()));
        ProceduralLoadingCountLoad();
        EXPECT_EQ(processor.System().GetLoadCounter(), 1);
        SubstanceCommand nothing;
        // A command that asks for nothing is enough to make loading wait for the processor.
        processor.System().PostToWorker(nothing);
        EXPECT_TRUE(ProceduralLoadingIsBusy());
        EXPECT_FALSE(ProceduralLoadingDone(true));
        // Hands the posted command over, so that the next line has a batch to run. Only after that
        // batch does loading count as done.
        ProceduralLoadingUpdateIfBusy(true);
        EXPECT_TRUE(processor.RunHandedOverBatch());
        EXPECT_TRUE(ProceduralLoadingDone(true));
        TextureHookReloadProceduralMaterials(false, false);
        EXPECT_TRUE(material->GetData().Has(kProceduralReloaded));
    }
    // The same texture as above gives false again, so the hooks no longer point at the destroyed
    // processor.
    EXPECT_FALSE(TextureHookIsProcedural(*static_cast<ProceduralTexture*>(material->GetTextures()[0])));
}
