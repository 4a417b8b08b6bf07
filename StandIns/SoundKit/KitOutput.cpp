// The outputs: the SDL audio device, whose own thread pulls blocks from the mixer; and the clocked
// outputs (no sound, and the float WAV file), whose mixer thread mixes whole blocks up to the
// platform clock when the system updates and once more when it closes.
#include <SDL.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
namespace
{
void IgnoreALSAMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints every missing card and configuration entry on stderr as SDL probes it; what failed
// reaches the caller as the kit's results, so its own messages go nowhere. The library stays loaded:
// SDL's ALSA backend uses this same instance.
void QuietALSA()
{
    static bool s_Quieted = false;
    if (s_Quieted)
        return;
    // Set before the load is tried, so a machine without the library is not searched again on
    // later calls.
    s_Quieted = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (alsa == nullptr)
        return;
    typedef void (*Handler)(const char*, int, const char*, int, const char*, ...);
    typedef int (*SetHandler)(Handler);
    if (SetHandler set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreALSAMessage);
}

// Can be called before any SDL audio use: once the subsystem is up it returns at once and leaves
// SDL's init count alone.
bool StartSDLAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    // Has to come before the init, because SDL probes the cards during it.
    QuietALSA();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// The reverse of SystemState::OutputChannels for the counts that gives; a count with no mode of
// its own, such as 3, is reported as stereo.
FMOD_SPEAKERMODE ModeOfChannels(int channels)
{
    switch (channels)
    {
    case 1: return FMOD_SPEAKERMODE_MONO;
    case 4: return FMOD_SPEAKERMODE_QUAD;
    case 5: return FMOD_SPEAKERMODE_SURROUND;
    case 6: return FMOD_SPEAKERMODE_5POINT1;
    case 8: return FMOD_SPEAKERMODE_7POINT1;
    default: return FMOD_SPEAKERMODE_STEREO;
    }
}

// Driven by demand: SDL's thread calls Pull whenever the device needs samples, and that alone
// moves the mix on, so Advance has nothing to do.
class DeviceOutput final : public Output
{
public:
    FMOD_RESULT Start(SystemState& system) override
    {
        if (!StartSDLAudio())
            return FMOD_ERR_OUTPUT_INIT;
        m_Channels = system.OutputChannels();
        SDL_AudioSpec want{};
        want.freq = system.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(m_Channels);
        want.samples = Uint16(system.blockLength);
        want.callback = &DeviceOutput::Pull;
        want.userdata = this;
        m_System = &system;
        m_Block.assign(size_t(system.blockLength) * m_Channels, 0.0f);
        // Marks the block as used up, so the first Pull mixes a fresh one instead of playing these
        // zeros.
        m_Used = m_Block.size();
        const char* name = nullptr;
        std::string chosen;
        // A null name makes SDL open its default device. Driver 0 takes that way, and so does an
        // index past the list: with two devices, driver 1 is opened by name and driver 2 falls
        // back to the default.
        if (system.driver > 0 && SDL_GetNumAudioDevices(0) > system.driver)
        {
            chosen = SDL_GetAudioDeviceName(system.driver, 0);
            name = chosen.c_str();
        }
        SDL_AudioSpec have{};
        // With no allowed changes (the last 0), SDL converts to the hardware's format itself, so
        // Pull can rely on float samples at the wanted rate and channel count.
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (m_Device == 0)
            return FMOD_ERR_OUTPUT_INIT;
        // The device opens paused. Pull can run from here on, so every field it reads has to be
        // set above.
        SDL_PauseAudioDevice(m_Device, 0);
        return FMOD_OK;
    }

    void Advance(SystemState&) override {}

    void Stop(SystemState&) override
    {
        // Returns only after a running callback has ended, so Pull no longer touches the block or
        // the system afterwards.
        if (m_Device != 0)
            SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }

private:
    // SDL's audio thread: whole mixer blocks, carried over between calls.
    static void Pull(void* user, Uint8* stream, int length)
    {
        DeviceOutput& self = *static_cast<DeviceOutput*>(user);
        float* out = reinterpret_cast<float*>(stream);
        size_t wanted = size_t(length) / sizeof(float);
        // Counts samples, not frames. With a block of 2048 samples used up, a request for 3000
        // takes 2048, mixes again and takes 952; m_Used stays at 952 and the next call starts with
        // the 1096 left.
        while (wanted > 0)
        {
            if (self.m_Used == self.m_Block.size())
            {
                self.m_System->MixBlock(self.m_Block.data());
                self.m_Used = 0;
            }
            size_t take = std::min(wanted, self.m_Block.size() - self.m_Used);
            std::memcpy(out, self.m_Block.data() + self.m_Used, take * sizeof(float));
            self.m_Used += take;
            out += take;
            wanted -= take;
        }
    }

    SystemState* m_System = nullptr;
    SDL_AudioDeviceID m_Device = 0;
    int m_Channels = 2;
    std::vector<float> m_Block;
    size_t m_Used = 0;
};

// Two counters under m_Lock tie the threads together: Advance raises m_Target and sleeps, Run
// mixes until m_Mixed catches up and wakes it. The caller therefore waits while its blocks are
// mixed.
class ClockedOutput final : public Output
{
public:
    explicit ClockedOutput(bool toFile) : m_ToFile(toFile) {}

    FMOD_RESULT Start(SystemState& system) override
    {
        m_Channels = system.OutputChannels();
        m_BlockLength = system.blockLength;
        m_Rate = system.sampleRate;
        if (m_ToFile)
        {
            if (system.fileOutputPath.empty())
                return FMOD_ERR_OUTPUT_INIT;
            SF_INFO info{};
            info.samplerate = system.sampleRate;
            info.channels = m_Channels;
            info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
            m_File = sf_open(system.fileOutputPath.c_str(), SFM_WRITE, &info);
            if (!m_File)
                return FMOD_ERR_OUTPUT_INIT;
        }
        m_Started = std::chrono::steady_clock::now();
        m_Stop = false;
        m_Target = 0;
        m_Mixed = 0;
        // The thread keeps a reference to the system, which must outlive it until Stop or the
        // destructor joins. The counters are reset before this line because Run reads them from
        // its start.
        m_Thread = std::thread([this, &system] { Run(system); });
        return FMOD_OK;
    }

    void Advance(SystemState& system) override
    {
        uint64_t target = TargetFrames(system);
        std::unique_lock<std::mutex> lock(m_Lock);
        // The target only rises; if the clock steps back, nothing new is due and the wait below
        // passes at once.
        if (target > m_Target)
            m_Target = target;
        m_Wake.notify_all();
        // Waiting releases m_Lock so that Run can count its blocks. The caller must not hold the
        // system's own lock here: MixBlock takes it on the mixer thread, and neither side could go
        // on.
        m_Done.wait(lock, [&] { return m_Mixed >= m_Target; });
    }

    void Stop(SystemState& system) override
    {
        if (!m_Thread.joinable())
            return;
        Advance(system);
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            // Changed under the lock, so Run cannot miss it between testing its condition and
            // falling asleep.
            m_Stop = true;
            m_Wake.notify_all();
        }
        // Run writes to the file without holding m_Lock, so the file may be closed only after the
        // join.
        m_Thread.join();
        if (m_File)
            sf_close(m_File);
        m_File = nullptr;
    }

    // Covers an output destroyed without Stop: no new target is set, but Run still finishes the
    // blocks already due before it leaves.
    ~ClockedOutput() override
    {
        if (m_Thread.joinable())
        {
            {
                std::lock_guard<std::mutex> guard(m_Lock);
                m_Stop = true;
                m_Wake.notify_all();
            }
            m_Thread.join();
        }
        if (m_File)
            sf_close(m_File);
    }

private:
    uint64_t TargetFrames(const SystemState& system) const
    {
        double seconds = system.platform.clock
                             ? system.platform.clock(system.platform.clockUserData)
                             : std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Started).count();
        // Written as a negation so that NaN also gives 0.
        if (!(seconds > 0.0))
            return 0;
        // Rounds down to whole blocks: at 48000 Hz with blocks of 1024, 0.1 s is 4800 frames, or
        // 4.69 blocks, so 4096 are due.
        double frames = std::floor(seconds * m_Rate / m_BlockLength) * m_BlockLength;
        return frames >= 1.8e19 ? ~0ull : uint64_t(frames);
    }

    void Run(SystemState& system)
    {
        std::vector<float> block(size_t(m_BlockLength) * m_Channels);
        std::unique_lock<std::mutex> lock(m_Lock);
        for (;;)
        {
            m_Wake.wait(lock, [&] { return m_Stop || m_Mixed < m_Target; });
            // A stop request counts only when no block is owed, so the last target is always
            // reached.
            if (m_Mixed >= m_Target && m_Stop)
                return;
            while (m_Mixed < m_Target)
            {
                // Mixing runs unlocked so that other threads can raise the target or ask for a
                // stop meanwhile; the loop reads m_Target again after each block.
                lock.unlock();
                system.MixBlock(block.data());
                if (m_File)
                    sf_writef_float(m_File, block.data(), sf_count_t(m_BlockLength));
                lock.lock();
                // Counted after the write, so once Advance returns, its blocks have been handed to
                // the file.
                m_Mixed += m_BlockLength;
            }
            // A run that is cut short still leaves a file whose header says what it holds.
            if (m_File)
                sf_command(m_File, SFC_UPDATE_HEADER_NOW, nullptr, 0);
            m_Done.notify_all();
        }
    }

    bool m_ToFile;
    SNDFILE* m_File = nullptr;
    int m_Channels = 2;
    unsigned m_BlockLength = kDefaultBlockLength;
    int m_Rate = kDefaultSampleRate;
    std::chrono::steady_clock::time_point m_Started;
    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    bool m_Stop = false;
    uint64_t m_Target = 0;
    uint64_t m_Mixed = 0;
};
} // namespace

// Only creates the output; the device, file or thread comes with Start. A type not listed gives
// null, which the caller must check.
std::unique_ptr<Output> MakeOutput(SystemState&, FMOD_OUTPUTTYPE type)
{
    switch (type)
    {
    case FMOD_OUTPUTTYPE_SDL: return std::make_unique<DeviceOutput>();
    case FMOD_OUTPUTTYPE_WAVWRITER: return std::make_unique<ClockedOutput>(true);
    case FMOD_OUTPUTTYPE_NOSOUND: return std::make_unique<ClockedOutput>(false);
    default: return nullptr;
    }
}

int DeviceDriverCount()
{
    if (!StartSDLAudio())
        return 0;
    // A machine without a sound card lists none: the caller then chooses the no-sound output.
    int count = SDL_GetNumAudioDevices(0);
    // SDL answers -1 when it cannot list the devices; that counts as none.
    return count > 0 ? count : 0;
}

// On false the caller's variables are left untouched. On true all of them are written, so none of
// the pointers may be null.
bool DeviceDriverInfo(int index, char* name, int nameLength, FMOD_GUID* guid, FMOD_SPEAKERMODE* mode, int* rate)
{
    if (index < 0 || index >= DeviceDriverCount())
        return false;
    const char* deviceName = SDL_GetNumAudioDevices(0) > index ? SDL_GetAudioDeviceName(index, 0) : nullptr;
    std::string text = deviceName ? deviceName : "Default device";
    std::snprintf(name, size_t(nameLength), "%s", text.c_str());
    // The first device is the default one (a zero GUID); others are named by a hash of their name.
    *guid = FMOD_GUID{};
    if (index > 0)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        std::memcpy(guid, &h, sizeof(h));
        // The hash fills the first eight bytes and the index goes into the last one, so two
        // devices with the same name still get different GUIDs.
        guid->Data4[7] = uint8_t(index);
    }
    *mode = FMOD_SPEAKERMODE_STEREO;
    *rate = kDefaultSampleRate;
    SDL_AudioSpec deviceFormat{};
    // Stereo and the default rate set above stand when SDL cannot describe the device; a rate of 0
    // also keeps the default.
    if (deviceName && SDL_GetAudioDeviceSpec(index, 0, &deviceFormat) == 0)
    {
        *mode = ModeOfChannels(deviceFormat.channels);
        if (deviceFormat.freq > 0)
            *rate = deviceFormat.freq;
    }
    return true;
}
} // namespace FMOD::kit
