#pragma once
// What the audio clip fuzzer and its seed writer share: a running audio manager on the no-sound
// output over a scratch data folder, and the input's layout.
//   mode byte: bit 0 through the type tree, bit 1 through the loading thread, bit 2 keep the stored
//   resource path (else the clip's range is taken against the input's resource file);
//   stored clip length (2 bytes, little-endian); the stored clip; the resource file's bytes.
#include <cstdint>
#include <string>

class AudioClip;

constexpr uint8_t kAudioClipFuzzSafe = 1;
constexpr uint8_t kAudioClipFuzzLoadingThread = 2;
constexpr uint8_t kAudioClipFuzzKeepPath = 4;
// The input's resource file, inside the scratch data folder.
constexpr const char* kAudioClipFuzzResource = "sharedassets0.resource";

class AudioClipFuzzScope
{
public:
    AudioClipFuzzScope();
    ~AudioClipFuzzScope();

    AudioClip* NewClip();
    void Destroy(AudioClip* clip);
    const std::string& Folder() const { return m_Folder; }
    // Runs the audio manager's and the sound manager's updates, as a frame does.
    void Update();

private:
    std::string m_Folder;
};
