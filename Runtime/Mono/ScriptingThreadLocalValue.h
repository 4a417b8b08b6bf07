#pragma once
// One pointer per thread that the persistent manager saves and clears around
// the awake calls of loaded objects.
void SetThreadSpecificValue(void* value);
void* GetThreadSpecificValue();
