#pragma once
// The application root: the one behaviour that owns the long-lived services (the preference
// store, the progress and the analytics reporter), kept across scene loads, keeping the screen
// awake. A second root raises at its wake-up and leaves the first in place.
#include "Game/Scripts/Common/AnalyticsReporter.h"
#include "Game/Scripts/Flow/PrefStore.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct AppSettings : OrvixEngine::MonoBehaviour
{
    PrefStore* prefs;
    ProgressService* progress;
    AnalyticsReporter* analytics;

    static constexpr const char* kObjectName = "Root";

    static KestromClass* ManagedClass();
    static AppSettings* get_Instance();
    static void set_Instance(AppSettings* root);

    void Awake();
    PrefStore* get_Prefs() { return prefs; }
    ProgressService* get_Progress() { return progress; }
    AnalyticsReporter* get_Analytics() { return analytics; }
    void set_Analytics(AnalyticsReporter* reporter) { analytics = reporter; }
};
