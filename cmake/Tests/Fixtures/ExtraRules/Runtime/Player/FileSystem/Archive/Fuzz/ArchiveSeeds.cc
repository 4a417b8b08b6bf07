// Allowed: fuzz seeds are test code and may use the writer.
#include "Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h"
