#pragma once
// Writes small movie clips with libavcodec's own encoders: frames of known colours and audio tracks
// of known samples, so that tests can check what a decoder hands back.
#include <cstdint>
#include <string>

struct ClipDescription
{
    enum VideoCodec
    {
        kVideoMpeg4,     // opaque, lossy
        kVideoQtrle,     // lossless; 32-bit ARGB frames carry alpha
        kVideoQtrleRGB,  // lossless, opaque (24-bit)
        kVideoNone,      // audio only
    };
    int width = 64;
    int height = 48;
    int frameRateNumerator = 25;
    int frameRateDenominator = 1;
    int frameCount = 25;
    VideoCodec videoCodec = kVideoMpeg4;
    int audioTracks = 0;
    int audioChannels = 2;
    int sampleRate = 48000;
};

// The colour of frame `frame` (blue, green, red, alpha), the same for every pixel.
void ClipFrameColour(int frame, uint8_t bgra[4]);
// The 16-bit sample of track `track`, channel `channel` at sample frame `index`.
int16_t ClipAudioSample(int track, int channel, int64_t index);

// The language code written for audio track `track` (ISO 639-2).
const char* ClipAudioLanguage(int track);

// The container follows the extension (".mov", ".mp4"). False with a message on failure.
bool AuthorClip(const std::string& path, const ClipDescription& description, std::string* error = nullptr);
