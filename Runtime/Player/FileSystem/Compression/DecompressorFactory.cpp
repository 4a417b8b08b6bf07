// Maps a compression code to its decoder; the only place that reports an
// unsupported code.
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Player/FileSystem/Compression/Decompressor.h"
#include "Runtime/Player/FileSystem/Compression/Lz4Decompressor.h"
#include "Runtime/Player/FileSystem/Compression/LzmaDecompressor.h"

IDecompressor* CreateDecompressor(uint32_t compressionType, MemoryLabel label)
{
    switch (compressionType)
    {
    case kCompressionNone:
        return nullptr;
    case kCompressionLzma:
        return EngineNew<LzmaDecompressor>(label);
    case kCompressionLz4:
    case kCompressionLz4HC:
        return EngineNew<Lz4Decompressor>(label);
    default:
        ErrorString(
            FormatString("Decompressing this format (%d) is not supported on this platform.", int(compressionType))
                .c_str());
        return nullptr;
    }
}
