#pragma once
// Writes archives; tests only.
#include "Runtime/Player/FileSystem/FileSystem.h"
