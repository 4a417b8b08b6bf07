// Channels: the handles callers hold, starting a sound or a unit on a free channel, the settings of
// a playing channel, and its end.
#include <algorithm>
#include <cstring>

#include "StandIns/SoundKit/KitInternal.h"

namespace FMOD::kit
{
namespace
{
// A handle is (generation << 32 | system << 16 | slot + 1) << 4: never null, and aligned like a
// pointer, though nothing is ever read through it.
uintptr_t Decode(const Channel* handle)
{
    return reinterpret_cast<uintptr_t>(handle) >> 4;
}
} // namespace

// The slot must be an element of this system's channels, as its index comes from pointer
// subtraction. Generation 1, system 0 and slot 0 give the value 0x100000001 and, shifted by four,
// the handle 0x1000000010.
Channel* SystemState::Handle(const ChannelSlot& slot) const
{
    uintptr_t index = uintptr_t(&slot - channels.data());
    uintptr_t value = (uintptr_t(slot.generation) << 32) | (uintptr_t(this->index) << 16) | (index + 1);
    return reinterpret_cast<Channel*>(value << 4);
}

// Turns a handle back into its slot, or null if the handle is null, out of range or stale. A
// handle goes stale once FreeChannel raises the slot's generation, even if the slot is already
// playing something else.
ChannelSlot* SystemState::FindChannel(const Channel* handle)
{
    uintptr_t value = Decode(handle);
    uintptr_t slot = value & 0xFFFF;
    // Slots are stored plus one, so 0 here means a null or made-up handle. Slot 1 is channels[0].
    if (slot == 0 || slot > channels.size())
        return nullptr;
    ChannelSlot& found = channels[slot - 1];
    if (!found.inUse || found.generation != uint32_t(value >> 32))
        return nullptr;
    return &found;
}

// Ends the use of a slot: drops its hold on the sound, unhooks its units and makes older handles
// stale. The head unit survives for the next playback on this slot.
void SystemState::FreeChannel(ChannelSlot& slot)
{
    // Undoes the increment in playSound. A channel started by playDSP has no sound and nothing to
    // count.
    if (slot.sound)
        --slot.sound->playing;
    // Units the caller added to the channel stay the caller's; the chain comes apart.
    Unit* head = slot.head;
    // Connections are taken from the back until none is left, because Disconnect changes the very
    // list being walked.
    while (!head->inputs.empty())
        Disconnect(head->inputs.back());
    // Walks from the head towards the group. With head, one custom unit, then the group's head,
    // the first pass cuts head from custom, the second cuts custom from the group, and the walk
    // stops at a unit that is neither Custom nor Mixer. A unit with no output or several also ends
    // it.
    Unit* unit = head;
    while (unit->outputs.size() == 1)
    {
        // Read before the cut, since the connection must not be used after Disconnect.
        Unit* next = unit->outputs[0]->output;
        Disconnect(unit->outputs[0]);
        if (next->kind != UnitKind::Custom && next->kind != UnitKind::Mixer)
            break;
        unit = next;
    }
    // The walk stops at once if the head has several outputs, so those are cut here.
    while (!head->outputs.empty())
        Disconnect(head->outputs.back());
    // The default slot wipes the settings, callback and user data; head and generation are carried
    // over by hand. A generation that wraps from 0xFFFFFFFF to 0 becomes 1, so 0 is never given
    // out here.
    uint32_t generation = slot.generation + 1;
    slot = ChannelSlot();
    slot.head = head;
    slot.generation = generation == 0 ? 1 : generation;
}

void SystemState::StopChannel(ChannelSlot& slot)
{
    // The END report comes first: the callback may still read the channel's user data.
    if (slot.callback)
        slot.callback(reinterpret_cast<FMOD_CHANNEL*>(Handle(slot)), FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    // Tested after the callback, which may call into the kit: a slot that is already free on
    // return must not be freed a second time.
    if (slot.inUse)
        FreeChannel(slot);
}

// Slots marked ended are freed here, not at the moment the sound runs out. Until then the handle
// still works and isPlaying gives false; afterwards it gives an invalid-handle error.
void SystemState::ReportEndedChannels()
{
    for (ChannelSlot& slot : channels)
        if (slot.inUse && slot.ended)
            StopChannel(slot);
}

namespace
{
// Finds the first unused slot but does not mark it used; StartSlot does that. A caller that fails
// in between can simply return and the slot stays free. Null means that the slots are all busy.
ChannelSlot* TakeFreeSlot(SystemState& system)
{
    for (ChannelSlot& slot : system.channels)
        if (!slot.inUse)
        {
            // The head unit is made on the slot's first use and then reused, as FreeChannel keeps
            // it.
            if (!slot.head)
            {
                slot.head = NewUnit(system, UnitKind::ChannelHead);
                std::strncpy(slot.head->description.name, "Channel", sizeof(slot.head->description.name) - 1);
            }
            // The unit points back into the channels vector, so that vector must not be resized
            // while units hold such pointers.
            slot.head->channel = &slot;
            return &slot;
        }
    return nullptr;
}

// The last step of both play calls. A new channel begins in the master group, and its handle is
// built from the generation the slot already has.
FMOD_RESULT StartSlot(SystemState& system, ChannelSlot& slot, bool paused, Channel** channel)
{
    slot.inUse = true;
    slot.paused = paused;
    slot.group = system.masterGroup;
    Connect(slot.head, system.masterGroup->head, nullptr);
    *channel = system.Handle(slot);
    return FMOD_OK;
}
} // namespace
} // namespace FMOD::kit

namespace FMOD
{
using namespace kit;

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    KIT_FAULT("System::playSound");
    SystemState* system = StateOf(this);
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    if (!channel || !sound || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    *channel = nullptr;
    if (!system->initialized)
        return FMOD_ERR_UNINITIALIZED;
    SoundState* state = StateOf(sound);
    // Loading has its own code, so a caller can tell a sound that may still become ready from one
    // in any other unready state, which gives FMOD_ERR_FORMAT.
    if (state->openState.load() == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (state->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_FORMAT;
    // A sound that contains sub-sounds holds no playable audio of its own; the caller must fetch
    // one of them.
    if (!state->subSounds.empty() || state->channels == 0)
        return FMOD_ERR_SUBSOUNDS;
    // A stream has one decoder: playing it again ends its other channel.
    if (state->stream)
        for (ChannelSlot& other : system->channels)
            if (other.inUse && other.sound == state)
                system->StopChannel(other);
    // Looked for after the stream's old channel is stopped, so a stream can restart in its own
    // slot even when the others are busy.
    ChannelSlot* slot = TakeFreeSlot(*system);
    if (!slot)
        return FMOD_ERR_CHANNEL_ALLOC;
    // Set only once a slot is certain, so running out of channels leaves the playing count
    // untouched. Frequency and mode are copied, and later changes to the channel do not reach the
    // sound.
    slot->sound = state;
    ++state->playing;
    slot->frequency = float(state->frequency);
    slot->mode = state->mode;
    return StartSlot(*system, *slot, paused, channel);
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    KIT_FAULT("System::playDSP");
    SystemState* system = StateOf(this);
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    if (!channel || !dsp || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    *channel = nullptr;
    if (!system->initialized)
        return FMOD_ERR_UNINITIALIZED;
    Unit* unit = StateOf(dsp);
    if (unit->kind != UnitKind::Custom && unit->kind != UnitKind::Mixer)
        return FMOD_ERR_INVALID_PARAM;
    ChannelSlot* slot = TakeFreeSlot(*system);
    if (!slot)
        return FMOD_ERR_CHANNEL_ALLOC;
    // Connected before the slot is marked in use, so a refused connection needs no undoing.
    FMOD_RESULT connected = Connect(unit, slot->head, nullptr);
    if (connected != FMOD_OK)
        return connected;
    // The slot's sound stays null, which is why setPosition refuses such a channel and
    // getCurrentSound gives null.
    slot->playedUnit = unit;
    slot->frequency = float(system->sampleRate);
    slot->mode = FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL;
    return StartSlot(*system, *slot, paused, channel);
}

// Declares system, guard and slot in the calling method, so it goes once at the top, and the lock
// is held until that method returns. The handle is only a number here: bits 20 to 35 are the
// system index, above 4 shift bits and 16 slot bits. The system is found first because the lock
// lives in it.
#define CHANNEL_ENTRY(call)                                                          \
    KIT_FAULT(call);                                                                 \
    SystemState* system = SystemAt(int((reinterpret_cast<uintptr_t>(this) >> 20) & 0xFFFF)); \
    if (!system)                                                                     \
        return FMOD_ERR_INVALID_HANDLE;                                              \
    std::lock_guard<std::recursive_mutex> guard(system->lock);                      \
    ChannelSlot* slot = system->FindChannel(this);                                   \
    if (!slot)                                                                       \
        return FMOD_ERR_INVALID_HANDLE

// The value is evaluated after the entry checks, so it may use slot. The macro returns, so nothing
// can follow it in a method.
#define CHANNEL_GET(call, out, value)   \
    CHANNEL_ENTRY(call);                \
    if (!(out))                         \
        return FMOD_ERR_INVALID_PARAM;  \
    *(out) = (value);                   \
    return FMOD_OK

// The field is a member name and the value an expression. They may share a name, as in
// slot->volume = (volume).
#define CHANNEL_SET(call, field, value) \
    CHANNEL_ENTRY(call);                \
    slot->field = (value);              \
    return FMOD_OK

// The END callback runs here too, and the handle is invalid from then on.
FMOD_RESULT Channel::stop()
{
    CHANNEL_ENTRY("Channel::stop");
    system->StopChannel(*slot);
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    CHANNEL_SET("Channel::setPaused", paused, paused);
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    CHANNEL_GET("Channel::getPaused", paused, slot->paused);
}

// Stored as given, without a range check, unlike the pan, which is clamped.
FMOD_RESULT Channel::setVolume(float volume)
{
    CHANNEL_SET("Channel::setVolume", volume, volume);
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    CHANNEL_GET("Channel::getVolume", volume, slot->volume);
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    CHANNEL_ENTRY("Channel::setFrequency");
    // Written as a negated comparison so that NaN is refused too. Zero is allowed.
    if (!(frequency >= 0.0f) || frequency > 1e7f)
        return FMOD_ERR_INVALID_PARAM;
    slot->frequency = frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    CHANNEL_GET("Channel::getFrequency", frequency, slot->frequency);
}

FMOD_RESULT Channel::setPan(float pan)
{
    CHANNEL_SET("Channel::setPan", pan, std::clamp(pan, -1.0f, 1.0f));
}

FMOD_RESULT Channel::getPan(float* pan)
{
    CHANNEL_GET("Channel::getPan", pan, slot->pan);
}

FMOD_RESULT Channel::setMute(bool mute)
{
    CHANNEL_SET("Channel::setMute", mute, mute);
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    CHANNEL_GET("Channel::getMute", mute, slot->mute);
}

FMOD_RESULT Channel::setPriority(int priority)
{
    CHANNEL_ENTRY("Channel::setPriority");
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    slot->priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    CHANNEL_GET("Channel::getPriority", priority, slot->priority);
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo)
{
    CHANNEL_ENTRY("Channel::setDelay");
    // The type is used as an array index below, so values cast from outside the enum are refused
    // at both ends.
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    slot->delayWords[type][0] = hi;
    slot->delayWords[type][1] = lo;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo)
{
    CHANNEL_ENTRY("Channel::getDelay");
    if (type < 0 || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // Either pointer may be null if the caller wants just one word.
    if (hi)
        *hi = slot->delayWords[type][0];
    if (lo)
        *lo = slot->delayWords[type][1];
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    CHANNEL_ENTRY("Channel::setPosition");
    if (!slot->sound)
        return FMOD_ERR_BADCOMMAND;
    const SoundState& sound = *slot->sound;
    // The 64-bit product matters: 100000 ms at 48000 Hz is 4.8 billion before the division, too
    // much for 32 bits. 500 ms at that rate gives frame 24000.
    uint64_t frames = 0;
    if (unit == FMOD_TIMEUNIT_PCM)
        frames = position;
    else if (unit == FMOD_TIMEUNIT_MS)
        frames = uint64_t(position) * uint64_t(sound.frequency) / 1000;
    else
        return FMOD_ERR_INVALID_PARAM;
    // The position must lie inside the sound, so its length itself is refused. The one exception
    // is position 0 in a sound with no frames.
    if (frames >= sound.frames && !(frames == 0 && sound.frames == 0))
        return FMOD_ERR_INVALID_PARAM;
    // The upper 32 bits hold whole frames and the lower 32 the fraction, which a seek sets to
    // zero.
    slot->position = frames << 32;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    CHANNEL_ENTRY("Channel::getPosition");
    if (!position)
        return FMOD_ERR_INVALID_PARAM;
    // Drops the fraction. Milliseconds round down in both directions: at 44100 Hz, 1 ms is stored
    // as frame 44 and reads back as 0 ms.
    uint64_t frames = slot->position >> 32;
    if (unit == FMOD_TIMEUNIT_PCM)
        *position = unsigned(frames);
    else if (unit == FMOD_TIMEUNIT_MS && slot->sound && slot->sound->frequency > 0)
        *position = unsigned(frames * 1000 / uint64_t(slot->sound->frequency));
    else
        return FMOD_ERR_INVALID_PARAM;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    CHANNEL_ENTRY("Channel::setMode");
    // The loop bits and the 2D/3D bits are two separate choices. A choice the caller does not
    // mention keeps its value, and other bits are ignored without an error.
    const FMOD_MODE loops = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL;
    if (mode & loops)
        slot->mode = (slot->mode & ~loops) | (mode & loops);
    if (mode & (FMOD_2D | FMOD_3D))
        slot->mode = (slot->mode & ~(FMOD_2D | FMOD_3D)) | (mode & (FMOD_2D | FMOD_3D));
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    CHANNEL_GET("Channel::getMode", mode, slot->mode);
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    CHANNEL_ENTRY("Channel::setChannelGroup");
    GroupState* target = group ? StateOf(group) : system->masterGroup;
    if (target->system != system)
        return FMOD_ERR_INVALID_PARAM;
    // The group and the wiring must change together, as addDSP uses the group's head as the far
    // end when it inserts a unit.
    slot->group = target;
    Retarget(slot->head, target->head);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    CHANNEL_GET("Channel::getChannelGroup", group, slot->group);
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    CHANNEL_SET("Channel::setCallback", callback, callback);
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_ENTRY("Channel::setReverbProperties");
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    slot->reverb = *properties;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHANNEL_GET("Channel::getReverbProperties", properties, slot->reverb);
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    CHANNEL_ENTRY("Channel::set3DAttributes");
    // Depends on the channel's own mode, which setMode can change after the start. A null vector
    // below leaves the stored one as it was.
    if (!(slot->mode & FMOD_3D))
        return FMOD_ERR_NEEDS3D;
    if (position)
        slot->position3D = *position;
    if (velocity)
        slot->velocity3D = *velocity;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity)
{
    CHANNEL_ENTRY("Channel::get3DAttributes");
    if (position)
        *position = slot->position3D;
    if (velocity)
        *velocity = slot->velocity3D;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float minimum, float maximum)
{
    CHANNEL_ENTRY("Channel::set3DMinMaxDistance");
    RecordArguments("Channel::set3DMinMaxDistance", minimum, maximum);
    // Out-of-range distances are brought into range, as the other 3D settings are.
    slot->minDistance = minimum > 0.0f ? minimum : 0.0f;
    // The maximum is never below the minimum: (10, 5) is stored as 10 and 10. The unadjusted pair
    // was recorded above, so a test can still see what the caller passed.
    slot->maxDistance = maximum > slot->minDistance ? maximum : slot->minDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* minimum, float* maximum)
{
    CHANNEL_ENTRY("Channel::get3DMinMaxDistance");
    if (minimum)
        *minimum = slot->minDistance;
    if (maximum)
        *maximum = slot->maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    CHANNEL_ENTRY("Channel::set3DPanLevel");
    RecordArguments("Channel::set3DPanLevel", level, 0.0f);
    // Limits the level to 0 to 1, so 2.5 becomes 1. NaN fails the comparison and becomes 0.
    slot->panLevel = level > 0.0f ? std::min(level, 1.0f) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level)
{
    CHANNEL_GET("Channel::get3DPanLevel", level, slot->panLevel);
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    CHANNEL_ENTRY("Channel::set3DSpread");
    RecordArguments("Channel::set3DSpread", angle, 0.0f);
    slot->spread = angle > 0.0f ? std::min(angle, 360.0f) : 0.0f;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DSpread(float* angle)
{
    CHANNEL_GET("Channel::get3DSpread", angle, slot->spread);
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_ENTRY("Channel::set3DConeOrientation");
    if (!orientation)
        return FMOD_ERR_INVALID_PARAM;
    slot->cone = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHANNEL_GET("Channel::get3DConeOrientation", orientation, slot->cone);
}

FMOD_RESULT Channel::addDSP(DSP* dsp, DSPConnection** connection)
{
    CHANNEL_ENTRY("Channel::addDSP");
    if (!dsp || StateOf(dsp)->system != system)
        return FMOD_ERR_INVALID_PARAM;
    Connection* made = nullptr;
    // The unit goes between the channel's head and its group's head. On failure the caller's
    // connection is set to whatever made holds, which starts as null. FreeChannel later unhooks
    // the unit without destroying it.
    FMOD_RESULT result = InsertAtTop(slot->head, slot->group->head, StateOf(dsp), &made);
    if (connection)
        *connection = made;
    return result;
}

FMOD_RESULT Channel::isPlaying(bool* playing)
{
    // A paused channel still counts as playing, since only the ended flag is looked at.
    CHANNEL_GET("Channel::isPlaying", playing, !slot->ended);
}

FMOD_RESULT Channel::isVirtual(bool* isVirtual)
{
    CHANNEL_GET("Channel::isVirtual", isVirtual, slot->isVirtual);
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    CHANNEL_GET("Channel::getCurrentSound", sound, slot->sound);
}

FMOD_RESULT Channel::setUserData(void* data)
{
    CHANNEL_SET("Channel::setUserData", userData, data);
}

FMOD_RESULT Channel::getUserData(void** data)
{
    CHANNEL_GET("Channel::getUserData", data, slot->userData);
}
} // namespace FMOD
