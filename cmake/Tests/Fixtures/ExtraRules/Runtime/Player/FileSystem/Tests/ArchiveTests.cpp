// Allowed: the tests' own helper, and the writer the tests may use.
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
#include "Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h"
