#pragma once
// Tests: the platform calls the saves and the scene flow make, as recording stand-ins: preferences
// in a map, the data folder a fresh temporary folder, the platform number, backup marks, the
// screen's sleep time, analytics events with their values as texts, scene loads (their operations
// report done as told) and the active scene's name. Install() registers them all.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FlowStandIns
{
    struct Event
    {
        std::string name;
        std::map<std::string, std::string> values;
    };
    struct SceneLoad
    {
        std::string name;
        bool additive;
        bool mustCompleteNextFrame;
    };

    static std::map<std::string, std::string> prefs;
    static int32_t prefSaves;
    static std::string dataPath;
    static int32_t platform;
    static std::vector<std::string> backupExcluded;
    static int32_t sleepTimeout;
    static std::vector<Event> events;
    static std::vector<SceneLoad> sceneLoads;
    static std::string activeScene;
    // Scenes the build does not hold: loading one is recorded and answers no operation.
    static std::vector<std::string> missingScenes;
    static bool loadsDone;

    // Resets every record and makes a new empty data folder.
    static void Install();
    // Removes the data folder.
    static void Uninstall();
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);
};
