// The Metal plug-in interface: its GUID, its nine functions and what they answer.
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTestSupport.h"

namespace
{
// The registration callback captures nothing, so it leaves what it received here for the test to
// read.
PluginInterfaceGUID gRegisteredGUID{};
void* gRegisteredTable = nullptr;
} // namespace

using MetalPluginInterfaceTest = MetalDeviceTest;

TEST_F(MetalPluginInterfaceTest, TheTableIsRegisteredUnderItsGUIDAndReadsTheDevice)
{
    RegisterMetalPluginInterface(
        [](const PluginInterfaceGUID& guid, void* table)
        {
            gRegisteredGUID = guid;
            gRegisteredTable = table;
        });
    EXPECT_EQ(gRegisteredGUID.high, 0x992c8eaea95811e5ull);
    EXPECT_EQ(gRegisteredGUID.low, 0x9a62c4b5b9876117ull);
    ASSERT_NE(gRegisteredTable, nullptr);
    const MetalPluginInterface& api = *static_cast<MetalPluginInterface*>(gRegisteredTable);

    // The table's functions take no device argument. The test makes its device the backend device
    // before asking for the Metal device, command buffer and encoder, and clears that again at the
    // end, before TearDown deletes the device.
    SetBackendGfxDevice(device);
    EXPECT_EQ(api.GetDevice(), &Mtl());
    EXPECT_EQ(api.GetCommandBuffer(), device->GetCommandContext().GetCommandBuffer());
    EXPECT_EQ(api.GetRenderEncoder(), nullptr); // no pass open yet
    device->Clear(kGfxClearColor, ColorRGBA{0, 0, 0, 1}, 1.0f, 0);
    std::unique_ptr<GpuProgramMetal> vertex = MakeProgram("vertex"), fragment = MakeProgram("fragment");
    BindPrograms(vertex.get(), fragment.get());
    // The draw needs programs bound but no geometry. It follows the clear, and by the time it
    // returns a pass is open and the encoder query has something to answer.
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_NE(api.GetRenderEncoder(), nullptr);
    // Ending the pass closes the encoder but leaves the render target selection alone: colour
    // surface 0 is still the back buffer.
    api.EndRenderPass();
    EXPECT_EQ(api.GetRenderEncoder(), nullptr);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());

    RenderSurfaceMetal& color = display->GetColorSurface();
    RenderSurfaceMetal& depth = display->GetDepthSurface();
    EXPECT_EQ(api.GetSurfaceTexture(&color), color.texture);
    // The display's depth surface has no resolve texture, and a missing texture is answered with
    // null.
    EXPECT_EQ(api.GetResolveTexture(&depth), nullptr);
    EXPECT_EQ(api.GetStencilTexture(&color), nullptr);
    SetBackendGfxDevice(nullptr);
}

// The stencil texture is the depth surface's own separate one, never its depth texture:
// depth format 2 has one, depth format 1 has none, and a colour surface answers nil.
TEST_F(MetalPluginInterfaceTest, StencilTextureIsTheDepthSurfacesSeparateStencil)
{
    const MetalPluginInterface& api = GetMetalPluginInterface();
    // The two depth surfaces differ in one argument, the 2 or 1 before the last, which is the
    // depth format. A difference in their stencil answers therefore comes from the format.
    RenderSurfaceHandle withStencil = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 2, 0);
    RenderSurfaceHandle depthOnly = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 1, 0);
    RenderSurfaceHandle color = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 0, 0);
    // The handle is the surface record itself, so the cast gives the textures to compare the
    // interface's answers with.
    RenderSurfaceMetal* stencilRecord = static_cast<RenderSurfaceMetal*>(withStencil);
    // Must hold before the comparisons below: two nulls would compare equal, and the pixel format
    // check dereferences the texture.
    ASSERT_NE(stencilRecord->stencilTexture, nullptr);
    EXPECT_EQ(api.GetStencilTexture(withStencil), stencilRecord->stencilTexture);
    EXPECT_NE(api.GetStencilTexture(withStencil), stencilRecord->texture);
    EXPECT_EQ(api.GetStencilTexture(withStencil)->pixelFormat(), MTLPixelFormatStencil8);
    EXPECT_EQ(api.GetStencilTexture(depthOnly), nullptr);
    EXPECT_EQ(api.GetStencilTexture(color), nullptr);
    // A null surface is accepted and answered with null, like a surface that has no stencil
    // texture.
    EXPECT_EQ(api.GetStencilTexture(nullptr), nullptr);
    device->DestroyRenderSurface(withStencil);
    device->DestroyRenderSurface(depthOnly);
    device->DestroyRenderSurface(color);
}

// The device tells plugins of itself: its Metal device and renderer 16 when made, 16 again as it goes.
class MetalDeviceEventsTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The recorder has to exist before the base SetUp, which creates the device; otherwise the
        // creation event would already have passed.
        m_Events = std::make_unique<PluginDeviceEventRecorder>();
        MetalDeviceTest::SetUp();
    }
    void TearDown() override
    {
        // Mirrors SetUp: the device goes first, so the recorder is still there for the destruction
        // event.
        MetalDeviceTest::TearDown();
        m_Events.reset();
    }
    std::unique_ptr<PluginDeviceEventRecorder> m_Events;
};

TEST_F(MetalDeviceEventsTest, CreationAndDestructionReachThePlugins)
{
    using Event = PluginDeviceEventRecorder::Event;
    EXPECT_EQ(m_Events->Events(), (std::vector<Event>{{true, 16, 0}}));
    DeleteGfxDeviceObject(device);
    // Keeps TearDown from passing the deleted device to DeleteGfxDeviceObject a second time.
    device = nullptr;
    // The recorder accumulates, so the list still starts with the creation event and gains exactly
    // one entry for the destruction.
    EXPECT_EQ(m_Events->Events(), (std::vector<Event>{{true, 16, 0}, {false, 16, 1}}));
}
