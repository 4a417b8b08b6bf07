// The realtime GI manager's environment step over the recording kit: the environment is sent when
// its hash changes and only then, taken back when realtime environment lighting goes off (or a
// skybox cannot be captured), and sent again when it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GI/Enlighten/Tests/GIManagerTestSupport.h"
#include "Runtime/Graphics/Materials/TestSupport/MaterialTestScope.h"

namespace
{
// Tests work frame by frame: change m_Inputs, call Refresh, call Update, then read what that frame
// added to the kit's log. Calling NewKitLines and dropping the result skips the lines made during
// setup.
class GIManagerInputsTest : public GIManagerTest
{
protected:
    // The kit's log lines since the last call.
    std::vector<std::string> NewKitLines()
    {
        const std::vector<std::string> log = KitLog();
        // The start is held to the log's length, so a log that has become shorter gives no lines
        // instead of an iterator past the end. With m_Seen at 5 and 3 lines in the log, the range
        // starts and stops at 3.
        std::vector<std::string> lines(log.begin() + std::ptrdiff_t(std::min(m_Seen, log.size())), log.end());
        m_Seen = log.size();
        return lines;
    }
    // One frame after the inputs were changed; the kit's lines it made.
    std::vector<std::string> FrameAfter(void (*change)(GIRuntimeInputs&))
    {
        // The change is a plain function pointer, so the lambdas in the step tables cannot capture
        // anything and reach the inputs only through this argument.
        change(m_Inputs);
        Refresh();
        m_Manager->Update();
        return NewKitLines();
    }
    // How many lines of the log have been handed out already; NewKitLines moves it to the end of
    // the log on each call.
    size_t m_Seen = 0;
};

// Counts the lines that begin with the prefix. rfind from position 0 can match only at the very
// start, so a prefix further along a line is not counted, while a longer word with the same
// beginning is.
int Count(const std::vector<std::string>& log, const char* prefix)
{
    int count = 0;
    for (const std::string& line : log)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

TEST_F(GIManagerInputsTest, EnvironmentIsSentExactlyWhenItChanges)
{
    AddSystem(1, 0x101, 0, 0, 0);
    m_Inputs.realtimeEnvironment = true;
    m_Inputs.environment.ambientMode = 3;
    m_Inputs.environment.skyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // Drops what the setup logged, so the first step counts only the lines of its own frame.
    NewKitLines();

    struct Step
    {
        const char* name;
        void (*change)(GIRuntimeInputs&);
        int sent;
        int removed;
    };
    // The inputs carry over from step to step, so the order of the rows matters. Switching back on
    // must send the environment again although its values are the same as before it was switched
    // off: a removal also has to forget that they were sent.
    const Step steps[] = {
        {"first frame", [](GIRuntimeInputs&) {}, 1, 0},
        {"nothing changed", [](GIRuntimeInputs&) {}, 0, 0},
        {"sky colour", [](GIRuntimeInputs& i) { i.environment.skyColor.r = 0.75f; }, 1, 0},
        {"intensity (not an input of the flat hash)", [](GIRuntimeInputs& i) { i.environment.ambientIntensity = 3.0f; },
         0, 0},
        {"realtime environment off", [](GIRuntimeInputs& i) { i.realtimeEnvironment = false; }, 0, 1},
        {"still off", [](GIRuntimeInputs&) {}, 0, 0},
        {"back on", [](GIRuntimeInputs& i) { i.realtimeEnvironment = true; }, 1, 0},
        {"trilight", [](GIRuntimeInputs& i) { i.environment.ambientMode = 1; }, 1, 0},
        {"ground colour", [](GIRuntimeInputs& i) { i.environment.groundColor.g = 0.25f; }, 1, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const std::vector<std::string> log = FrameAfter(step.change);
        EXPECT_EQ(Count(log, "UpdateEnvironment"), step.sent);
        EXPECT_EQ(Count(log, "RemoveEnvironment"), step.removed);
        // Checked in each step, also where nothing is sent: an unchanged frame must keep the
        // environment, and a frame with the switch still off must not bring it back.
        EXPECT_EQ(m_Manager->GetUpdateManager()->HasEnvironment(), m_Inputs.realtimeEnvironment);
    }
    // After the last step the manager's hash must be that of the current inputs, so the last
    // change was recorded as well as sent.
    EXPECT_EQ(m_Manager->GetEnvironmentHash(), ComputeGIEnvironmentHash(m_Inputs.environment));
}

// A face source that cannot render (the device cannot, or has no render texture for it).
class RefusingFaces final : public GIEnvironmentFaceSource
{
public:
    // Refusing in Begin stands for a capture that fails before any face is drawn. The other
    // methods complete the interface, and RenderFace refuses as well.
    bool Begin(int32_t) override { return false; }
    bool RenderFace(Material&, int32_t, GIEnvironmentFaceImage&) override { return false; }
    bool Linearize() const override { return false; }
    void End() override {}
};

TEST_F(GIManagerInputsTest, ASkyboxThatCannotBeCapturedIsNotSent)
{
    MaterialTestScope scope;
    scope.LoadErrorShader();
    Material* sky = scope.Create(scope.MakeShader("Test/Sky", {}, {MaterialTestScope::Pass()}));
    AddSystem(1, 0x101, 0, 0, 0);
    RefusingFaces faces;
    m_Inputs.realtimeEnvironment = true;
    m_Inputs.environment.skyboxMaterial = sky;
    m_Inputs.environmentFaces = &faces;
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    NewKitLines();
    m_Manager->Update();
    std::vector<std::string> log = NewKitLines();
    EXPECT_EQ(Count(log, "UpdateEnvironment"), 0);
    // A failed capture ends in a removal even though this test has sent no environment before, so
    // an older one could not stay in use under a new sky.
    EXPECT_EQ(Count(log, "RemoveEnvironment"), 1);
    // The hash is kept, so the next frame does not try again until the sky changes.
    m_Manager->Update();
    log = NewKitLines();
    EXPECT_EQ(Count(log, "RemoveEnvironment"), 0);
    // The sun direction is part of the skybox environment's hash, so this change leads to a new
    // attempt. That attempt fails as well, which the one further removal shows.
    m_Inputs.environment.sunDirection = Vector3f(0.0f, -1.0f, 0.0f);
    Refresh();
    m_Manager->Update();
    EXPECT_EQ(Count(NewKitLines(), "RemoveEnvironment"), 1);
}

TEST_F(GIManagerInputsTest, SolveParametersGoOnlyWhenOneOfTheirsChanges)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    // One frame runs before the log is skipped, so that parameters sent by the first frame are not
    // counted against the first step.
    m_Manager->Update();
    NewKitLines();
    struct Step
    {
        const char* name;
        void (*change)(GIRuntimeInputs&);
        int sent;
    };
    // The last row relies on the one before it having set 0.25 already: setting an equal value
    // again must send nothing.
    const Step steps[] = {
        {"nothing", [](GIRuntimeInputs&) {}, 0},
        {"albedo boost (not a solve parameter)", [](GIRuntimeInputs& i) { i.metaPass.albedoBoost = 2.0f; }, 0},
        {"bounce scale", [](GIRuntimeInputs& i) { i.bounceScale = 0.5f; }, 1},
        {"indirect output scale", [](GIRuntimeInputs& i) { i.indirectOutputScale = 2.0f; }, 1},
        {"temporal coherence threshold", [](GIRuntimeInputs& i) { i.temporalCoherenceThreshold = 0.25f; }, 1},
        {"the same again", [](GIRuntimeInputs& i) { i.temporalCoherenceThreshold = 0.25f; }, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const std::vector<std::string> log = FrameAfter(step.change);
        EXPECT_EQ(Count(log, "SolveParameters"), step.sent);
        // A change of the solve parameters must also bring this full update in the same frame, and
        // without such a change it must not appear.
        EXPECT_EQ(Count(log, "UpdateEverything -1"), step.sent);
    }
}

TEST_F(GIManagerInputsTest, NoLightManagerSendsNoLights)
{
    AddSystem(1, 0x101, 0, 0, 0);
    Refresh();
    m_Manager->SyncSceneGI(1, false, m_Folder, false);
    m_Manager->Update();
    // The whole log is searched here, not only the new lines, so a light sent as early as the sync
    // would be noticed too.
    EXPECT_EQ(Count(KitLog(), "UpdateLight"), 0);
    EXPECT_TRUE(m_Manager->GetLightSet().GetEntries().empty());
}
} // namespace
