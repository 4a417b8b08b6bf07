// Render surfaces, SetRenderTargets checks, render-pass validation and the
// emulation of passes through plain render targets.
#include <map>
#include <string>

#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"

namespace
{
// Stands in for the shader system's global property sheet.
class RecordingGlobals : public GfxGlobalShaderProperties
{
public:
    // Keyed by a std::string copy, so a lookup compares the text of the name and a second call
    // with the same name replaces the first texture.
    void SetTextureByID(const char* name, TextureID texture, int dimension) override
    {
        textures[name] = texture;
        lastDimension = dimension;
    }
    std::map<std::string, TextureID> textures;
    // Holds the dimension of the latest call only. -1 means that no texture has been set yet.
    int lastDimension = -1;
};
// The hook installed in SetUp is a lambda without captures, so it can reach the running fixture's
// recorder only through this pointer.
RecordingGlobals* g_Globals = nullptr;

// Targets recorded by SetRenderTargetsImpl, in call order.
class RenderTargetTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        g_Globals = &m_Globals;
        GetGfxDeviceHooks().getGlobalShaderProperties = [] { return static_cast<GfxGlobalShaderProperties*>(g_Globals); };
    }
    void TearDown() override
    {
        // Taken by reference because DestroyRenderSurface nulls the handle it is given. This has
        // to come before the base TearDown, since the calls still go through Device().
        for (RenderSurfaceHandle& surface : m_Surfaces)
            Device().DestroyRenderSurface(surface);
        // m_Globals dies with the fixture. From here on the lambda would hand out null, not a
        // pointer to a destroyed member.
        g_Globals = nullptr;
        NullDeviceTest::TearDown();
    }

public:
    // Public because the case table in PassDescriptionErrors calls it through a RenderTargetTest&,
    // and C++ refuses protected access through a base reference from the derived test class. The
    // fixture keeps the surface and destroys it in TearDown. Callers get a copy of the handle, so
    // later growth of m_Surfaces doesn't disturb it.
    RenderSurfaceHandle Color(int width, int height, TextureID texture = 0)
    {
        // The first 1 after the height is the sample count, so these surfaces match each other in
        // the AA check unless a test changes the record.
        m_Surfaces.push_back(Device().CreateRenderColorSurface(texture, width, height, 1, 1, 2, 0, 0));
        return m_Surfaces.back();
    }
    RenderSurfaceHandle Depth(int width, int height)
    {
        m_Surfaces.push_back(Device().CreateRenderDepthSurface(0, width, height, 1, 1, 2, 0, 0));
        return m_Surfaces.back();
    }
    // Static, so that the captureless lambdas of the case table can call it without a fixture.
    static RenderPassAttachment Attachment(RenderSurfaceHandle surface, int load, int store)
    {
        RenderPassAttachment a;
        a.surface = surface;
        a.loadAction = load;
        a.storeAction = store;
        return a;
    }
    // The numbers are indices into pass.attachments. They are passed on unchecked, which lets
    // tests build subpasses with indices such as -1 or 3.
    static RenderPassSubPass SubPass(std::initializer_list<int> colors, std::initializer_list<int> inputs = {})
    {
        RenderPassSubPass sub;
        for (int c : colors)
            sub.colors.push_back(c);
        for (int i : inputs)
            sub.inputs.push_back(i);
        return sub;
    }

protected:
    RecordingGlobals m_Globals;
    // Owns each surface made by Color and Depth, plus those a test pushes itself. A surface that a
    // test destroys by hand must not be added here, or TearDown would destroy it a second time.
    std::vector<RenderSurfaceHandle> m_Surfaces;
};
} // namespace

TEST_F(RenderTargetTest, MismatchedResolutionsAreReportedAndTheBackendIsNotTold)
{
    GfxLogCapture log;
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Color(256, 256), kLoadActionLoad, kStoreActionStore));
    pass.attachments.push_back(Attachment(Color(128, 128), kLoadActionLoad, kStoreActionStore));
    pass.subPasses.push_back(SubPass({0, 1}));
    // Tracing starts after the surfaces exist, so the trace covers only the BeginRenderPass call.
    Device().SetTraceEnabled(true);
    BeginRenderPass(Device(), pass);
    // An ASSERT, because the next line reads element 0 and must not run on an empty log.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "BeginRenderPass: Attachment resolutions must match: (256x256) vs (128x128) in attachment 1");
    EXPECT_EQ(Device().CountTraced("BeginRenderPassImpl"), 0u);
    EXPECT_EQ(Device().CountTraced("SetRenderTargetsImpl"), 0u);
    // The refusal has to come before any state change: a device left inside the pass would accept
    // NextSubPass and EndRenderPass for a pass the backend never saw.
    EXPECT_FALSE(Device().IsInsideRenderPass());
}

// Each row builds a description with a single defect and expects a single message. The rest of the
// description must stay valid, otherwise another check could answer first and the row would no
// longer test its own.
TEST_F(RenderTargetTest, PassDescriptionErrors)
{
    struct Case
    {
        const char* message;
        // A plain function pointer: the lambdas capture nothing and get the fixture as a parameter
        // when they need surfaces.
        void (*build)(RenderTargetTest& t, RenderPassSetup& pass);
    } cases[] = {
        {"BeginRenderPass: No attachments specified", [](RenderTargetTest&, RenderPassSetup& p) { p.subPasses.push_back(SubPass({})); }},
        {"BeginRenderPass: No subpasses specified",
         [](RenderTargetTest& t, RenderPassSetup& p) { p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0)); }},
        {"BeginRenderPass: Attachment surface == NULL",
         [](RenderTargetTest&, RenderPassSetup& p) {
             // Index 0 in the subpass is in range, so the null surface is the only thing wrong.
             p.attachments.push_back(Attachment(nullptr, 0, 0));
             p.subPasses.push_back(SubPass({0}));
         }},
        {"BeginRenderPass: Attachment AA sample counts must match",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             RenderSurfaceHandle msaa = t.Color(4, 4);
             // The sample count is changed in the record itself. Both surfaces stay 4x4, so the
             // resolution check passes and only 1 against 4 samples differs.
             msaa->samples = 4;
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             p.attachments.push_back(Attachment(msaa, 0, 0));
             p.subPasses.push_back(SubPass({0, 1}));
         }},
        {"BeginRenderPass: Cannot use color surface as depth attachment",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             // The subpass names no colours, so attachment 0 is used as depth alone and the
             // surface kind is the only conflict.
             p.subPasses.push_back(SubPass({}));
             p.depthAttachmentIndex = 0;
         }},
        {"BeginRenderPass: Cannot use depth surface as color attachment",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Depth(4, 4), 0, 0));
             p.subPasses.push_back(SubPass({0}));
         }},
        // Indices that name no attachment, and more attachments than a set-up holds, are refused.
        {"BeginRenderPass: Attachment index 3 out of range in subpass 0",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             // With one attachment the valid range is just 0, so 3 falls outside it.
             p.subPasses.push_back(SubPass({3}));
         }},
        {"BeginRenderPass: Attachment index -1 out of range in subpass 1",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             p.subPasses.push_back(SubPass({0}));
             // Subpass 0 and the colour list of subpass 1 are valid. The bad index sits in the
             // input list, which shows that inputs are range-checked as well and that the message
             // names the right subpass.
             p.subPasses.push_back(SubPass({0}, {-1}));
         }},
        {"BeginRenderPass: Depth attachment index 5 out of range",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             p.subPasses.push_back(SubPass({0}));
             p.depthAttachmentIndex = 5;
         }},
        {"BeginRenderPass: Too many color attachments (9) in subpass 0, at most 8",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             // Nine entries that all repeat the valid index 0: the range check has nothing to
             // object to, so only the limit of 8 can refuse them.
             p.subPasses.push_back(SubPass({0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
        {"BeginRenderPass: Too many input attachments (9) in subpass 0, at most 8",
         [](RenderTargetTest& t, RenderPassSetup& p) {
             p.attachments.push_back(Attachment(t.Color(4, 4), 0, 0));
             // The same nine valid indices as inputs, with no colours, so that the colour limit
             // stays out of the way.
             p.subPasses.push_back(SubPass({}, {0, 0, 0, 0, 0, 0, 0, 0, 0}));
         }},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row, so the count of one message below isn't affected by earlier
        // rows.
        GfxLogCapture log;
        RenderPassSetup pass;
        c.build(*this, pass);
        // Drops what earlier rows recorded. Tracing is switched on only around the call and off
        // again after it, so the surfaces built for the next row aren't traced.
        Device().ClearTrace();
        Device().SetTraceEnabled(true);
        BeginRenderPass(Device(), pass);
        Device().SetTraceEnabled(false);
        ASSERT_EQ(log.Messages().size(), 1u) << c.message;
        EXPECT_EQ(log.Messages()[0], c.message);
        EXPECT_EQ(Device().CountTraced("BeginRenderPassImpl"), 0u) << c.message;
        // Being outside a pass is also what the next row relies on when it calls BeginRenderPass
        // on the same device.
        EXPECT_FALSE(Device().IsInsideRenderPass());
    }
}

TEST_F(RenderTargetTest, AttachmentsWithoutASizeAreNotCompared)
{
    GfxLogCapture log;
    RenderPassSetup pass;
    pass.attachments.push_back(Attachment(Color(64, 64), kLoadActionLoad, kStoreActionStore));
    // A width of 0 is enough to count as having no size, even with a height of 32. Compared as
    // usual, 64x64 against 0x32 would be reported as a mismatch.
    pass.attachments.push_back(Attachment(Color(0, 32), kLoadActionLoad, kStoreActionStore));
    pass.subPasses.push_back(SubPass({0, 1}));
    BeginRenderPass(Device(), pass);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(Device().IsInsideRenderPass());
    // This pass was really opened, so it is closed before TearDown destroys the surfaces it uses.
    EndRenderPass(Device());
}

// Attachment 0 is written by both subpasses and read by the second, attachment 1 first appears in
// the second, and attachment 2 is the depth for the whole pass. The load action must therefore
// depend on whether an attachment was already used: clear the first time, load from then on.
TEST_F(RenderTargetTest, EmulationClearsOnceThenLoadsAndStoresInputs)
{
    GfxLogCapture log;
    RenderSurfaceHandle gbuffer = Color(32, 32, 21), lit = Color(32, 32, 22), depth = Depth(32, 32);
    RenderPassSetup pass;
    RenderPassAttachment a0 = Attachment(gbuffer, kLoadActionClear, kStoreActionDontCare);
    a0.clearColor[0] = 0.25f;
    pass.attachments.push_back(a0);
    pass.attachments.push_back(Attachment(lit, kLoadActionClear, kStoreActionStore));
    RenderPassAttachment d = Attachment(depth, kLoadActionClear, kStoreActionDontCare);
    d.clearColor[0] = 1.0f;
    pass.attachments.push_back(d);
    pass.depthAttachmentIndex = 2;
    pass.subPasses.push_back(SubPass({0}));
    pass.subPasses.push_back(SubPass({0, 1}, {0}));
    pass.subPasses.back().flags = 1;

    BeginRenderPass(Device(), pass);
    // Copied by value, because the active targets change with NextSubPass.
    const RenderTargetSetup first = Device().GetActiveTargets();
    EXPECT_EQ(first.colorCount, 1);
    EXPECT_EQ(first.color[0], gbuffer);
    EXPECT_EQ(first.colorLoadAction[0], kLoadActionClear);
    // Read by a later subpass: stored whatever its own store action says.
    EXPECT_EQ(first.colorStoreAction[0], kStoreActionStore);
    // Depth belongs to the pass and not to a subpass list, so its first use, and its clear, fall
    // in subpass 0.
    EXPECT_EQ(first.depthLoadAction, kLoadActionClear);
    EXPECT_EQ(first.flags, 0u);
    // Colour and depth are cleared by one call with both flags, not by one call each.
    EXPECT_EQ(Device().GetClearCount(), 1);
    EXPECT_EQ(Device().GetLastClearFlags(), uint32_t(kGfxClearColor | kGfxClearDepthStencil));

    NextSubPass(Device());
    const RenderTargetSetup second = Device().GetActiveTargets();
    EXPECT_EQ(second.colorCount, 2);
    // Clearing attachment 0 again would wipe what subpass 0 drew and what this subpass reads as
    // input.
    EXPECT_EQ(second.colorLoadAction[0], kLoadActionLoad);
    EXPECT_EQ(second.colorLoadAction[1], kLoadActionClear);
    EXPECT_EQ(second.colorStoreAction[1], kStoreActionStore);
    EXPECT_EQ(second.depthLoadAction, kLoadActionLoad);
    // No later subpass needs the depth, so the attachment's own store action applies.
    EXPECT_EQ(second.depthStoreAction, kStoreActionDontCare);
    // The subpass flag 1 set above arrives as 0x40 in the target setup. Subpass 0, whose flags
    // were left alone, gave 0.
    EXPECT_EQ(second.flags, 0x40u);
    EXPECT_EQ(Device().GetClearCount(), 2);
    // Only attachment 1 is new here, so the second clear leaves depth untouched.
    EXPECT_EQ(Device().GetLastClearFlags(), uint32_t(kGfxClearColor));
    // 21 is the texture ID given to gbuffer. If the name had not been set, operator[] would insert
    // 0 and the comparison would fail.
    EXPECT_EQ(m_Globals.textures["_OrvixFBInput0"], 21);
    EXPECT_EQ(m_Globals.lastDimension, 2);

    // The last subpass stays current; the backend hears nothing more.
    Device().SetTraceEnabled(true);
    NextSubPass(Device());
    EXPECT_TRUE(log.Contains("NextSubPass: Already at the last subpass"));
    EXPECT_EQ(Device().GetCurrentSubPass(), 1);
    EXPECT_EQ(Device().CountTraced("NextSubPassImpl"), 0u);
    // The refused NextSubPass doesn't end or damage the pass, which still closes normally.
    EndRenderPass(Device());
    EXPECT_FALSE(Device().IsInsideRenderPass());
}

TEST_F(RenderTargetTest, PassCallsOutsideAPassAreErrors)
{
    GfxLogCapture log;
    NextSubPass(Device());
    EndRenderPass(Device());
    // Comparing the whole list proves the order and also that neither call logs anything else.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"NextSubPass: Not inside a renderpass",
                                                          "EndRenderPass: Not inside a renderpass"}));
}

TEST_F(RenderTargetTest, SetRenderTargetsChecksSurfaceKinds)
{
    GfxLogCapture log;
    RenderTargetSetup setup{};
    setup.colorCount = 2;
    setup.color[0] = Color(8, 8);
    setup.color[1] = Depth(8, 8);
    // This face may reach the built-in state only with a setup that is accepted. It stays at -1
    // through the refusals and becomes 3 at the end.
    setup.cubemapFace = 3;
    Device().SetTraceEnabled(true);
    SetRenderTargets(Device(), setup);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a depth surface as a color render target"));
    EXPECT_EQ(Device().GetBuiltinState().cubeFace, -1);

    // With a count of 1 the depth surface still sitting in slot 1 is no longer part of the setup,
    // so the complaint must come from the depth target.
    setup.colorCount = 1;
    setup.depth = Color(8, 8);
    SetRenderTargets(Device(), setup);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Cannot set a color surface as a depth render target"));

    setup.colorCount = 9;
    setup.depth = nullptr;
    SetRenderTargets(Device(), setup);
    EXPECT_TRUE(log.Contains("SetRenderTargets: Color count 9 out of range, at most 8"));
    // Covers all three refused setups at once: none of them got as far as the backend.
    EXPECT_EQ(Device().CountTraced("SetRenderTargetsImpl"), 0u);

    // A null colour surface is the back buffer.
    setup.colorCount = 1;
    setup.color[0] = nullptr;
    SetRenderTargets(Device(), setup);
    EXPECT_EQ(Device().CountTraced("SetRenderTargetsImpl"), 1u);
    EXPECT_EQ(Device().GetBuiltinState().cubeFace, 3);
    EXPECT_TRUE(Device().IsRenderingToBackBuffer());
}

TEST_F(RenderTargetTest, SurfacesAreCreatedDestroyedAndAliased)
{
    GetGraphicsCaps().hasMemorylessRenderTargets = true;
    // Texture 31, 16 by 8, 2 samples. Without memory behind it there is nothing to load from or
    // store to, hence the DontCare actions expected below.
    m_Surfaces.push_back(Device().CreateRenderColorSurface(31, 16, 8, 2, 1, 2, 0, kSurfaceCreateMemoryless));
    RenderSurfaceHandle memoryless = m_Surfaces.back();
    EXPECT_EQ(memoryless->width, 16);
    EXPECT_EQ(memoryless->samples, 2);
    EXPECT_EQ(memoryless->loadAction, kLoadActionDontCare);
    EXPECT_EQ(memoryless->storeAction, kStoreActionDontCare);
    EXPECT_EQ(memoryless->colorSurface, 1);

    // The alias is a record of its own, with its own texture ID and the size of its source, so
    // both handles go into m_Surfaces and are destroyed separately.
    m_Surfaces.push_back(AliasRenderSurface(Device(), 32, memoryless));
    EXPECT_EQ(m_Surfaces.back()->textureID, 32);
    EXPECT_EQ(m_Surfaces.back()->width, 16);

    // Kept out of m_Surfaces because it is destroyed here. The call takes the handle by reference
    // and sets it to null.
    RenderSurfaceHandle handle = Device().CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 0, 0);
    Device().DestroyRenderSurface(handle);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(RenderTargetTest, BackBufferSurfacesAreNeverDestroyed)
{
    // Zeroed, so the backBuffer flag found below was set by the device and not by the test.
    RenderSurfaceBase color{}, depth{};
    color.colorSurface = 1;
    color.width = 640;
    Device().SetBackBufferColorDepthSurface(&color, &depth);
    RenderSurfaceHandle backBuffer = Device().GetBackBufferColorSurface();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_EQ(backBuffer->backBuffer, 1);
    EXPECT_EQ(backBuffer->width, 640);
    // A second handle is passed, since a successful destroy would null it. That it still equals
    // backBuffer shows the call left it alone.
    RenderSurfaceHandle handle = backBuffer;
    Device().DestroyRenderSurface(handle);
    EXPECT_EQ(handle, backBuffer);
    // No targets were set in this test, so the current target is the back buffer and its width is
    // reported.
    EXPECT_EQ(Device().GetCurrentTargetWidth(), 640);
}

// The new y is height - y - rect height: 200 - 0 - 50 = 150 and 100 - 20 - 40 = 40. In the last
// row 200 - 180 - 40 = -20, so y becomes 0 and the 20 rows outside are taken off the height, 40 -
// 20 = 20.
TEST(RenderSurfaceHelpers, FlipRectToTopLeft)
{
    struct Case
    {
        RectInt in;
        int height;
        RectInt out;
    } cases[] = {
        {RectInt(0, 0, 100, 50), 200, RectInt(0, 150, 100, 50)},
        {RectInt(10, 20, 30, 40), 100, RectInt(10, 40, 30, 40)},
        {RectInt(0, 180, 10, 40), 200, RectInt(0, 0, 10, 20)}, // clamped at the top edge
    };
    for (const Case& c : cases)
    {
        RectInt r = c.in;
        FlipRectToTopLeft(r, c.height);
        EXPECT_EQ(r, c.out);
    }
}

// The layer sits in the low bits, the mip starts at bit 20 and the face at bit 28: 1 + (2 << 20) +
// (3 << 28) = 0x30200001. Unpacking has to sign-extend layer and face, or -3 and -1 would come
// back as large positive numbers.
TEST(RenderSurfaceHelpers, PackedTargetLocationRoundTrips)
{
    int layer, mip, face;
    UnpackRenderPassTarget(PackRenderPassTarget(-3, 5, -1), layer, mip, face);
    EXPECT_EQ(layer, -3);
    EXPECT_EQ(mip, 5);
    EXPECT_EQ(face, -1);
    EXPECT_EQ(PackRenderPassTarget(1, 2, 3), 0x30200001u);
}

namespace
{
// A backend that reports a record smaller than the common head.
class TinySurfaceDevice : public GfxDeviceNull
{
public:
    // Four bytes can't hold the fields every surface shares, so allocation must raise the size to
    // that of the common head.
    size_t RenderSurfaceStructMemorySize(bool) override { return 4; }
};
} // namespace

TEST(RenderSurfaceHelpers, SurfaceRecordsAreNeverSmallerThanTheHead)
{
    TinySurfaceDevice device;
    RenderSurfaceHandle surface = device.CreateRenderColorSurface(11, 8, 8, 1, 1, 2, 0, 0);
    EXPECT_EQ(surface->height, 8);
    // AllocRenderSurface gives a bare record that CopyRenderSurfaceDesc then fills, destination
    // first. It goes back through DeallocRenderSurface, while a surface from a Create call goes
    // through DestroyRenderSurface.
    RenderSurfaceBase* copy = device.AllocRenderSurface(true);
    device.CopyRenderSurfaceDesc(copy, surface);
    EXPECT_EQ(copy->width, 8);
    device.DeallocRenderSurface(copy);
    device.DestroyRenderSurface(surface);
}
