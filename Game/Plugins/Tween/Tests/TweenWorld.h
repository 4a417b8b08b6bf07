#pragma once
// Tests: the core bindings' test world with a time manager on a headless clock of 1/30 s a frame,
// a message receiver script, and an empty running list. Frames run as the player loop does.
#include <initializer_list>
#include <string>
#include <vector>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/Bindings/TestSupport/FixedFrameClock.h"

class TimeManager;

// A script that records the tween messages it receives, with their arguments.
struct TweenListener : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();
    void Begun();
    void Stepped(KestromObject* value);
    void Ended();
};

struct HeardMessage
{
    std::string name;
    KestromObject* value;
};

class TweenWorld : public ::testing::Test, protected CoreApiWorld
{
public:
    static std::vector<HeardMessage>& Heard();

protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp with more native classes (registered before the classes are numbered) and more images
    // listed after the game's, whose managed classes then wrap those natives.
    void StartTweenWorld(void (*moreClasses)(), std::initializer_list<const char*> moreImages);
    // Before StartTweenWorld: transform changes reach the systems that watch them (physics, lights),
    // as in the player. TearDown removes the dispatchers made here.
    void UseTransformDispatchers();

    // Advances the clock by one frame time and runs one frame.
    void RunFrame();
    void RunFrames(int32_t count);
    // A live game object's managed wrapper, named, under the parent when given.
    OrvixEngine::GameObject* NewObject(const char* name, OrvixEngine::GameObject* parent = nullptr);
    // Builds a table from key text and value pairs.
    static ManagedHashtable* Table(std::initializer_list<std::pair<const char*, KestromObject*>> pairs);
    // The first tween component of the object, or null.
    static TweenEngine* TweenOn(OrvixEngine::GameObject* gameObject);

    float m_FrameTime = 1.0f / 30.0f;
    int32_t m_Frame = 0;
    FixedFrameClock m_Clock;

private:
    bool m_MadeDispatchers = false;
};

KestromObject* Text(const char* text);
template <class T> KestromObject* Boxed(T value)
{
    return ManagedBox(value);
}
