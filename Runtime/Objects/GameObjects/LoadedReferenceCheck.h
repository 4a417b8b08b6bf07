#pragma once
// The check of what a file's objects refer to, after they are read and before any of them awakes:
// a typed reference points to an object of its type or is cut to null; a game object lists only
// components of the same file that name it back, and a component names a game object of the same
// file that lists it; a transform's parent and children are transforms of the same file whose links
// agree, with no loop of parents. A component left without a game object never awakes: it is dropped
// from the queue and destroyed. Each object whose links are cut is named once in an error with its
// file; the stored form stays as it was. Main thread, with the objects' instance IDs registered.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"

class AwakeFromLoadQueue;
class Object;

// The file an object was read from and its identifier there, as the error names them; false when
// the object has no file.
typedef bool (*LoadedFileNameFunction)(const Object& object, void* userData, core::string& file, int64_t& localID);

enum class LoadedReferenceScope
{
    // The queue may hold part of a file, or of several: only the types of references are checked.
    kReferenceTypes,
    // The queue holds every game object and component of the file (a scene): their links too.
    kWholeFile,
};

class LoadedReferenceCheck
{
public:
    LoadedReferenceCheck(const AwakeFromLoadQueue& queue, LoadedFileNameFunction fileName, void* userData);

    // Read together with the others and still part of the load.
    bool IsLoadedWith(const Object* object) const;
    // Leaves the load: links to it are cut like links out of the file.
    void Exclude(const Object& object);
    // The first cut of an object's links is logged; later ones of the same object are not.
    void ReportCut(const Object& object, const char* reason);
    size_t GetReportedCount() const { return m_Reported.size(); }

private:
    dynamic_array<int32_t> m_Loaded;
    dynamic_array<int32_t> m_Reported;
    LoadedFileNameFunction m_FileName;
    void* m_UserData;
};

void CheckLoadedReferences(AwakeFromLoadQueue& queue, LoadedReferenceScope scope, LoadedFileNameFunction fileName,
                           void* userData);
