#pragma once
// A load whose objects form a scene: it can hold back the scene's activation,
// and a blocking load makes the preload manager finish everything at once.
#include "Runtime/Objects/LoadOperations/LoadOperation.h"

class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(int32_t priority, bool mustCompleteNextFrame)
        : LoadOperation(priority), m_AllowSceneActivation(true), m_MustCompleteNextFrame(mustCompleteNextFrame)
    {
    }

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    bool RequiresSynchronousCompletion() const override { return m_MustCompleteNextFrame; }

private:
    bool m_AllowSceneActivation;
    bool m_MustCompleteNextFrame;
};
