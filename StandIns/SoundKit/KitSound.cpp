// Sounds: reading a file region through the caller's file callbacks (or the C library when none are
// set), sub-sound banks, decoding with libsndfile, and streams that decode as they play.
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "StandIns/SoundKit/KitInternal.h"
#include "StandIns/SoundKit/SoundKitBank.h"

namespace FMOD::kit
{
namespace
{
// The most a decoded sound may take; past it the sound fails to open instead of exhausting memory.
constexpr uint64_t kMaxDecodedBytes = 512ull << 20;
// The frames StreamFrames decodes ahead when a caller asks for fewer. 8192 frames last about 186
// ms at 44100 Hz, so small sequential requests are mostly served from the window without calling
// the decoder.
constexpr uint32_t kStreamWindowFrames = 8192;

// One open file region [offset, offset + length).
class KitFile
{
public:
    // An Open that fails halfway returns without closing, so this destructor is what frees a
    // handle or FILE that was already opened.
    ~KitFile() { Close(); }

    // Opens through the callbacks if an open callback is set, otherwise through the C library,
    // then measures the file and fixes the region. Positions used elsewhere in the class are
    // relative to that region. A length of 0 means the rest of the file.
    FMOD_RESULT Open(const FileCallbacks& callbacks, const std::string& name, uint64_t offset, uint64_t length)
    {
        m_Callbacks = callbacks;
        uint64_t size = 0;
        if (m_Callbacks.open)
        {
            unsigned int fileSize = 0;
            FMOD_RESULT result = m_Callbacks.open(name.c_str(), 0, &fileSize, &m_Handle, &m_UserData);
            if (result != FMOD_OK)
                return result;
            // Close and Seek work from m_Handle, so a callback that reports success without giving
            // a handle counts as a missing file.
            if (!m_Handle)
                return FMOD_ERR_FILE_NOTFOUND;
            size = fileSize;
        }
        else
        {
            m_File = std::fopen(name.c_str(), "rb");
            if (!m_File)
                return FMOD_ERR_FILE_NOTFOUND;
            if (std::fseek(m_File, 0, SEEK_END) != 0)
                return FMOD_ERR_FILE_BAD;
            long end = std::ftell(m_File);
            if (end < 0)
                return FMOD_ERR_FILE_BAD;
            size = uint64_t(end);
        }
        if (offset > size)
            return FMOD_ERR_FILE_BAD;
        m_Offset = offset;
        // With a 1000-byte file and offset 100, length 0 becomes 900, and an explicit length of
        // 950 fails the next check. The offset was compared with the size first, so size - offset
        // cannot wrap below zero.
        m_Length = length == 0 ? size - offset : length;
        if (m_Length > size - offset)
            return FMOD_ERR_FILE_BAD;
        m_Position = 0;
        return Seek(0) ? FMOD_OK : FMOD_ERR_FILE_BAD;
    }

    // May be called repeatedly, since both handles are cleared. The region's length is kept, and
    // OpenSound relies on that when it asks for Length() after closing.
    void Close()
    {
        if (m_Callbacks.open && m_Handle && m_Callbacks.close)
            m_Callbacks.close(m_Handle, m_UserData);
        m_Handle = nullptr;
        if (m_File)
            std::fclose(m_File);
        m_File = nullptr;
    }

    uint64_t Length() const { return m_Length; }
    uint64_t Position() const { return m_Position; }

    // Moves to a position inside the region; the exact end is allowed, and a Read there returns 0.
    // m_Position changes only on success, so it stays at or below m_Length, which the subtraction
    // in Read depends on. The seek callback takes a 32-bit offset, hence the limit on that path.
    bool Seek(uint64_t position)
    {
        if (position > m_Length)
            return false;
        uint64_t absolute = m_Offset + position;
        bool ok = m_File ? std::fseek(m_File, long(absolute), SEEK_SET) == 0
                         : absolute <= 0xFFFFFFFFu && m_Callbacks.seek &&
                               m_Callbacks.seek(m_Handle, unsigned(absolute), m_UserData) == FMOD_OK;
        if (ok)
            m_Position = position;
        return ok;
    }

    // Bytes read, never past the region; 0 at its end or on a failure.
    uint64_t Read(void* to, uint64_t count)
    {
        count = std::min(count, m_Length - m_Position);
        if (count == 0)
            return 0;
        uint64_t got = 0;
        if (m_File)
            got = std::fread(to, 1, size_t(count), m_File);
        else if (m_Callbacks.read)
        {
            unsigned int read = 0;
            // The callback counts in 32 bits, so one call asks for at most 0x7FFFFFFF bytes and a
            // larger request comes back short.
            FMOD_RESULT result =
                m_Callbacks.read(m_Handle, to, unsigned(std::min<uint64_t>(count, 0x7FFFFFFF)), &read, m_UserData);
            // End of file is not a failure here: the bytes delivered before it still count.
            if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
                return 0;
            // A callback that reports more than was asked for must not push m_Position past the
            // end of the region.
            got = std::min<uint64_t>(read, count);
        }
        m_Position += got;
        return got;
    }

private:
    FileCallbacks m_Callbacks;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    std::FILE* m_File = nullptr;
    uint64_t m_Offset = 0;
    uint64_t m_Length = 0;
    uint64_t m_Position = 0;
};

sf_count_t VirtualLength(void* user)
{
    return sf_count_t(static_cast<KitFile*>(user)->Length());
}

// Turns libsndfile's signed, whence-based seek into an absolute region position. In a 1000-byte
// region, offset -10 from SEEK_END gives 990, while -10 from SEEK_SET is refused with -1 and
// leaves the position alone.
sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user)
{
    KitFile& file = *static_cast<KitFile*>(user);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file.Position()) : int64_t(file.Length());
    int64_t target = base + offset;
    if (target < 0 || !file.Seek(uint64_t(target)))
        return -1;
    return target;
}

sf_count_t VirtualRead(void* to, sf_count_t count, void* user)
{
    return count <= 0 ? 0 : sf_count_t(static_cast<KitFile*>(user)->Read(to, uint64_t(count)));
}

sf_count_t VirtualWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t VirtualTell(void* user)
{
    return sf_count_t(static_cast<KitFile*>(user)->Position());
}

// The table given to sf_open_virtual. The user pointer behind each callback is a KitFile, so that
// KitFile must stay at the same address and outlive the decoder reading through it.
SF_VIRTUAL_IO s_VirtualIO = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};

FMOD_SOUND_TYPE TypeOf(int format)
{
    switch (format & SF_FORMAT_TYPEMASK)
    {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX: return FMOD_SOUND_TYPE_WAV;
    case SF_FORMAT_OGG: return FMOD_SOUND_TYPE_OGGVORBIS;
    case SF_FORMAT_FLAC: return FMOD_SOUND_TYPE_FLAC;
    case SF_FORMAT_MPEG: return FMOD_SOUND_TYPE_MPEG;
    default: return FMOD_SOUND_TYPE_UNKNOWN;
    }
}

// The sample size of the source file, not of the decoded data, which is float. Encodings without a
// fixed sample size, such as Vorbis, fall to the default of 16. Sound::getLength and ToFrames use
// this value for byte units.
int BitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 32;
    case SF_FORMAT_DOUBLE: return 64;
    default: return 16;
    }
}

// A decoder over an open region; sets the sound's format from the file's.
SNDFILE* OpenDecoder(SoundState& sound, KitFile& file, FMOD_RESULT* failure)
{
    SF_INFO info{};
    SNDFILE* decoder = sf_open_virtual(&s_VirtualIO, SFM_READ, &info, &file);
    if (!decoder)
    {
        *failure = FMOD_ERR_FORMAT;
        return nullptr;
    }
    // Mono to 7.1 only; a rate or length the mixer cannot step through is a damaged file.
    if (info.channels < 1 || info.channels > kMaxOutputChannels || info.samplerate < 1 || info.samplerate > 768000 ||
        info.frames < 0 || uint64_t(info.frames) >= 0xFFFFFFFFull)
    {
        // The caller receives no decoder on this path, so it has to be closed here.
        sf_close(decoder);
        *failure = FMOD_ERR_FORMAT;
        return nullptr;
    }
    sound.channels = info.channels;
    sound.frequency = info.samplerate;
    sound.frames = uint64_t(info.frames);
    sound.type = TypeOf(info.format);
    sound.bits = BitsOf(info.format);
    sound.loopStart = 0;
    // The loop end is inclusive: 1000 frames give 0 to 999. The frame limit checked above lets the
    // value fit in 32 bits. An empty sound gets 0, as subtracting would wrap.
    sound.loopEnd = sound.frames > 0 ? uint32_t(sound.frames - 1) : 0;
    return decoder;
}

// Decodes the whole sound into interleaved floats. The size is checked before anything is
// allocated, because the frame count comes from the file's header and may be far larger than the
// data behind it.
FMOD_RESULT DecodeAll(SoundState& sound, SNDFILE* decoder)
{
    uint64_t samples = sound.frames * uint64_t(sound.channels);
    // Stereo takes 8 bytes a frame, so 512 MiB holds 67108864 frames, about 25 minutes at 44100
    // Hz. The limits in OpenDecoder keep this product well inside 64 bits.
    if (samples * sizeof(float) > kMaxDecodedBytes)
        return FMOD_ERR_MEMORY;
    if (!sound.samples.Reset(size_t(samples)))
        return FMOD_ERR_MEMORY;
    sf_count_t got = sf_readf_float(decoder, sound.samples.data, sf_count_t(sound.frames));
    if (got < 0)
        return FMOD_ERR_FILE_BAD;
    // A file that held fewer frames than its header said plays what it held.
    if (uint64_t(got) < sound.frames)
    {
        sound.frames = uint64_t(got);
        sound.loopEnd = sound.frames > 0 ? uint32_t(sound.frames - 1) : 0;
    }
    return FMOD_OK;
}
} // namespace

// The decoding state of one stream. The window holds windowFrames interleaved frames starting at
// frame windowFirst, and decodePosition is the frame the decoder will produce next. StreamFrames
// keeps the three in step. Once failed is set it stays set, and the stream delivers nothing more.
struct StreamReader
{
    KitFile file;
    SNDFILE* decoder = nullptr;
    std::vector<float> window;
    uint64_t windowFirst = 0;
    uint32_t windowFrames = 0;
    uint64_t decodePosition = 0;
    bool failed = false;

    // A destructor's body runs before its members are destroyed, so the decoder is closed while
    // the KitFile it reads through still exists.
    ~StreamReader()
    {
        if (decoder)
            sf_close(decoder);
    }
};

SoundState::SoundState() = default;
// Defined after StreamReader is complete, because destroying a sound that streams also destroys
// its StreamReader.
SoundState::~SoundState() = default;

namespace
{
// Opens one encoded sound in [offset, offset + length) of the file: decoded whole, or as a stream.
FMOD_RESULT OpenEncoded(SoundState& sound, uint64_t offset, uint64_t length)
{
    const FileCallbacks& callbacks = sound.system->files;
    if (sound.mode & FMOD_CREATESTREAM)
    {
        // Allocated on the heap so the KitFile keeps its address when ownership moves to the
        // sound: the decoder holds a pointer to it.
        auto stream = std::make_unique<StreamReader>();
        FMOD_RESULT result = stream->file.Open(callbacks, sound.name, offset, length);
        if (result != FMOD_OK)
            return result;
        stream->decoder = OpenDecoder(sound, stream->file, &result);
        if (!stream->decoder)
            return result;
        sound.stream = std::move(stream);
        return FMOD_OK;
    }
    KitFile file;
    FMOD_RESULT result = file.Open(callbacks, sound.name, offset, length);
    if (result != FMOD_OK)
        return result;
    SNDFILE* decoder = OpenDecoder(sound, file, &result);
    if (!decoder)
        return result;
    // The decoder is closed whether or not decoding succeeded, and before the local KitFile goes
    // out of scope.
    result = DecodeAll(sound, decoder);
    sf_close(decoder);
    return result;
}
} // namespace

// Opens a plain sound or a bank, told apart by the first four bytes. It uses no lock, so callers
// must keep the sound alive meanwhile: the loader thread does so through loading, a blocking
// createSound by not having returned the pointer yet. On failure, sub-sounds made so far stay
// attached for DeleteSound to free.
FMOD_RESULT OpenSound(SoundState& sound)
{
    uint64_t offset = sound.fileOffset;
    uint64_t length = sound.fileLength;
    KitFile file;
    FMOD_RESULT result = file.Open(sound.system->files, sound.name, offset, length);
    if (result != FMOD_OK)
        return result;
    // Room for the 16-byte header and 64 table entries, 528 bytes in all, so a small bank needs
    // one read. A plain file shorter than this simply gives a short read.
    uint8_t header[16 + 8 * 64] = {};
    uint64_t got = file.Read(header, sizeof(header));
    bool bank = got >= 4 && std::memcmp(header, kSoundBankMagic, 4) == 0;
    // A caller who asked for a bank gets a format error for another kind of file instead of having
    // it decoded as a single sound.
    if (sound.hasInfo && sound.info.suggestedsoundtype == FMOD_SOUND_TYPE_FSB && !bank)
        return FMOD_ERR_FORMAT;
    if (!bank)
    {
        file.Close();
        return OpenEncoded(sound, offset, file.Length());
    }

    // The table may run past the bytes read first.
    std::vector<uint8_t> table(header, header + got);
    uint32_t count = got >= 12 ? uint32_t(header[8] | header[9] << 8 | header[10] << 16 | uint32_t(header[11]) << 24)
                               : 0;
    // A bank of 100 sounds needs 16 + 800 = 816 bytes, 288 more than the first read. The count is
    // capped only to bound this size; ReadSoundBankTable still sees the real one and refuses it if
    // too large.
    uint64_t tableBytes = 16 + 8 * uint64_t(std::min(count, kSoundBankMaxEntries));
    if (tableBytes > got && tableBytes <= file.Length())
    {
        table.resize(size_t(tableBytes));
        if (!file.Seek(got) || file.Read(table.data() + got, tableBytes - got) != tableBytes - got)
            return FMOD_ERR_FILE_BAD;
    }
    std::vector<SoundBankEntry> entries;
    if (!ReadSoundBankTable(table.data(), table.size(), file.Length(), entries))
        return FMOD_ERR_FORMAT;
    uint64_t regionLength = file.Length();
    file.Close();
    sound.type = FMOD_SOUND_TYPE_FSB;
    for (const SoundBankEntry& entry : entries)
    {
        SoundState* sub = new SoundState();
        sub->system = sound.system;
        sub->name = sound.name;
        sub->mode = sound.mode;
        sub->parent = &sound;
        // Attached before it is opened, so a failure below leaves it owned by the bank and not
        // leaked.
        sound.subSounds.push_back(sub);
        // An entry of size 0 must stop here, because KitFile::Open would take length 0 as the rest
        // of the file and decode the neighbouring sounds' bytes.
        if (entry.size == 0 || uint64_t(entry.offset) + entry.size > regionLength)
            return FMOD_ERR_FORMAT;
        // Table offsets count from the start of the bank, which may itself begin partway into the
        // file.
        result = OpenEncoded(*sub, offset + entry.offset, entry.size);
        if (result != FMOD_OK)
            return result;
        sub->openState.store(FMOD_OPENSTATE_READY);
    }
    return FMOD_OK;
}

void DeleteSound(SoundState* sound)
{
    for (SoundState* sub : sound->subSounds)
        delete sub;
    sound->subSounds.clear();
    delete sound;
}

// Returns a pointer to the frames from first on, and puts in available how many may be read, which
// can be fewer than count. Null means past the end, failed or nothing decoded, and available is
// then left unset. The pointer lasts until the next call, which may overwrite the window, and no
// lock is taken here, so calls for one sound must not overlap.
const float* StreamFrames(SoundState& sound, uint64_t first, uint32_t count, uint32_t* available)
{
    StreamReader& stream = *sound.stream;
    if (stream.failed || first >= sound.frames)
        return nullptr;
    count = uint32_t(std::min<uint64_t>(count, sound.frames - first));
    const size_t channels = size_t(sound.channels);
    if (first >= stream.windowFirst && first + count <= stream.windowFirst + stream.windowFrames)
    {
        *available = count;
        return stream.window.data() + (first - stream.windowFirst) * channels;
    }
    uint32_t capacity = std::max(count, kStreamWindowFrames);
    // The window only grows, and resize preserves its contents, which the move below still needs.
    if (stream.window.size() < capacity * channels)
        stream.window.resize(capacity * channels);
    uint32_t kept = 0;
    if (first >= stream.windowFirst && first < stream.windowFirst + stream.windowFrames &&
        stream.decodePosition == stream.windowFirst + stream.windowFrames)
    {
        // With a window of frames 0 to 8191 and a request for 1024 frames from 8000, 192 frames
        // are kept and moved to the front, 8000 more are decoded behind them, and the window then
        // covers 8000 to 16191. Source and destination can overlap, so memmove is required.
        kept = uint32_t(stream.windowFirst + stream.windowFrames - first);
        std::memmove(stream.window.data(), stream.window.data() + (first - stream.windowFirst) * channels,
                     kept * channels * sizeof(float));
    }
    else if (stream.decodePosition != first)
    {
        // Reached on a jump, such as a loop back to its start. When first is exactly where the
        // decoder stands, neither branch runs and decoding goes on without a seek.
        if (sf_seek(stream.decoder, sf_count_t(first), SEEK_SET) < 0)
        {
            stream.failed = true;
            return nullptr;
        }
        stream.decodePosition = first;
    }
    uint32_t wanted = uint32_t(std::min<uint64_t>(capacity, sound.frames - first));
    sf_count_t got = sf_readf_float(stream.decoder, stream.window.data() + kept * channels, sf_count_t(wanted - kept));
    if (got < 0)
        got = 0;
    stream.windowFirst = first;
    stream.windowFrames = kept + uint32_t(got);
    stream.decodePosition = first + stream.windowFrames;
    if (stream.windowFrames == 0)
        return nullptr;
    *available = std::min(count, stream.windowFrames);
    return stream.window.data();
}

// Queues a sound for the loader thread, which starts with the first request. The new thread needs
// loaderLock, held here, so it first looks at the queue after the sound has been pushed.
void SystemState::EnqueueOpen(SoundState* sound)
{
    std::lock_guard<std::mutex> guard(loaderLock);
    if (!loader.joinable())
    {
        loaderStop = false;
        loader = std::thread([this] {
            std::unique_lock<std::mutex> lock(loaderLock);
            for (;;)
            {
                // Held opens (tests) wait, polled, until released or until the system closes.
                while (!loaderWake.wait_for(lock, std::chrono::milliseconds(1), [this] {
                    // A stop request overrides held opens, so closing the system cannot wait on
                    // them forever.
                    return loaderStop || (!loaderQueue.empty() && !Testing_OpensHeld());
                }))
                {
                }
                // An empty queue gets this far only when stopping. Sounds still queued at that
                // point are opened first, so the thread leaves none stuck in the loading state.
                if (loaderQueue.empty())
                    return;
                SoundState* next = loaderQueue.front();
                loaderQueue.pop_front();
                // Set under the same lock as the pop, so WaitUntilOpened finds the sound either in
                // the queue or here, with no gap between.
                loading = next;
                lock.unlock();
                next->openResult = OpenSound(*next);
                // Stored last, after the result and the sound's other fields, so a thread that
                // reads READY from this atomic also sees those fields complete.
                next->openState.store(next->openResult == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR);
                lock.lock();
                loading = nullptr;
                // The loader and the threads in WaitUntilOpened share one condition variable, so
                // all of them are woken and each checks its own condition.
                loaderWake.notify_all();
            }
        });
    }
    loaderQueue.push_back(sound);
    loaderWake.notify_all();
}

// Returns at once for a sound that was never queued. Afterwards the loader no longer touches the
// sound, because it clears loading after its last write.
void SystemState::WaitUntilOpened(SoundState* sound)
{
    std::unique_lock<std::mutex> lock(loaderLock);
    loaderWake.wait(lock, [&] {
        return loading != sound && std::find(loaderQueue.begin(), loaderQueue.end(), sound) == loaderQueue.end();
    });
}

void SystemState::StopLoader()
{
    {
        std::lock_guard<std::mutex> guard(loaderLock);
        loaderStop = true;
        loaderWake.notify_all();
    }
    // Joined after loaderLock is released: the thread must take that lock again to finish.
    if (loader.joinable())
        loader.join();
}
} // namespace FMOD::kit

namespace FMOD
{
using namespace kit;

// Parses little-endian 32-bit words: magic, version, count, a fourth word that is not examined,
// then an offset and size for each sound. Entries may not overlap the table or pass total. On a
// bad entry, out keeps those before it, so callers should use out only after true.
bool ReadSoundBankTable(const uint8_t* bytes, size_t available, uint64_t total, std::vector<SoundBankEntry>& out)
{
    auto word = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    // The length test comes first because word does no bounds checking of its own.
    if (available < 16 || std::memcmp(bytes, kSoundBankMagic, 4) != 0 || word(4) != kSoundBankVersion)
        return false;
    uint32_t count = word(8);
    if (count == 0 || count > kSoundBankMaxEntries || available < 16 + 8 * size_t(count))
        return false;
    out.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        SoundBankEntry entry{word(16 + 8 * i), word(20 + 8 * i)};
        if (entry.offset < 16 + 8 * uint64_t(count) || uint64_t(entry.offset) + entry.size > total)
            return false;
        out.push_back(entry);
    }
    return true;
}

// Writes the layout ReadSoundBankTable reads, with the sounds packed right after the table. Two
// sounds of 100 and 50 bytes give a table ending at 32, offsets 32 and 132, and a bank of 182
// bytes.
std::vector<uint8_t> WriteSoundBank(const std::vector<std::vector<uint8_t>>& sounds)
{
    std::vector<uint8_t> bank(kSoundBankMagic, kSoundBankMagic + 4);
    auto put = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bank.push_back(uint8_t(value >> (8 * i)));
    };
    put(kSoundBankVersion);
    put(uint32_t(sounds.size()));
    put(0);
    uint32_t offset = uint32_t(16 + 8 * sounds.size());
    for (const auto& sound : sounds)
    {
        put(offset);
        put(uint32_t(sound.size()));
        offset += uint32_t(sound.size());
    }
    size_t at = bank.size();
    bank.resize(offset);
    for (const auto& sound : sounds)
    {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!sound.empty())
            std::memcpy(bank.data() + at, sound.data(), sound.size());
        at += sound.size();
    }
    return bank;
}

// Declares sound and holds the system's lock until the method returns. The lock is recursive, so a
// callback running under it can call these methods on the same thread.
#define SOUND_ENTRY(call)                                          \
    KIT_FAULT(call);                                               \
    SoundState* sound = StateOf(this);                             \
    std::lock_guard<std::recursive_mutex> guard(sound->system->lock)

FMOD_RESULT Sound::release()
{
    KIT_FAULT("Sound::release");
    SoundState* sound = StateOf(this);
    SystemState* system = sound->system;
    // A sub-sound goes with its bank.
    if (sound->parent)
        return FMOD_OK;
    // Waits before taking the system lock, so a long decode on the loader thread does not block
    // other callers.
    system->WaitUntilOpened(sound);
    std::lock_guard<std::recursive_mutex> guard(system->lock);
    for (ChannelSlot& slot : system->channels)
    {
        if (!slot.inUse || !slot.sound)
            continue;
        // Slots hold plain pointers to sounds, so every channel playing this sound or one of its
        // sub-sounds has to stop before the memory goes.
        if (slot.sound == sound || slot.sound->parent == sound)
            system->StopChannel(slot);
    }
    auto& sounds = system->sounds;
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    DeleteSound(sound);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    KIT_FAULT("Sound::getSystemObject");
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = StateOf(this)->system;
    return FMOD_OK;
}

// Lengths in bytes use the source file's sample size: 1000 stereo frames of 16 bits are 4000
// bytes, though they are held as floats. Results too large for 32 bits are clamped.
FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    SOUND_ENTRY("Sound::getLength");
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    if (sound->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    uint64_t frames = sound->frames;
    uint64_t value = 0;
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: value = frames; break;
    case FMOD_TIMEUNIT_PCMBYTES: value = frames * uint64_t(sound->channels) * uint64_t(sound->bits / 8); break;
    case FMOD_TIMEUNIT_MS: value = sound->frequency > 0 ? frames * 1000 / uint64_t(sound->frequency) : 0; break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    *length = unsigned(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    SOUND_ENTRY("Sound::getFormat");
    if (sound->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (type)
        *type = sound->type;
    if (format)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    if (channels)
        *channels = sound->channels;
    if (bits)
        *bits = sound->bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SOUND_ENTRY("Sound::getDefaults");
    if (frequency)
        *frequency = float(sound->frequency);
    if (volume)
        *volume = 1.0f;
    if (pan)
        *pan = 0.0f;
    if (priority)
        *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* count)
{
    SOUND_ENTRY("Sound::getNumSubSounds");
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    if (sound->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    *count = int(sound->subSounds.size());
    return FMOD_OK;
}

// The bank keeps ownership: the pointer is good until the bank is released, and releasing the
// sub-sound itself does nothing.
FMOD_RESULT Sound::getSubSound(int index, Sound** sub)
{
    SOUND_ENTRY("Sound::getSubSound");
    if (!sub)
        return FMOD_ERR_INVALID_PARAM;
    if (sound->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (index < 0 || index >= int(sound->subSounds.size()))
        return FMOD_ERR_INVALID_PARAM;
    *sub = sound->subSounds[size_t(index)];
    return FMOD_OK;
}

// Reads only the atomic state and takes no lock, so polling it does not wait for the mixer. A
// failed open shows up in state, not in the return value.
FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* state, unsigned int* percent, bool* starving, bool* busy)
{
    KIT_FAULT("Sound::getOpenState");
    FMOD_OPENSTATE now = FMOD_OPENSTATE(StateOf(this)->openState.load());
    if (state)
        *state = now;
    if (percent)
        *percent = now == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving)
        *starving = false;
    if (busy)
        *busy = now == FMOD_OPENSTATE_LOADING;
    return FMOD_OK;
}

namespace
{
// Divisions round down: 999 ms at 44100 Hz is frame 44055, and 4000 bytes of 16-bit stereo are
// frame 1000. An unsupported unit returns false and leaves frames untouched.
bool ToFrames(const SoundState& sound, unsigned int value, FMOD_TIMEUNIT unit, uint64_t* frames)
{
    switch (unit)
    {
    case FMOD_TIMEUNIT_PCM: *frames = value; return true;
    case FMOD_TIMEUNIT_MS: *frames = uint64_t(value) * uint64_t(sound.frequency) / 1000; return true;
    case FMOD_TIMEUNIT_PCMBYTES:
        *frames = sound.channels > 0 && sound.bits >= 8 ? value / uint64_t(sound.channels * (sound.bits / 8)) : 0;
        return true;
    default: return false;
    }
}
} // namespace

FMOD_RESULT Sound::setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit)
{
    SOUND_ENTRY("Sound::setLoopPoints");
    if (sound->openState.load() != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    uint64_t first = 0;
    uint64_t last = 0;
    if (!ToFrames(*sound, start, startUnit, &first) || !ToFrames(*sound, end, endUnit, &last))
        return FMOD_ERR_INVALID_PARAM;
    // The end is the last frame played, so for 44100 frames the largest accepted value is 44099.
    // The two points may be equal, which loops a single frame.
    if (sound->frames == 0 || first > last || last >= sound->frames)
        return FMOD_ERR_INVALID_PARAM;
    sound->loopStart = uint32_t(first);
    sound->loopEnd = uint32_t(last);
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end,
                                 FMOD_TIMEUNIT endUnit)
{
    SOUND_ENTRY("Sound::getLoopPoints");
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (start)
        *start = sound->loopStart;
    if (end)
        *end = sound->loopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    SOUND_ENTRY("Sound::getMode");
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = sound->mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* data)
{
    SOUND_ENTRY("Sound::setUserData");
    sound->userData = data;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** data)
{
    SOUND_ENTRY("Sound::getUserData");
    if (!data)
        return FMOD_ERR_INVALID_PARAM;
    *data = sound->userData;
    return FMOD_OK;
}
} // namespace FMOD
