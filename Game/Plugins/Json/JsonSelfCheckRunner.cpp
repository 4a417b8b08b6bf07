#include "Game/Plugins/Json/JsonSelfCheckRunner.h"

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Time;

namespace
{
const char kStartText[] = "JSON self-check: waiting";
const char kFinishText[] = "JSON self-check: done";
// The first check runs this long after the start, each further step this long after the last.
const float kFirstDelay = 7.0f;
const float kStepInterval = 3.0f;
// The real time comes as a float: two readings a whole interval apart can differ by a few
// millionths less than it, which would put every step one frame late and the steps drift. A
// tenth of a millisecond is far below any frame.
const float kClockRounding = 1e-4f;
} // namespace

KestromClass* JsonSelfCheckRunner::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<JsonSelfCheckRunner>(GamePluginsImage(), "", "JsonSelfCheckRunner",
                                                    ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Field<&JsonSelfCheckRunner::display>("display")
            .Field<&JsonSelfCheckRunner::textMesh>("textMesh")
            .Field<&JsonSelfCheckRunner::referenceTime>("referenceTime")
            .Field<&JsonSelfCheckRunner::step>("step")
            .Field<&JsonSelfCheckRunner::checks>("checks")
            .Field<&JsonSelfCheckRunner::finished>("finished")
            .Method<&JsonSelfCheckRunner::Construct>(".ctor")
            .Method<&JsonSelfCheckRunner::BeginChecks>("Start")
            .Method<&JsonSelfCheckRunner::Tick>("Update")
            .Method<&JsonSelfCheckRunner::RunStep>("RunStep")
            .Done();
    return s_Class;
}

void JsonSelfCheckRunner::Construct()
{
    step = 5;
}

void JsonSelfCheckRunner::BeginChecks()
{
    step = 0;
    if (display == nullptr)
        RaiseNullReference();
    textMesh = display->GetComponent<OrvixEngine::TextMesh>();
    if (textMesh == nullptr)
        RaiseNullReference();
    textMesh->set_text(KestromStringFromUTF8(kStartText));
    checks = JsonSelfCheck::New(textMesh);
    referenceTime = Time::get_realtimeSinceStartup() + kFirstDelay;
}

void JsonSelfCheckRunner::Tick()
{
    if (finished)
        return;
    if (Time::get_realtimeSinceStartup() - referenceTime >= kStepInterval - kClockRounding)
    {
        ++step;
        RunStep();
        referenceTime = Time::get_realtimeSinceStartup();
    }
}

void JsonSelfCheckRunner::RunStep()
{
    if (checks == nullptr)
        RaiseNullReference();
    switch (step)
    {
    case 1:
        checks->CheckVector();
        return;
    case 2:
        checks->CheckList();
        return;
    case 3:
        checks->CheckTypedList();
        return;
    case 4:
        checks->CheckSampleRecord();
        return;
    case 5:
        checks->CheckIntKeyDictionary();
        return;
    default:
        finished = true;
        if (textMesh == nullptr)
            RaiseNullReference();
        textMesh->set_text(KestromStringFromUTF8(kFinishText));
        return;
    }
}

namespace
{
const KestromImageRegistrar s_JsonSelfCheckRunnerRegistrar([] { JsonSelfCheckRunner::ManagedClass(); });
} // namespace
