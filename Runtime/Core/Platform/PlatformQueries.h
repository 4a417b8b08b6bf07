#pragma once
// Queries about the machine the engine runs on.

// The number of processors this process may run on, at least 1; fetched once and
// cached. The job system sizes its worker pool from it.
int GetProcessorCount();

// Tests: a count above 0 replaces the machine's answer; 0 restores it.
void SetProcessorCountOverride(int count);

// Whether the processor runs AVX2 instructions; asked once and cached. Vector routines with a
// wider form choose it by this at run time.
bool ProcessorHasAvx2();
