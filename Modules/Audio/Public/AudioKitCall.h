#pragma once
// How the audio front end checks the sound kit's answers: a call whose result matters logs
// "<file>(<line>) : Error executing <call> (<kit's text>)" when it fails, and the work goes on.
#include "StandIns/SoundKit/SoundKit.h"

// The kit's text for a result: its own for the codes it knows, "Unknown error." above them.
const char* AudioKitErrorText(FMOD_RESULT result);

// True for FMOD_OK; else logs the failure with the call's text and gives false.
bool CheckAudioKitCall(FMOD_RESULT result, const char* file, int line, const char* callText);

// `FILE` is the caller's path as the messages name it, such as "Modules/Audio/Public/AudioManager".
#define AUDIO_KIT_CALL(FILE, CALL) CheckAudioKitCall((CALL), (FILE), __LINE__, #CALL)
