// Feeds arbitrary bytes to the stored forms of the four texture kinds, then uses
// the texture the way loading and scripts do (awake and upload to a null device,
// pixel reads that decode compressed mips in software), so a size or count that
// slipped past the read's checks shows up as a read out of range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
// Pixel reads are bounded so that one input stays quick.
const int64_t kMaxReadPixels = 256 * 256;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static TextureFuzzScope* scope = new TextureFuzzScope();
    // Bits 0-1: the kind; bit 2: through the type tree; bit 3: the other byte order;
    // bit 4: awake after loading; bit 5: pixel reads.
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 8) ? uint32_t(kTransferSwapEndianness) : 0u;
    Texture* texture = scope->NewTexture(mode & 3);
    ReadObjectBytes(*texture, data + 1, size - 1, (mode & 4) != 0, flags);
    if ((mode & 16) && IsFuzzTextureQuickToUpload(*texture))
        texture->AwakeAfterLoad(kAwakeLoadedFromFile);
    Texture2D* flat = dynamic_cast<Texture2D*>(texture);
    if ((mode & 32) && flat != nullptr)
    {
        const int64_t pixels = int64_t(flat->GetDataWidth()) * flat->GetDataHeight();
        if (pixels > 0 && pixels <= kMaxReadPixels)
        {
            std::vector<uint32_t> out(static_cast<size_t>(pixels));
            for (int mip = 0; mip < 2; ++mip)
                flat->GetPixels32(mip, out.data(), int(pixels));
        }
    }
    scope->Destroy(texture);
    return 0;
}
