// Feeds arbitrary bytes to the render texture's stored form (binary or through the type tree, either
// byte order), asks its texture interface, makes it the target (the back buffer stands in while its
// surfaces cannot be made), and checks that what it writes reads back to the same shape. With bit 2
// of the mode byte the bytes are a trail renderer's stored settings instead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// The trail records' part, built from the renderers' folder (above this library, so not included).
void FuzzTrailRecord(const uint8_t* data, size_t size, uint8_t mode, uint32_t flags);

namespace
{
RenderTexture* NewRenderTexture()
{
    return static_cast<RenderTexture*>(ProduceFuzzObject(RenderTexture::GetClassTypeRecord()));
}

bool SameShape(const RenderTextureDesc& a, const RenderTextureDesc& b)
{
    return std::memcmp(&a, &b, sizeof(RenderTextureDesc)) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static TextureFuzzScope* scope = new TextureFuzzScope();
    // Bit 0: through the type tree; bit 1: the other byte order; bit 2: a trail record (bit 3: stored
    // as version 1 data).
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? uint32_t(kTransferSwapEndianness) : 0u;
    if (mode & 4)
    {
        FuzzTrailRecord(data + 1, size - 1, mode, flags);
        return 0;
    }
    RenderTexture* texture = NewRenderTexture();
    ReadObjectBytes(*texture, data + 1, size - 1, (mode & 1) != 0, flags);

    // Stored sizes are any int32: added as unsigned, so that only the texture's own code can overflow.
    volatile uint32_t sink = uint32_t(texture->GetImageCount()) + uint32_t(texture->GetTextureDimension()) +
                             uint32_t(texture->GetDataWidth()) + uint32_t(texture->GetDataHeight()) +
                             uint32_t(texture->HasDepthFormat()) + uint32_t(texture->HasMipMaps());
    (void)sink;
    RenderTexture::ActivateAsTarget(texture, 3, -1, 0, 0);
    RenderTexture::ActivateAsTarget(nullptr);

    const dynamic_array<uint8_t> written = WriteObjectBytes(*texture, 0);
    RenderTexture* again = NewRenderTexture();
    ReadObjectBytes(*again, written.data(), written.size(), false, 0);
    if (!SameShape(texture->GetDesc(), again->GetDesc()))
        std::abort();
    scope->Destroy(again);
    scope->Destroy(texture);
    return 0;
}
