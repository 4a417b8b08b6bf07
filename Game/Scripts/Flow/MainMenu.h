#pragma once
// The overlay with the play button laid over the first level: it enlarges its logo and badge on
// tablets, plays its intro tween with the pointer hint, hides and shows its panel, opens the exit
// scene on the back key, and starts the level under it through the scene flow.
#include "Runtime/Mono/ManagedApi/CoreModule/SceneManagement.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

struct HintMover;

struct MainMenu : OrvixEngine::MonoBehaviour
{
    // The menu's object has the name of its scene.
    static constexpr const char* kObjectName = "MainMenu";
    static constexpr const char* kExitScene = "Exit";
    // The generation names of tablets hold this text.
    static constexpr const char* kTabletText = "iPad";

    OrvixEngine::GameObject* panel;
    OrvixEngine::GameObject* badge;
    OrvixEngine::GameObject* logo;
    HintMover* hint;
    bool panelHidden;
    OrvixEngine::Vector3 tabletScale;
    // The exit scene's load while it runs: a second back before the scene is there loads nothing.
    OrvixEngine::AsyncOperation* exitLoad;

    static KestromClass* ManagedClass();
    static MainMenu* Find();
    void Construct();

    void Start();
    void Update();
    void OnDestroy();
    void HidePanel();
    void ShowPanel();
    void Play();
    void PlayIntro();
    OrvixEngine::RectTransform* GetLogoRect();
    void OpenExitScene();
    static void OnExitConfirmed(bool confirmed);
};
