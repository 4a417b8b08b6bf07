// Old home of the formatting helpers, kept for the benchmark and fuzz programs that still include it.
#pragma once
#include "Runtime/Core/Strings/StringFormat.h"
