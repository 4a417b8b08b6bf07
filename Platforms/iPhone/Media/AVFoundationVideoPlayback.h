#pragma once
// What the media loader needs of the engine's video playback: the per-player record and the four
// audio operations. The video module that implements them is not part of this build.
#include <cstdint>

class Texture2D;
class AVFoundationVideoPlayback;

struct PixelBufferBlitter
{
    uint32_t value;
    char name[32];
    Texture2D* texture;
};

struct PlayerPriv
{
    int32_t objectInstanceID;
    AVFoundationVideoPlayback* playback;
    bool flag;
    PixelBufferBlitter blitter;
};

class AVFoundationVideoPlayback
{
public:
    virtual ~AVFoundationVideoPlayback() = default;
    virtual bool IsAudioTrackEnabled(uint16_t trackIndex) const = 0;
    // An audio source is assigned to the track.
    virtual bool HasAudioTrackTarget(uint16_t trackIndex) const = 0;
    virtual bool SetupAudioTrackOutput(uint16_t trackIndex, uint16_t channelCount, uint32_t sampleRate) = 0;
    // Called on the audio thread with interleaved samples; must neither block nor allocate.
    virtual bool PushAudioTrackSamples(uint16_t trackIndex, const float* samples, uint32_t frameCount) = 0;
};
