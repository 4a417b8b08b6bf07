#pragma once
// Tests: the piece world with the engine's input manager, a scene flow over two levels and the mouse
// input service on the "Root" object, a pointer driven in world units (the stand-in main camera maps ten pixels to a
// unit), and cuttable square pieces (4 x 4 about their origin) with stand-in preview prefabs and sounds.
#include "Game/Scripts/Cutting/MouseInput.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Tests/PieceWorld.h"

class InputManager;

class CutWorld : public PieceWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The pointer goes down, moves or goes up at the world point; the frame runs, then the frame's
    // input state is cleared as the player loop does.
    void Press(Vector2 point);
    void MoveTo(Vector2 point);
    void Release(Vector2 point);
    void Step();
    void KeyDown(int32_t key);
    // The scene flow loads the next level (its level-loading notice goes out first).
    void LoadNextLevel();
    // How many handlers hear the flow's level-loading notice.
    int32_t LevelLoadingListeners() const;

    // A square piece with a body and a cutter (free mode, one subdivision); not started until a frame runs.
    PieceCutter* NewCutPiece(const char* name);
    OrvixEngine::GameObject* NewPrefab(const char* name, KestromClass* rendererClass);

    InputManager* m_Input = nullptr;
    MouseInput* m_Mouse = nullptr;
    OrvixEngine::Material* m_PartialMaterial = nullptr;
    OrvixEngine::Material* m_CompleteMaterial = nullptr;
    OrvixEngine::GameObject* m_LinePrefab = nullptr;
    OrvixEngine::GameObject* m_StartPrefab = nullptr;
    OrvixEngine::GameObject* m_EndPrefab = nullptr;
    OrvixEngine::GameObject* m_Sounds = nullptr;
    SceneFlow* m_Flow = nullptr;

private:
    void PointerAt(Vector2 point);
};
