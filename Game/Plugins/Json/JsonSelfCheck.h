#pragma once
// JsonSelfCheck: five round trips through the JSON package (and a sixth the runner leaves out),
// each logging its text and the compared values and showing its result on a text mesh. Each
// decides on what came back from the round trip.
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

struct JsonSelfCheck : KestromObject
{
    OrvixEngine::TextMesh* textMesh;

    static KestromClass* ManagedClass();
    static JsonSelfCheck* New(OrvixEngine::TextMesh* textMesh);

    void CheckVector();
    void CheckList();
    void CheckTypedList();
    void CheckSampleRecord();
    void CheckIntKeyDictionary();
    void CheckRecordKeyDictionary();

    void Pass(KestromString* name);
    void Fail(KestromString* name, KestromString* reason);
    void Header(KestromString* name);
    static void LogJson(KestromString* json);
    void LogComparison(KestromObject* expected, KestromObject* actual);
    static void Log(KestromObject* message);
};
