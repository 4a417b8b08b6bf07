// One block of the mix: which channels sound and which go virtual, each channel's gains from its
// volume, pan and 3D placement, linear resampling of its sound, and the pull through the unit graph
// from the output unit down.
//
// Panning: a mono channel pans with constant power (both sides at 0.7071 in the middle); a stereo
// channel pans as a balance in 2D, and in 3D places its two sides around the direction of the sound,
// apart by the spread (360 degrees: fully apart). The 3D pan level blends the 2D and the 3D gains;
// the rolloff gain (the system's rolloff callback, else inverse distance from the minimum distance
// on) scales the 3D part only.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
namespace
{
constexpr float kHalfPi = 1.57079632679f;

typedef BlockGains Gains;

void PanConstantPower(float pan, float gain, float* lr)
{
    pan = std::clamp(pan, -1.0f, 1.0f);
    float angle = (pan + 1.0f) * (kHalfPi * 0.5f);
    lr[0] += gain * std::cos(angle);
    lr[1] += gain * std::sin(angle);
}

float DefaultRolloff(const SystemState& system, const ChannelSlot& slot, float distance)
{
    float minimum = std::max(slot.minDistance, 1e-6f);
    float d = std::min(distance, std::max(slot.maxDistance, minimum));
    if (d <= minimum)
        return 1.0f;
    return minimum / (minimum + system.rolloffScale * (d - minimum));
}

Gains ComputeGains(SystemState& system, ChannelSlot& slot, int sourceChannels)
{
    Gains gains;
    float volume = slot.mute ? 0.0f : slot.volume;
    bool stereo = sourceChannels >= 2;
    float twoD[2][2] = {};
    if (stereo)
    {
        twoD[0][0] = slot.pan <= 0 ? 1.0f : 1.0f - std::min(slot.pan, 1.0f);
        twoD[1][1] = slot.pan >= 0 ? 1.0f : 1.0f + std::max(slot.pan, -1.0f);
    }
    else
    {
        PanConstantPower(slot.pan, 1.0f, twoD[0]);
    }
    float level = (slot.mode & FMOD_3D) ? std::clamp(slot.panLevel, 0.0f, 1.0f) : 0.0f;
    float threeD[2][2] = {};
    slot.gain3D = 1.0f;
    if (slot.mode & FMOD_3D)
    {
        FMOD_VECTOR d{slot.position3D.x - system.listenerPosition.x, slot.position3D.y - system.listenerPosition.y,
                      slot.position3D.z - system.listenerPosition.z};
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        slot.gain3D = system.rolloffCallback
                          ? system.rolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(system.Handle(slot)), distance)
                          : DefaultRolloff(system, slot, distance);
        // Left-handed, as the engine's: right = up x forward.
        const FMOD_VECTOR& up = system.listenerUp;
        const FMOD_VECTOR& forward = system.listenerForward;
        FMOD_VECTOR right{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                          up.x * forward.y - up.y * forward.x};
        float rightLength = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
        float pan = 0.0f;
        if (distance > 1e-6f && rightLength > 1e-6f)
            pan = (d.x * right.x + d.y * right.y + d.z * right.z) / (distance * rightLength);
        float spread = std::clamp(slot.spread, 0.0f, 360.0f) / 360.0f;
        if (stereo)
        {
            PanConstantPower(pan - spread, slot.gain3D, threeD[0]);
            PanConstantPower(pan + spread, slot.gain3D, threeD[1]);
        }
        else
        {
            PanConstantPower(pan * (1.0f - spread), slot.gain3D, threeD[0]);
        }
    }
    for (int c = 0; c < 2; ++c)
        for (int o = 0; o < 2; ++o)
        {
            gains.g[c][o] = volume * ((1.0f - level) * twoD[c][o] + level * threeD[c][o]);
            gains.audible = std::max(gains.audible, gains.g[c][o]);
        }
    return gains;
}

bool GroupChainPaused(const GroupState* group)
{
    for (; group; group = group->parent)
        if (group->paused)
            return true;
    return false;
}

float GroupChainAudibility(const GroupState* group)
{
    float a = 1.0f;
    for (; group; group = group->parent)
        a *= group->mute ? 0.0f : group->volume * group->audibilityFactor;
    return a;
}

uint64_t FixedStep(float frequency, int outputRate)
{
    if (!(frequency > 0.0f) || outputRate <= 0)
        return 0;
    double step = double(frequency) / double(outputRate) * 4294967296.0;
    return step >= 1.8e19 ? ~0ull : uint64_t(step);
}

// Mixes n frames of the interpolated source into stereo `out`; the caller guarantees that frame
// idx + 1 lies in `base` for every position passed. Sources of more than two channels are heard
// through their first two.
template <int Stride>
void InterpolateRun(const float* base, uint64_t baseFrame, uint64_t pos, uint64_t step, uint32_t n,
                    const Gains& gains, int stride, float* out)
{
    const float scale = 1.0f / 4294967296.0f;
    const int s = Stride > 0 ? Stride : stride;
    for (uint32_t i = 0; i < n; ++i, pos += step, out += 2)
    {
        uint64_t idx = (pos >> 32) - baseFrame;
        float frac = float(pos & 0xFFFFFFFFu) * scale;
        const float* a = base + idx * s;
        const float* b = a + s;
        float s0 = a[0] + (b[0] - a[0]) * frac;
        if (Stride == 1)
        {
            out[0] += s0 * gains.g[0][0];
            out[1] += s0 * gains.g[0][1];
        }
        else
        {
            float s1 = a[1] + (b[1] - a[1]) * frac;
            out[0] += s0 * gains.g[0][0] + s1 * gains.g[1][0];
            out[1] += s0 * gains.g[0][1] + s1 * gains.g[1][1];
        }
    }
}

void MixOneFrame(const float* a, const float* b, int sourceChannels, float frac, const Gains& gains, float* out)
{
    for (int c = 0; c < std::min(sourceChannels, 2); ++c)
    {
        float s = a[c] + ((b ? b[c] : 0.0f) - a[c]) * frac;
        out[0] += s * gains.g[c][0];
        out[1] += s * gains.g[c][1];
    }
}

// The sound's frames [first, first + count), from its decoded samples or its stream.
const float* SourceFrames(SoundState& sound, uint64_t first, uint32_t count, uint32_t* available)
{
    if (sound.stream)
        return StreamFrames(sound, first, count, available);
    if (first >= sound.frames)
        return nullptr;
    *available = uint32_t(std::min<uint64_t>(count, sound.frames - first));
    return sound.samples.data + first * uint64_t(sound.channels);
}

// Plays frames [begin, end) of the block into `out` (stereo interleaved, or nothing when `out` is
// null: a virtual channel only advances). Returns false when the sound ran out.
bool PlaySound(SystemState& system, ChannelSlot& slot, uint32_t begin, uint32_t end, const Gains& gains,
               float* out)
{
    SoundState& sound = *slot.sound;
    if (sound.frames == 0 || sound.channels <= 0)
        return false;
    const int channels = sound.channels;
    const uint64_t step = FixedStep(slot.frequency, system.sampleRate);
    const bool loop = (slot.mode & FMOD_LOOP_NORMAL) && sound.loopEnd >= sound.loopStart &&
                      sound.loopEnd < sound.frames;
    const uint64_t last = loop ? sound.loopEnd : sound.frames - 1;
    const uint64_t loopLength = loop ? uint64_t(sound.loopEnd - sound.loopStart) + 1 : 0;
    uint32_t i = begin;
    while (i < end)
    {
        uint64_t idx = slot.position >> 32;
        if (idx > last)
        {
            if (!loop)
                return false;
            uint64_t over = (idx - last - 1) % loopLength;
            slot.position = ((sound.loopStart + over) << 32) | (slot.position & 0xFFFFFFFFu);
            continue;
        }
        // Frames this run can make while idx + 1 stays within the loop or the sound.
        uint32_t n = 0;
        if (idx < last)
        {
            uint64_t limit = (last << 32) - 1;
            uint64_t fit = step == 0 ? uint64_t(end - i) : (limit - slot.position) / step + 1;
            n = uint32_t(std::min<uint64_t>(fit, end - i));
        }
        if (n > 0)
        {
            if (out)
            {
                uint64_t lastIdx = (slot.position + step * (n - 1)) >> 32;
                uint32_t want = uint32_t(lastIdx - idx + 2);
                uint32_t available = 0;
                const float* base = SourceFrames(sound, idx, want, &available);
                if (!base)
                    return false;
                if (available < want)
                {
                    // A stream shorter than it said: play what there is.
                    if (available < 2)
                        return false;
                    uint64_t reach = (uint64_t(idx + available - 1) << 32) - 1;
                    n = uint32_t(std::min<uint64_t>(n, step == 0 ? n : (reach - slot.position) / step + 1));
                }
                float* to = out + size_t(i) * 2;
                if (channels == 1)
                    InterpolateRun<1>(base, idx, slot.position, step, n, gains, 1, to);
                else if (channels == 2)
                    InterpolateRun<2>(base, idx, slot.position, step, n, gains, 2, to);
                else
                    InterpolateRun<0>(base, idx, slot.position, step, n, gains, channels, to);
            }
            slot.position += step * n;
            i += n;
            continue;
        }
        // The last frame of the loop or the sound: interpolate towards the loop's start or silence.
        if (out)
        {
            uint32_t available = 0;
            const float* a = SourceFrames(sound, idx, 1, &available);
            if (!a)
                return false;
            // A stream's window may move for the loop's start: keep this frame.
            float held[kMaxOutputChannels];
            std::copy(a, a + std::min(channels, kMaxOutputChannels), held);
            const float* b = loop ? SourceFrames(sound, sound.loopStart, 1, &available) : nullptr;
            float frac = float(slot.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            MixOneFrame(held, b, channels, frac, gains, out + size_t(i) * 2);
        }
        slot.position += step;
        ++i;
        if (step == 0)
            break;
    }
    return true;
}
} // namespace

int SystemState::OutputChannels() const
{
    switch (speakerMode)
    {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}

namespace
{
struct MixContext
{
    SystemState& system;
    unsigned frames;
    int channels;
    uint64_t blockStart;
    std::vector<const Gains*>& gains; // per slot, for the channels that sound this block
};

const float* Process(MixContext& mix, Unit* unit);

// Plain loops over distinct blocks, which the compiler turns into vector code.
void AddScaled(float* __restrict out, const float* __restrict in, float m, size_t count)
{
    if (m == 1.0f)
        for (size_t i = 0; i < count; ++i)
            out[i] += in[i];
    else
        for (size_t i = 0; i < count; ++i)
            out[i] += in[i] * m;
}

void Scale(float* __restrict out, float m, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] *= m;
}

constexpr uint64_t kUnitStep = uint64_t(1) << 32;

// The channels a played unit makes: those its description names, else the output's.
int PlayedUnitChannels(const ChannelSlot& slot, int outputChannels)
{
    const int named = slot.playedUnit->description.channels;
    return named >= 1 && named <= kMaxOutputChannels ? named : outputChannels;
}

// A unit played on a channel whose frequency is not the system's, or that names its own channel
// count: the unit makes frames at the channel's rate in its own channels, as many as the block passes
// over, and the channel reads them with linear interpolation as it reads a sound (a mono unit is
// heard on both sides). Frames it has not passed yet wait in the slot for the next block.
void ResampledUnitBlock(MixContext& mix, ChannelSlot& slot, uint32_t begin, uint32_t end, const Gains& gains,
                        float* stereo)
{
    const uint64_t step = FixedStep(slot.frequency, mix.system.sampleRate);
    if (step == 0 || end <= begin)
        return;
    const int channels = PlayedUnitChannels(slot, mix.channels);
    std::vector<float>& held = slot.unitFrames;
    const uint64_t lastIdx = (slot.position + step * (end - begin - 1)) >> 32;
    const uint64_t have = held.size() / size_t(channels);
    if (lastIdx + 2 > have)
    {
        MixContext pull{mix.system, unsigned(lastIdx + 2 - have), channels, mix.blockStart, mix.gains};
        slot.playedUnit->processedBlock = ~0ull;
        const float* made = Process(pull, slot.playedUnit);
        held.insert(held.end(), made, made + size_t(pull.frames) * size_t(channels));
        // Whatever else reads the unit in this block makes its own whole block.
        slot.playedUnit->processedBlock = ~0ull;
    }
    const float scale = 1.0f / 4294967296.0f;
    for (uint32_t f = begin; f < end; ++f, slot.position += step)
    {
        const float* a = held.data() + size_t(slot.position >> 32) * size_t(channels);
        const float* b = a + channels;
        const float frac = float(slot.position & 0xFFFFFFFFu) * scale;
        const float left = a[0] + (b[0] - a[0]) * frac;
        const float right = channels > 1 ? a[1] + (b[1] - a[1]) * frac : left;
        stereo[f * 2] += left * gains.g[0][0] + right * gains.g[1][0];
        stereo[f * 2 + 1] += left * gains.g[0][1] + right * gains.g[1][1];
    }
    const uint64_t passed = slot.position >> 32;
    held.erase(held.begin(), held.begin() + long(passed * uint64_t(channels)));
    slot.position &= 0xFFFFFFFFu;
}

// Mixes the channel's block into `stereo` (frames x 2, accumulated).
void ChannelBlock(MixContext& mix, ChannelSlot& slot, const Gains& gains, float* stereo)
{
    SystemState& system = mix.system;
    if (!slot.inUse || slot.ended || slot.paused || GroupChainPaused(slot.group))
        return;
    uint32_t begin = 0;
    uint32_t end = mix.frames;
    if (!slot.started)
    {
        uint64_t start = slot.DelayClock(FMOD_DELAYTYPE_DSPCLOCK_START);
        if (start >= mix.blockStart + mix.frames)
            return;
        if (start > mix.blockStart)
            begin = uint32_t(start - mix.blockStart);
        slot.started = true;
    }
    uint64_t stopAt = slot.DelayClock(FMOD_DELAYTYPE_DSPCLOCK_END);
    bool endsHere = false;
    if (stopAt != 0)
    {
        if (stopAt <= mix.blockStart + begin)
        {
            slot.ended = true;
            return;
        }
        if (stopAt < mix.blockStart + end)
        {
            end = uint32_t(stopAt - mix.blockStart);
            endsHere = true;
        }
    }
    float* into = slot.isVirtual ? nullptr : stereo;
    if (slot.sound)
    {
        if (!PlaySound(system, slot, begin, end, gains, into))
            slot.ended = true;
    }
    else if (slot.playedUnit && into &&
             (FixedStep(slot.frequency, system.sampleRate) != kUnitStep ||
              PlayedUnitChannels(slot, mix.channels) != mix.channels))
        ResampledUnitBlock(mix, slot, begin, end, gains, into);
    else if (slot.playedUnit && into)
    {
        const float* source = Process(mix, slot.playedUnit);
        for (uint32_t f = begin; f < end; ++f)
        {
            const float* s = source + size_t(f) * mix.channels;
            float left = s[0];
            float right = mix.channels > 1 ? s[1] : s[0];
            into[f * 2] += left * gains.g[0][0] + right * gains.g[1][0];
            into[f * 2 + 1] += left * gains.g[0][1] + right * gains.g[1][1];
        }
    }
    if (endsHere)
        slot.ended = true;
}

void SpreadStereo(const float* stereo, unsigned frames, int channels, float* out)
{
    if (channels == 2)
    {
        for (unsigned i = 0; i < frames * 2; ++i)
            out[i] += stereo[i];
        return;
    }
    for (unsigned f = 0; f < frames; ++f)
    {
        if (channels == 1)
            out[f] += 0.5f * (stereo[f * 2] + stereo[f * 2 + 1]);
        else
        {
            out[f * channels] += stereo[f * 2];
            out[f * channels + 1] += stereo[f * 2 + 1];
        }
    }
}

const float* Process(MixContext& mix, Unit* unit)
{
    const size_t count = size_t(mix.frames) * mix.channels;
    if (unit->processedBlock == mix.system.blockNumber)
        return unit->buffer.data();
    unit->processedBlock = mix.system.blockNumber;
    if (unit->kind == UnitKind::ChannelHead)
    {
        ChannelSlot& slot = *unit->channel;
        unit->buffer.assign(size_t(mix.frames) * 2, 0.0f);
        const Gains* gains = mix.gains[size_t(&slot - mix.system.channels.data())];
        // Voices are mixed as stereo and spread over the output's channels afterwards.
        if (gains)
            ChannelBlock(mix, slot, *gains, unit->buffer.data());
        if (mix.channels != 2)
        {
            unit->scratch.assign(count, 0.0f);
            SpreadStereo(unit->buffer.data(), mix.frames, mix.channels, unit->scratch.data());
            unit->buffer.swap(unit->scratch);
        }
        return unit->buffer.data();
    }
    std::vector<float>& buffer = unit->buffer;
    buffer.assign(count, 0.0f);
    if (!unit->active)
        return buffer.data();
    for (Connection* connection : unit->inputs)
    {
        // A channel that feeds only this unit mixes straight into it, with the connection's level in
        // its gains: no block of its own to clear and add.
        Unit* input = connection->input;
        if (input->kind == UnitKind::ChannelHead && input->outputs.size() == 1 && mix.channels == 2 &&
            input->processedBlock != mix.system.blockNumber)
        {
            input->processedBlock = mix.system.blockNumber;
            if (const Gains* gains = mix.gains[size_t(input->channel - mix.system.channels.data())])
            {
                Gains scaled = *gains;
                for (auto& side : scaled.g)
                    for (float& g : side)
                        g *= connection->mix;
                ChannelBlock(mix, *input->channel, scaled, buffer.data());
            }
            continue;
        }
        const float* __restrict in = Process(mix, input);
        AddScaled(buffer.data(), in, connection->mix, count);
    }
    if (unit->kind == UnitKind::GroupHead && unit->group)
    {
        const GroupState& group = *unit->group;
        float volume = (group.mute || group.paused) ? 0.0f : group.volume;
        if (volume != 1.0f)
            Scale(buffer.data(), volume, count);
    }
    else if (unit->kind == UnitKind::Custom && unit->description.read && !unit->bypass)
    {
        unit->scratch.assign(buffer.begin(), buffer.end());
        unit->lastReadResult = unit->description.read(&unit->state, unit->scratch.data(), buffer.data(), mix.frames,
                                                      mix.channels, mix.channels);
    }
    return buffer.data();
}
} // namespace

void SystemState::MixBlock(float* out)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    ++blockNumber;
    blockGainOf.assign(channels.size(), nullptr);
    MixContext mix{*this, blockLength, OutputChannels(), dspClock.load(std::memory_order_relaxed), blockGainOf};

    // Which channels sound: the most important (lowest priority number), then the most audible.
    std::vector<Gains>& gains = blockGains;
    gains.resize(channels.size());
    std::vector<size_t>& candidates = blockCandidates;
    candidates.clear();
    for (size_t i = 0; i < channels.size(); ++i)
    {
        ChannelSlot& slot = channels[i];
        slot.isVirtual = false;
        if (!slot.inUse || slot.ended || slot.paused || GroupChainPaused(slot.group))
            continue;
        if (!slot.started && slot.DelayClock(FMOD_DELAYTYPE_DSPCLOCK_START) >= mix.blockStart + blockLength)
            continue;
        int sourceChannels = slot.sound ? slot.sound->channels : 2;
        gains[i] = ComputeGains(*this, slot, sourceChannels);
        gains[i].audible *= GroupChainAudibility(slot.group);
        mix.gains[i] = &gains[i];
        candidates.push_back(i);
    }
    // A total order (the slot breaks ties), so the same voices win on every run; std::sort, unlike a
    // stable sort, takes no memory.
    std::sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        if (channels[a].priority != channels[b].priority)
            return channels[a].priority < channels[b].priority;
        if (gains[a].audible != gains[b].audible)
            return gains[a].audible > gains[b].audible;
        return a < b;
    });
    for (size_t rank = 0; rank < candidates.size(); ++rank)
        channels[candidates[rank]].isVirtual = int(rank) >= softwareChannels;

    const float* mixed = Process(mix, outputUnit);
    std::memcpy(out, mixed, sizeof(float) * size_t(blockLength) * mix.channels);
    dspClock.fetch_add(blockLength, std::memory_order_release);
}
} // namespace FMOD::kit
