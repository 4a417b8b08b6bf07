// Start, stop and configuration, internal calls, the domain and its assemblies.
#include "StandIns/Kestrom/KestromRuntime.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

// Keeps the process-wide state behind the runtime's exported calls: configuration texts, the table
// of internal calls, the root domain and the started flag. One shared settings record holds it
// all, and its mutex guards everything but the two atomics. The data directory has to be set
// before RuntimeInit, which reads it to find the metadata file. Assembly lookups walk the
// registered images, and the remaining functions pass straight on to the heap or the class
// library.
struct KestromDomain
{
    std::string name;
};

namespace
{
struct RuntimeSettings
{
    std::mutex lock;
    std::vector<std::string> arguments;
    std::string configDirectory;
    std::string dataDirectory;
    std::string configurationName;
    std::map<std::string, RuntimeInternalCall> internalCalls;
    std::atomic<uint64_t> internalCallRevision{0};
    KestromDomain* domain = nullptr;
    std::atomic<bool> initialized{false};
};

// Made on first use and never deleted, so calls that arrive during static destruction at exit
// still find a live mutex and table.
RuntimeSettings& Settings()
{
    static RuntimeSettings* settings = new RuntimeSettings();
    return *settings;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}
} // namespace

void RuntimeSetCommandLineArguments(int argc, const char* const* argv, const char* baseDirectory)
{
    (void)baseDirectory;
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    settings.arguments.clear();
    // A null argv leaves the list empty. A null entry becomes "", so the stored positions keep
    // matching argv.
    for (int i = 0; argv != nullptr && i < argc; ++i)
        settings.arguments.push_back(argv[i] != nullptr ? argv[i] : "");
}

void RuntimeSetConfigDir(const char* directory)
{
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().configDirectory = directory != nullptr ? directory : "";
}

void RuntimeSetDataDir(const char* directory)
{
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().dataDirectory = directory != nullptr ? directory : "";
}

bool RuntimeInit(const char* rootDomainName)
{
    // The locale comes from the environment, but numbers keep the "C" form: a
    // decimal comma would corrupt every text format the engine writes.
    setlocale(LC_ALL, "");
    // Must follow the LC_ALL call, which sets every category and would undo this one.
    setlocale(LC_NUMERIC, "C");
    KestromEnsureCollector();
    KestromDefineRegisteredImages();
    // RuntimeDomainGet takes the settings lock itself, and that mutex is not recursive, so this
    // line must stay outside any guard on it.
    RuntimeDomainGet()->name = rootDomainName != nullptr ? rootDomainName : "";
    KestromThreadAttach();

    std::string path;
    {
        std::lock_guard<std::mutex> guard(Settings().lock);
        path = Settings().dataDirectory;
    }
    // "data" becomes "data/", while an empty directory stays empty and leaves a path relative to
    // the working directory.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kKestromGlobalMetadataFileName;
    std::string error;
    if (!KestromCheckGlobalMetadata(path.c_str(), error))
    {
        LogMessage(("Kestrom cannot start: " + error).c_str(), 0, "", __LINE__, kLogModeErrorDefault);
        return false;
    }
    // Reached only once the metadata check has passed. After a failure the collector, images,
    // domain and thread set up above stay in place.
    Settings().initialized.store(true);
    return true;
}

bool RuntimeIsInitialized()
{
    return Settings().initialized.load();
}

void RuntimeSetConfig(const char* configurationName)
{
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().configurationName = configurationName != nullptr ? configurationName : "";
}

void RuntimeShutdown()
{
    // The collector cannot be stopped inside a process; objects stay until exit.
    KestromRunPendingFinalizers();
    Settings().initialized.store(false);
}

void RuntimeAddInternalCall(const char* name, const void* function)
{
    RuntimeAddTypedInternalCall(name, function, nullptr);
}

// Registering a name again replaces its earlier function and shape; a null name is ignored.
void RuntimeAddTypedInternalCall(const char* name, const void* function, const KestromCallShape* shape)
{
    if (name == nullptr)
        return;
    std::lock_guard<std::mutex> guard(Settings().lock);
    Settings().internalCalls[name] = RuntimeInternalCall{function, shape};
    // Raised after the table entry is written and while the lock is held, so a caller that sees
    // the new number and looks up again finds the entry.
    Settings().internalCallRevision.fetch_add(1, std::memory_order_release);
}

uint64_t RuntimeInternalCallRevision()
{
    return Settings().internalCallRevision.load(std::memory_order_acquire);
}

const void* RuntimeLookupInternalCall(const char* name)
{
    return RuntimeLookupTypedInternalCall(name).function;
}

RuntimeInternalCall RuntimeLookupTypedInternalCall(const char* name)
{
    if (name == nullptr)
        return {};
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    const std::string full(name);
    auto it = settings.internalCalls.find(full);
    if (it != settings.internalCalls.end())
        return it->second;
    // With only "A::B" registered, a request for "A::B(int)" misses above, is cut at position 4
    // and finds "A::B". An overload registered with its parameter list wins, because the full text
    // is tried first.
    const size_t paren = full.find('(');
    if (paren == std::string::npos)
        return {};
    it = settings.internalCalls.find(full.substr(0, paren));
    return it != settings.internalCalls.end() ? it->second : RuntimeInternalCall{};
}

KestromImage* RuntimeGetCorlib()
{
    return KestromCorlib().image;
}

KestromDomain* RuntimeDomainGet()
{
    RuntimeSettings& settings = Settings();
    std::lock_guard<std::mutex> guard(settings.lock);
    if (settings.domain == nullptr)
        settings.domain = new KestromDomain();
    return settings.domain;
}

KestromAssembly* RuntimeDomainAssemblyOpen(KestromDomain* domain, const char* name)
{
    if (domain == nullptr || name == nullptr)
        return nullptr;
    // Lets an assembly be opened before RuntimeInit has run.
    KestromDefineRegisteredImages();
    const std::string wanted(name);
    const bool byFileName = EndsWith(wanted, ".dll") || EndsWith(wanted, ".exe");
    // "Game.dll" is compared with file names and "Game" with assembly names. The match is exact,
    // including case.
    for (KestromImage* image : KestromGetImages())
        if ((byFileName ? image->fileName : image->assemblyName) == wanted)
            return KestromGetAssemblyOfImage(image);
    return nullptr;
}

KestromImage* RuntimeAssemblyGetImage(KestromAssembly* assembly)
{
    return assembly != nullptr ? assembly->image : nullptr;
}

const char* RuntimeImageGetName(KestromImage* image)
{
    // Points into the image's own string, so the caller must not free it.
    return image != nullptr ? image->fileName.c_str() : nullptr;
}

void RuntimeFree(void* memory)
{
    // Takes only memory from the malloc family, not managed objects.
    free(memory);
}

void RuntimeCollectGarbage()
{
    KestromCollect();
}
