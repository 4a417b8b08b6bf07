// The settings word of upload commands: each value truncated to its bits.
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"

namespace
{
// Packs eight small settings into one 32-bit word and reads them back. Each Field gives a value's
// lowest bit and its width; Put and Get work from the same constants, so both directions agree.
// The ranges must not overlap; together they fill bits 0 to 30.
struct Field
{
    int shift, bits;
};
const Field kMip = {0, 8}, kAniso = {8, 6}, kDimension = {14, 4}, kUsage = {18, 4}, kFilter = {22, 3},
            kWrapU = {25, 2}, kWrapV = {27, 2}, kWrapW = {29, 2};

uint32_t Put(int value, Field field)
{
    // An anisoLevel of 70 keeps only its low 6 bits and comes back as 6; -1 in a 2-bit field comes
    // back as 3.
    return (uint32_t(value) & ((1u << field.bits) - 1)) << field.shift;
}
int Get(uint32_t word, Field field)
{
    return int((word >> field.shift) & ((1u << field.bits) - 1));
}
} // namespace

AsyncUploadCommand::AsyncUploadCommand() : path(kMemString), name(kMemString) {}

uint32_t PackAsyncUploadSettings(const AsyncUploadSettings& s)
{
    return Put(s.mipCount, kMip) | Put(s.anisoLevel, kAniso) | Put(s.dimension, kDimension) |
           Put(s.usageMode, kUsage) | Put(s.filterMode, kFilter) | Put(s.wrapU, kWrapU) | Put(s.wrapV, kWrapV) |
           Put(s.wrapW, kWrapW);
}

AsyncUploadSettings UnpackAsyncUploadSettings(uint32_t w)
{
    AsyncUploadSettings s;
    s.mipCount = Get(w, kMip);
    s.anisoLevel = Get(w, kAniso);
    s.dimension = Get(w, kDimension);
    s.usageMode = Get(w, kUsage);
    s.filterMode = Get(w, kFilter);
    s.wrapU = Get(w, kWrapU);
    s.wrapV = Get(w, kWrapV);
    s.wrapW = Get(w, kWrapW);
    return s;
}
