// The render-node batcher as the loops drive it: a pass applied, nodes added, the pending run
// drawn on flush and end; which nodes join a run, which are drawn alone, and what a run is told.
#include "Runtime/Graphics/Camera/RenderLoops/Tests/RenderNodeBatcherTestSupport.h"

#include "Runtime/Graphics/Camera/RenderLoops/LODFadeState.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// A pass application that answers a set result and instancing layout.
struct RunPassStub
{
    // The value doubles as channel mask and verdict: 0x0F lets nodes batch, 0x0E lacks bit 0 and
    // forces single draws, and -1 stands for a pass that draws nothing.
    static inline int result = 0x0F;
    static inline InstancingLayout layout;
    static inline int calls = 0;
    // Ignores the context and the selection and answers from the static fields, because a plain
    // function pointer can carry no state of its own. The layout is written only when the caller
    // passes somewhere to put it.
    static int Apply(PassContext&, const RenderNodePassSelection&, InstancingLayout* layoutOut)
    {
        ++calls;
        if (layoutOut != nullptr)
            *layoutOut = layout;
        return result;
    }
};

class RenderNodeBatcherRunTest : public RenderNodeBatcherTest
{
protected:
    // The base fixture goes first because the loop at the end walks its node queue, and the
    // keyword table must be initialized before the two keywords are looked up by name.
    void SetUp() override
    {
        RenderNodeBatcherTest::SetUp();
        InitializeShaderKeywords();
        m_InstancingOn = GetOrAddShaderKeyword("INSTANCING_ON");
        m_ProceduralOn = GetOrAddShaderKeyword("PROCEDURAL_INSTANCING_ON");
        // These are statics and outlive a single test, so a layout or a -1 result left by one test
        // would otherwise reach the next.
        RunPassStub::result = 0x0F;
        RunPassStub::layout = InstancingLayout();
        RunPassStub::calls = 0;
        m_Selection.apply = &RunPassStub::Apply;
        // Every node gets the same first key word, equal to the key most tests pass to
        // ApplyShaderPass, so nodes differ only where a test makes them differ.
        for (int i = 0; i < m_Queue.GetNodeCount(); ++i)
            m_Queue.GetNode(i).m_BatchingKey[0] = kRenderNodeKeyBatchable;
    }
    // Undoes SetUp in reverse: the keywords go before the base fixture they were set up on top of.
    void TearDown() override
    {
        CleanupShaderKeywords();
        RenderNodeBatcherTest::TearDown();
    }

    // The draws as "s<node>" for single draws and "b<node>,<node>..." for batches.
    static std::vector<std::string> DrawList()
    {
        // Entries follow the order in which the draws were recorded, so comparing lists also
        // checks draw order. A batch of nodes 0 and 1 followed by node 2 alone gives {"b0,1",
        // "s2"}. s_Draws keeps growing until cleared, which is why looping tests clear it for each
        // case.
        std::vector<std::string> list;
        for (const RecordedDraw& draw : s_Draws)
        {
            std::string entry = draw.kind == RecordedDraw::kBatch ? "b" : "s";
            if (draw.kind == RecordedDraw::kBatch)
                for (size_t i = 0; i < draw.items.size(); ++i)
                    entry += (i == 0 ? "" : ",") + std::to_string(draw.items[i].node);
            else
                entry += std::to_string(draw.node);
            list.push_back(entry);
        }
        return list;
    }

    RenderNodePassSelection m_Selection;
    PassContext m_Context;
    // Keyword indices, valid only after SetUp; -1 until then.
    int m_InstancingOn = -1;
    int m_ProceduralOn = -1;
};

// Lets an expected list be written as Draws({"s0", "s1"}) inside a test macro: the round
// parentheses keep the commas from splitting the macro's arguments, which braces alone would not
// do.
typedef std::vector<std::string> Draws;

// A run that ends with one node goes through the node's single callback, not its batch callback,
// and must still carry the sub-mesh given to Add and the channel mask answered by the pass.
TEST_F(RenderNodeBatcherRunTest, OnePendingNodeIsDrawnThroughItsSingleDrawMethod)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    batcher.Add(2, 3);
    EXPECT_TRUE(s_Draws.empty()); // it waits for company
    EXPECT_TRUE(batcher.HasPendingNodes());
    batcher.End();
    // An assertion rather than an expectation, because the lines below index the first draw.
    ASSERT_EQ(1u, s_Draws.size());
    EXPECT_EQ(RecordedDraw::kSingle, s_Draws[0].kind);
    EXPECT_EQ(2u, s_Draws[0].node);
    EXPECT_EQ(3, s_Draws[0].subMesh);
    EXPECT_EQ(0x0F, s_Draws[0].channels);
    EXPECT_EQ(m_Queue.GetNode(2).m_WorldMatrix.GetPosition().x, s_Draws[0].deviceWorld.GetPosition().x);
    EXPECT_FALSE(batcher.HasPendingNodes());
}

TEST_F(RenderNodeBatcherRunTest, NodesJoinARunOnlyWithEqualMethodsAndKeys)
{
    struct Case
    {
        const char* name;
        uint32_t key0;
        uint32_t key1;
        // Switches node 2 to a different batch callback; two nodes with equal keys still cannot
        // share a call if different functions would draw them.
        bool otherBatchMethod;
        Draws expected;
    };
    // Node 2 differs as the case says; 0, 1 and 3 are alike.
    const Case cases[] = {
        {"all alike", kRenderNodeKeyBatchable, 0, false, {"b0,1,2,3"}},
        {"first key word", kRenderNodeKeyBatchable | 8u, 0, false, {"b0,1", "s2", "s3"}},
        {"second key word", kRenderNodeKeyBatchable, 5, false, {"b0,1", "s2", "s3"}},
        {"batch method", kRenderNodeKeyBatchable, 0, true, {"b0,1", "s2", "s3"}},
    };
    // In the three cases that differ, node 2 closes the run of 0 and 1 and starts a new one. Node
    // 3 then differs from node 2, so 2 is drawn alone, and End draws 3 alone. Node 3 does not
    // rejoin 0 and 1, since only the pending run is open to it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Draws.clear();
        // Both key words and the callback are rewritten for each case, so nothing a previous case
        // changed on node 2 remains.
        RenderNode& node = m_Queue.GetNode(2);
        node.m_BatchingKey[0] = c.key0;
        node.m_BatchingKey[1] = c.key1;
        node.m_BatchDrawCallback = c.otherBatchMethod ? &DrawOtherBatch : &DrawBatch;
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
        for (uint32_t i = 0; i < 4; ++i)
            batcher.Add(i, 0);
        batcher.End();
        EXPECT_EQ(c.expected, DrawList());
    }
}

// The order of adding is kept even when a node must be drawn alone. In the fading case 0 and 2 are
// pending when node 1 arrives, so they are drawn first as "b0,2", then "s1", and node 3 is left to
// a run of its own, "s3".
TEST_F(RenderNodeBatcherRunTest, NodesThatMayNotBatchUnderThePassAreDrawnAlone)
{
    struct Case
    {
        const char* name;
        int batchingMode;
        int passResult;
        Draws expected;
    };
    // Added in the order 0, 2, 1, 3; node 1 is fading between LOD levels.
    const Case cases[] = {
        {"batching", RuntimeShader::kBatchingNormal, 0x0F, {"b0,2,1,3"}},
        {"batching disabled", RuntimeShader::kBatchingDisabled, 0x0F, {"s0", "s2", "s1", "s3"}},
        {"disabled while fading", RuntimeShader::kBatchingDisabledWhileLodFading, 0x0F, {"b0,2", "s1", "s3"}},
        // Channel bit 0 marks a drawable pass: without it nothing batches.
        {"channels without bit 0", RuntimeShader::kBatchingNormal, 0x0E, {"s0", "s2", "s1", "s3"}},
    };
    // Set once for all cases: under normal batching the fading node still joins the run, so the
    // fade matters only in the mode that asks about it.
    m_Queue.GetNode(1).m_LODFade = 0.5f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Draws.clear();
        RunPassStub::result = c.passResult;
        m_Selection.batchingMode = c.batchingMode;
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
        // The batching mode is stored in the pass flags as a two-bit field, hence the shift and
        // the mask with 3.
        EXPECT_EQ(uint32_t(c.batchingMode), (batcher.GetPassFlags() >> kRenderNodePassBatchingModeShift) & 3u);
        for (uint32_t i : {0u, 2u, 1u, 3u})
            batcher.Add(i, 0);
        batcher.End();
        EXPECT_EQ(c.expected, DrawList());
    }
}

TEST_F(RenderNodeBatcherRunTest, ANodeWithoutItsBatchBitIsDrawnAloneAndBreaksTheRun)
{
    // Takes away the bit that SetUp gave these nodes; the pass below is applied with key 0 as
    // well, so node and pass agree and only the missing bit can prevent batching.
    for (int i = 0; i < 4; ++i)
        m_Queue.GetNode(i).m_BatchingKey[0] = 0;
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, 0, false);
    batcher.Add(0, 0);
    batcher.Add(1, 0);
    EXPECT_EQ(Draws({"s0", "s1"}), DrawList()); // drawn at once, nothing left pending
    EXPECT_FALSE(batcher.HasPendingNodes());
}

// Adding under a pass that cannot draw is allowed and must leave nothing behind: no pending node,
// no per-draw value and no dirty mark that a later pass could pick up.
TEST_F(RenderNodeBatcherRunTest, AfterAGrabPassAddedNodesDrawNothingAndTheirValuesAreDropped)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    const Vector4f value(1, 2, 3, 4);
    batcher.Add(0, 0); // before any pass: dropped too
    // All bits of -1 are set, bit 0 among them, so the negative result has to be recognized as
    // such; testing the channel bit alone would take it for a drawable pass.
    RunPassStub::result = -1;
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    EXPECT_EQ(0u, batcher.GetPassFlags() & kRenderNodePassDrawable);
    // Gives the block a real value as well as a dirty mark, the two things that would make Add
    // hand it to the device under a drawable pass.
    batcher.GetPerDrawBlock().AddPendingProperty(PropertyRecordingDevice::kRecordedName, kShaderPropVector, &value, 1);
    batcher.MarkPropertiesDirty();
    for (uint32_t i = 0; i < 4; ++i)
        batcher.Add(i, 0);
    batcher.End();
    EXPECT_TRUE(s_Draws.empty());
    EXPECT_TRUE(m_Device.received.empty());
    EXPECT_FALSE(batcher.GetPropertyScope().HasValues());

    // The next drawable pass draws again, and the dirty mark did not outlive the dropped nodes.
    RunPassStub::result = 0x0F;
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    batcher.Add(1, 0);
    batcher.End();
    EXPECT_EQ(Draws({"s1"}), DrawList());
    // A block that is marked dirty is handed on even when empty, so an empty list here shows that
    // the mark itself was cleared, not just the value.
    EXPECT_TRUE(m_Device.received.empty());
}

// Belonging to a multi-pass shader does not split the run: 0, 1 and 3 still go out in one batch
// call with the same channels. The restriction travels in the run's two flags, which the batch
// callback reads.
TEST_F(RenderNodeBatcherRunTest, APassOfSeveralTurnsDynamicBatchingAndSharedBuffersOff)
{
    struct Case
    {
        bool multiPass;
        bool expectDynamic;
        bool expectShared;
    };
    const Case cases[] = {{false, true, true}, {true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.multiPass);
        s_Draws.clear();
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 1, kRenderNodeKeyBatchable, c.multiPass);
        EXPECT_EQ(c.multiPass, (batcher.GetPassFlags() & kRenderNodePassOneOfSeveral) != 0);
        batcher.Add(0, 0);
        batcher.Add(1, 0);
        batcher.Add(3, 0);
        batcher.End();
        ASSERT_EQ(Draws({"b0,1,3"}), DrawList()); // still one call: only its flags change
        EXPECT_EQ(c.expectDynamic, s_Draws[0].run.dynamicBatchingAllowed);
        EXPECT_EQ(c.expectShared, s_Draws[0].run.sharedBuffersAllowed);
        EXPECT_EQ(0x0F, s_Draws[0].channels);
    }
}

TEST_F(RenderNodeBatcherRunTest, FlushDrawsWhatIsPendingAndNothingWhenEmpty)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    // Flushing before any pass has been applied must be harmless, as must flushing or ending with
    // a pass applied but no nodes added.
    batcher.Flush(kPerObjectFlushValueChanged);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    batcher.Flush(kPerObjectFlushValueChanged);
    batcher.End();
    EXPECT_TRUE(s_Draws.empty());

    // End above drew the pending nodes but did not retire the pass, so nodes can be added again
    // without another ApplyShaderPass.
    batcher.Add(0, 0);
    batcher.Add(1, 0);
    batcher.Flush(kPerObjectFlushProbeLighting);
    batcher.Add(2, 0);
    batcher.Flush(kPerObjectFlushValueChanged);
    // The flush before this one already emptied the run; a second draw of node 2 here would show
    // up as an extra "s2".
    batcher.Flush(kPerObjectFlushValueChanged);
    EXPECT_EQ(Draws({"b0,1", "s2"}), DrawList());
    // The capacity still equals the initial reserve, so emptying the list between runs neither
    // frees its memory nor makes it grow for runs this short.
    EXPECT_EQ(size_t(RenderNodeBatcher::kPendingReserve), batcher.GetPendingNodes().capacity()); // emptied, memory kept
}

TEST_F(RenderNodeBatcherRunTest, PerDrawValuesReachTheDeviceWhenTheNextNodeIsAdded)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    batcher.Add(0, 0);
    EXPECT_TRUE(m_Device.received.empty()); // an empty, clean block is not handed on

    const Vector4f value(5, 6, 7, 8);
    // The value is only queued in the per-draw block; nothing reaches the device until the next
    // Add.
    batcher.GetPerDrawBlock().AddPendingProperty(PropertyRecordingDevice::kRecordedName, kShaderPropVector, &value, 1);
    batcher.Add(1, 0);
    ASSERT_EQ(1u, m_Device.received.size());
    // Each entry in received is the number of values in a block handed over: 1 here for the single
    // vector, and 0 below for the empty block that was only marked dirty.
    EXPECT_EQ(1, m_Device.received[0]);
    EXPECT_EQ(8.0f, m_Device.lastRecordedVector.w);
    // Handing the block on also empties it, so the value is not sent again with later nodes.
    EXPECT_FALSE(batcher.GetPropertyScope().HasValues());

    batcher.MarkPropertiesDirty(); // handed on even empty when marked
    batcher.Add(2, 0);
    ASSERT_EQ(2u, m_Device.received.size());
    EXPECT_EQ(0, m_Device.received[1]);
    batcher.End();
}

// The batcher is what the per-object value caches write through: a changed value draws the
// pending nodes first, then waits in the per-draw block and the job's built-in block.
TEST_F(RenderNodeBatcherRunTest, AValueCacheFlushesThePendingRunBeforeItsValueChanges)
{
    // Declared before the batcher because the batcher works on this very object, as the address
    // comparison below shows, and so it must outlive the batcher.
    GfxDeviceState jobBlock;
    RenderNodeBatcher batcher(jobBlock, m_Queue, true, false, false);
    PerObjectValueBatcher& target = batcher;
    EXPECT_EQ(&jobBlock, &target.GetBuiltinValues());
    EXPECT_EQ(&batcher.GetPropertyScope().GetProperties(), &target.GetPerDrawBlock());
    EXPECT_FALSE(target.IsInstancing());

    LODFadeState fade(target, jobBlock);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable, false);
    batcher.Add(0, 0);
    batcher.Add(1, 0);
    fade.Set(0.0f); // unchanged: the run goes on
    EXPECT_TRUE(s_Draws.empty());
    // The flush has to come before the write: nodes 0 and 1 were added under fade 0, and drawing
    // them afterwards would give them 0.5.
    fade.Set(0.5f);
    EXPECT_EQ(Draws({"b0,1"}), DrawList());
    // The sum of both counts is compared because the value may sit in the block either as a
    // pending entry or as a merged property.
    EXPECT_EQ(1, target.GetPerDrawBlock().GetPropertyCount() + target.GetPerDrawBlock().GetPendingCount());
    batcher.Add(2, 0);
    ASSERT_EQ(1u, m_Device.received.size());
    batcher.End();
    EXPECT_EQ(Draws({"b0,1", "s2"}), DrawList());
}

// Adds a material and a pass to the selection, the two objects whose instancing settings the
// batcher consults, and switches instancing support on in the graphics caps.
class RenderNodeBatcherInstancingTest : public RenderNodeBatcherRunTest
{
protected:
    void SetUp() override
    {
        RenderNodeBatcherRunTest::SetUp();
        // Support is worked out from the caps, so the caps must be written before the update call.
        GetGraphicsCaps().shaderCaps = kShaderCapsInstancing;
        UpdateInstancingSupportFromCaps();
        m_Material = SharedMaterialData::Create(kMemShader);
        m_Pass = RuntimePass::Create(RuntimePass::kKindNormal);
        m_Selection.material = m_Material;
        m_Selection.pass = m_Pass;
    }
    // Node pointers to property sheets are cleared while the queue still exists, then the
    // references taken by Create in SetUp are released, and the base fixture goes last.
    void TearDown() override
    {
        for (int i = 0; i < m_Queue.GetNodeCount(); ++i)
            m_Queue.GetNode(i).m_CustomProperties = nullptr; // the sheets here are the test's own
        m_Pass->Release();
        m_Material->Release();
        RenderNodeBatcherRunTest::TearDown();
    }
    SharedMaterialData* m_Material = nullptr;
    RuntimePass* m_Pass = nullptr;
};

// The instancing keyword needs four things at once: the loop wants it, the material allows it, the
// pass has a variant and the key is instanceable. The first three alone set 0x3 in the flags but
// leave the keyword off. Procedural instancing follows from its key bit even without material or
// pass support.
TEST_F(RenderNodeBatcherInstancingTest, ThePassSetsTheInstancingKeywordsAndFlags)
{
    struct Case
    {
        const char* name;
        bool wanted;
        bool materialInstancing;
        bool passVariant;
        uint32_t key;
        bool instancingOn;
        bool proceduralOn;
        uint32_t flags;
    };
    // Key bits move up one place in the flags: the instanceable bit turns up as 0x4 and the
    // procedural bit as 0x8. The fully instanced case thus gives 0x10 | 0x3 | 0x4 = 0x17.
    const uint32_t instanceable = kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable;
    const uint32_t procedural = kRenderNodeKeyBatchable | kRenderNodeKeyProceduralInstancing;
    // The flags: the pass's instancing byte, key bits 1-2 in bits 2-3, bit 4 kept from before.
    const Case cases[] = {
        {"instanced", true, true, true, instanceable, true, false, 0x10 | 0x3 | 0x4},
        {"node not instanceable", true, true, true, kRenderNodeKeyBatchable, false, false, 0x10 | 0x3},
        {"material without instancing", true, false, true, instanceable, false, false, 0x10 | 0x4},
        {"pass without a variant", true, true, false, instanceable, false, false, 0x10 | 0x4},
        {"not wanted by the loop", false, true, true, instanceable, false, false, 0x10 | 0x4},
        {"procedural", true, false, false, procedural, false, true, 0x10 | 0x8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Material->flags = c.materialInstancing ? SharedMaterialData::kFlagInstancingVariants : 0;
        m_Pass->SetHasInstancingVariant(c.passVariant);
        // Both keywords start at the opposite of what is expected, so the pass has to write each
        // of them, switching off as well as on; a keyword left untouched fails the case.
        m_Context.keywords.Set(m_InstancingOn, !c.instancingOn);
        m_Context.keywords.Set(m_ProceduralOn, !c.proceduralOn);
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, c.wanted, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 0, c.key, false);
        EXPECT_EQ(c.instancingOn, m_Context.keywords.IsEnabled(m_InstancingOn));
        EXPECT_EQ(c.proceduralOn, m_Context.keywords.IsEnabled(m_ProceduralOn));
        EXPECT_EQ(c.flags, batcher.GetInstancingFlags());
    }
}

// Under an instanced pass a lone node goes through the batch callback, giving "b1" where an
// ordinary pass would give "s1", since the run carries the instancing state.
TEST_F(RenderNodeBatcherInstancingTest, AnInstancedPassDrawsEvenOneNodeAsAnInstancedRun)
{
    m_Material->flags = SharedMaterialData::kFlagInstancingVariants;
    m_Pass->SetHasInstancingVariant(true);
    RunPassStub::layout.maxInstances = 32;
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, true, false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable, false);
    ASSERT_TRUE(batcher.HasInstancingState());
    EXPECT_TRUE(batcher.IsInstancing());
    EXPECT_EQ(32, batcher.GetInstancingKeys().maxInstances);
    // The applied material's own properties are the source of values for nodes that have none, and
    // they are referred to by address.
    EXPECT_EQ(&m_Material->properties, batcher.GetInstancingSource());
    batcher.Add(1, 0);
    batcher.End();
    ASSERT_EQ(Draws({"b1"}), DrawList());
    EXPECT_TRUE(s_Draws[0].run.instanced);
    EXPECT_EQ(&batcher.GetInstancingState(), s_Draws[0].run.instancing);

    // The same layout again keeps the state; a pass without instancing drops it, and its runs
    // are not told they are instanced because the pass before was.
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable, false);
    EXPECT_TRUE(batcher.HasInstancingState());
    // Only the pass variant changes, while the key stays instanceable, so dropping the state must
    // follow from the pass and not from the nodes.
    m_Pass->SetHasInstancingVariant(false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable, false);
    EXPECT_FALSE(batcher.HasInstancingState());
    EXPECT_EQ(0, batcher.GetInstancingKeys().maxInstances);
    EXPECT_EQ(nullptr, batcher.GetInstancingSource());
    batcher.Add(0, 0);
    batcher.Add(2, 0);
    batcher.End();
    // The list still holds the first draw, so the run to be examined is at index 1.
    ASSERT_EQ(Draws({"b1", "b0,2"}), DrawList());
    EXPECT_FALSE(s_Draws[1].run.instanced);
    EXPECT_EQ(nullptr, s_Draws[1].run.instancing);
}

// The state the batcher hands its runs draws them: each batch's per-instance values reach the
// device as one sheet (a node's own value, else the applied material's), and each draw's base
// instance goes in the per-draw values as the batch's first instance + 0.5.
TEST_F(RenderNodeBatcherInstancingTest, ItsInstancingStateHandsEachBatchsValuesAndBaseToTheDevice)
{
    PropertyNameRegistryTestScope names;
    const int kValue = PropertyRecordingDevice::kRecordedName;
    m_Material->flags = SharedMaterialData::kFlagInstancingVariants;
    m_Material->properties.SetVector(kValue, Vector4f(9, 9, 9, 9), 0);
    m_Pass->SetHasInstancingVariant(true);
    // Two instances per batch split the three nodes into batches of two and one. Each instance
    // takes 16 bytes, four floats, so the first sheet holds eight floats and the second four.
    RunPassStub::layout.maxInstances = 2;
    RunPassStub::layout.properties.push_back({kValue, kInstancedPropertyVector});
    RunPassStub::layout.propertyCount = 1;
    RunPassStub::layout.bytesPerInstance = 16;
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, true, false);
    batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable, false);
    ASSERT_TRUE(batcher.HasInstancingState());
    // The recorder keeps the floats set under this name, so it has to be told the name before the
    // run is drawn.
    m_Device.recordedFloatName = GetPropertyNameID("orvix_BaseInstanceID");
    ASSERT_NE(-1, m_Device.recordedFloatName);

    ShaderPropertySheet own(kMemShader);
    own.SetVector(kValue, Vector4f(1, 2, 3, 4), 0);
    RenderNodeSubMesh quad;
    quad.indexCount = 6;
    quad.vertexCount = 4;
    RenderNodeMesh mesh;
    mesh.subMeshes = &quad;
    mesh.subMeshCount = 1;
    RenderNodeView views[3];
    // The run is built by hand and drawn directly, so the instancing state is the only thing taken
    // from the batcher.
    const RenderNodeRunItem items[3] = {{0, 0}, {1, 0}, {2, 0}};
    for (RenderNodeView& view : views)
    {
        view.mesh = &mesh;
        view.drawKey = 1;
    }
    // Only node 0 has its own sheet, yet it shares a batch with node 1: its instance reads 1, 2,
    // 3, 4 and node 1 falls back to the material's 9s.
    views[0].customProperties = &own;
    views[0].propertyKey = 1;
    RenderNodeRun run;
    run.items = items;
    run.count = 3;
    run.instancing = &batcher.GetInstancingState();
    DrawRenderNodeRunInstanced(m_Device, views, run);

    ASSERT_EQ(2u, m_Device.recordedArrays.size());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4, 9, 9, 9, 9}), m_Device.recordedArrays[0]);
    EXPECT_EQ((std::vector<float>{9, 9, 9, 9}), m_Device.recordedArrays[1]);
    // The batches start at instances 0 and 2, which gives 0.5 and 2.5.
    EXPECT_EQ((std::vector<float>{0.5f, 2.5f}), m_Device.recordedFloats);
    batcher.End();
}

// Add tests the first node's property block against the pass's layout. If the block holds a value
// that cannot be given per instance, the fits flag is cleared and the whole block goes to the
// device at once; otherwise nothing is sent.
TEST_F(RenderNodeBatcherInstancingTest, AFirstNodeWhoseValuesCannotBeInstancedHandsThemToTheDevice)
{
    constexpr int kHeldOutside = 77; // a value the pass keeps outside its instanced buffers
    constexpr int kPerInstance = 78;
    struct Case
    {
        const char* name;
        int nameID;
        uint32_t layoutHash;
        bool fits;
    };
    const Case cases[] = {
        {"per-instance value", kPerInstance, 9, true},
        {"value held outside", kHeldOutside, 9, false},
        {"no layout hash: not tested", kHeldOutside, 0, true},
    };
    m_Material->flags = SharedMaterialData::kFlagInstancingVariants;
    m_Pass->SetHasInstancingVariant(true);
    RunPassStub::layout.maxInstances = 32;
    // Sorted by name, as layouts are built.
    RunPassStub::layout.properties.push_back({kHeldOutside, kInstancedPropertyOther});
    RunPassStub::layout.properties.push_back({kPerInstance, kInstancedPropertyVector});
    RunPassStub::layout.propertyCount = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Draws.clear();
        m_Device.received.clear();
        ShaderPropertySheet block(kMemShader);
        block.SetVector(c.nameID, Vector4f(1, 1, 1, 1), 0);
        RenderNode& node = m_Queue.GetNode(1);
        node.m_CustomProperties = &block;
        node.m_CustomPropertiesHash = 5;
        // A hash of 0 skips the test, so the third case counts as fitting although its block holds
        // the same outside value that fails in the second.
        node.m_InstancingPropertiesHash = c.layoutHash;
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, true, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 0, kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable, false);
        batcher.Add(1, 0);
        EXPECT_EQ(c.fits, (batcher.GetInstancingFlags() & kRenderNodeInstancingFits) != 0);
        EXPECT_EQ(5u, batcher.GetCustomPropertiesHash());
        EXPECT_EQ(c.layoutHash, batcher.GetInstancingPropertiesHash());
        EXPECT_EQ(c.fits ? 0u : 1u, m_Device.received.size());
        batcher.Add(2, 0); // a later node of the run is not tested
        EXPECT_EQ(c.fits ? 0u : 1u, m_Device.received.size());
        batcher.End();
        EXPECT_EQ(Draws({"b1,2"}), DrawList());
        // The block is a local of this iteration, so the node must let go of it before the next
        // one.
        node.m_CustomProperties = nullptr;
    }
}
// GetBatchBreakCause answers 0 when the node may join and a nonzero cause otherwise, but it is not
// a pure query: it also updates the fits flag and the stored instancing hash, so that the batcher
// already describes the node just asked about.
TEST_F(RenderNodeBatcherInstancingTest, TheJoiningTestComparesInstancingBitsAndPropertyBlocks)
{
    constexpr int kHeldOutside = 77;
    constexpr int kPerInstance = 78;
    const uint32_t instanceable = kRenderNodeKeyBatchable | kRenderNodeKeyInstanceable;
    struct Case
    {
        const char* name;
        bool instancedPass;
        uint32_t nodeKey;
        uint32_t customHash;
        uint32_t instancingHash;
        int blockValue; // 0: no block
        // Whether the first pending node's block fitted. It decides the answer even when the new
        // block fits: that case returns 14 and yet leaves the flag set, ready for the run the new
        // node will begin.
        bool earlierFits;
        int expected;
        bool fitsAfter;
    };
    // The first pending node has custom hash 5 and instancing hash 9.
    const Case cases[] = {
        {"instancing bits differ from the pass's", true, kRenderNodeKeyBatchable, 5, 9, 0, true, 1, true},
        {"same block, no instancing", false, instanceable, 5, 9, 0, true, 0, true},
        {"other block, no instancing", false, instanceable, 6, 9, 0, true, 13, true},
        {"other block, same instancing hash", true, instanceable, 6, 9, 0, true, 0, true},
        {"same instancing hash, block did not fit", true, instanceable, 6, 9, 0, false, 14, false},
        {"new instancing hash that fits", true, instanceable, 6, 11, kPerInstance, true, 0, true},
        {"new instancing hash that does not fit", true, instanceable, 6, 11, kHeldOutside, true, 14, false},
        {"fits now, but the run's block did not", true, instanceable, 6, 11, kPerInstance, false, 14, true},
        {"new hash 0: not tested", true, instanceable, 6, 0, kHeldOutside, true, 0, true},
    };
    m_Material->flags = SharedMaterialData::kFlagInstancingVariants;
    RunPassStub::layout.maxInstances = 32;
    RunPassStub::layout.properties.push_back({kHeldOutside, kInstancedPropertyOther});
    RunPassStub::layout.properties.push_back({kPerInstance, kInstancedPropertyVector});
    RunPassStub::layout.propertyCount = 2;
    RenderNode& first = m_Queue.GetNode(0);
    // Node 0 is the reference for every case; a custom hash of 5 in the table means the same block
    // as the run's, and any other value a different one.
    first.m_CustomPropertiesHash = 5;
    first.m_InstancingPropertiesHash = 9;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Pass->SetHasInstancingVariant(c.instancedPass);
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, true, false);
        batcher.ApplyShaderPass(m_Context, m_Selection, 0, instanceable, false);
        ASSERT_EQ(c.instancedPass, batcher.HasInstancingState());
        batcher.Add(0, 0);
        // Cleared after Add, because adding the first node sets the flag from that node's own
        // block and would overwrite an earlier change.
        if (!c.earlierFits)
            batcher.SetInstancingFlags(batcher.GetInstancingFlags() & ~uint32_t(kRenderNodeInstancingFits));
        ShaderPropertySheet block(kMemShader);
        if (c.blockValue != 0)
            block.SetVector(c.blockValue, Vector4f(1, 1, 1, 1), 0);
        RenderNode& node = m_Queue.GetNode(1);
        node.m_CustomProperties = c.blockValue != 0 ? &block : nullptr;
        node.m_CustomPropertiesHash = c.customHash;
        node.m_InstancingPropertiesHash = c.instancingHash;
        // Node 1 is only asked about and never added, so End below has just node 0 to draw.
        EXPECT_EQ(c.expected, batcher.GetBatchBreakCause(node, c.nodeKey));
        EXPECT_EQ(c.fitsAfter, (batcher.GetInstancingFlags() & kRenderNodeInstancingFits) != 0);
        // The stored hash is checked only where the comparison gets as far as the instancing
        // hashes: the pass is instanced, the instancing bits agree and the custom hash differs
        // from 5. With hash 11 the batcher must then hold 11 whether or not the node may join.
        if (c.instancedPass && c.expected != 1 && c.customHash != 5)
        {
            EXPECT_EQ(c.instancingHash, batcher.GetInstancingPropertiesHash());
        }
        node.m_CustomProperties = nullptr;
        batcher.End();
    }
}
} // namespace
