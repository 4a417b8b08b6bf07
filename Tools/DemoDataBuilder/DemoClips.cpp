// Animation clips authored from keyed curves.
#include "Tools/DemoDataBuilder/DemoClips.h"

#include <string>

#include "Modules/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

namespace DemoAuthoring
{
AnimationClip* MakeAuthoredClip(const char* name, const AuthoredClip& authored)
{
    AnimationClip* clip = Produce<AnimationClip>();
    clip->SetName(name);
    std::string error;
    // Authoring works on the clip in place, so on failure the clip is destroyed here after its
    // name and the error are logged. Callers have to expect null.
    if (!AuthorAnimationClip(authored, *clip, &error))
    {
        LogMessage(("The clip \"" + std::string(name) + "\" could not be made: " + error).c_str(), 0, "", __LINE__,
                   kLogModeError, 0);
        DestroyAndFreeObject(clip);
        return nullptr;
    }
    return clip;
}

AnimationClip* MakeLoopingLegacyClip(const char* name, const std::vector<AuthoredCurve>& curves)
{
    AuthoredClip authored;
    authored.legacy = true;
    authored.loop = true;
    authored.curves = curves;
    AnimationClip* clip = MakeAuthoredClip(name, authored);
    // The wrap mode is set on the finished clip, besides the loop flag in the authored data. A
    // failed clip was already reported and is passed on as null.
    if (clip != nullptr)
        clip->m_WrapMode = kWrapModeLoop;
    return clip;
}
} // namespace DemoAuthoring
