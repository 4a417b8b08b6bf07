// A progress save of 200 levels as the game makes it (the record with its three dictionary texts,
// the JSON text, then the file replaced whole through a temporary file, flushed and renamed) beside
// the platform's atomic file write of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/Scripts/Flow/ProgressStore.h"
#include "Game/Scripts/Flow/TextFile.h"
#include "Platforms/iPhone/PlayerPrefs/AtomicFileWrite.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// MakeProgress names the levels L001 to L200 from this count.
constexpr int kLevels = 200;

// The SaveFolder constructor binds this to the device's no-backup call, so a call made under that
// name returns without doing any work.
void NoBackupMark(KestromString*) {}

struct SaveFolder
{
    SaveFolder()
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/progress-bench-XXXXXX";
        path = mkdtemp(name) != nullptr ? name : "/tmp";
        RegisterInternalCall("OrvixEngine.iOS.Device::SetNoBackupFlag", reinterpret_cast<const void*>(&NoBackupMark));
    }
    ~SaveFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// Built on the first call. NewFile asks for the path while preparing the arguments of
// TextFile::New, so the internal call is registered before any file object exists.
SaveFolder& Folder()
{
    static SaveFolder s_Folder;
    return s_Folder;
}

// Every level unlocked, the first 150 completed (every third with false), 15 records.
PlayerProgress* MakeProgress()
{
    PlayerProgress* progress = PlayerProgress::New(KestromStringFromUTF8("L001"));
    for (int i = 1; i <= kLevels; ++i)
    {
        // Adding 1000 and dropping the first digit pads the number to three places: level 7 gives
        // 1007, then 007, then L007.
        KestromString* name = KestromStringFromUTF8(("L" + std::to_string(1000 + i).substr(1)).c_str());
        progress->SetLevelUnlocked(name, true);
        // Levels 3, 6, 9 and so on up to 150 get false, which makes 100 true and 50 false entries.
        // Levels above 150 get no completed entry here.
        if (i <= 150)
            progress->SetLevelCompleted(name, i % 3 != 0);
    }
    for (int i = 1; i <= 15; ++i)
        progress->SetRecordUnlocked(KestromStringFromUTF8(("r" + std::to_string(i)).c_str()), true);
    progress->currentLevel = KestromStringFromUTF8("L151");
    return progress;
}

TextFile* NewFile(const char* name)
{
    TextFile* file = TextFile::New(KestromStringFromUTF8(Folder().path.c_str()), KestromStringFromUTF8(name));
    file->Load();
    return file;
}

void BM_GameProgressSave(benchmark::State& state)
{
    TextFile* file = NewFile("progress");
    ProgressStore* store = ProgressStore::New(file, NewFile("aside"), KestromStringFromUTF8("L001"));
    PlayerProgress* progress = MakeProgress();
    for (auto _ : state)
        store->Save(progress);
    // Each iteration saves the same unchanged progress, so the size of the text left after the
    // loop serves for all of them.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(KestromStringToUTF8(file->text).size()));
}
BENCHMARK(BM_GameProgressSave)->Unit(benchmark::kMicrosecond);

void BM_WriteFileAtomically(benchmark::State& state)
{
    TextFile* file = NewFile("reference");
    // One real save outside the timed loop produces the text, so the platform write handles the
    // same content as the other benchmark.
    ProgressStore::New(file, NewFile("aside"), KestromStringFromUTF8("L001"))->Save(MakeProgress());
    const std::string bytes = KestromStringToUTF8(file->text);
    const core::string path = (Folder().path + "/platform").c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileAtomically(path, bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_WriteFileAtomically)->Unit(benchmark::kMicrosecond);
} // namespace
