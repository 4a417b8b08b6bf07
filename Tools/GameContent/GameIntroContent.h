#pragma once
// L05's intro: the prefab it spawns (a caption over the level, timed by its animator), the caption
// list it picks from, and the action asset that plays it with three of the shared sounds.
#include <cstdint>
#include <string>

class GameObject;
class TextAsset;
struct IntroSequenceAction;
namespace DemoAuthoring
{
class DemoFile;
}

// "Intro" and "game/intro-captions" into the shared assets being written, at local IDs from
// kIntroLocalID; fills the action's prefab, captions, caption id and sounds. False when a script or
// the animator controller could not be made. Needs a stored-field session.
bool AddIntroContent(DemoAuthoring::DemoFile& shared, IntroSequenceAction& intro);

// The caption entries' id the action picks, and the text key it names.
extern const char* const kIntroCaptionId;
extern const char* const kIntroCaptionKey;
// "game/intro-captions": <captions><caption id=".." key=".."/></captions>.
std::string IntroCaptionsDocument();

const int64_t kIntroLocalID = 1700;
