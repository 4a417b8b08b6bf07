#pragma once
// A group of event texts that share one session header and one group key: the unit the producer
// fills, stores as a folder under "ArchivedEvents" ("s" header, "g" key, "e" one line per event,
// "d" sent but not deletable) and the dispatcher sends.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

namespace OrvixEngine
{
namespace CloudWebService
{
class SerializedEvent;

// Seconds since the Unix epoch; tests replace the source (null restores the system clock).
typedef uint32_t (*CloudWallClockSource)();
uint32_t GetCloudWallClockSeconds();
void SetCloudWallClockSourceForTests(CloudWallClockSource source);
// Tests: the next value of the process-wide block counter.
void SetDataBlockCounterForTests(uint16_t next);

struct DataBlockDeleteResults
{
    bool folderLocked = false;
    bool eventsDeleted = false;
    bool eventsLocked = false;
    bool headerDeleted = false;
    bool headerLocked = false;
};

class DataBlock
{
public:
    DataBlock();
    ~DataBlock();
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;

    // The seed of the header hash in a block folder's name.
    static constexpr uint32_t kNameHashSeed = 0x8f37154b;

    // Takes a reference to the event.
    void Append(SerializedEvent* event);
    // Gives the block its creation time and counter when it has none yet.
    void MakeId();
    // Writes the folder and its due files; false (still dirty) when the folder or "e" failed.
    bool Write();
    // Writes "e" again when the events changed.
    bool RewriteEvents();
    // Reads a stored block folder; the buffer bounds each read of "e".
    bool Load(const core::string& name, char* buffer, size_t bufferSize);
    bool HasDoneMarker(const core::string& name) const;
    bool CreateDoneMarker();
    // Removes the block's folder (its own name when name is empty); true when it is gone.
    bool Delete(const core::string& name = core::string());
    // Releases the first n events.
    void DropFront(size_t n);
    // Releases everything; the slot becomes free.
    void Reset();

    // Reads a stored "e" text (tests and fuzzing use this beside Load).
    void ParseEventLines(const char* text, size_t length, core::string& carry);

    core::string folder;
    core::string name;
    void* producer = nullptr;
    core::string groupKey;
    core::string headerText;
    dynamic_array<SerializedEvent*> events;
    uint64_t sendNowCount = 0;
    bool inUse = false;
    bool dirty = false;
    bool headerDirty = false;
    bool held = false;
    bool timerArmed = false;
    bool timerFired = false;
    uint64_t id = 0;
    uint16_t index = 0;
    uint32_t time = 0;
    uint16_t counter = 0;
    DataBlockDeleteResults deleteResults;

private:
    bool WriteEventsFile(const core::string& path);
    void AddLoadedLine(const char* line, size_t length);
};
} // namespace CloudWebService
} // namespace OrvixEngine
