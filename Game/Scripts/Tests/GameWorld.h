#pragma once
// Tests: the core bindings' world with the game's image as the game assembly, so the game's classes
// run over real game objects and transforms. Objects are made through the managed face.
#include <gtest/gtest.h>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

class GameWorld : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A live game object's managed wrapper, named, under the parent when given.
    OrvixEngine::GameObject* NewObject(const char* name, OrvixEngine::GameObject* parent = nullptr);
    void RunFrame();
    // A live UI object: a game object whose transform is a rect transform (the world must register
    // the rect transform class, RegisterRectTransformClass, through m_MoreClasses).
    OrvixEngine::GameObject* NewUiObject(const char* name);

    int32_t m_Frame = 0;
    // More native classes for the world to register (set before SetUp).
    void (*m_MoreClasses)() = nullptr;
};
