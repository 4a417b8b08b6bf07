#pragma once
// Mesh tests: a null engine device, fresh draw capabilities and a fresh vertex-format manager.
#include "Runtime/GfxDevice/TestSupport/GfxDeviceTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

class MeshDeviceTest : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        ResetMeshDrawCaps();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
    }
    void TearDown() override
    {
        CleanupMeshVertexFormatManager();
        ResetMeshDrawCaps();
        NullDeviceTest::TearDown();
    }
};

// A layout with the given channels (format, dimension) in stream 0, laid out back to back.
inline ChannelLayout MakeSingleStreamLayout(uint32_t mask, const VertexChannelFormat* formats = GetDefaultChannelFormats())
{
    ChannelLayout layout{};
    BuildSingleStreamChannels(mask, formats, layout.channels);
    return layout;
}
