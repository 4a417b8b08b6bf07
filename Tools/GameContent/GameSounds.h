#pragma once
// The game's sound effects, made here rather than recorded: mono samples in [-1, 1] at 44.1 kHz,
// the same every run.
#include <vector>

const int kGameSoundRate = 44100;

// A cut: 0.12 s of a noise burst through a falling one-pole filter, sharply decaying.
std::vector<float> CutSound();
// A drag: 0.25 s of a soft sine gliding from 220 to 330 Hz, faded in and out.
std::vector<float> DragSound();
// A merge: 0.4 s of two bell tones a fifth apart (523 and 784 Hz), the second 0.1 s later.
std::vector<float> MergeSound();
// A restart: the merge's two tones the other way, falling a fifth (784 then 523 Hz).
std::vector<float> RestartSound();
// The chapter map's music: 4 s of soft bell tones walking a C major chord (C E G C G E D C), one
// every half second, the last fading out.
std::vector<float> MapMusic();
