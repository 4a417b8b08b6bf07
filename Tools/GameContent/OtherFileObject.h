#pragma once
// A reference from the file being written to an object another file holds: a stand-in the file keeps
// until it is written, named there by that file's index among the externals and its local ID.
#include <cstdint>

#include "Tools/DemoDataBuilder/DemoAuthoring.h"

template <class T> T* OtherFileObject(DemoAuthoring::DemoFile& file, int32_t fileIndex, int64_t localID)
{
    T* object = DemoAuthoring::Produce<T>();
    object->SetDefaultValues();
    DemoAuthoring::s_FileReferences->AddStandIn(*object, fileIndex, localID);
    file.KeepUntilWritten(object);
    return object;
}
