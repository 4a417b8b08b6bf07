// Glue to the ASTC codec library. A context is not safe for two images at once,
// so each footprint's context decodes under its own lock.
#include "Runtime/Graphics/Texture/ASTCDecoder.h"

#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
// Turns ASTC blocks into rows of four bytes per pixel, with one codec context per square
// footprint. DecodeASTCImage first gets the context built through InitializeASTCDecoderTables,
// then holds that slot's decodeMutex while the codec runs, so images of different footprints can
// decode in parallel. The codec writes straight into the destination or into a scratch image whose
// rows are then copied out.
constexpr int kFootprints[6] = {4, 5, 6, 8, 10, 12};

struct ASTCContextSlot
{
    std::atomic<astcenc_context*> context{nullptr};
    std::mutex decodeMutex;
};

ASTCContextSlot g_Slots[6];
std::mutex g_CreateMutex;
std::atomic<int> g_ContextCount{0};

int SlotIndex(int blockEdge)
{
    // The position found doubles as the index into g_Slots: 8 gives 3, while 7 is not in the table
    // and gives -1.
    const int* it = std::find(std::begin(kFootprints), std::end(kFootprints), blockEdge);
    return it == std::end(kFootprints) ? -1 : int(it - std::begin(kFootprints));
}
} // namespace

void ReportASTCInternalError(const char* file, int line)
{
    PrintConsole("ASTCenc: Internal error: File=%s Line=%d\n", file, line);
}

bool InitializeASTCDecoderTables(int blockEdge)
{
    const int index = SlotIndex(blockEdge);
    if (index < 0)
        return false;
    ASTCContextSlot& slot = g_Slots[index];
    if (slot.context.load(std::memory_order_acquire) != nullptr)
        return true;
    std::lock_guard<std::mutex> lock(g_CreateMutex);
    // Another thread may have built the context while this one waited; the mutex already orders
    // the two, so a relaxed load is enough.
    if (slot.context.load(std::memory_order_relaxed) != nullptr)
        return true;
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockEdge), unsigned(blockEdge), 1, ASTCENC_PRE_FASTEST,
                            ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS)
    {
        ReportASTCInternalError(__FILE__, __LINE__);
        return false;
    }
    astcenc_context* context = nullptr;
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS || context == nullptr)
    {
        ReportASTCInternalError(__FILE__, __LINE__);
        return false;
    }
    g_ContextCount.fetch_add(1, std::memory_order_relaxed);
    // Published last: the release store pairs with the acquire loads, so a thread that sees the
    // pointer also sees the finished context. A failure above leaves the slot null, and the next
    // call tries again.
    slot.context.store(context, std::memory_order_release);
    return true;
}

int GetASTCDecoderContextCount()
{
    return g_ContextCount.load(std::memory_order_relaxed);
}

bool DecodeASTCImage(const uint8_t* source, size_t sourceBytes, int width, int height, int blockEdge,
                     uint8_t* destination, size_t destinationPitch, int destinationRows)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        destinationPitch < size_t(width) * 4)
        return false;
    // Partial blocks at the edges count as whole: 10 x 10 pixels with blockEdge 4 need 3 x 3
    // blocks, 144 bytes.
    const size_t blocks = size_t((width + blockEdge - 1) / blockEdge) * size_t((height + blockEdge - 1) / blockEdge);
    if (blocks * 16 > sourceBytes || !InitializeASTCDecoderTables(blockEdge))
        return false;
    ASTCContextSlot& slot = g_Slots[SlotIndex(blockEdge)];
    const int rows = std::min(destinationRows, height);
    const size_t rowBytes = size_t(width) * 4;
    // The codec writes tightly packed rows; decode straight into the destination when it is packed the same way.
    const bool direct = destinationPitch == rowBytes && rows == height;
    // Sized for the full height even when fewer rows are wanted, because the codec writes the
    // whole image.
    std::vector<uint8_t> scratch(direct ? 0 : rowBytes * height);
    void* slices[1] = {direct ? static_cast<void*>(destination) : static_cast<void*>(scratch.data())};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    astcenc_error result;
    {
        std::lock_guard<std::mutex> lock(slot.decodeMutex);
        astcenc_context* context = slot.context.load(std::memory_order_acquire);
        result = astcenc_decompress_image(context, source, blocks * 16, &image, &swizzle, 0);
        // The context must be reset before its next image, so this happens while the lock is still
        // held.
        astcenc_decompress_reset(context);
    }
    if (result != ASTCENC_SUCCESS)
    {
        ReportASTCInternalError(__FILE__, __LINE__);
        return false;
    }
    if (!direct)
        for (int y = 0; y < rows; ++y)
            memcpy(destination + size_t(y) * destinationPitch, scratch.data() + size_t(y) * rowBytes, rowBytes);
    return true;
}
