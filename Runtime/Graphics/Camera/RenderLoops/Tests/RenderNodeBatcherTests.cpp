// The render-node batcher: what construction leaves, the pending list's growth, how a pending run
// is drawn (alone or as one batch with its flags) and how one node is drawn with its own pass.
#include "Runtime/Graphics/Camera/RenderLoops/Tests/RenderNodeBatcherTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"

namespace
{
// Compares exactly, without a tolerance: the tests expect the node's matrix to reach the device
// unchanged, not recomputed.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

TEST_F(RenderNodeBatcherTest, ConstructionLeavesNoPassAnEmptyReservedListAndTheSwitches)
{
    struct Case
    {
        bool instancingWanted;
        bool deviceInstancing;
        bool instancingEnabled;
    };
    // The instancing switch is the caller's wish combined with the engine's support.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        // The support is derived from the caps, so both lines must run before the batcher is
        // constructed. In the second case the caller wants instancing but the caps are 0, and the
        // switch ends up false.
        GetGraphicsCaps().shaderCaps = c.deviceInstancing ? uint32_t(kShaderCapsInstancing) : 0u;
        UpdateInstancingSupportFromCaps();
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, c.instancingWanted, true);
        EXPECT_EQ(c.instancingEnabled, batcher.IsInstancingEnabled());
        EXPECT_TRUE(batcher.IsDynamicBatchingEnabled());
        EXPECT_TRUE(batcher.AreSharedBuffersForbidden());
        EXPECT_EQ(-1, batcher.GetCurrentPass());
        EXPECT_EQ(0u, batcher.GetPassFlags());
        EXPECT_EQ(0x10u, batcher.GetInstancingFlags());
        EXPECT_FALSE(batcher.HasInstancingState());
        EXPECT_EQ(nullptr, batcher.GetRunIdentity().draw);
        EXPECT_EQ(nullptr, batcher.GetRunIdentity().drawBatch);
        // The constructor is given only the built-in state and the queue, yet the scope must end
        // up on the device that SetUp installed.
        EXPECT_EQ(&m_Device, batcher.GetPropertyScope().GetDevice());
        EXPECT_EQ(&m_Device.GetBuiltinState(), batcher.GetPropertyScope().GetBuiltinState());
        EXPECT_FALSE(batcher.GetPropertyScope().HasValues());
        const dynamic_array<RenderNodeRunItem>& pending = batcher.GetPendingNodes();
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(128u, pending.capacity());
        EXPECT_EQ(kMemTempAlloc, pending.get_memory_label());
    }
}

TEST_F(RenderNodeBatcherTest, PendingListDoublesAndMovesBorrowedMemoryIntoItsOwnOnReserve)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, false, false, false);
    dynamic_array<RenderNodeRunItem>& pending = batcher.GetPendingNodes();
    // Fills the list exactly to the capacity reserved by the constructor, so that the next push is
    // the first one that has to grow it.
    for (int i = 0; i < 128; ++i)
        pending.push_back({i, 0});
    EXPECT_EQ(128u, pending.capacity()); // a run of 128 nodes does not allocate
    // The 129th item doubles the capacity from 128 to 256, and must itself arrive intact at index
    // 128.
    pending.push_back({128, 0});
    EXPECT_EQ(256u, pending.capacity());
    EXPECT_EQ(128, pending[128].node);

    // Gives up the reserved block as well, so growth starts again from nothing: the next push
    // makes room for one item, not for 128.
    pending.clear_dealloc();
    pending.push_back({7, 1});
    EXPECT_EQ(1u, pending.capacity());

    RenderNodeRunItem borrowed[3] = {{1, 2}, {3, 4}, {5, 6}};
    // Borrowing copies nothing; the list points straight at the local array until it needs more
    // room.
    pending.assign_external(borrowed, borrowed + 3);
    EXPECT_FALSE(pending.owns_data());
    pending.reserve(2); // within the capacity: nothing moves
    EXPECT_EQ(borrowed, pending.data());
    // An explicit reserve takes the size asked for, 200, instead of doubling from 3. The three
    // items are copied into the list's own block, which is why the write to pending[0] below can't
    // reach the borrowed array.
    pending.reserve(200);
    EXPECT_TRUE(pending.owns_data());
    EXPECT_NE(borrowed, pending.data());
    EXPECT_EQ(200u, pending.capacity());
    ASSERT_EQ(3u, pending.size());
    EXPECT_EQ(5, pending[2].node);
    EXPECT_EQ(6, pending[2].subMesh);
    pending[0].node = 99;
    EXPECT_EQ(1, borrowed[0].node); // the borrowed memory is the lender's again
}

TEST_F(RenderNodeBatcherTest, OneNodeWithoutInstancingGoesToItsDrawMethodWithItsWorldMatrix)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    const RenderNodeRunItem item = {2, 5};
    // A count of one without an instancing state takes the single path; the channels go through to
    // the callback as given.
    batcher.DrawPending(&item, 1, 0x1F);
    ASSERT_EQ(1u, s_Draws.size());
    EXPECT_EQ(RecordedDraw::kSingle, s_Draws[0].kind);
    EXPECT_EQ(2u, s_Draws[0].node);
    EXPECT_EQ(5, s_Draws[0].subMesh);
    EXPECT_EQ(0x1F, s_Draws[0].channels);
    // The callback is not handed a matrix. The record read it from the device, so this holds only
    // if the batcher sets the node's matrix there before it calls the draw method.
    EXPECT_TRUE(SameMatrix(m_Queue.GetNode(2).m_WorldMatrix, s_Draws[0].deviceWorld));
}

TEST_F(RenderNodeBatcherTest, RunsAreOneBatchCallWithBothFlagsAndTheInstancingState)
{
    struct Case
    {
        const char* name;
        int count;
        bool dynamicBatching;
        bool sharedBuffersForbidden;
        uint32_t passFlags;
        uint32_t instancingFlags;
        bool withInstancingState;
        bool expectDynamic;
        bool expectShared;
        bool expectInstanced;
    };
    // Each row changes what may switch a flag off. The pass flag in "one of several passes"
    // overrules both switches: dynamic batching is on and shared buffers are not forbidden, yet
    // both results are false. The rows that expect an instanced run have both 0x12 and an
    // instancing state.
    const Case cases[] = {
        {"all allowed", 3, true, false, kRenderNodePassDrawable, 0x10, false, true, true, false},
        {"dynamic batching off", 3, false, false, 0, 0x10, false, false, true, false},
        // The second switch works inverted: set means shared buffers are off.
        {"shared buffers forbidden", 3, true, true, 0, 0x10, false, true, false, false},
        {"one of several passes", 3, true, false, kRenderNodePassOneOfSeveral, 0x10, false, false, false, false},
        {"instanced pass", 2, true, false, 0, 0x12, true, true, true, true},
        // With an instancing state even a single node is drawn as a batch.
        {"one node instanced", 1, false, false, 0, 0x12, true, false, true, true},
    };
    // The count selects a prefix: 3 takes nodes 1, 3 and 0, 2 takes nodes 1 and 3, and 1 takes
    // node 1 alone. The nodes are out of order, so a sorted run would not pass for the given one.
    const RenderNodeRunItem items[] = {{1, 0}, {3, 2}, {0, 1}};
    InstancingLayout layout;
    layout.maxInstances = 16;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Draws.clear();
        // Instancing is not asked for here. The instanced rows get it from the flags and the state
        // set directly below, not from the constructor's switch.
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, c.dynamicBatching, false,
                                  c.sharedBuffersForbidden);
        batcher.SetPassFlags(c.passFlags);
        batcher.SetInstancingFlags(c.instancingFlags);
        // The layout pointer is what gives the batcher an instancing state, so the other rows must
        // leave it unset.
        if (c.withInstancingState)
            batcher.GetInstancingState().layout = &layout;
        batcher.DrawPending(items, c.count, 0x0D);
        ASSERT_EQ(1u, s_Draws.size());
        const RecordedDraw& draw = s_Draws[0];
        EXPECT_EQ(RecordedDraw::kBatch, draw.kind);
        EXPECT_EQ(0x0D, draw.channels);
        // Compares addresses: the run refers to the caller's array, which therefore has to outlive
        // the draw call.
        EXPECT_EQ(items, draw.run.items);
        EXPECT_EQ(c.count, draw.run.count);
        EXPECT_EQ(c.expectDynamic, draw.run.dynamicBatchingAllowed);
        EXPECT_EQ(c.expectShared, draw.run.sharedBuffersAllowed);
        EXPECT_EQ(c.expectInstanced, draw.run.instanced);
        // The run points to the batcher's own state, or to null when there is none; it does not
        // carry a copy.
        EXPECT_EQ(c.withInstancingState ? &batcher.GetInstancingState() : nullptr, draw.run.instancing);
        EXPECT_TRUE(batcher.GetPendingNodes().empty()); // the callers empty the pending list
    }
}

// DrawBatch reads items[0], so a run without items must not reach it. Zero, a null array and a
// negative count are all tried.
TEST_F(RenderNodeBatcherTest, AnEmptyRunDrawsNothing)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    InstancingLayout layout;
    const RenderNodeRunItem item = {0, 0};
    batcher.DrawPending(&item, 0, 1);
    batcher.DrawPending(nullptr, 0, 1);
    batcher.DrawPending(&item, -3, 1);
    // With a state even one node becomes a batch, so a count of zero has to be tried again on this
    // path.
    batcher.GetInstancingState().layout = &layout;
    batcher.DrawPending(&item, 0, 1);
    EXPECT_TRUE(s_Draws.empty());
}

// Takes the place of a pass's application, so a test can choose its result and see the keywords at
// the moment it is called.
struct PassStub
{
    // Returned as the pass's channels; -1 means the pass can't be used and nothing is drawn.
    static inline int result = -1;
    // Set to true before a call, so that false afterwards shows both that Apply ran and that it
    // found the keyword off.
    static inline bool instancingOnDuringApply = true;
    static int Apply(PassContext& context, const RenderNodePassSelection&, InstancingLayout*)
    {
        instancingOnDuringApply = context.keywords.IsEnabled(GetOrAddShaderKeyword("INSTANCING_ON"));
        return result;
    }
};

class RenderNodeSingleDrawTest : public RenderNodeBatcherTest
{
protected:
    void SetUp() override
    {
        RenderNodeBatcherTest::SetUp();
        InitializeShaderKeywords();
        // Sends the batcher to the stub, so the tests need no material or shader.
        m_Selection.apply = &PassStub::Apply;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the keywords were set up after the base fixture, so they go
        // first.
        CleanupShaderKeywords();
        RenderNodeBatcherTest::TearDown();
    }
    RenderNodePassSelection m_Selection;
    PassContext m_Context;
};

TEST_F(RenderNodeSingleDrawTest, ClearsInstancingAppliesThePassAndDrawsTheNodeAlone)
{
    struct Case
    {
        const char* name;
        int passResult;
        uint32_t node;
        bool custom;
        int expectedDraws;
        RecordedDraw::Kind kind;
    };
    // Node 0 alone has a custom draw method, so asking for it on node 1 falls back to the plain
    // one. In the rows that draw nothing the kind is not compared.
    const Case cases[] = {
        {"pass gives -1", -1, 0, false, 0, RecordedDraw::kSingle},
        {"plain", 0x0B, 2, false, 1, RecordedDraw::kSingle},
        {"custom asked and present", 0x0B, 0, true, 1, RecordedDraw::kCustom},
        {"custom asked but absent", 0x0B, 1, true, 1, RecordedDraw::kSingle},
        {"custom asked, pass gives -1", -1, 0, true, 0, RecordedDraw::kCustom},
    };
    const int instancingOn = GetOrAddShaderKeyword("INSTANCING_ON");
    ASSERT_EQ(25, instancingOn);
    InstancingLayout layout;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Draws.clear();
        RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
        // Leaves behind what an instanced run would: a layout, keys and a pending node. The call
        // must clear the first two and keep the third.
        batcher.GetInstancingState().layout = &layout;
        batcher.GetInstancingKeys().maxInstances = 8;
        batcher.GetPendingNodes().push_back({3, 0});
        // The context is shared by all rows and the call switches the keyword off, so each row has
        // to switch it on again.
        m_Context.keywords.Enable(instancingOn);
        PassStub::result = c.passResult;
        PassStub::instancingOnDuringApply = true;
        batcher.DrawSingleNode(m_Context, m_Selection, c.node, 4, c.custom);
        // The keyword must be off before the pass is applied, not just after the call, since the
        // pass is chosen by the context's keywords.
        EXPECT_FALSE(PassStub::instancingOnDuringApply);
        EXPECT_FALSE(m_Context.keywords.IsEnabled(instancingOn));
        EXPECT_FALSE(batcher.HasInstancingState());
        EXPECT_EQ(0, batcher.GetInstancingKeys().maxInstances);
        EXPECT_EQ(1u, batcher.GetPendingNodes().size()); // the pending list is not touched
        ASSERT_EQ(size_t(c.expectedDraws), s_Draws.size());
        // There is no record to look at, and s_Draws[0] would read past the end of an empty list.
        if (c.expectedDraws == 0)
            continue;
        EXPECT_EQ(c.kind, s_Draws[0].kind);
        EXPECT_EQ(c.node, s_Draws[0].node);
        EXPECT_EQ(4, s_Draws[0].subMesh);
        // The channels come from the pass's result: 0x0B returned by the stub arrives unchanged in
        // the draw method.
        EXPECT_EQ(c.passResult, s_Draws[0].channels);
        EXPECT_TRUE(SameMatrix(m_Queue.GetNode(int32_t(c.node)).m_WorldMatrix, s_Draws[0].deviceWorld));
    }
}

TEST_F(RenderNodeSingleDrawTest, FlushesThePerDrawValuesOnlyWhenItHoldsSomeOrIsToldTo)
{
    PassStub::result = 1;
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    batcher.DrawSingleNode(m_Context, m_Selection, 1, 0, false);
    // The scope is empty and not marked, so the device receives no sheet at all, although the node
    // was drawn.
    EXPECT_TRUE(m_Device.received.empty());

    const Vector4f value(1, 2, 3, 4);
    // One pending value is enough to make the next draw hand over a sheet, and that draw must
    // leave the scope empty.
    batcher.GetPropertyScope().GetProperties().AddPendingProperty(PropertyRecordingDevice::kRecordedName,
                                                                  kShaderPropVector, &value, 1);
    batcher.DrawSingleNode(m_Context, m_Selection, 1, 0, false);
    ASSERT_EQ(1u, m_Device.received.size());
    // The list holds property counts: this is one property in the first sheet, not the number of
    // sheets.
    EXPECT_EQ(1, m_Device.received[0]);
    EXPECT_FALSE(batcher.GetPropertyScope().HasValues());

    // The mark forces a flush without any values, so the second sheet arrives with 0 properties.
    batcher.MarkPropertiesDirty();
    PassStub::result = -1; // flushed even when nothing is drawn
    batcher.DrawSingleNode(m_Context, m_Selection, 1, 0, false);
    ASSERT_EQ(2u, m_Device.received.size());
    EXPECT_EQ(0, m_Device.received[1]);
    // The flush has used up the mark, so this call sends nothing and the count stays at 2.
    batcher.DrawSingleNode(m_Context, m_Selection, 1, 0, false);
    EXPECT_EQ(2u, m_Device.received.size());
}

TEST_F(RenderNodeSingleDrawTest, TheMaterialPassWithoutMaterialOrPassDrawsNothing)
{
    RenderNodeBatcher batcher(m_Device.GetBuiltinState(), m_Queue, true, false, false);
    // Unlike m_Selection, this one keeps its default apply function, so the stub is not involved.
    RenderNodePassSelection selection; // the material's own application, nothing selected
    batcher.DrawSingleNode(m_Context, selection, 1, 0, false);
    EXPECT_TRUE(s_Draws.empty());
}
} // namespace

namespace
{
// The stages' parameters as a backend's reflection reports them: the per-instance values are
// those of the instancing buffers; every other value, texture and buffer a stage reads is one of
// the pass's other properties, and loses to a per-instance entry of the same name.
TEST(RenderNodeInstancingLayout, CollectedFromTheInstancingBuffersOfEveryStage)
{
    // Must come before the lookups below, which register their names in the scope's registry.
    PropertyNameRegistryTestScope names;
    const InstancingBuiltinIDs ids = GetInstancingBuiltinIDs();
    const int color = GetPropertyNameID("_Color");
    const int glow = GetPropertyNameID("_Glow");
    const int tex = GetPropertyNameID("_MainTex");
    const int texST = GetPropertyNameID("_MainTex_ST");
    const int data = GetPropertyNameID("_Data");

    RuntimeSubProgram vertex(nullptr, 0);
    GpuProgramParameters& v = vertex.GetParams();
    // The flag makes every value in this buffer a per-instance one. The returned index is the last
    // argument of the value parameters that belong to it.
    const int instancing = v.AddConstantBuffer(GetPropertyNameID("OrvixInstancing_Quads"), 0,
                                               GpuProgramParameters::kConstantBufferInstancing);
    v.AddValueParam("orvix_ObjectToWorldArray", ids.objectToWorldArray, 0, 16, 4, 4, 1, instancing);
    // Starts behind the matrices: 16 of them at 64 bytes each take 1024 bytes. Its array has 32
    // elements, but only 16 instances have both a matrix and a colour, so 16 is the limit.
    v.AddValueParam("_Color", color, 1024, 32, 1, 4, 0, instancing);
    // Buffer -1 means outside any constant buffer, so this counts as one of the other properties
    // although the vertex stage reads it.
    v.AddValueParam("_MainTex_ST", texST, 0, 0, 1, 4, 0, -1);
    RuntimeSubProgram fragment(nullptr, 0);
    GpuProgramParameters& f = fragment.GetParams();
    const int ordinary = f.AddConstantBuffer(GetPropertyNameID("Globals"), 1, 0);
    // The same name as the vertex stage's per-instance colour, here in an ordinary buffer. It must
    // neither add a second entry nor turn the first into kInstancedPropertyOther.
    f.AddValueParam("_Color", color, 0, 0, 1, 4, 0, ordinary);
    f.AddValueParam("_Glow", glow, 16, 0, 1, 1, 0, ordinary);
    f.AddTextureParam("_MainTex", tex, 0, -1, 2);
    f.AddBufferParam("_Data", data, 1, -1, -1);

    // Stages without a program stay null, and the collection has to skip them.
    RuntimeSubProgram* programs[kShaderStageCount] = {};
    programs[kShaderVertex] = &vertex;
    programs[kShaderFragment] = &fragment;
    InstancingLayout layout;
    CollectInstancingLayout(programs, ids, layout);

    EXPECT_EQ(16, layout.maxInstances); // the smaller array
    EXPECT_EQ(uint32_t(kInstancingObjectToWorld), layout.builtinMask);
    // The matrix array is counted here but has no entry in layout.properties, whose five entries
    // are the colour and the four other properties.
    EXPECT_EQ(2, layout.propertyCount);          // _Color and the matrix array
    EXPECT_EQ(16 + 64, layout.bytesPerInstance); // a vector and a matrix per instance
    std::vector<std::pair<int, InstancedPropertyKind>> expected = {{color, kInstancedPropertyVector},
                                                                   {glow, kInstancedPropertyOther},
                                                                   {tex, kInstancedPropertyOther},
                                                                   {texST, kInstancedPropertyOther},
                                                                   {data, kInstancedPropertyOther}};
    // The layout is ordered by name ID. The IDs are handed out at run time, so the expected order
    // is sorted rather than written down.
    std::sort(expected.begin(), expected.end());
    // Ends the test on a mismatch, because the loop indexes both lists by the expected size.
    ASSERT_EQ(expected.size(), layout.properties.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, layout.properties[i].nameID) << i;
        EXPECT_EQ(expected[i].second, layout.properties[i].kind) << i;
    }

    // A pass whose programs have no instancing buffer allows no instances.
    programs[kShaderVertex] = nullptr;
    // The layout still holds the first result, so the collection must reset it: 16 instances and 2
    // properties both have to drop to 0.
    CollectInstancingLayout(programs, ids, layout);
    EXPECT_EQ(0, layout.maxInstances);
    EXPECT_EQ(0, layout.propertyCount);
}
} // namespace
