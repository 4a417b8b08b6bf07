// Job-safe graphs evaluated one job per graph: the same times and notifications on any number of
// workers, and a job pass that meets a playable it must not run moves its graph to the main thread.
#include <gtest/gtest.h>

#include "Modules/Animation/Director/Tests/DirectorTestSupport.h"
#include "Runtime/Core/Jobs/TestSupport/JobWorkersTestScope.h"

namespace
{
struct GraphRecord
{
    std::vector<double> times;
    std::vector<std::vector<int32_t>> states;
    std::vector<int32_t> prepares;
    bool operator==(const GraphRecord&) const = default;
};

class DirectorJobTest : public DirectorTest
{
protected:
    // 16 graphs of a root mixing three inputs, one input paused, run for ten frames with a stop and
    // a second play in the middle.
    std::vector<GraphRecord> RunGraphs()
    {
        std::vector<PlayableGraph*> graphs;
        std::vector<std::vector<TestPlayable*>> playables;
        for (int32_t g = 0; g < 16; ++g)
        {
            TestPlayable* root = nullptr;
            PlayableGraph* graph = NewGraphWithRoot("root", &root);
            root->m_RecordEvents = false;
            std::vector<TestPlayable*> nodes{root};
            for (int32_t i = 0; i < 3; ++i)
            {
                TestPlayable* input = graph->CreatePlayable<TestPlayable>("input");
                input->m_RecordEvents = false;
                input->SetSpeed(1.0 + 0.25 * i + 0.125 * g);
                Playable::Connect(input, root, 0, -1);
                root->SetInputWeight(i, 0.25f * float(i));
                nodes.push_back(input);
            }
            nodes[2]->SetPlayState(kPlayableStatePaused);
            graph->Play();
            graphs.push_back(graph);
            playables.push_back(nodes);
        }
        for (int32_t frame = 0; frame < 10; ++frame)
        {
            if (frame == 4)
                graphs[3]->Stop();
            if (frame == 6)
                graphs[3]->Play();
            Frame(0.05f + 0.01f * float(frame));
        }
        std::vector<GraphRecord> records;
        for (size_t g = 0; g < graphs.size(); ++g)
        {
            EXPECT_TRUE(graphs[g]->IsJobSafe());
            GraphRecord record;
            for (TestPlayable* playable : playables[g])
            {
                record.times.push_back(playable->GetTime());
                record.states.push_back(playable->m_States);
                record.prepares.push_back(playable->m_PrepareCount);
            }
            records.push_back(record);
            Manager().DestroyGraph(graphs[g]->GetHandle());
        }
        Manager().ProcessCommands();
        return records;
    }
};

TEST_F(DirectorJobTest, SameResultsOnAnyNumberOfWorkers)
{
    std::vector<GraphRecord> none;
    RunWithJobWorkers(0, [&] { none = RunGraphs(); });
    EXPECT_EQ(16, int32_t(none.size()));
    // The paused input never advanced; graph 3 missed the frames between its stop and its play.
    EXPECT_DOUBLE_EQ(0.0, none[0].times[2]);
    EXPECT_EQ(std::vector<int32_t>({0}), none[0].states[2]);
    EXPECT_EQ(std::vector<int32_t>({1, 0, 1}), none[3].states[0]);
    EXPECT_EQ(10, none[0].prepares[0]);
    EXPECT_EQ(8, none[3].prepares[0]);
    for (int32_t workers : {1, 3})
    {
        SCOPED_TRACE(workers);
        std::vector<GraphRecord> records;
        RunWithJobWorkers(workers, [&] { records = RunGraphs(); });
        EXPECT_TRUE(records == none);
    }
}

TEST_F(DirectorJobTest, JobPassMeetingAMainThreadPlayableMovesItsGraph)
{
    JobWorkersTestScope workers(2);
    TestPlayable* root = nullptr;
    PlayableGraph* graph = NewGraphWithRoot("root", &root);
    TestPlayable* input = graph->CreatePlayable<TestPlayable>("input");
    root->m_RecordEvents = false;
    input->m_RecordEvents = false;
    Playable::Connect(input, root, 0, -1);
    graph->Play();
    Frame(0.1f);
    ASSERT_EQ(1u, Manager().GetJobList(kPlayablePhaseAfterScripts).size());

    // The job pass leaves the playable alone and asks for the main thread.
    input->m_NotJobSafe = true;
    Frame(0.1f);
    EXPECT_FALSE(graph->IsJobSafe());
    EXPECT_EQ(1, input->m_PrepareCount);
    EXPECT_FLOAT_EQ(0.2f, float(root->GetTime()));
    // The next command round (the next step of the same frame) moved it; from then on the whole
    // tree runs on the main thread.
    EXPECT_TRUE(Manager().GetJobList(kPlayablePhaseAfterScripts).empty());
    EXPECT_EQ(1u, Manager().GetMainThreadList(kPlayablePhaseAfterScripts).size());
    Frame(0.1f);
    EXPECT_EQ(2, input->m_PrepareCount);

    // A recheck puts it back once every playable may run in a job again.
    input->m_NotJobSafe = false;
    graph->RequestJobSafetyCheck();
    Frame(0.1f);
    EXPECT_TRUE(graph->IsJobSafe());
    EXPECT_EQ(1u, Manager().GetJobList(kPlayablePhaseAfterScripts).size());
}
} // namespace
