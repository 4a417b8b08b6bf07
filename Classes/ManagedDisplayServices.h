#pragma once
// The display services' managed side: the platform's list of connected displays handed to the
// managed Display class, and its displays-updated event raised, through the engine's list of
// managed methods. Nothing happens while the core module's class is not loaded.
#include <cstddef>

class DisplayConnection;

void RecreateManagedDisplayList(DisplayConnection* const* displays, size_t count);
void FireManagedDisplaysUpdated();
