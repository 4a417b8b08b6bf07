/*
 * Turns generated samples into WAV bytes through libsndfile, serves such bytes to the kit by name,
 * records what a channel group plays and checks samples against a stored WAV. The file map is
 * static and shared by the whole process; an open handle points at the map's own bytes, so an
 * entry must stay in place while it is open. The tap records during the mix and shares its buffer
 * with the test under a lock. Samples are interleaved floats throughout.
 */
#pragma once
// What the sound kit's tests and the audio tests above it share: sounds encoded in memory, files
// served from memory through the kit's file callbacks, and WAV goldens compared per sample.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "StandIns/SoundKit/SoundKit.h"

namespace soundkit_test
{
// A WAV (float or 16-bit PCM) of interleaved frames, in memory.
inline std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int channels, int rate, bool pcm16 = false)
{
    // libsndfile writes the header first and comes back to it once the data length is known, so
    // the sink needs a position that can differ from its end.
    struct Sink
    {
        std::vector<uint8_t> bytes;
        sf_count_t position = 0;
    } sink;
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return sf_count_t(static_cast<Sink*>(user)->bytes.size()); };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        Sink& s = *static_cast<Sink*>(user);
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s.position : sf_count_t(s.bytes.size());
        s.position = base + offset;
        return s.position;
    };
    io.read = [](void* to, sf_count_t count, void* user) {
        Sink& s = *static_cast<Sink*>(user);
        sf_count_t available = std::max<sf_count_t>(0, sf_count_t(s.bytes.size()) - s.position);
        count = std::min(count, available);
        std::memcpy(to, s.bytes.data() + s.position, size_t(count));
        s.position += count;
        return count;
    };
    io.write = [](const void* from, sf_count_t count, void* user) {
        Sink& s = *static_cast<Sink*>(user);
        // Grows only when the write passes the end, so a header rewritten at position 0 replaces
        // its own bytes and keeps the samples behind it.
        if (size_t(s.position + count) > s.bytes.size())
            s.bytes.resize(size_t(s.position + count));
        std::memcpy(s.bytes.data() + s.position, from, size_t(count));
        s.position += count;
        return count;
    };
    io.tell = [](void* user) { return static_cast<Sink*>(user)->position; };
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!file)
        return {};
    sf_writef_float(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    // Must come before the bytes are returned, since libsndfile completes the header's sizes when
    // it closes the file.
    sf_close(file);
    return sink.bytes;
}

// A mono sine of `frames` frames at `rate`.
inline std::vector<float> Sine(double hertz, int frames, int rate, float amplitude = 1.0f)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    // The phase comes from the frame's index and is not summed up, so errors do not pile up and a
    // test can work out any frame by itself. At 440 Hz and 48000 frames a second, frame 100 is
    // 0.9167 of a turn, or -0.5.
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = amplitude * float(std::sin(2.0 * M_PI * hertz * i / rate));
    return samples;
}

// Files the kit opens by name from memory: install with Install(system) before System::init.
class MemoryFiles
{
public:
    static std::map<std::string, std::vector<uint8_t>>& Files()
    {
        static std::map<std::string, std::vector<uint8_t>> files;
        return files;
    }

    static void Install(FMOD::System* system)
    {
        system->setFileSystem(&Open, &Close, &Read, &Seek, nullptr, nullptr, -1);
    }

private:
    // One open file: a borrowed pointer into the map and this reader's own position, so one name
    // can be open twice at different places. Adding other names leaves the pointer valid; erasing
    // this one would not.
    struct Handle
    {
        const std::vector<uint8_t>* bytes;
        size_t position;
    };

    static FMOD_RESULT Open(const char* name, int, unsigned int* size, void** handle, void** user)
    {
        auto found = Files().find(name);
        if (found == Files().end())
            return FMOD_ERR_FILE_NOTFOUND;
        *size = unsigned(found->second.size());
        *handle = new Handle{&found->second, 0};
        *user = nullptr;
        return FMOD_OK;
    }
    static FMOD_RESULT Close(void* handle, void*)
    {
        delete static_cast<Handle*>(handle);
        return FMOD_OK;
    }
    static FMOD_RESULT Read(void* handle, void* to, unsigned int count, unsigned int* read, void*)
    {
        Handle& h = *static_cast<Handle*>(handle);
        // Taking the smaller of position and size keeps the unsigned subtraction from wrapping if
        // the entry has shrunk since it was opened.
        size_t available = h.bytes->size() - std::min(h.position, h.bytes->size());
        size_t n = std::min<size_t>(count, available);
        std::memcpy(to, h.bytes->data() + h.position, n);
        h.position += n;
        *read = unsigned(n);
        // A short read still delivers its bytes: with 10 left and 16 asked for, 10 are copied,
        // *read is 10 and the result is end of file. A read that stops exactly at the end is OK.
        return n < count ? FMOD_ERR_FILE_EOF : FMOD_OK;
    }
    static FMOD_RESULT Seek(void* handle, unsigned int position, void*)
    {
        Handle& h = *static_cast<Handle*>(handle);
        if (position > h.bytes->size())
            return FMOD_ERR_FILE_BAD;
        h.position = position;
        return FMOD_OK;
    }
};

// A unit on a group's chain that passes its blocks on and records them (interleaved).
class MixTap
{
public:
    // Adds the tap to `group`'s chain; false when the kit refused.
    bool Attach(FMOD::System* system, FMOD::ChannelGroup* group)
    {
        FMOD_DSP_DESCRIPTION tap{};
        std::snprintf(tap.name, sizeof(tap.name), "Tap");
        tap.read = &MixTap::Record;
        // Record gets this pointer back as plugindata on each run, so the tap must outlive the
        // unit's last run. The mutex member already keeps it from being copied or moved.
        tap.userdata = this;
        return system->createDSP(&tap, &m_Unit) == FMOD_OK && group->addDSP(m_Unit, nullptr) == FMOD_OK;
    }

    // The samples recorded since the last call.
    std::vector<float> Take()
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        std::vector<float> mixed;
        // Swapping under the lock takes and empties the buffer in one step, so each recorded block
        // lands whole in this result or in a later one.
        mixed.swap(m_Recorded);
        return mixed;
    }

    FMOD::DSP* Unit() const { return m_Unit; }

private:
    static FMOD_RESULT Record(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int)
    {
        MixTap& self = *static_cast<MixTap*>(state->plugindata);
        size_t count = size_t(length) * size_t(inChannels);
        std::copy(in, in + count, out);
        std::lock_guard<std::mutex> guard(self.m_Lock);
        self.m_Recorded.insert(self.m_Recorded.end(), in, in + count);
        return FMOD_OK;
    }

    FMOD::DSP* m_Unit = nullptr;
    std::mutex m_Lock;
    std::vector<float> m_Recorded;
};

// Reads a sound file libsndfile opens as interleaved float samples; false when it cannot be opened.
inline bool ReadWav(const std::string& path, std::vector<float>& samples, int& channels, int& rate)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    channels = info.channels;
    rate = info.samplerate;
    return true;
}

// Unset, empty or starting with 0 means no, so "0" and "01" both compare, while "1" or "yes"
// rewrites.
inline bool UpdateGoldensRequested()
{
    const char* value = std::getenv("ENGINE_UPDATE_GOLDENS");
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

// Empty when the interleaved samples match the WAV golden at `path` within `tolerance` per sample;
// else why not. ENGINE_UPDATE_GOLDENS rewrites the golden instead (scripts/update-goldens).
inline std::string CompareWithGoldenSound(const std::string& path, const std::vector<float>& samples, int channels,
                                          int rate, float tolerance = 1e-5f)
{
    // The rewrite returns an empty string, so a run with the variable set passes whatever the
    // samples are.
    if (UpdateGoldensRequested())
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        // Stored as float because rounding to 16 bits can be off by about 1.5e-5, more than the
        // default tolerance.
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (!file)
            return "cannot write " + path;
        sf_writef_float(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
        sf_close(file);
        return "";
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return "cannot read " + path + " (run scripts/update-goldens to create it)";
    std::vector<float> expected(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, expected.data(), info.frames);
    sf_close(file);
    // The shapes have to agree first: the loop below indexes the golden by the samples' length and
    // would run past a shorter one.
    if (info.channels != channels || info.samplerate != rate || expected.size() != samples.size())
    {
        char text[200];
        std::snprintf(text, sizeof(text), "%zu samples of %d channels at %d Hz, the golden %zu of %d at %d", samples.size(),
                      channels, rate, expected.size(), info.channels, info.samplerate);
        return text;
    }
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i] - expected[i]) > tolerance)
        {
            char text[160];
            // Splits the flat index of the first bad sample: in stereo, 2047 is frame 1023,
            // channel 1.
            std::snprintf(text, sizeof(text), "frame %zu channel %zu is %.7f, golden %.7f", i / size_t(channels),
                          i % size_t(channels), samples[i], expected[i]);
            return text;
        }
    return "";
}
} // namespace soundkit_test
