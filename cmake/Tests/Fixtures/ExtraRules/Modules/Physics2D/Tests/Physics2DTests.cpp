// Another library's test helpers are its own.
#include "Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h"
