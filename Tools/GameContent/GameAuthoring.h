#pragma once
// Helpers the game's content files share: a native object's managed face, for a script's stored
// field, and a stand-in for an object of another file, for a reference to it.
#include <cstdint>

#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

template <class T> T* GameWrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

// Answered as the object at localID of the file's external file fileIndex; kept until written.
template <class T> T* GameFileObject(DemoAuthoring::DemoFile& file, int32_t fileIndex, int64_t localID)
{
    T* object = DemoAuthoring::Produce<T>();
    object->SetDefaultValues();
    DemoAuthoring::s_FileReferences->AddStandIn(*object, fileIndex, localID);
    file.KeepUntilWritten(object);
    return object;
}
