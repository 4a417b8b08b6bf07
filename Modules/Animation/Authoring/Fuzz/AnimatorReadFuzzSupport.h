#pragma once
// The animator fuzzer's world and input form. An input is a mode byte, a 16-bit little-endian
// length, that many bytes of a stored Animator, then two bytes per frame (a time step and an action).
// Mode bits 0-1: the reader (0 binary, 1 the type-tree reader with the current tree, 2 and 3 the
// type-tree reader with a version-2 tree that keeps "m_AnimatePhysics"); bit 2 points the animator at
// the authored controller (else it keeps the reference it read); bit 3 makes the rig's child
// renderer-less target go away halfway.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Animator;
class AnimatorController;

constexpr int kAnimatorReadFrames = 30;
constexpr size_t kAnimatorReadFrameBytes = 2 * kAnimatorReadFrames;

void EnsureAnimatorFuzzWorld();
// "A" and "B" over two clips moving the rig's "arm", crossed by the trigger "Go", with a bool "On"
// and a float "Speed"; made once.
AnimatorController* AnimatorFuzzController();
// The stored bytes of the animator for the reader of the mode.
dynamic_array<uint8_t> WriteFuzzAnimator(Animator& animator, uint8_t mode);
void ReadFuzzAnimator(Animator& animator, uint8_t mode, const uint8_t* bytes, size_t size);
// One frame of the playable graphs in the order a playing player runs them.
void StepAnimatorFuzzFrame(float deltaTime);
