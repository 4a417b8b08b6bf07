#pragma once
// Cache files of generated textures: one folder per material in the asset cache's current cache,
// named from the material's hash, one LZ4-compressed file per output in it. The worker reads them at
// the start of a generation and writes new outputs at its end.
//
// A file (little-endian): magic 0xF0000D01, width (u16), height (u16), pixel format code (u8), the
// result's carried byte (u8), mip count (u8, 0 = full chain), one unused byte, compressed size C
// (u32), uncompressed size U (u32), then C bytes of one LZ4 block. A file is valid only when its
// length is C + 20, U is exactly the byte size of that width, height, format and mip count (in the
// output's generation format, which the result's own format must match in size) and the block
// decodes to exactly U bytes: U is never trusted for an allocation or an upload on its own. The
// folder's list keeps only names of that form inside the folder.
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Procedural/SubstanceCommands.h"

class SubstanceSystem;

const uint32_t kSubstanceCacheMagic = 0xF0000D01u;
const size_t kSubstanceCacheHeaderSize = 20;

// The decimal of each hash byte, in byte order, without separators.
core::string GetCacheFolderName(const Hash128& hash);
// The material's folder in the current cache, created when missing; empty without a cache.
core::string GetCacheFolder(const SubstanceWorkItem& item);
// "<folder>/<package UID>.cache".
core::string GetCacheFilePath(const core::string& folder, const ProceduralOutput& output);
// The bytes of a texture of that size, format and mip count (0: the full chain); -1 for a mip
// count beyond the full chain or a level 0 of more than 2^26 pixels. Safe for any values read from
// a file (the texture size rules alone overflow int on large sizes).
int64_t ComputeCacheDataSize(int32_t width, int32_t height, int32_t format, int32_t mipCount);

// Checks a whole file's bytes; unless checking only, decodes its pixels into a buffer from the
// processor's allocation callback. False (nothing allocated) for an invalid file.
bool DecodeCacheFile(const uint8_t* bytes, size_t size, const ProceduralOutput& output, bool checkOnly,
                     SubstanceResult& result);

bool ReadCacheFile(const SubstanceWorkItem& item, core::string& path, std::map<int32_t, SubstanceResult>& results,
                   const core::string& folder, const ProceduralOutput& output, bool checkOnly);
// True when every output came from the cache; the processor's current results become what was read.
bool LoadFromCache(SubstanceSystem& system, SubstanceWorkItem& item, std::set<uint32_t>& loaded);
bool WriteCacheFile(const SubstanceWorkItem& item, core::string& path, const core::string& folder,
                    const ProceduralOutput& output, const SubstanceResult& result);
void WriteCacheFiles(SubstanceWorkItem& item, const std::map<int32_t, SubstanceResult>& results,
                     const std::set<uint32_t>& loaded);
