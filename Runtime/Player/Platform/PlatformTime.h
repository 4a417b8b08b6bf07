#pragma once
// Seconds since the process started, as the platform reports them. The source
// can be replaced so that clocks built on it are driven exactly in tests.

typedef double (*ElapsedTimeSource)();

double GetElapsedTimeSinceStart();

// Null restores the platform's monotonic clock. Returns the previous source
// (null for the platform's).
ElapsedTimeSource SetElapsedTimeSource(ElapsedTimeSource source);
