// Feeds arbitrary bytes to the canvas, canvas group and canvas renderer readers, then uses what was
// read the way the frame does: the setters' clamps, the effective mode, the vertex layout of the
// channel flags, and the group's alpha clamp.
#include <cstddef>
#include <cstdint>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasBatching.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/Fuzz/CanvasFuzzSupport.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static CanvasFuzzScope* scope = new CanvasFuzzScope();
    const bool safe = (data[0] & 1) != 0;
    const CanvasFuzzKind kind = CanvasFuzzKind((data[0] >> 1) % 3);
    Object* object = scope->NewRecord(kind);
    ReadObjectBytes(*object, data + 1, size - 1, safe, 0);
    volatile float sink = 0.0f;
    if (kind == kFuzzCanvas)
    {
        UI::Canvas& canvas = *static_cast<UI::Canvas*>(object);
        canvas.CheckConsistency();
        // Stored values are any integers: summed as floats.
        sink = float(canvas.GetRenderMode()) + float(UI::GetCanvasVertexStride(canvas.m_AdditionalShaderChannelsFlag)) +
               float(canvas.GetSortingOrder()) + canvas.GetScaleFactor() + canvas.m_PlaneDistance;
        canvas.SetScaleFactor(canvas.m_PlaneDistance);
        canvas.SetReferencePixelsPerUnit(canvas.m_SortingBucketNormalizedSize);
    }
    else if (kind == kFuzzCanvasGroup)
    {
        UI::CanvasGroup& group = *static_cast<UI::CanvasGroup*>(object);
        group.CheckConsistency();
        sink = group.GetAlpha();
    }
    (void)sink;
    scope->Destroy(object);
    return 0;
}
