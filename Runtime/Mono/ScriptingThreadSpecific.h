#pragma once
// One process-wide thread-specific pointer the persistent manager saves and
// clears around the awake calls of loaded objects.
void SetThreadSpecificValue(void* value);
void* GetThreadSpecificValue();
