#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "assets.h"
#include "headless.h"
#include "i18n.h"
#include "platform.h"
#include "upgrades.h"

namespace vontrel {
namespace {

using Keys = std::vector<std::string>;

// Upgrades act on a hero, who needs its sprite sheet: SDL starts headless with the real assets.
class UpgradeTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        if (HasFatalFailure()) return;
        hero.emplace(Vector(416, 288));
    }
    void TearDown() override {
        hero.reset();
        HeadlessTest::TearDown();
    }
    Player& p() { return *hero; }
    std::optional<Player> hero;
    Taken taken;
};

TEST_F(UpgradeTest, KeysJoinTheOfferFromTheirFirstWave) {
    EXPECT_EQ(available(p(), taken, 1), (Keys{"heart", "damage", "speed", "haste", "reach"}));
    // The offer after wave 1 is drawn for wave 2.
    p().hp = 11;
    EXPECT_EQ(available(p(), taken, 2),
              (Keys{"heart", "damage", "speed", "haste", "heal", "reach", "lance", "knockback"}));
    EXPECT_EQ(available(p(), taken, 3), (Keys{"heart", "damage", "speed", "haste", "heal", "reach",
                                              "lance", "wand", "vampire", "knockback"}));
    // Three bolts only once the wand is owned.
    EXPECT_EQ(available(p(), taken, 4), available(p(), taken, 3));
    apply("wand", p(), taken);
    EXPECT_EQ(available(p(), taken, 4), (Keys{"heart", "damage", "speed", "haste", "heal", "reach",
                                              "lance", "multishot", "vampire", "knockback"}));
}

TEST_F(UpgradeTest, LimitsFullHealthAndEightHeartsHoldKeysBack) {
    const Keys wave5_full = {"heart", "damage", "speed",   "haste",    "reach",
                             "lance", "wand",   "vampire", "knockback"};
    EXPECT_EQ(available(p(), taken, 5), wave5_full);  // full health: no "heal"
    taken = {{"damage", 4}, {"speed", 2}, {"vampire", 2}, {"lance", 1}};
    EXPECT_EQ(available(p(), taken, 5),
              (Keys{"heart", "speed", "haste", "reach", "wand", "knockback"}));
    // Eight hearts never see "heart", whatever was taken.
    p().max_hp = PLAYER_MAX_HEARTS * 4;
    p().hp = p().max_hp - 1;
    taken.clear();
    const Keys keys = available(p(), taken, 5);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "heart"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "heal"), 1);
    // Four hearts taken from three reach seven; the limit then stops the fifth.
    p().max_hp = 12;
    for (int i = 0; i < 4; ++i) apply("heart", p(), taken);
    EXPECT_EQ(p().max_hp, 28);
    EXPECT_EQ(available(p(), taken, 5).front(), "damage");
}

// The draws left on `rng` are those of a twin that made `draws` draws.
void expect_draws(Rng rng, std::uint64_t seed, int draws) {
    Rng twin(seed);
    for (int i = 0; i < draws; ++i) twin.random();
    EXPECT_EQ(rng.random(), twin.random()) << draws << " draws expected";
}

TEST_F(UpgradeTest, OfferHoldsUpToThreeDistinctAvailableKeysOneDrawEach) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        Rng rng(seed);
        p().hp = 5;
        const Keys offered = offer(p(), taken, 3, rng);
        ASSERT_EQ(offered.size(), 3u);
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), 3u);
        const Keys pool = available(p(), taken, 3);
        for (const std::string& k : offered)
            EXPECT_NE(std::find(pool.begin(), pool.end(), k), pool.end()) << k;
        expect_draws(rng, seed, 3);
    }
}

TEST_F(UpgradeTest, EachPickDrawsOverTheKeysAndWeightsStillLeft) {
    // Wave 3, hurt: both weapons (weight 3) among eight others; a twin generator repeats the
    // draws with every picked key and its weight taken out.
    p().hp = 7;
    const Keys pool = available(p(), taken, 3);
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Rng rng(seed), twin(seed);
        Keys keys = pool;
        std::vector<double> weights;
        for (const std::string& k : keys) weights.push_back(k == "lance" || k == "wand" ? 3 : 1);
        Keys want;
        for (int card = 0; card < 3; ++card) {
            const std::size_t i = twin.weighted_index(weights);
            want.push_back(keys[i]);
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
        }
        EXPECT_EQ(offer(p(), taken, 3, rng), want) << "seed " << seed;
    }
}

TEST_F(UpgradeTest, ShortAndEmptyOffers) {
    // Every key at its limit but "heart" and "damage", at full health: two cards.
    for (const Upgrade& u : POOL) taken[u.key] = u.limit;
    taken["heart"] = 0;
    taken["damage"] = 3;
    Rng rng(9);
    Keys offered = offer(p(), taken, 9, rng);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (Keys{"damage", "heart"}));
    expect_draws(rng, 9, 2);
    // Nothing left: an empty offer, and no draw made.
    taken["heart"] = 4;
    taken["damage"] = 4;
    Rng empty(9);
    EXPECT_TRUE(offer(p(), taken, 9, empty).empty());
    expect_draws(empty, 9, 0);
}

TEST_F(UpgradeTest, WeaponsAreThreeTimesAsLikelyAsAnyOtherKey) {
    // Wave 2, hurt: seven keys of weight 1 and the lance of weight 3 (ten in all).
    p().hp = 6;
    std::map<std::string, int> first;
    Rng rng(77);
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++first[offer(p(), taken, 2, rng).front()];
    EXPECT_NEAR(first["lance"] / double(n), 0.3, 0.015);
    for (const char* k : {"heart", "damage", "speed", "haste", "heal", "reach", "knockback"})
        EXPECT_NEAR(first[k] / double(n), 0.1, 0.01) << k;
}

TEST_F(UpgradeTest, ApplyCountsTheKeyAndChangesTheHero) {
    p().hp = 10;
    apply("heart", p(), taken);
    EXPECT_EQ(p().max_hp, 16);
    EXPECT_EQ(p().hp, 14);
    apply("damage", p(), taken);
    apply("damage", p(), taken);
    EXPECT_DOUBLE_EQ(p().damage_mult, 1.15 * 1.15);
    apply("speed", p(), taken);
    EXPECT_DOUBLE_EQ(p().speed, 92 * 1.12);
    apply("haste", p(), taken);
    EXPECT_DOUBLE_EQ(p().cooldown_mult, 0.88);
    apply("reach", p(), taken);
    EXPECT_DOUBLE_EQ(p().reach_mult, 1.2);
    apply("knockback", p(), taken);
    EXPECT_DOUBLE_EQ(p().knock_mult, 1.4);
    apply("vampire", p(), taken);
    apply("vampire", p(), taken);
    EXPECT_DOUBLE_EQ(p().vampire, 0.24);
    apply("multishot", p(), taken);
    EXPECT_TRUE(p().multishot);
    apply("wand", p(), taken);
    apply("lance", p(), taken);
    EXPECT_EQ(p().weapons, (Keys{"sword", "lance", "wand"}));
    EXPECT_EQ(p().weapon, "lance");
    p().hp = 1;
    apply("heal", p(), taken);
    EXPECT_EQ(p().hp, 16);
    // Counted in the order first taken, as the summary lists them.
    EXPECT_EQ(taken, (Taken{{"heart", 1},
                            {"damage", 2},
                            {"speed", 1},
                            {"haste", 1},
                            {"reach", 1},
                            {"knockback", 1},
                            {"vampire", 2},
                            {"multishot", 1},
                            {"wand", 1},
                            {"lance", 1},
                            {"heal", 1}}));
    // An unknown key is neither counted nor applied.
    EXPECT_FALSE(apply("wings", p(), taken));
    EXPECT_EQ(taken.times("wings"), 0);
    EXPECT_EQ(taken.size(), 11u);
}

TEST_F(UpgradeTest, EveryCardHasItsTextsAndIcon) {
    for (const Upgrade& u : POOL) {
        EXPECT_TRUE(std::any_of(UPGRADES.begin(), UPGRADES.end(), [&](const UpgradeRow& r) {
            return r.key == u.key;
        })) << u.key;
        EXPECT_NO_THROW(assets::image("icons/" + std::string(u.key) + ".png")) << u.key;
    }
}

TEST(Experience, EachLevelNeedsEightMoreThanTheLast) {
    EXPECT_EQ(xp_needed(1), 12);
    EXPECT_EQ(xp_needed(2), 20);
    EXPECT_EQ(xp_needed(3), 28);
    EXPECT_EQ(xp_needed(10), 84);
}

}  // namespace
}  // namespace vontrel
