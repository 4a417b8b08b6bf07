#pragma once
// The clip fuzzer's world and its reader modes. The first byte of an input: bit 0 the converting
// reader, bit 1 the transfer flag that leaves packed rotation curves out, bits 2-3 the stored
// clip version the converting reader is given (6, 5, 4, or 6 with version-1 bindings).
#include <cstddef>
#include <cstdint>

class AnimationClip;

void EnsureClipFuzzWorld();
AnimationClip* NewFuzzClip();
// Reads the bytes into the clip as the mode says.
void ReadFuzzClip(AnimationClip& clip, uint8_t mode, const uint8_t* bytes, size_t size);
uint32_t FuzzTransferFlags(uint8_t mode);
