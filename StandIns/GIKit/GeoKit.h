#pragma once
// The realtime GI kit stand-in. This machine has no GI kit, so this layer RECORDS INSTEAD OF SOLVING:
// it never computes lighting and never reports a solve it did not do.
//  - Availability: IsGIKitAvailable() answers false (the player's answer); tests switch the recording
//    kit on with SetGIKitRecordingEnabled(true).
//  - Memory: the engine installs an allocator (GeoMemory.h); every kit allocation goes through it and
//    an allocator may fail on purpose (AnsiAllocator::FailAfter).
//  - Blocks: readers over a tiny documented layout (GeoBlocks.h) that reject bad headers and short
//    streams.
//  - Update manager (EnlightenUpdateManager.h): commands applied in order on one kit worker thread;
//    systems, probe sets, lights and the environment kept by GUID; Update() hands one recorded task
//    per thread to the engine's thread group; output is written into the systems' output textures
//    only when a test asks (CommitTestOutput), and every applied command lands in a text log.

// False unless a test switched the recording kit on: the player runs without realtime GI.
bool IsGIKitAvailable();
void SetGIKitRecordingEnabled(bool enabled);
