#pragma once
// The controller fuzzer's world: clip and controller classes, the playable graph manager, and four
// authored clips that a read controller's clip references are pointed at. The first byte of an
// input: bit 0 the converting reader (through the asset's own type tree) over the binary one.
#include <cstddef>
#include <cstdint>
#include <vector>

class AnimationClip;
class AnimatorController;

void EnsureControllerFuzzWorld();
// The pool's clips (made once); a read controller's references are pointed at them in order.
const std::vector<AnimationClip*>& ControllerFuzzClips();
AnimatorController* NewFuzzController();
void ReadFuzzController(AnimatorController& controller, uint8_t mode, const uint8_t* bytes, size_t size);
