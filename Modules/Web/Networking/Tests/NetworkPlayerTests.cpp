// The manager as the player runs it: the module's frame step and quit hook, an inactive peer that
// opens no socket, and a quit that waits for nothing and resets the connection settings.
#include <gtest/gtest.h>

#include <chrono>

#include "Modules/Web/Networking/Tests/NetworkTestSupport.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Lifecycle/PlayerLifecycle.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"

void RegisterNetworkingModule(ModuleRegistrar& registrar);

namespace
{
TEST_F(NetworkTest, TheModuleStepsTheManagerAndShutsItAtQuitWithoutASocket)
{
    InstalledManagers managers;
    NetworkManager* manager = managers.Install<NetworkManager>(kNetworkManagerSlot);
    MasterServerInterface* master = managers.Install<MasterServerInterface>(kMasterServerInterfaceSlot);
    InputManager* input = managers.Install<InputManager>(kInputManagerSlot);
    const EngineModule module = {"Networking", &RegisterNetworkingModule};
    ModuleHost host;
    ASSERT_TRUE(host.Install(EngineModuleList{&module, 1}));
    ASSERT_NE(GetPlayerFrameServices().updateNetworkManager, nullptr);
    ASSERT_NE(GetPlayerFrameServices().updateMasterServer, nullptr);
    ASSERT_NE(GetPlayerLifecycleServices().shutdownNetworkConnections, nullptr);

    for (int frame = 0; frame < 3; ++frame)
    {
        GetPlayerFrameServices().updateNetworkManager();
        GetPlayerFrameServices().updateMasterServer();
    }
    EXPECT_FALSE(manager->GetPeer()->IsActive());
    EXPECT_FALSE(master->GetQueryPeer()->IsActive());
    EXPECT_EQ(manager->GetPeerType(), kDisconnected);

    // Not quitting: the hook leaves everything as it is.
    const auto start = std::chrono::steady_clock::now();
    GetPlayerLifecycleServices().shutdownNetworkConnections();
    input->SetQuitApplication(true);
    GetPlayerLifecycleServices().shutdownNetworkConnections();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_FALSE(manager->GetPeer()->IsActive());
    EXPECT_EQ(manager->GetProxyAddress(), NetKit::SystemAddress(0, 10746));
    EXPECT_FALSE(manager->GetUseProxy());
    EXPECT_FALSE(master->GetQueryPeer()->IsActive());
    EXPECT_EQ(master->GetMasterServerAddress(), NetKit::SystemAddress(0, 23466));
    EXPECT_EQ(master->GetUpdateRate(), 10);
    // Nothing was connected, so nobody is told of a disconnection.
    EXPECT_TRUE(s_Messages.empty());
    host.Remove();
    EXPECT_EQ(GetPlayerFrameServices().updateNetworkManager, nullptr);
    EXPECT_EQ(GetPlayerFrameServices().updateMasterServer, nullptr);
}
} // namespace
