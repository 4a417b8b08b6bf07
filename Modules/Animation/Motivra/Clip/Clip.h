#pragma once
// A muscle clip's curve data: curves stored as a stream of cubic segments keyed by time
// (`StreamedClip`), curves baked into frames at a fixed rate (`DenseClip`) and values that never change
// (`ConstantClip`), with the description of the values they produce (`m_Binding`). Sampled, they give
// one array of floats: the streamed curves in curve-index order, then the dense curves, then the
// constants.
//
// Key stream: 4-byte items read as frames {time (float), key count k, k × {curve index (uint32),
// c0, c1, c2, c3 (floats, highest degree first)}}, 8 + 20·k bytes each, in increasing time; a key in
// the frame at t sets its curve to c0·d³ + c1·d² + c2·d + c3 with d = x − t from t on. The stream ends
// with a frame above every sampled time (+∞ does for all).
#include "Modules/Animation/Motivra/Memory/BlobTransfer.h"
#include "Modules/Animation/Motivra/Values/ValueArray.h"

#include <cstdint>
#include <string>

namespace motivra
{

struct ClipMemory;

struct StreamedClip
{
    uint32_t m_DataCount = 0;
    OffsetPtr<uint32_t> m_Data;
    uint32_t m_CurveCount = 0;

    // Applies every frame up to the time (from the first frame when the time went back).
    void SeekToTime(float time, ClipMemory& memory) const;
    // Seeks, then writes one value per streamed curve.
    void Sample(float time, ClipMemory& memory, float* output) const;

    static const char* GetTypeString() { return "StreamedClip"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferOffsetArray(transfer, m_DataCount, m_Data, "data");
        transfer.Transfer(m_CurveCount, "curveCount");
    }
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t m_SampleArrayCount = 0;
    OffsetPtr<float> m_SampleArray;

    // The two frames around the time (clamped to the stored ones) and the fraction between them.
    void FindFrames(float time, int32_t& frameA, int32_t& frameB, float& fraction) const;
    void Sample(float time, float* output) const;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferOffsetArray(transfer, m_SampleArrayCount, m_SampleArray, "m_SampleArray");
    }
};

struct ConstantClip
{
    uint32_t m_DataCount = 0;
    OffsetPtr<float> m_Data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class V> void Transfer(V& transfer) { TransferOffsetArray(transfer, m_DataCount, m_Data, "data"); }
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        transfer.Transfer(m_Binding, "m_Binding");
    }
};

// The number of values a sampled clip gives: streamed + dense curves + constants.
uint32_t GetClipCurveCount(const Clip& clip);

// Whether the stored numbers can be sampled without reading outside the clip: every frame's keys
// lie inside the stream with curve indices below the streamed curve count, the stream ends with a
// frame at +∞, and the dense samples hold frames × curves floats. The first fault is described in
// `error`.
bool IsClipSound(const Clip& clip, std::string* error);

} // namespace motivra
