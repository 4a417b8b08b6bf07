// Any bytes as a sound file: opened as a decoded sample, as a stream and as a sub-sound bank, each
// played for three blocks; every failure must be a result code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StandIns/SoundKit/SoundKit.h"
#include "StandIns/SoundKit/SoundKitPlatform.h"
#include "StandIns/SoundKit/TestSupport/SoundKitTestSupport.h"

namespace
{
// The kit reads its time from here. It moves only in Play, so the same input sees the same times
// on each run.
double s_Seconds = 0;

double Clock(void*)
{
    return s_Seconds;
}

void Play(FMOD::System* system, FMOD::Sound* sound)
{
    int subSounds = 0;
    if (sound->getNumSubSounds(&subSounds) == FMOD_OK && subSounds > 0)
    {
        // A sound that has sub-sounds is refused by playSound, so the last sub-sound is played in
        // its place. If it cannot be fetched, the parent is tried and the refusal is the result.
        FMOD::Sound* sub = nullptr;
        if (sound->getSubSound(subSounds - 1, &sub) == FMOD_OK)
            sound = sub;
    }
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK)
    {
        channel->setFrequency(70000.0f);
        channel->setMode(FMOD_LOOP_NORMAL);
    }
    // Three blocks of 1024 frames at 48000 Hz last 0.064 seconds. The extra microsecond keeps
    // rounding from leaving the clock just short of the third block.
    s_Seconds += 3.0 * 1024 / 48000 + 1e-6;
    system->update();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FMOD::PlatformSettings platform;
    platform.clock = &Clock;
    FMOD::Platform_Configure(platform);
    soundkit_test::MemoryFiles::Files()["input"] = std::vector<uint8_t>(data, data + size);
    FMOD::System* system = nullptr;
    if (FMOD::System_Create(&system) != FMOD_OK)
        return 0;
    soundkit_test::MemoryFiles::Install(system);
    // Time starts again at zero, so an input's result does not depend on the inputs before it.
    s_Seconds = 0;
    if (system->init(4, FMOD_INIT_NORMAL, nullptr) == FMOD_OK)
    {
        const FMOD_MODE modes[] = {FMOD_SOFTWARE | FMOD_CREATESAMPLE, FMOD_SOFTWARE | FMOD_CREATESTREAM};
        for (FMOD_MODE mode : modes)
            for (FMOD_SOUND_TYPE type : {FMOD_SOUND_TYPE_UNKNOWN, FMOD_SOUND_TYPE_FSB})
            {
                FMOD_CREATESOUNDEXINFO info{};
                info.cbsize = sizeof(info);
                info.suggestedsoundtype = type;
                FMOD::Sound* sound = nullptr;
                if (system->createSound("input", mode, &info, &sound) == FMOD_OK)
                {
                    Play(system, sound);
                    sound->release();
                }
            }
    }
    // Reached when init fails too, so the created system is released on that path as well.
    system->release();
    return 0;
}
