#pragma once
// The collector's header with thread support, for the runtime's own sources only.
#define GC_THREADS 1
#include <gc/gc.h>
