// The match's statistics against a scripted match whose every hit is known: each weapon, each
// source of damage (the boss's slash, dash, touch and rings among them), kills, healing, the
// busiest moment, the cards and the seeds; and counting them leaves the match's checksums alone.
#include <gtest/gtest.h>

#include "match.h"
#include "rules/boss.h"
#include "rules/match_digest.h"

namespace vontrel {
namespace {

class StatsTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        open_arena({300, 200});
    }
    const MatchStats& tally() { return g().tally; }
    int taken(Hurt source) { return tally().taken[static_cast<std::size_t>(source)]; }
    double dealt(std::size_t weapon) { return tally().dealt[weapon]; }
    int kills(EnemyKind kind) { return tally().kills[static_cast<std::size_t>(kind)]; }
    Vector right_of_hero(double dx, double dy = 0) { return hero().pos + Vector(dx, dy); }
    // Ready for the next blow or hit.
    void rest() {
        hero().cooldown = 0;
        hero().invulnerable = 0;
    }
    void fly_shots() {
        for (int i = 0; i < 120 && !(g().shots.empty() && g().enemy_shots.empty()); ++i)
            g().update_shots(FRAME);
    }
    // The frames until `done` holds, at most ten seconds' worth.
    template <class F>
    void until(F done) {
        for (int i = 0; i < 600 && !done(); ++i) idle();
    }
};

TEST_F(StatsTest, EachWeaponCountsTheHitPointsItsBlowsTook) {
    // The sword: a full blow, then one past the foe's last hit points counts only those.
    auto slime = place(EnemyKind::slime, right_of_hero(12));
    const double sword = hero().damage();
    g().attack(right_of_hero(50));
    EXPECT_DOUBLE_EQ(dealt(0), sword);
    slime->hp = 5;
    rest();
    g().attack(right_of_hero(50));
    EXPECT_DOUBLE_EQ(dealt(0), sword + 5);
    EXPECT_EQ(kills(EnemyKind::slime), 1);

    // The lance through two foes at once.
    hero().unlock(WeaponId::lance);
    rest();
    auto a = place(EnemyKind::cyclop, right_of_hero(16));
    auto b = place(EnemyKind::cyclop, right_of_hero(30));
    const double lance = hero().damage();
    g().attack(right_of_hero(80));
    EXPECT_DOUBLE_EQ(dealt(1), 2 * lance);

    // The wand's bolt lands later, after a switch back to the sword: still the wand's.
    hero().unlock(WeaponId::wand);
    rest();
    a->kill();
    b->kill();
    auto target = place(EnemyKind::ninja, right_of_hero(45));
    const double wand = hero().damage();
    g().attack(right_of_hero(100));
    hero().switch_to(0);
    fly_shots();
    EXPECT_DOUBLE_EQ(dealt(2), wand);
    EXPECT_DOUBLE_EQ(dealt(0), sword + 5);
    EXPECT_DOUBLE_EQ(dealt(1), 2 * lance);
}

TEST_F(StatsTest, EveryKindOfHitIsBookedToItsSourceInQuartersLost) {
    struct Case {
        EnemyKind kind;
        EnemyState state;
        Hurt source;
        int quarters;
    };
    // clang-format off
    const Case touches[] = {
        // kind              state                source         quarters
        {EnemyKind::slime,   EnemyState::move,    Hurt::slime,   1},
        {EnemyKind::bat,     EnemyState::move,    Hurt::bat,     1},
        {EnemyKind::skeleton, EnemyState::move,   Hurt::skeleton, 1},
        {EnemyKind::cyclop,  EnemyState::charge,  Hurt::cyclop,  4},
        {EnemyKind::boss,    EnemyState::move,    Hurt::boss,    2},
        {EnemyKind::boss,    EnemyState::dash,    Hurt::boss_dash, 3},
    };
    // clang-format on
    for (const Case& c : touches) {
        g().enemies.clear();
        rest();
        hero().hp = hero().max_hp;
        auto foe = place(c.kind, hero().pos);
        foe->state = c.state;
        g().contact_damage();
        EXPECT_EQ(taken(c.source), c.quarters) << name(c.source);
    }
    g().enemies.clear();

    // The ninja's lunge.
    rest();
    auto ninja = place(EnemyKind::ninja, right_of_hero(8));
    ninja->state = EnemyState::strike;
    ninja->timer = Ninja::STRIKE;
    ninja->update(FRAME, g());
    EXPECT_EQ(taken(Hurt::ninja), Ninja::DAMAGE);
    g().enemies.clear();

    // The samurai's slash.
    rest();
    auto boss = std::dynamic_pointer_cast<Boss>(place(EnemyKind::boss, right_of_hero(-20)));
    ASSERT_TRUE(boss);
    boss->side = Side::right;
    boss->state = EnemyState::slash;
    boss->timer = Boss::SLASH_LATE - 0.01;
    boss->slash_hit = false;
    boss->update(FRAME, g());
    EXPECT_EQ(taken(Hurt::boss_slash), Boss::SLASH_DAMAGE);

    // A ring of the samurai's shuriken and a skeleton's throw, told apart by their tags.
    g().enemy_shots.clear();
    boss->burst(g(), 4);
    ASSERT_EQ(g().enemy_shots.size(), 4u);
    g().enemy_shots.each([](const auto& s) { EXPECT_EQ(s->source, Hurt::boss_star); });
    g().enemy_shots.clear();
    g().enemies.clear();
    auto skeleton = place(EnemyKind::skeleton, right_of_hero(100));
    skeleton->cooldown = 0;
    skeleton->update(FRAME, g());
    ASSERT_EQ(g().enemy_shots.size(), 1u);
    g().enemy_shots.each([](const auto& s) { EXPECT_EQ(s->source, Hurt::skeleton_star); });
    g().enemies.clear();
    rest();
    fly_shots();
    EXPECT_EQ(taken(Hurt::skeleton_star), 1);
    rest();
    g().enemy_shot(right_of_hero(20), Vector(-100, 0), 1, Hurt::boss_star);
    fly_shots();
    EXPECT_EQ(taken(Hurt::boss_star), 1);

    // A hit larger than the hearts left counts only what was there; a swallowed hit nothing.
    hero().hp = 1;
    rest();
    auto cyclop = place(EnemyKind::cyclop, hero().pos);
    g().contact_damage();
    EXPECT_EQ(taken(Hurt::cyclop), 4 + 1);
    g().contact_damage();
    EXPECT_EQ(taken(Hurt::cyclop), 4 + 1) << "the dead hero takes nothing more";
}

TEST_F(StatsTest, KillsHealingAndTheBusiestMomentAreCounted) {
    EXPECT_EQ(tally().seed, 7u);
    EXPECT_EQ(tally().ambient_seed, 5u);

    g().enemies.clear();
    auto a = place(EnemyKind::slime, right_of_hero(80));
    place(EnemyKind::bat, right_of_hero(90));
    place(EnemyKind::ninja, right_of_hero(100));
    g().kill_enemy(*a);
    place(EnemyKind::cyclop, right_of_hero(110));
    EXPECT_EQ(tally().peak_foes, 3);
    place(EnemyKind::skeleton, right_of_hero(120));
    EXPECT_EQ(tally().peak_foes, 4);

    // The boss's fall clears the field: only the boss is a kill.
    auto boss = place(EnemyKind::boss, right_of_hero(-60));
    g().kill_enemy(*boss);
    EXPECT_EQ(kills(EnemyKind::slime), 1);
    EXPECT_EQ(kills(EnemyKind::boss), 1);
    EXPECT_EQ(kills(EnemyKind::bat) + kills(EnemyKind::cyclop) + kills(EnemyKind::skeleton), 0);
    EXPECT_EQ(g().kills, 2);

    // A heart picked up heals what the hero was missing, up to a whole heart.
    hero().hp = hero().max_hp - 3;
    g().hearts.add(std::make_shared<Heart>(hero().pos, g().ambient));
    idle();
    EXPECT_EQ(tally().hearts, 1);
    EXPECT_EQ(tally().healed, 3);
    // A heart the hero cannot use stays where it lies.
    g().hearts.add(std::make_shared<Heart>(hero().pos, g().ambient));
    idle();
    EXPECT_EQ(tally().hearts, 1);
}

TEST_F(StatsTest, EachFinishedWaveBooksTheCardTakenAfterIt) {
    g().spawner->queue.clear();
    idle();
    ASSERT_EQ(g().state, MatchState::clear);
    ASSERT_EQ(tally().cards, std::vector<std::optional<UpgradeId>>{std::nullopt})
        << "none taken yet";
    until([&] { return g().state == MatchState::upgrade; });
    ASSERT_EQ(g().state, MatchState::upgrade);
    const UpgradeId first = g().offer[1];
    hero().hp = 5;
    const int before = tally().healed;
    g().choose(1);
    EXPECT_EQ(tally().cards, std::vector<std::optional<UpgradeId>>{first});
    if (first == UpgradeId::heal || first == UpgradeId::heart) {
        EXPECT_GT(tally().healed, before) << "a healing card counts";
    }
}

TEST_F(StatsTest, CountingLeavesTheChecksumsAlone) {
    const MatchDigest before = digest(g());
    g().tally.dealt = {1, 2, 3};
    g().tally.kills[0] = 9;
    g().tally.peak_foes = 40;
    g().tally.cards = {UpgradeId::wand};
    EXPECT_EQ(digest(g()), before);
    g().enemy_shot(right_of_hero(60), Vector(-10, 0), 1, Hurt::skeleton_star);
    const MatchDigest thrown = digest(g());
    g().enemy_shots.each([](const auto& s) { s->source = Hurt::boss_star; });
    EXPECT_EQ(digest(g()), thrown) << "the shots' tags are no part of play";
}

}  // namespace
}  // namespace vontrel
