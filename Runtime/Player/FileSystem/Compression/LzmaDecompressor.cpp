// LZMA one-shot and streaming decoding. A stream state is the SDK decoder
// followed by a flag that tells whether the five property bytes were read.
#include "Runtime/Player/FileSystem/Compression/LzmaDecompressor.h"

#include <cstring>
#include <lzma/LzmaDec.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/FileSystem/Compression/LzmaAllocator.h"

namespace
{
const unsigned kPropertyBytes = LZMA_PROPS_SIZE;

void* LzmaAlloc(void*, size_t size)
{
    return size == 0 ? nullptr : ENGINE_MALLOC_ALIGNED(kMemFile, size, 16);
}

void LzmaFree(void*, void* address)
{
    if (address != nullptr)
        ENGINE_FREE(kMemFile, address);
}

ISzAlloc s_FileAllocator = {&LzmaAlloc, &LzmaFree};

struct LzmaStreamState
{
    CLzmaDec decoder;
    bool initialized;
};

// The first dictionary of a stream; it doubles up to the stated size as output arrives.
const SizeT kFirstDictionarySize = 65536;

// Before the dictionary first wraps, its bytes are the stream's output from the start and
// every distance the decoder accepts stays below the output so far, so the buffer can
// grow with the output: a stream that announces a large dictionary but makes little
// output never costs the announced size.
bool GrowDictionary(CLzmaDec& decoder)
{
    const SizeT target = decoder.prop.dicSize;
    SizeT size = decoder.dicBufSize == 0 ? kFirstDictionarySize : decoder.dicBufSize * 2;
    if (size > target)
        size = target;
    Byte* grown = static_cast<Byte*>(LzmaAlloc(nullptr, size));
    if (grown == nullptr)
        return false;
    if (decoder.dicPos > 0)
        memcpy(grown, decoder.dic, decoder.dicPos);
    LzmaFree(nullptr, decoder.dic);
    decoder.dic = grown;
    decoder.dicBufSize = size;
    return true;
}

// LzmaDec_DecodeToBuf over a dictionary that grows (above) instead of one allocated at
// the stated size up front.
SRes DecodeToBuffer(CLzmaDec& decoder, Byte* destination, SizeT* destinationSize, const Byte* source, SizeT* sourceSize,
                    ELzmaFinishMode finishMode, ELzmaStatus* status)
{
    SizeT outSize = *destinationSize;
    SizeT inSize = *sourceSize;
    *sourceSize = *destinationSize = 0;
    for (;;)
    {
        if (decoder.dicPos == decoder.dicBufSize)
        {
            if (decoder.dicBufSize < decoder.prop.dicSize)
            {
                if (!GrowDictionary(decoder))
                    return SZ_ERROR_MEM;
            }
            else
                decoder.dicPos = 0;
        }
        const SizeT dicPos = decoder.dicPos;
        SizeT inSizeCur = inSize;
        SizeT limit = decoder.dicBufSize;
        ELzmaFinishMode curFinishMode = LZMA_FINISH_ANY;
        if (outSize <= decoder.dicBufSize - dicPos)
        {
            limit = dicPos + outSize;
            curFinishMode = finishMode;
        }
        const SRes result = LzmaDec_DecodeToDic(&decoder, limit, source, &inSizeCur, curFinishMode, status);
        source += inSizeCur;
        inSize -= inSizeCur;
        *sourceSize += inSizeCur;
        const SizeT made = decoder.dicPos - dicPos;
        memcpy(destination, decoder.dic + dicPos, made);
        destination += made;
        outSize -= made;
        *destinationSize += made;
        if (result != SZ_OK)
            return result;
        if (made == 0 || outSize == 0)
            return SZ_OK;
    }
}
} // namespace

ISzAlloc* GetLzmaFileAllocator()
{
    return &s_FileAllocator;
}

bool LzmaDecompressor::Decompress(const void* source, size_t* sourceSize, void* destination, size_t* destinationSize)
{
    if (*sourceSize < kPropertyBytes || *sourceSize > kMaxCompressionBufferSize ||
        *destinationSize > kMaxCompressionBufferSize)
        return false;
    const Byte* bytes = static_cast<const Byte*>(source);
    SizeT consumed = *sourceSize - kPropertyBytes;
    SizeT produced = *destinationSize;
    ELzmaStatus status;
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, bytes + kPropertyBytes, &consumed, bytes,
                                   kPropertyBytes, LZMA_FINISH_ANY, &status, &s_FileAllocator);
    if (result != SZ_OK)
        return false;
    *sourceSize = consumed + kPropertyBytes;
    *destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(void** state)
{
    if (state == nullptr)
        return false;
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = EngineNew<LzmaStreamState>(kMemFile);
        LzmaDec_Construct(&stream->decoder);
        *state = stream;
    }
    else if (stream->initialized)
    {
        LzmaDec_Free(&stream->decoder, &s_FileAllocator);
        LzmaDec_Construct(&stream->decoder);
    }
    stream->initialized = false;
    return true;
}

void LzmaDecompressor::ReleaseStreamState(void* state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    if (stream->initialized)
        LzmaDec_Free(&stream->decoder, &s_FileAllocator);
    EngineDelete(stream, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, size_t* sourceSize, void* destination,
                                        size_t* destinationSize, bool finish)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    const Byte* input = static_cast<const Byte*>(source);
    Byte* output = static_cast<Byte*>(destination);
    size_t consumed = 0;
    size_t produced = 0;
    if (!stream->initialized)
    {
        if (*sourceSize < kPropertyBytes)
            return false;
        if (LzmaDec_AllocateProbs(&stream->decoder, input, kPropertyBytes, &s_FileAllocator) != SZ_OK)
            return false;
        LzmaFree(nullptr, stream->decoder.dic);
        stream->decoder.dic = nullptr;
        stream->decoder.dicBufSize = 0;
        LzmaDec_Init(&stream->decoder);
        stream->initialized = true;
        consumed = kPropertyBytes;
    }
    while (produced < *destinationSize)
    {
        SizeT in = *sourceSize - consumed;
        SizeT out = *destinationSize - produced;
        ELzmaStatus status;
        if (DecodeToBuffer(stream->decoder, output + produced, &out, input + consumed, &in,
                           finish ? LZMA_FINISH_END : LZMA_FINISH_ANY, &status) != SZ_OK)
            return false;
        consumed += in;
        produced += out;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        if (in == 0 && out == 0)
            break; // no progress: more output room would not help either
    }
    *sourceSize = consumed;
    *destinationSize = produced;
    return true;
}

void ClampLzmaDictionary(uint8_t* properties, uint64_t maxOutput)
{
    const uint64_t kMinDictionary = 4096;
    const uint64_t limit = maxOutput > kMinDictionary ? maxOutput : kMinDictionary;
    const uint32_t stated = uint32_t(properties[1]) | (uint32_t(properties[2]) << 8) | (uint32_t(properties[3]) << 16) |
                            (uint32_t(properties[4]) << 24);
    if (stated <= limit)
        return;
    const uint32_t lowered = uint32_t(limit);
    for (int i = 0; i < 4; ++i)
        properties[1 + i] = uint8_t(lowered >> (8 * i));
}
