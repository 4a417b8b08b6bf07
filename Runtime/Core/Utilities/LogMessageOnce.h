#pragma once
// Logs a message only the first time its (text, mode, instance ID) occurs. The
// set of seen keys exists from start-up to shutdown; without it every call logs.
#include <cstdint>

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID = 0);
// Forgets every key (the player's shutdown).
void ClearLogMessageOnceSet();

// The start-up and shutdown steps that create and destroy the set.
void CreateLogMessageOnceSet();
void DestroyLogMessageOnceSet();
