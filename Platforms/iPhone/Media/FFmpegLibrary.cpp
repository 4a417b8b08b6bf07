// FFmpeg's libraries by the major versions the decoder was built against, opened on first use.
#include "Platforms/iPhone/Media/FFmpegLibrary.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Platform/LazyLibrary.h"

namespace
{
struct LoadedFFmpeg
{
    FFmpegFunctions functions;
    bool loaded = false;
    std::string error;
};

// A library's symbols from the table; the file name carries the major version of the headers, which
// is the version whose functions and structure layouts the decoder was compiled for.
bool LoadPart(const char* library, const char* part, FFmpegFunctions& functions, std::string& error)
{
    LazySymbol symbols[64];
    size_t count = 0;
#define FFMPEG_FUNCTION(lib, function)                                                                                 \
    if (strcmp(#lib, part) == 0)                                                                                       \
        symbols[count++] = LazySymbol{#function, &functions.function};
#include "Platforms/iPhone/Media/FFmpegFunctions.def"
#undef FFMPEG_FUNCTION
    return LoadLazyLibrary(library, symbols, count, error);
}

LoadedFFmpeg* Load()
{
    LoadedFFmpeg* loaded = new LoadedFFmpeg();
    // Dependencies first: each library finds the ones below it already loaded.
    loaded->loaded =
        LoadPart("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "avutil", loaded->functions, loaded->error) &&
        LoadPart("libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR), "swresample", loaded->functions,
                 loaded->error) &&
        LoadPart("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), "swscale", loaded->functions,
                 loaded->error) &&
        LoadPart("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), "avcodec", loaded->functions,
                 loaded->error) &&
        LoadPart("libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), "avformat", loaded->functions,
                 loaded->error);
    if (!loaded->loaded)
        ErrorString(("Media decoding is not available: " + loaded->error).c_str());
    else
        loaded->functions.av_max_alloc(kFFmpegMaxAllocation);
    return loaded;
}
} // namespace

const FFmpegFunctions* LoadFFmpeg(std::string* error)
{
    // Kept for the process, as the libraries are.
    static const LoadedFFmpeg* s_FFmpeg = Load();
    if (error != nullptr)
        *error = s_FFmpeg->error;
    return s_FFmpeg->loaded ? &s_FFmpeg->functions : nullptr;
}
