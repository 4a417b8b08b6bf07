#pragma once
// FFmpeg for the decoder, loaded when the first media is opened: a run that plays no media never
// loads its libraries (and the many codec libraries they pull in). Only the headers are compiled in.
#include <cstddef>
#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct FFmpegFunctions
{
#define FFMPEG_FUNCTION(library, function) decltype(&::function) function = nullptr;
#include "Platforms/iPhone/Media/FFmpegFunctions.def"
#undef FFMPEG_FUNCTION
};

// The largest block FFmpeg may allocate at once (its own default is 2 GiB): a frame of 8K video is a
// fraction of it, while a crafted file can declare tables that size in a few bytes.
constexpr size_t kFFmpegMaxAllocation = size_t(256) << 20;

// The functions, loaded on the first call (which sets the allocation limit); null when FFmpeg
// cannot be loaded here (said once in the log, and in error on every call).
const FFmpegFunctions* LoadFFmpeg(std::string* error = nullptr);
