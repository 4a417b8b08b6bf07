// Old home of the memory test helpers, kept so that tests not yet moved to the new path build.
#pragma once
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
