// The record and its protocol-buffers encoding. Texts are swapped in with an atomic exchange; the
// text a refresh replaces is kept until the record is reset, since a crash on another thread may be
// reading it at that moment.
#include "Platforms/iPhone/CrashReport/CrashTimeInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{
// Keeps the facts a crash report should carry in atomic slots and encodes them at crash time
// without allocating. Start-up fills the slots through FillCrashTimeInfo, and later setters
// replace single texts through SetText. WriteCrashTimeInfoRecord runs BodyFields twice, first
// against a RecordSink that counts and then against one that writes to the descriptor, because a
// protocol-buffers length stands before its content. The encoder takes no lock; the mutex guards
// the list of retired texts alone.
enum TextSlot
{
    kBundleIdentifier,
    kDisplayName,
    kShortVersion,
    kCloudProjectID,
    kBundleVersion,
    kBuildGUID,
    kDeviceID,
    kCloudUserID,
    kSdkVersion,
    kEngineVersion,
    kManaged1,
    kManaged2,
    kManaged3,
    kOS,
    kDeviceModel,
    kCPU,
    kGraphics,
    kTextSlotCount
};

std::atomic<const char*> s_Texts[kTextSlotCount];
std::atomic<uint64_t> s_SessionID{0};
std::atomic<uint32_t> s_Platform{0};
std::atomic<bool> s_HasManagedException{false};

std::mutex s_RetiredMutex;

// Never destroyed: the retired texts stay readable to a crash until the process is gone, and a
// refresh during the process's exit must not push onto a list the static destructors took away.
std::vector<char*>& Retired()
{
    static std::vector<char*>* retired = new std::vector<char*>();
    return *retired;
}

// Gives the slot a copy of its own, so the caller's text may go away. Null is stored as an empty
// text, and if strdup itself returns null, Text still reads the slot as empty.
void SetText(TextSlot slot, const char* text)
{
    char* copy = strdup(text != nullptr ? text : "");
    const char* old = s_Texts[slot].exchange(copy, std::memory_order_acq_rel);
    if (old != nullptr)
    {
        std::lock_guard<std::mutex> lock(s_RetiredMutex);
        Retired().push_back(const_cast<char*>(old));
    }
}

const char* Text(TextSlot slot)
{
    const char* text = s_Texts[slot].load(std::memory_order_acquire);
    return text != nullptr ? text : "";
}

// Writes through a stack buffer, or only counts.
class RecordSink
{
public:
    explicit RecordSink(int fd) : m_Fd(fd) {}
    RecordSink() : m_Fd(-1) {}
    ~RecordSink() { Flush(); }

    // Without a descriptor it stops after adding the size. With one, 300 bytes put into the empty
    // 256-byte buffer are copied as 256, flushed, then 44, which wait for the next flush.
    void Bytes(const void* data, size_t size)
    {
        m_Count += size;
        if (m_Fd < 0)
            return;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        while (size > 0)
        {
            if (m_Used == sizeof(m_Buffer))
                Flush();
            const size_t take = size < sizeof(m_Buffer) - m_Used ? size : sizeof(m_Buffer) - m_Used;
            std::memcpy(m_Buffer + m_Used, bytes, take);
            m_Used += take;
            bytes += take;
            size -= take;
        }
    }
    // Seven bits go into a byte, lowest first, with the high bit set while more follow: 300
    // becomes 0xAC 0x02. Zero still takes one byte, and 64 bits need at most ten, the size of the
    // array.
    void Varint(uint64_t value)
    {
        uint8_t bytes[10];
        size_t n = 0;
        do
        {
            uint8_t byte = static_cast<uint8_t>(value & 0x7F);
            value >>= 7;
            if (value != 0)
                byte |= 0x80;
            bytes[n++] = byte;
        } while (value != 0);
        Bytes(bytes, n);
    }
    void Flush()
    {
        size_t done = 0;
        while (m_Fd >= 0 && done < m_Used)
        {
            const ssize_t n = write(m_Fd, m_Buffer + done, m_Used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                m_Failed = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Emptied after a failed write too: Bytes relies on finding room after a flush and would
        // otherwise loop forever.
        m_Used = 0;
    }
    uint64_t Count() const { return m_Count; }
    bool Failed() const { return m_Failed; }

private:
    int m_Fd;
    uint8_t m_Buffer[256];
    size_t m_Used = 0;
    uint64_t m_Count = 0;
    bool m_Failed = false;
};

// The tag is the field number times 8 plus wire type 2: "arm64" as field 3 gives 0x1A, 0x05 and
// the five characters. An empty text is still written, with length 0.
void WriteText(RecordSink& sink, uint32_t field, const char* text)
{
    const size_t length = std::strlen(text);
    sink.Varint(field * 8 + 2);
    sink.Varint(length);
    sink.Bytes(text, length);
}

// Wire type 0 marks a varint: platform 8 in field 12 gives 0x60 0x08.
void WriteInteger(RecordSink& sink, uint32_t field, uint64_t value)
{
    sink.Varint(field * 8 + 0);
    sink.Varint(value);
}

// A length-delimited sub-record: its fields counted first, then written after tag and length.
template <typename Fields> void WriteSubRecord(RecordSink& sink, uint32_t field, const Fields& fields)
{
    // Counting first avoids a buffer for a sub-record whose size is not known beforehand. fields
    // runs twice here, and more often when nested, so it must do nothing but write to its sink.
    RecordSink counter;
    fields(counter);
    sink.Varint(field * 8 + 2);
    sink.Varint(counter.Count());
    fields(sink);
}

void ApplicationFields(RecordSink& sink)
{
    WriteText(sink, 1, Text(kBundleIdentifier));
    WriteText(sink, 2, Text(kDisplayName));
    WriteText(sink, 3, Text(kShortVersion));
    WriteText(sink, 4, Text(kCloudProjectID));
    WriteText(sink, 5, Text(kBundleVersion));
    WriteText(sink, 6, Text(kBuildGUID));
    WriteInteger(sink, 7, s_SessionID.load(std::memory_order_acquire));
    WriteText(sink, 8, Text(kDeviceID));
    WriteText(sink, 9, Text(kCloudUserID));
    WriteText(sink, 10, Text(kSdkVersion));
    WriteInteger(sink, 12, s_Platform.load(std::memory_order_acquire));
}

void BodyFields(RecordSink& sink)
{
    WriteSubRecord(sink, 1, ApplicationFields);
    WriteSubRecord(sink, 2, [](RecordSink& s) { WriteText(s, 1, Text(kEngineVersion)); });
    // The sub-record is left out while no managed exception is stored, so its presence tells the
    // two cases apart.
    if (s_HasManagedException.load(std::memory_order_acquire))
        WriteSubRecord(sink, 3, [](RecordSink& s) {
            WriteText(s, 1, Text(kManaged1));
            WriteText(s, 2, Text(kManaged2));
            WriteText(s, 3, Text(kManaged3));
        });
    WriteSubRecord(sink, 4, [](RecordSink& s) {
        WriteText(s, 1, Text(kOS));
        WriteText(s, 2, Text(kDeviceModel));
        WriteText(s, 3, Text(kCPU));
        WriteText(s, 4, Text(kGraphics));
    });
}
} // namespace

// Facts unknown at start get empty texts, and the renderer "Unknown", until a refresh supplies
// them. It overwrites those slots, so it has to come before the first refresh.
void FillCrashTimeInfo(const CrashTimeInfoValues& values)
{
    SetText(kBundleIdentifier, values.bundleIdentifier);
    SetText(kDisplayName, values.displayName);
    SetText(kShortVersion, values.shortVersion);
    SetText(kCloudProjectID, values.cloudProjectID);
    SetText(kBundleVersion, values.bundleVersion);
    SetText(kBuildGUID, "");
    s_SessionID.store(0, std::memory_order_release);
    SetText(kDeviceID, "");
    SetText(kCloudUserID, "");
    SetText(kSdkVersion, values.sdkVersion);
    s_Platform.store(values.platform, std::memory_order_release);
    SetText(kEngineVersion, values.engineVersion);
    s_HasManagedException.store(false, std::memory_order_release);
    SetText(kOS, values.os);
    SetText(kDeviceModel, values.deviceModel);
    SetText(kCPU, values.cpu);
    SetText(kGraphics, "Unknown");
}

void SetCrashGraphicsText(const char* renderer)
{
    SetText(kGraphics, renderer);
}

void SetCrashSessionTexts(const char* buildGUID, uint64_t sessionID, const char* cloudUserID, const char* deviceID)
{
    SetText(kBuildGUID, buildGUID);
    s_SessionID.store(sessionID, std::memory_order_release);
    SetText(kCloudUserID, cloudUserID);
    SetText(kDeviceID, deviceID);
}

void SetCrashManagedException(const char* first, const char* second, const char* third)
{
    s_HasManagedException.store(true, std::memory_order_release);
    SetText(kManaged1, first);
    SetText(kManaged2, second);
    SetText(kManaged3, third);
}

bool WriteCrashTimeInfoRecord(int fd)
{
    RecordSink counter;
    BodyFields(counter);
    RecordSink sink(fd);
    // Field 1000 with wire type 2 has the tag 8002, written as 0xC2 0x3E.
    sink.Varint(1000 * 8 + 2);
    sink.Varint(counter.Count());
    BodyFields(sink);
    // Up to 256 bytes may still sit in the buffer; writing them here, not in the destructor, lets
    // Failed take them into account.
    sink.Flush();
    return !sink.Failed();
}

// Frees the texts SetText keeps for a concurrent reader, so no other thread may be refreshing or
// writing the record at this time.
void ResetCrashTimeInfo()
{
    for (std::atomic<const char*>& text : s_Texts)
        free(const_cast<char*>(text.exchange(nullptr)));
    std::lock_guard<std::mutex> lock(s_RetiredMutex);
    for (char* text : Retired())
        free(text);
    Retired().clear();
    s_SessionID.store(0);
    s_Platform.store(0);
    s_HasManagedException.store(false);
}
