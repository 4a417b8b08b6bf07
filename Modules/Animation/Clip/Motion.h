#pragma once
// The abstract base of what an animator plays (clips, blend trees): a named asset with the list of
// the objects that use it, which hear of its changes as engine messages.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

class AnimationClip;
struct MessageDescriptor;

class Motion : public NamedObject
{
    DECLARE_OBJECT_CLASS(Motion)
public:
    // Unlinks every user.
    void CleanupBeforeDestroy() override;

    virtual float GetMuscleClipLength() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() const = 0;
    virtual bool IsLegacy() const = 0;
    ObjectUserList& GetUserList() { return m_Users; }
    virtual void GetAnimationClips(dynamic_array<AnimationClip*>& clips) = 0;

    // Sends the message to every user (no argument).
    void NotifyObjectUsers(const MessageDescriptor& message);

protected:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    ~Motion() override = default;

private:
    ObjectUserList m_Users;
};

void RegisterMotionClass();
