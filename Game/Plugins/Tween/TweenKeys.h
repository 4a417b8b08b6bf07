#pragma once
// The texts of the tweening engine's argument keys, families, variants and messages. Every key is
// lower-case; a name with several roles is one text. A message's receiver and argument keys are its
// key followed by kSubject and kArgumentSuffix.
namespace TweenKeys
{
const char kFamily[] = "family";
const char kVariant[] = "variant";
const char kTweenId[] = "tweenid";
const char kSubject[] = "subject";
const char kLabel[] = "label";
const char kCurve[] = "curve";
const char kDuration[] = "duration";
const char kStartDelay[] = "startdelay";
const char kRepeat[] = "repeat";
const char kUnscaled[] = "unscaled";
const char kCoordSpace[] = "coordspace";
const char kUseLocal[] = "uselocal";
const char kColorSlot[] = "colorslot";
const char kChildCopy[] = "childcopy";
const char kWithChildren[] = "withchildren";
const char kStartMessage[] = "startmessage";
const char kUpdateMessage[] = "updatemessage";
const char kFinishMessage[] = "finishmessage";
const char kArgumentSuffix[] = "argument";
const char kUpdateMessageArgument[] = "updatemessageargument";
const char kStart[] = "start";
const char kEnd[] = "end";
const char kTint[] = "tint";
const char kOpacity[] = "opacity";
const char kMagnitude[] = "magnitude";
const char kR[] = "r";
const char kG[] = "g";
const char kB[] = "b";
const char kA[] = "a";
const char kX[] = "x";
const char kY[] = "y";
const char kZ[] = "z";
const char kRate[] = "rate";
const char kLocation[] = "location";
const char kSize[] = "size";
const char kOrientation[] = "orientation";
const char kRoute[] = "route";
const char kJoinRoute[] = "joinroute";
const char kFaceAlong[] = "facealong";
const char kAimAhead[] = "aimahead";
const char kAimPoint[] = "aimpoint";
const char kAimDuration[] = "aimduration";
const char kAimAxis[] = "aimaxis";
const char kUpVector[] = "upvector";
const char kLoudness[] = "loudness";
const char kPitchFactor[] = "pitchfactor";
const char kSoundSource[] = "soundsource";
const char kSoundClip[] = "soundclip";

// Families.
const char kFreeValue[] = "freevalue";
const char kSound[] = "sound";
const char kPlayClip[] = "playclip";
const char kFace[] = "face";
const char kTravel[] = "travel";
const char kTurn[] = "turn";
const char kJitter[] = "jitter";
const char kKick[] = "kick";

// Variants (besides kEnd, kTint, kLocation, kSize, kOrientation).
const char kOffset[] = "offset";
const char kMultiple[] = "multiple";
const char kScalar[] = "scalar";
const char kVec2[] = "vec2";
const char kVec3[] = "vec3";
const char kRectangle[] = "rectangle";
} // namespace TweenKeys
