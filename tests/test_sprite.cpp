#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/sprite.h"

using namespace vontrel;

// ---- Sprites and groups -----------------------------------------------------------------

namespace {

struct Mover : Sprite {
    explicit Mover(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void()> on_update;
    void update(double dt, const std::string& tag) {
        if (log) log->push_back(name + ":" + tag + ":" + std::to_string(int(dt)));
        if (on_update) on_update();
    }
};

std::vector<std::string> names(const Group<Mover>& g) {
    std::vector<std::string> out;
    for (auto& s : g.sprites()) out.push_back(s->name);
    return out;
}

}  // namespace

TEST(Group, InsertionOrderWithoutDuplicates) {
    Group<Mover> g;
    EXPECT_FALSE(g);
    auto a = std::make_shared<Mover>("a"), b = std::make_shared<Mover>("b"),
         c = std::make_shared<Mover>("c");
    g.add(a);
    g.add(b);
    g.add(a);  // already a member: keeps its first place
    g.add(c);
    g.add(nullptr);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(g.size(), 3u);
    EXPECT_TRUE(g);
    EXPECT_TRUE(g.has(b));
    g.remove(b);
    g.remove(b);
    EXPECT_FALSE(g.has(b));
    EXPECT_FALSE(b->alive());
    g.add(b);
    EXPECT_EQ(names(g), (std::vector<std::string>{"a", "c", "b"})) << "a returner goes last";

    Group<Sprite> all;  // a base-typed group holds any sprite
    all.add(a);
    EXPECT_TRUE(all.has(a));
    a->kill();
    EXPECT_FALSE(all.has(a));
    EXPECT_FALSE(g.has(a));
    EXPECT_EQ(names(g), (std::vector<std::string>{"c", "b"}));
    a->kill();  // in no group: nothing changes
    EXPECT_FALSE(a->alive());
    g.clear();
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(c->alive());
}

TEST(Group, WalksAndUpdatesRunOverASnapshot) {
    Group<Mover> g, other;
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Mover>> ms;
    for (const char* n : {"a", "b", "c", "d"}) {
        ms.push_back(std::make_shared<Mover>(n));
        ms.back()->log = &log;
        g.add(ms.back());
    }
    other.add(ms[2]);
    // a kills itself and c (held only by the groups from here on), b adds a newcomer.
    Mover* c = ms[2].get();
    ms[0]->on_update = [&] {
        ms[0]->kill();
        c->kill();
    };
    auto late = std::make_shared<Mover>("late");
    late->log = &log;
    ms[1]->on_update = [&] { g.add(late); };
    std::weak_ptr<Mover> c_weak = ms[2];
    ms[2].reset();
    g.update(2.0, "t");
    EXPECT_EQ(log, (std::vector<std::string>{"a:t:2", "b:t:2", "c:t:2", "d:t:2"}));
    EXPECT_EQ(names(g), (std::vector<std::string>{"b", "d", "late"}));
    EXPECT_TRUE(other.empty()) << "kill leaves every group";
    EXPECT_TRUE(c_weak.expired()) << "released once the walk's snapshot is gone";

    // A plain walk that kills as it goes still sees every member it started with.
    std::vector<std::string> seen;
    for (auto& s : g.sprites()) {
        seen.push_back(s->name);
        for (auto& t : g.sprites()) t->kill();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "d", "late"}));
    EXPECT_TRUE(g.empty());
}

TEST(Group, SpritesOutliveGroupsAndGroupsOutliveSprites) {
    auto hero = std::make_shared<Mover>("hero");
    hero->name = "still here";
    {
        Group<Mover> g1;
        Group<Sprite> g2;
        g1.add(hero);
        g2.add(hero);
        EXPECT_EQ(hero->groups().size(), 2u);
        EXPECT_TRUE(hero->alive());
    }
    EXPECT_FALSE(hero->alive()) << "a destroyed group leaves its members' lists";
    EXPECT_EQ(hero->name, "still here");
    hero->kill();

    // The group holds the only reference; killing through a raw pointer is still safe.
    Group<Mover> g;
    std::weak_ptr<Mover> weak;
    {
        auto m = std::make_shared<Mover>("m");
        weak = m;
        g.add(m);
    }
    Mover* raw = g.sprites().front().get();
    raw->kill();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(g.empty());

    // A sprite held elsewhere survives the group being destroyed first.
    auto keep = std::make_shared<Mover>("keep");
    auto group = std::make_unique<Group<Mover>>();
    group->add(keep);
    Group<Mover> copy = *group;
    EXPECT_EQ(keep->groups().size(), 2u);
    group.reset();
    EXPECT_EQ(keep->groups().size(), 1u);
    EXPECT_TRUE(copy.has(keep));
    Mover twin = *keep;  // a copied sprite joins no group
    EXPECT_FALSE(twin.alive());
}
