// Data blocks in memory and as folders of small files.
#include "Modules/Web/Cloud/DataBlock.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <xxhash.h>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace OrvixEngine
{
namespace CloudWebService
{
namespace
{
constexpr uint32_t kBackupExclusionFlags = 10;
constexpr uint64_t kIdTimeScale = 100000;

uint32_t SystemWallClock()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

std::atomic<CloudWallClockSource> s_WallClock{&SystemWallClock};
std::atomic<uint16_t> s_BlockCounter{0};

// Replaces the whole file (a failed write leaves the former content) and marks it as not backed up.
bool WriteBlockFile(const core::string& path, const core::string& contents)
{
    if (!WriteBytesToFile(contents.c_str(), contents.size(), path))
        return false;
    SetFileFlags(path, kBackupExclusionFlags, kBackupExclusionFlags);
    return true;
}

// "(<decimal>)" at the start of a line: the flags, and where the text begins.
bool ParseFlagsPrefix(const char* line, size_t length, uint32_t& flags, size_t& textStart)
{
    if (length < 3 || line[0] != '(')
        return false;
    uint64_t value = 0;
    size_t i = 1;
    for (; i < length && line[i] >= '0' && line[i] <= '9'; ++i)
    {
        value = value * 10 + uint64_t(line[i] - '0');
        if (value > UINT32_MAX)
            return false;
    }
    if (i == 1 || i >= length || line[i] != ')')
        return false;
    flags = static_cast<uint32_t>(value);
    textStart = i + 1;
    return true;
}
} // namespace

uint32_t GetCloudWallClockSeconds()
{
    return s_WallClock.load()();
}

void SetCloudWallClockSourceForTests(CloudWallClockSource source)
{
    s_WallClock.store(source != nullptr ? source : &SystemWallClock);
}

void SetDataBlockCounterForTests(uint16_t next)
{
    s_BlockCounter.store(next);
}

DataBlock::DataBlock() : events(kMemCloudService) {}

DataBlock::~DataBlock()
{
    Reset();
}

void DataBlock::Append(SerializedEvent* event)
{
    event->AddRef();
    events.push_back(event);
    if ((event->GetFlags() & CloudServiceEvent::kSendNow) != 0)
        ++sendNowCount;
    MakeId();
    dirty = true;
}

void DataBlock::MakeId()
{
    if (id != 0)
        return;
    time = GetCloudWallClockSeconds();
    counter = s_BlockCounter.fetch_add(1);
    id = uint64_t(time) * kIdTimeScale + counter;
}

bool DataBlock::WriteEventsFile(const core::string& path)
{
    core::string text(kMemCloudService);
    for (SerializedEvent* event : events)
    {
        if (event->GetFlags() != 0)
            text += FormatString("(%u)", event->GetFlags());
        text += event->GetText();
        text += '\n';
    }
    return WriteBlockFile(path, text);
}

bool DataBlock::Write()
{
    if (name.empty())
    {
        MakeId();
        const uint32_t hash = XXH32(headerText.c_str(), headerText.size(), kNameHashSeed);
        name = FormatString("%llu.%08x", static_cast<unsigned long long>(id), hash);
    }
    const core::string path = PathJoin(folder, name);
    if (!CreateDirectoryRecursive(path))
        return false;
    bool headerWritten = !headerDirty;
    if (headerDirty)
    {
        headerWritten = WriteBlockFile(PathJoin(path, "s"), headerText);
        if (!groupKey.empty())
            WriteBlockFile(PathJoin(path, "g"), groupKey);
    }
    const bool eventsWritten = WriteEventsFile(PathJoin(path, "e")) && !events.empty();
    if (!headerWritten && !eventsWritten)
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}

bool DataBlock::RewriteEvents()
{
    if (!dirty || name.empty())
        return false;
    if (!WriteEventsFile(PathJoin(PathJoin(folder, name), "e")))
        return false;
    dirty = false;
    return true;
}

void DataBlock::AddLoadedLine(const char* line, size_t length)
{
    if (length == 0)
        return;
    uint32_t flags = 0;
    size_t start = 0;
    if (!ParseFlagsPrefix(line, length, flags, start))
    {
        flags = 0;
        start = 0;
    }
    SerializedEvent* event = SerializedEvent::Create(core::string(line + start, length - start), flags);
    event->SetProducer(producer);
    Append(event);
    event->Release();
}

void DataBlock::ParseEventLines(const char* text, size_t length, core::string& carry)
{
    size_t lineStart = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '\n')
            continue;
        if (!carry.empty())
        {
            carry.append(text + lineStart, i - lineStart);
            AddLoadedLine(carry.c_str(), carry.size());
            carry.clear();
        }
        else
            AddLoadedLine(text + lineStart, i - lineStart);
        lineStart = i + 1;
    }
    carry.append(text + lineStart, length - lineStart);
}

bool DataBlock::Load(const core::string& blockName, char* buffer, size_t bufferSize)
{
    Reset();
    inUse = true;
    id = std::strtoull(blockName.c_str(), nullptr, 10);
    time = static_cast<uint32_t>(id / kIdTimeScale);
    counter = static_cast<uint16_t>(id % kIdTimeScale);
    name = blockName;
    const core::string path = PathJoin(folder, blockName);

    bool eventsRead = false;
    File file;
    if (buffer != nullptr && bufferSize != 0 && file.Open(PathJoin(path, "e"), kFileRead) && file.GetFileLength() > 0)
    {
        eventsRead = true;
        core::string carry(kMemCloudService);
        for (;;)
        {
            const size_t read = file.Read(buffer, bufferSize);
            if (read == 0)
                break;
            ParseEventLines(buffer, read, carry);
        }
        // A last line without its line feed was cut short: it is not used.
    }
    file.Close();
    const bool headerRead = ReadStringFromFile(PathJoin(path, "s"), headerText);
    ReadStringFromFile(PathJoin(path, "g"), groupKey);
    if (!eventsRead && !headerRead)
        return false;
    dirty = false;
    headerDirty = false;
    return true;
}

bool DataBlock::HasDoneMarker(const core::string& blockName) const
{
    return PathExists(PathJoin(PathJoin(folder, blockName), "d"));
}

bool DataBlock::CreateDoneMarker()
{
    return CreateFileIfMissing(PathJoin(PathJoin(folder, name), "d"));
}

bool DataBlock::Delete(const core::string& blockName)
{
    deleteResults = DataBlockDeleteResults();
    const core::string path = PathJoin(folder, blockName.empty() ? name : blockName);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        DeletePathIfExists(path, true);
        if (!PathExists(path))
        {
            deleteResults.eventsDeleted = deleteResults.headerDeleted = true;
            return true;
        }
    }
    deleteResults.folderLocked = IsFileLocked(path);
    struct Entry
    {
        const char* file;
        bool* deleted;
        bool* locked;
    };
    const Entry entries[] = {{"e", &deleteResults.eventsDeleted, &deleteResults.eventsLocked},
                             {"s", &deleteResults.headerDeleted, &deleteResults.headerLocked}};
    for (const Entry& entry : entries)
    {
        const core::string file = PathJoin(path, entry.file);
        *entry.deleted = true;
        if (!PathExists(file) || (DeletePathIfExists(file, false) && !PathExists(file)))
            continue;
        *entry.locked = IsFileLocked(file);
        WriteBlockFile(file, "\n");
        *entry.deleted = DeletePathIfExists(file, false) && !PathExists(file);
    }
    DeletePathIfExists(path, true);
    return !PathExists(path);
}

void DataBlock::DropFront(size_t n)
{
    if (n > events.size())
        n = events.size();
    for (size_t i = 0; i < n; ++i)
    {
        if ((events[i]->GetFlags() & CloudServiceEvent::kSendNow) != 0 && sendNowCount != 0)
            --sendNowCount;
        events[i]->Release();
    }
    if (n != 0)
    {
        events.erase(events.begin(), events.begin() + n);
        dirty = true;
    }
}

void DataBlock::Reset()
{
    for (SerializedEvent* event : events)
        event->Release();
    events.clear();
    name.clear();
    headerText.clear();
    groupKey.clear();
    sendNowCount = 0;
    inUse = dirty = headerDirty = held = timerArmed = timerFired = false;
    id = 0;
    time = 0;
    counter = 0;
}
} // namespace CloudWebService
} // namespace OrvixEngine
