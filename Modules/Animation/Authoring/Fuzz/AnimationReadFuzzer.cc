// Reads any bytes as a stored legacy Animation component (binary, or by the type-tree reader
// through the current tree or a version-2 one; AnimationReadFuzzSupport.h), puts it on a small rig
// with an authored clip beside whatever it references, awakes it, plays the clip and runs 30
// updates, with event handlers that move the time, stop or reverse the play; then round-trips the
// states' network snapshot, reads the input's rest as a snapshot, updates twice more, writes the
// component again and destroys the rig.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Modules/Animation/Authoring/Fuzz/AnimationReadFuzzSupport.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Legacy/AnimationStateSnapshot.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Loading/TestSupport/SceneFileWriting.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
double s_Now = 0.0;
uint8_t s_Handler = kHandlerNone;
int s_HandlerCalls = 0;

double Clock()
{
    return s_Now;
}

// What a script's event method could do with the state and the component.
bool HandleEvent(AnimationEvent& event, Animation* owner, AnimationState* sender)
{
    // A handler that always restarts the play would never let the update end.
    if (sender == nullptr || owner == nullptr || ++s_HandlerCalls > 64)
        return true;
    switch (s_Handler)
    {
    case kHandlerSetTime:
        sender->SetTime(event.time + 0.25f);
        break;
    case kHandlerSpeedZero:
        sender->SetSpeed(0.0f);
        break;
    case kHandlerReverse:
        sender->SetSpeed(-sender->GetSpeed());
        break;
    case kHandlerStopAll:
        owner->Stop();
        break;
    case kHandlerPlayQueued:
        owner->Play(core::string("Sway"), kPlayQueued);
        break;
    default:
        break;
    }
    return true;
}

void Update(Animation& animation, double delta)
{
    s_Now += delta;
    s_HandlerCalls = 0;
    AnimationManager& manager = *GetAnimationManager();
    manager.Update(s_Now, animation.m_AnimatePhysics);
}

std::vector<uint8_t> Snapshot(Animation& animation, AnimationStateNetworkProvider& provider)
{
    const int count = provider.GetNetworkedStateCount(animation);
    std::vector<uint8_t> bytes(size_t(count) * kAnimationStateSnapshotSize, 0);
    provider.Serialize(animation, bytes.data(), count);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    EnsureAnimationFuzzWorld();
    SetLegacyAnimationTimeSource(&Clock);
    SetAnimationEventDispatcher(&HandleEvent);
    const uint8_t mode = data[0];
    s_Handler = uint8_t((mode >> 2) & 7);
    size_t stored = size_t(data[1]) | (size_t(data[2]) << 8);
    const uint8_t* rest = data + 3;
    size_t remaining = size - 3;
    if (stored > remaining)
        stored = remaining;

    GameObject* rig = GameObjectWorld::NewGameObject("rig");
    GameObjectWorld::NewGameObject("arm", rig);
    AnimationClip* clip = AuthoredFuzzClip();
    Animation* animation = NewObject<Animation>();
    ReadFuzzAnimation(*animation, mode, rest, stored);
    rest += stored;
    remaining -= stored;
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
    rig->AddComponentInternal(animation);
    animation->AwakeAfterLoad((mode & 0x20) != 0 ? 4 : 0);

    uint8_t play[kAnimationReadPlayBytes] = {};
    const size_t playBytes = remaining < sizeof(play) ? remaining : sizeof(play);
    std::memcpy(play, rest, playBytes);
    rest += playBytes;
    remaining -= playBytes;
    switch (play[0] & 3)
    {
    case 0:
        animation->Play(core::string("Sway"), kStopSameLayer);
        break;
    case 1:
        animation->CrossFade(core::string("Sway"), kStopAll, 0.3f);
        break;
    case 2:
        animation->Play(core::string("Sway"), kPlayQueued);
        break;
    default:
        animation->PlayDefaultAnimation(kStopAll);
        break;
    }
    if (AnimationState* state = animation->GetState(core::string("Sway")))
        state->SetSpeed((float(play[1]) - 128.0f) / 32.0f);
    for (int i = 0; i < kAnimationReadUpdates; ++i)
        Update(*animation, double(play[2 + i]) / 255.0 * 0.2);

    // The states' snapshot reads back as it was written.
    AnimationStateNetworkProvider provider;
    const std::vector<uint8_t> written = Snapshot(*animation, provider);
    provider.Deserialize(*animation, written.data(), int(written.size() / kAnimationStateSnapshotSize));
    if (Snapshot(*animation, provider) != written)
        __builtin_trap();
    // A peer's snapshot claims a count of its own.
    provider.Deserialize(*animation, rest, int(remaining / kAnimationStateSnapshotSize));
    Update(*animation, 0.1);
    Update(*animation, 0.1);

    WriteObjectBytes(*animation, 0);
    DestroyObjectImmediate(rig, false);
    DestroyObjectImmediate(clip, false);
    SetAnimationEventDispatcher(nullptr);
    return 0;
}
