// Two-way user lists: registering, moving a link between lists, removal with
// the last entry taking the freed position, list-to-list links, clearing, and
// messages to users that leave the list while it is walked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

TEST(ObjectUserList, AddMoveAndRemoveUsers)
{
    ObjectUserList first;
    ObjectUserList second;
    ObjectUserLink a, b, c;
    first.AddUser(a);
    first.AddUser(b);
    first.AddUser(c);
    EXPECT_EQ(first.GetLinkCount(), 3u);
    EXPECT_EQ(b.GetList(), &first);
    EXPECT_EQ(b.GetPosition(), 1);
    EXPECT_EQ(first.GetLink(1).index, -1);
    EXPECT_EQ(first.GetLink(1).pointer, &b);

    // Registered elsewhere: it moves, and the old list's last entry takes its place.
    second.AddUser(a);
    EXPECT_EQ(a.GetList(), &second);
    EXPECT_EQ(a.GetPosition(), 0);
    ASSERT_EQ(first.GetLinkCount(), 2u);
    EXPECT_EQ(first.GetLink(0).pointer, &c);
    EXPECT_EQ(c.GetPosition(), 0);
    EXPECT_EQ(b.GetPosition(), 1);

    // Removing the last entry changes no other link.
    ObjectUserList::RemoveUser(b);
    EXPECT_FALSE(b.IsRegistered());
    EXPECT_EQ(b.GetPosition(), -1);
    EXPECT_EQ(c.GetPosition(), 0);
    ObjectUserList::RemoveUser(b);
    first.RemoveAt(5);
    first.RemoveAt(-1);
    EXPECT_EQ(first.GetLinkCount(), 1u);

    // A destroyed list leaves no user pointing at it; a destroyed user leaves its list.
    {
        ObjectUserList temporary;
        temporary.AddUser(c);
    }
    EXPECT_FALSE(c.IsRegistered());
    EXPECT_EQ(first.GetLinkCount(), 0u);
    {
        ObjectUserLink temporary;
        second.AddUser(temporary);
        EXPECT_EQ(second.GetLinkCount(), 2u);
    }
    EXPECT_EQ(second.GetLinkCount(), 1u);
}

TEST(ObjectUserList, ListToListLinksAndClear)
{
    ObjectUserList hub;
    ObjectUserList x, y, z;
    ObjectUserLink user;
    ObjectUserList::Link(hub, x);
    ObjectUserList::Link(hub, y);
    hub.AddUser(user);
    ObjectUserList::Link(z, hub);
    ASSERT_EQ(hub.GetLinkCount(), 4u);
    EXPECT_EQ(hub.GetLink(3).pointer, &z);
    EXPECT_EQ(hub.GetLink(3).index, 0);
    EXPECT_EQ(z.GetLink(0).index, 3);

    // Removing x's entry from the hub moves z's entry to 0; z's reciprocal follows.
    hub.RemoveAt(0);
    EXPECT_EQ(hub.GetLink(0).pointer, &z);
    EXPECT_EQ(z.GetLink(0).index, 0);

    hub.Clear();
    EXPECT_EQ(hub.GetLinkCount(), 0u);
    EXPECT_EQ(y.GetLinkCount(), 0u);
    EXPECT_EQ(z.GetLinkCount(), 0u);
    EXPECT_FALSE(user.IsRegistered());
    // x still holds its entry: the hub's side was removed by hand above.
    EXPECT_EQ(x.GetLinkCount(), 1u);
    x.Clear();
}

namespace
{
class ObjectUserListMessageTest : public GameObjectTest
{
};
} // namespace

TEST_F(ObjectUserListMessageTest, MessagesWalkBackwardsPastUsersThatLeave)
{
    GameObject* holder = NewGameObject("holder");
    TestComponent* owners[4];
    std::unique_ptr<ObjectUserLink> links[4];
    ObjectUserList list(holder);
    std::vector<std::string> received;
    for (int i = 0; i < 4; ++i)
    {
        owners[i] = AddNew<TestComponent>(holder, ("user" + std::to_string(i)).c_str());
        links[i] = std::make_unique<ObjectUserLink>(owners[i]);
        list.AddUser(*links[i]);
        owners[i]->m_OnPing = [&received](TestComponent& component) { received.push_back(component.m_Label); };
    }
    // A user of another kind, which does not handle the message.
    ObjectUserLink gameObjectLink(holder);
    list.AddUser(gameObjectLink);
    // user2 leaves when it gets the message; the last entry (already visited) takes its place.
    owners[2]->m_OnPing = [&](TestComponent& component)
    {
        received.push_back(component.m_Label);
        ObjectUserList::RemoveUser(*links[2]);
    };

    MessageData data;
    list.SendMessage(*g_TestPingMessage, data);
    EXPECT_EQ(received, (std::vector<std::string>{"user3", "user2", "user1", "user0"}));
    EXPECT_EQ(list.GetLinkCount(), 4u);
}
