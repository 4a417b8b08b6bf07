// Feeds arbitrary bytes to the line renderer's readers (binary and through its stored type tree),
// checks the result, then builds the line's strip into a buffer of exactly the counted vertices
// with guard bytes behind it, so that stored settings the load leaves unchecked (rounding counts,
// texture mode, alignment, widths, gradient keys) show up as a write past the count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Renderer/Fuzz/LineRendererFuzzSupport.h"
#include "Runtime/Graphics/Renderer/LineGeometry.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Lines beyond this are counted but not built: the point is the builder's bounds, not its speed.
const int64_t kMaxBuiltVertices = 1 << 16;
const size_t kGuardBytes = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static LineRendererFuzzScope* scope = new LineRendererFuzzScope();
    const uint8_t mode = data[0];
    const bool safe = (mode & 1) != 0;
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    LineRenderer* line = scope->NewLine();
    ReadObjectBytes(*line, data + 1, size - 1, safe, flags);
    if ((mode & 4) == 0)
        line->CheckConsistency();
    const LineParameters& parameters = line->GetParameters();
    const int64_t points = int64_t(line->GetPositionCount());
    const int64_t vertices = CalculateLineVertexCount(parameters, points, line->GetLoop());
    // Without the check the counts may be anything; the builder is only run on checked settings.
    if ((mode & 4) == 0 && vertices > 0 && vertices <= kMaxBuiltVertices)
    {
        const size_t stride = parameters.generateLightingData ? kLineLitVertexStride : kLineVertexStride;
        const size_t bytes = size_t(vertices) * stride;
        std::vector<uint8_t> buffer(bytes + kGuardBytes, 0xA5);
        uint8_t* cursor = buffer.data();
        LineBuilder::BuildLine(cursor, parameters, Matrix4x4f::identity, Matrix4x4f::identity,
                               line->GetPositions().data(), int(points + (line->GetLoop() ? 1 : 0)), line->GetLoop());
        if (cursor != buffer.data() + bytes)
            std::abort();
        for (size_t g = 0; g < kGuardBytes; ++g)
            if (buffer[bytes + g] != 0xA5)
                std::abort();
    }
    LineRenderNodePayload payload;
    line->FillRenderNodePayload(payload);
    volatile int32_t sink = payload.vertexCount;
    (void)sink;
    scope->Destroy(line);
    return 0;
}
