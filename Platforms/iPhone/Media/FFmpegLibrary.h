#pragma once
// FFmpeg for the decoder, loaded when the first media is opened: a run that plays no media never
// loads its libraries (and the many codec libraries they pull in). Only the headers are compiled in.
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

// The functions, loaded on the first call; null when FFmpeg cannot be loaded here (said once in the
// log, and in error on every call).
const FFmpegFunctions* LoadFFmpeg(std::string* error = nullptr);
