// Library code: the writer is for its tests only, and test helpers are not library code.
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h"
