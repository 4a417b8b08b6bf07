// Which compressed formats need the CPU, what the console is told, and the
// dispatch to the PVRTC, ETC/ETC2 and ASTC decoders.
#include "Runtime/Graphics/Texture/TextureDecompression.h"

#include <atomic>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Texture/ASTCDecoder.h"
#include "Runtime/Graphics/Texture/ETC2Decoder.h"
#include "Runtime/Graphics/Texture/PVRTCDecoder.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"

namespace
{
// Null until SetCompressedFormatSupportQuery installs a query. Being atomic, it can be replaced on
// one thread while another tests formats.
std::atomic<CompressedFormatSupportQuery> g_SupportQuery{nullptr};
}

void SetCompressedFormatSupportQuery(CompressedFormatSupportQuery query)
{
    g_SupportQuery.store(query);
}

bool IsCompressedFormatUnsupported(int format)
{
    // Uncompressed formats are answered before the query is loaded, so an installed query is asked
    // about compressed formats only.
    if (!IsCompressedTextureFormat(format))
        return false;
    // Without a device that says otherwise nothing is sampled on a GPU, so nothing needs decoding.
    const CompressedFormatSupportQuery query = g_SupportQuery.load();
    // The test and the call use the same loaded pointer, so a query being cleared at the same
    // moment cannot turn the call into a jump through null.
    return query != nullptr && !query(format);
}

void PrintDecompressWarning(int format)
{
    const char* family = nullptr;
    // The ranges do not overlap, so the order of the tests does not matter. A new format number
    // needs its own range here to be reported by family.
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    else if (format == 24 || format == 25)
        family = "BC6H/BC7";
    else if (format == 26 || format == 27)
        family = "BC4/BC5";
    else if (format == 28 || format == 29)
        family = "Crunch";
    // A format outside every range leaves the family null and is reported by number: 60 prints as
    // (60).
    if (family != nullptr)
        PrintConsole("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        PrintConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}

bool DecompressTextureImage(int format, int, int width, int height, const uint8_t* source, size_t sourceBytes,
                            int destinationPitch, int destinationRows, uint8_t* destination)
{
    // The pitch is counted in pixels, so an image 5 wide needs a pitch of at least 5. The source
    // length and a row count below the height are not judged here but passed on to the decoder.
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationRows <= 0 ||
        destinationPitch < width)
        return false;
    // The PVRTC and ASTC decoders take the pitch in bytes and the ETC ones in pixels: 256 pixels
    // become 1024 bytes, at 4 bytes each.
    const size_t pitchBytes = size_t(destinationPitch) * 4;
    switch (format)
    {
    case kTexFormatPVRTC2RGB:
    case kTexFormatPVRTC2RGBA:
    case kTexFormatPVRTC4RGB:
    case kTexFormatPVRTC4RGBA:
        // The comparison tells the 2-bit formats from the 4-bit ones. It holds only while both
        // PVRTC2 values stay below both PVRTC4 values.
        return DecodePVRTCImage(source, sourceBytes, width, height, format <= kTexFormatPVRTC2RGBA, destination,
                                pitchBytes, destinationRows);
    // ETC2 extends ETC1 so that old blocks keep their meaning, which lets one decoder read both
    // formats.
    case kTexFormatETCRGB:
    case kTexFormatETC2RGB:
        return DecodeETC2RGBImage(destination, source, sourceBytes, width, height, destinationPitch, destinationRows);
    case kTexFormatETC2RGBA1:
        return DecodeETC2RGBA1Image(destination, source, sourceBytes, width, height, destinationPitch, destinationRows);
    case kTexFormatETC2RGBA8:
        return DecodeETC2RGBA8Image(destination, source, sourceBytes, width, height, destinationPitch, destinationRows);
    default:
        break;
    }
    // ASTC formats differ in block size, so they are matched as a group and the block edge is
    // derived from the format.
    if (IsASTCTextureFormat(format))
        return DecodeASTCImage(source, sourceBytes, width, height, GetASTCBlockEdge(format), destination, pitchBytes,
                               destinationRows);
    return false;
}

// Gives the same result as DecompressTextureImage: the last argument is ignored, and the
// destination format is passed on to a parameter that is ignored there.
bool DecompressCompressedImage(int format, int destinationFormat, int width, int height, const uint8_t* source,
                               size_t sourceBytes, int destinationPitch, int destinationRows, uint8_t* destination, int)
{
    return DecompressTextureImage(format, destinationFormat, width, height, source, sourceBytes, destinationPitch,
                                  destinationRows, destination);
}
