// Writes the media fuzzer's seed corpus: tiny clips that FFmpeg's own encoders write now (MPEG-4
// and QuickTime RLE video with and without alpha, 16-bit PCM audio tracks, audio alone) in the
// containers the decoder meets. Usage: MediaDecoderSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Config/Fuzz/ConfigFuzzSupport.h"
#include "Tools/ClipAuthor/ClipAuthoring.h"

namespace
{
ClipDescription Tiny(ClipDescription::VideoCodec codec, int audioTracks)
{
    ClipDescription clip;
    clip.width = 16;
    clip.height = 8;
    clip.frameCount = 4;
    clip.videoCodec = codec;
    clip.audioTracks = audioTracks;
    clip.audioChannels = 1;
    clip.sampleRate = 8000;
    return clip;
}

int WriteSeeds(const std::string& folder)
{
    ClipDescription stereo = Tiny(ClipDescription::kVideoQtrleRGB, 1);
    stereo.audioChannels = 2;
    ClipDescription odd = Tiny(ClipDescription::kVideoMpeg4, 0);
    odd.width = 18;
    odd.height = 10;
    odd.frameRateNumerator = 30000;
    odd.frameRateDenominator = 1001;
    const std::pair<const char*, ClipDescription> seeds[] = {
        {"mpeg4.mp4", Tiny(ClipDescription::kVideoMpeg4, 0)},
        {"mpeg4-audio.mov", Tiny(ClipDescription::kVideoMpeg4, 2)},
        {"alpha.mov", Tiny(ClipDescription::kVideoQtrle, 0)},
        {"rgb-stereo.mov", stereo},
        {"audio-only.mov", Tiny(ClipDescription::kVideoNone, 1)},
        {"odd-size.mp4", odd},
    };
    int failed = 0;
    for (const auto& seed : seeds)
    {
        std::string error;
        if (!AuthorClip(folder + "/" + seed.first, seed.second, &error))
        {
            fprintf(stderr, "%s: %s\n", seed.first, error.c_str());
            ++failed;
        }
    }
    printf("%d seed files written to %s, %d failed\n", int(sizeof(seeds) / sizeof(seeds[0])) - failed, folder.c_str(),
           failed);
    return failed == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    return RunSeedWriter(argc, argv, &WriteSeeds);
}
