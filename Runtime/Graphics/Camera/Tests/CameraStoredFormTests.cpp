// The camera's stored form: the byte layout of its fields, the round trip through every reader, the
// old field name and the repairs a load makes.
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Little-endian bytes of the stored fields, written out from the field table.
class StoredBytes
{
public:
    // Copies the value's bytes as they lie in memory, so the result is little-endian on a
    // little-endian host. Like the other writers it returns the builder, which lets a row of
    // fields be chained in stored order.
    StoredBytes& Int(int32_t value) { return Raw(&value, 4); }
    StoredBytes& Int64(int64_t value) { return Raw(&value, 8); }
    StoredBytes& Float(float value) { return Raw(&value, 4); }
    StoredBytes& Byte(uint8_t value) { return Raw(&value, 1); }
    StoredBytes& Align()
    {
        // Padding is zeros, counted from the start of the buffer. An Int, an Int64 and a Byte make
        // 13 bytes, so three zeros bring them to 16; a size already divisible by 4 gets none.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    StoredBytes& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> m_Bytes;
};

// The stored layout before the orthographic switch was renamed: only the fields a read needs.
struct OldOrthographicName
{
    int32_t gameObjectFileID = 0;
    int64_t gameObjectPathID = 0;
    uint8_t enabled = 1;
    // Both orthographic values differ from a new camera's, which are false and 5, so a field that
    // was not matched by its name shows up in the test.
    bool orthographic = true;
    float orthographicSize = 7.5f;

    static const char* GetTypeString() { return "Camera"; }
    // The same function serves writing the bytes and building the type tree, which keeps the two
    // in step: a field added or moved here changes both.
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(gameObjectFileID, "m_FileID");
        transfer.Transfer(gameObjectPathID, "m_PathID");
        transfer.Transfer(enabled, "m_Enabled");
        // The single byte before this ends at offset 13; without the padding the next field would
        // not start at 16.
        transfer.Align();
        transfer.Transfer(orthographic, "is ortho graphic");
        transfer.Align();
        transfer.Transfer(orthographicSize, "orthographic size");
    }
};

class CameraStoredFormTest : public CameraTest
{
};

TEST_F(CameraStoredFormTest, DefaultsWriteTheDocumentedLayout)
{
    Camera* camera = NewCamera();
    StoredBytes expected;
    // A camera from NewCamera sits on no game object, so both parts of the reference are 0. The
    // 64-bit half follows at offset 4 with no padding: alignment is to 4 bytes, not 8.
    expected.Int(0).Int64(0).Byte(1).Align(); // component's game object, m_Enabled
    expected.Int(1);                          // m_ClearFlags: skybox
    expected.Float(49.0f / 255.0f).Float(77.0f / 255.0f).Float(121.0f / 255.0f).Float(0.0f);
    expected.Float(0.0f).Float(0.0f).Float(1.0f).Float(1.0f); // m_NormalizedViewPortRect
    expected.Float(0.3f).Float(1000.0f).Float(60.0f);         // near, far, field of view
    expected.Byte(0).Align();                                 // orthographic
    expected.Float(5.0f).Float(0.0f);                         // orthographic size, m_Depth
    expected.Int(-1);                                         // m_CullingMask: every layer
    expected.Int(-1);                                         // m_RenderingPath: the settings' choice
    expected.Int(0).Int64(0);                                 // m_TargetTexture
    expected.Int(0).Int(3);                                   // m_TargetDisplay, m_TargetEye
    // Four single bytes fill one 4-byte unit, from offset 104 to 108, so this Align adds nothing.
    // It would start to matter if a flag were added or removed.
    expected.Byte(1).Byte(1).Byte(0).Byte(1).Align();         // HDR, MSAA, force into RT, occlusion
    expected.Float(10.0f).Float(0.022f);                      // stereo convergence, separation
    // Compares the whole buffer of 116 bytes, so a changed default, a swapped pair of fields or
    // missing padding fails here even where the getters would still agree.
    EXPECT_EQ(ToVector(WriteObjectBytes(*camera)), expected.Bytes());
}

TEST_F(CameraStoredFormTest, EveryFieldSurvivesTheBinaryAndTheTypeTreeReaders)
{
    Camera* source = NewCamera();
    // Each value set below differs from the default a new camera starts with. A reader that
    // skipped one of these fields would leave the default behind and be caught.
    source->SetClearFlags(Camera::kClearSolidColor);
    source->SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    source->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    source->SetNear(2.0f);
    source->SetFar(300.0f);
    source->SetFieldOfView(45.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(12.0f);
    source->SetDepth(-3.0f);
    source->SetCullingMask(0x0000F00Fu);
    source->SetRenderingPath(Camera::kRenderPathDeferredShading);
    source->SetTargetDisplay(2);
    source->SetHDR(false);
    source->SetOcclusionCulling(false);
    ByteArray bytes = WriteObjectBytes(*source);

    TypeTree tree;
    // The tree is built from the same object that wrote the bytes, so it describes exactly their
    // layout.
    BuildObjectTypeTree(*source, tree);
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "through the stored type tree" : "binary");
        // A new camera for each reader: reusing one would let the second pass succeed on values
        // left by the first.
        Camera* read = NewCamera();
        if (safe)
            SafeReadObjectBytes(*read, tree, bytes);
        else
            ReadObjectBytes(*read, bytes);
        EXPECT_EQ(read->GetClearFlags(), Camera::kClearSolidColor);
        // One channel is enough here, because writing the camera again at the end of the loop
        // compares the others.
        EXPECT_EQ(read->GetBackgroundColor().b, 0.75f);
        // Exact equality is right for these floats: they are stored as raw bytes and never go
        // through text or arithmetic.
        EXPECT_EQ(read->GetNormalizedViewportRect(), Rectf(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_EQ(read->GetNear(), 2.0f);
        EXPECT_EQ(read->GetFar(), 300.0f);
        EXPECT_EQ(read->GetFov(), 45.0f);
        EXPECT_TRUE(read->GetOrthographic());
        EXPECT_EQ(read->GetOrthographicSize(), 12.0f);
        EXPECT_EQ(read->GetDepth(), -3.0f);
        EXPECT_EQ(read->GetCullingMask(), 0x0000F00Fu);
        EXPECT_EQ(read->GetStoredRenderingPath(), Camera::kRenderPathDeferredShading);
        EXPECT_EQ(read->GetTargetDisplay(), 2);
        EXPECT_FALSE(read->GetHDR());
        EXPECT_FALSE(read->GetOcclusionCulling());
        // Writing the read camera again also covers the stored fields that have no check of their
        // own above, such as the target eye and the stereo distances.
        EXPECT_EQ(ToVector(WriteObjectBytes(*read)), ToVector(bytes));
    }
}

TEST_F(CameraStoredFormTest, TheOldOrthographicFieldNameStillReads)
{
    OldOrthographicName old;
    ByteArray bytes = WriteToBytes(old);
    TypeTree tree;
    BuildTypeTree(old, tree);

    Camera* camera = NewCamera();
    // Only the reader that goes through the tree can do this, since it has the stored names to
    // match. The plain binary reader takes fields by position, and these bytes leave out most of
    // the camera's.
    SafeReadObjectBytes(*camera, tree, bytes);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetOrthographicSize(), 7.5f);
}

TEST_F(CameraStoredFormTest, ConsistencyRepairsOutOfRangeValuesSilently)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        int32_t path;
        float nearPlane, farPlane;
        int32_t expectedPath;
        // Near is compared for equality, far only as a lower bound. A near plane of 5 with far at
        // 1 must keep the 5 and move far to at least 5.01.
        float expectedNear, expectedFarAtLeast;
    };
    // Rendering paths are clamped to the range -1 to 3, so 7 becomes 3 and -5 becomes -1. A
    // perspective near plane of 0 is raised to 0.01 and far must then reach 0.02, while an
    // orthographic camera keeps its 0.
    const Case cases[] = {
        {"path above the last", false, 7, 0.3f, 1000.0f, 3, 0.3f, 1000.0f},
        {"path below the settings' choice", false, -5, 0.3f, 1000.0f, -1, 0.3f, 1000.0f},
        {"valid path kept", false, 2, 0.3f, 1000.0f, 2, 0.3f, 1000.0f},
        {"perspective near 0", false, 1, 0.0f, 0.0f, 1, 0.01f, 0.02f},
        {"orthographic near 0 kept", true, 1, 0.0f, 0.0f, 1, 0.0f, 0.01f},
        {"far behind near", false, 1, 5.0f, 1.0f, 1, 5.0f, 5.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case sees just its own messages.
        LogCapture log;
        Camera* camera = NewCamera();
        camera->SetOrthographic(c.orthographic);
        camera->SetRenderingPath(c.path);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        // Called directly, as no load takes place here. The projection kind has to be set by now,
        // because it decides whether a near plane of 0 is repaired.
        camera->CheckConsistency();
        EXPECT_EQ(camera->GetStoredRenderingPath(), c.expectedPath);
        EXPECT_FLOAT_EQ(camera->GetNear(), c.expectedNear);
        // The slack allows for rounding in near plus the gap: around 5.01 neighbouring floats lie
        // about 5e-7 apart.
        EXPECT_GE(camera->GetFar(), c.expectedFarAtLeast - 1e-6f);
        EXPECT_TRUE(log.Messages().empty());
    }
}

} // namespace
