#pragma once
// What the procedural fuzzers and their seed writers share: both classes' registration, the
// generation formats a cache file is read for (picked by the first input byte), and cache files
// made with the engine's compressor.
#include <cstdint>
#include <vector>

void RegisterProceduralClassesForFuzzing();
// Byte 0 of a cache-file input picks the output's generation format from this table.
int32_t ProceduralFuzzGenerationFormat(uint8_t selector);
extern const int32_t kProceduralFuzzFormats[];
extern const int kProceduralFuzzFormatCount;
std::vector<uint8_t> MakeProceduralCacheFile(uint16_t width, uint16_t height, uint8_t code, uint8_t mips,
                                             const std::vector<uint8_t>& pixels);
