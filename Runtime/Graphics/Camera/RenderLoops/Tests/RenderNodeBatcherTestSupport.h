/*
 * Records what a batcher sends out, so that a test can compare it afterwards. The draw callbacks
 * are plain function pointers without access to the fixture, so they write to the static list of
 * draws, which is emptied before each test. Each record also reads the world matrix from the
 * engine's current device, so the recording device has to be installed before anything draws.
 * Shader values take the other path: the device's override notes them and then passes them on to
 * the null device.
 */
#pragma once
// The batcher tests' world: a null device that keeps what it is given as global shader values,
// installed as the engine device, and a queue of four render nodes with recording draw methods.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedDrawing.h"
#include "Runtime/Graphics/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodeQueue.h"

class PropertyRecordingDevice : public GfxDeviceNull
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        ShaderPropertySheet copy(kMemShader);
        copy.CopyFrom(properties);
        received.push_back(copy.GetPropertyCount());
        if (const int index = properties.FindPropertyIndex(kRecordedName, kShaderPropVector); index >= 0)
        {
            lastRecordedVector = properties.GetVector(index);
            const int count = int(ShaderPropertySheet::DescriptorCount(properties.GetDescriptor(index)));
            // Four floats are kept for each vector of the array: a descriptor count of 3 gives 12
            // floats.
            recordedArrays.emplace_back(size_t(count) * 4);
            properties.GetValues(kRecordedName, kGpuValueVector, recordedArrays.back().data(), count);
        }
        // The lookup runs before the condition is tested, even with the name at -1; the condition
        // then discards that result.
        if (const int index = properties.FindPropertyIndex(recordedFloatName, kShaderPropFloat);
            recordedFloatName != -1 && index >= 0)
            recordedFloats.push_back(properties.GetFloat(index));
        GfxDeviceNull::SetShaderPropertiesCopied(properties);
    }
    static constexpr int kRecordedName = 4242;
    std::vector<int> received; // property counts of the sheets handed over
    Vector4f lastRecordedVector = Vector4f(0, 0, 0, 0);
    std::vector<std::vector<float>> recordedArrays; // every value of kRecordedName, per sheet that has it
    int recordedFloatName = -1;                     // set: that float's values, per sheet that has it
    std::vector<float> recordedFloats;
};

struct RecordedDraw
{
    enum Kind
    {
        kSingle,
        kCustom,
        kBatch,
    };
    Kind kind;
    uint32_t node; // the first node for a batch
    int32_t subMesh;
    int channels;
    RenderNodeRun run;
    // A copy, since run.items still points to the caller's array; filled for batches only.
    std::vector<RenderNodeRunItem> items;
    Matrix4x4f deviceWorld;
};

class RenderNodeBatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        UpdateInstancingSupportFromCaps();
        SetGfxDevice(&m_Device);
        // The list is static and would otherwise carry over the draws of the previous test.
        s_Draws.clear();
        for (int i = 0; i < 4; ++i)
        {
            const int32_t index = m_Queue.AddNode();
            Matrix4x4f world = Matrix4x4f::identity;
            // Node i stands at x = i + 1, so no node has the identity matrix and a wrong or unset
            // matrix shows up; node 2 is at x = 3.
            world.SetTranslate(Vector3f(float(i + 1), 0, 0));
            RenderNode& node = m_Queue.GetNode(index);
            node.m_WorldMatrix = world;
            node.m_TransformType = i;
            node.m_DrawCallback = &DrawSingle;
            node.m_BatchDrawCallback = &DrawBatch;
            node.m_AlternativeDrawCallback = i == 0 ? &DrawCustom : nullptr;
        }
    }
    void TearDown() override
    {
        m_Queue.Cleanup();
        // The device is a member of the fixture, so the engine must drop its pointer before the
        // fixture is destroyed.
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        UpdateInstancingSupportFromCaps();
    }

    static void Record(RecordedDraw::Kind kind, uint32_t node, int32_t subMesh, int channels)
    {
        s_Draws.push_back(
            {kind, node, subMesh, channels, RenderNodeRun(), {}, GetGfxDevice().GetBuiltinState().worldMatrix});
    }
    static void DrawSingle(const RenderNodeQueue&, uint32_t node, int channels, int32_t subMesh)
    {
        Record(RecordedDraw::kSingle, node, subMesh, channels);
    }
    static void DrawCustom(const RenderNodeQueue&, uint32_t node, int channels, int32_t subMesh)
    {
        Record(RecordedDraw::kCustom, node, subMesh, channels);
    }
    static void DrawBatch(const RenderNodeQueue&, const RenderNodeRun& run, int channels)
    {
        // Reads the first item, so a batch must hold at least one.
        Record(RecordedDraw::kBatch, uint32_t(run.items[0].node), run.items[0].subMesh, channels);
        // Record has just appended the entry that back() completes here.
        s_Draws.back().run = run;
        s_Draws.back().items.assign(run.items, run.items + run.count);
    }
    // A batch method of another kind of node (recorded the same way).
    static void DrawOtherBatch(const RenderNodeQueue& queue, const RenderNodeRun& run, int channels)
    {
        // The record has kind kBatch too; only the function's address tells the two methods apart.
        DrawBatch(queue, run, channels);
    }

    PropertyRecordingDevice m_Device;
    RenderNodeQueue m_Queue{kMemRenderer};
    static inline std::vector<RecordedDraw> s_Draws;
};
