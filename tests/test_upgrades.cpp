#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "view/assets.h"
#include "headless.h"
#include "view/i18n.h"
#include "platform/platform.h"
#include "rules/upgrades.h"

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
    UpgradeCounts taken;
};

// The keys of POOL, in its order, whose first wave is `wave` or earlier.
Keys keys_from_their_first_wave(int wave) {
    Keys keys;
    for (const Upgrade& u : POOL)
        if (u.first_wave <= wave) keys.emplace_back(u.key);
    return keys;
}

bool holds(const Keys& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST_F(UpgradeTest, KeysJoinTheOfferFromTheirFirstWave) {
    // Hurt and holding the wand, the hero may be offered every key from its first wave on.
    p().hp = p().max_hp - 1;
    p().unlock("wand");
    for (int wave = 1; wave <= WAVES_TOTAL; ++wave)
        EXPECT_EQ(available(p(), taken, wave), keys_from_their_first_wave(wave)) << "wave " << wave;
}

TEST_F(UpgradeTest, FullHealthNoWandAndTheMostHeartsHoldTheirKeysBack) {
    const Keys all = keys_from_their_first_wave(WAVES_TOTAL);
    ASSERT_TRUE(holds(all, "heal") && holds(all, "multishot") && holds(all, "heart"));
    // Full health: no "heal". Three bolts need a wand to fire them.
    Keys keys = available(p(), taken, WAVES_TOTAL);
    EXPECT_FALSE(holds(keys, "heal"));
    EXPECT_FALSE(holds(keys, "multishot"));
    p().hp = p().max_hp - 1;
    p().unlock("wand");
    keys = available(p(), taken, WAVES_TOTAL);
    EXPECT_TRUE(holds(keys, "heal"));
    EXPECT_TRUE(holds(keys, "multishot"));
    // The most hearts never see "heart", whatever was taken.
    p().max_hp = PLAYER_MAX_HEARTS * 4;
    EXPECT_FALSE(holds(available(p(), taken, WAVES_TOTAL), "heart"));
}

TEST_F(UpgradeTest, EveryKeyIsOfferedUntilTakenUpToItsLimit) {
    p().hp = p().max_hp - 1;
    p().unlock("wand");
    for (const Upgrade& u : POOL) {
        UpgradeCounts t;
        t[u.key] = u.limit - 1;
        EXPECT_TRUE(holds(available(p(), t, WAVES_TOTAL), u.key)) << u.key;
        t[u.key] = u.limit;
        EXPECT_FALSE(holds(available(p(), t, WAVES_TOTAL), u.key)) << u.key;
    }
    // The heart's limit stops the hero at the most hearts at the latest.
    const Upgrade& heart = *find_upgrade("heart");
    for (int i = 0; i < heart.limit; ++i) apply("heart", p(), taken);
    EXPECT_EQ(p().max_hp, (PLAYER_HEARTS + heart.limit) * 4);
    EXPECT_LE(p().max_hp, PLAYER_MAX_HEARTS * 4);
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
        const Keys offered = deal_cards(p(), taken, 3, rng);
        ASSERT_EQ(offered.size(), 3u);
        EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()).size(), 3u);
        const Keys pool = available(p(), taken, 3);
        for (const std::string& k : offered)
            EXPECT_NE(std::find(pool.begin(), pool.end(), k), pool.end()) << k;
        expect_draws(rng, seed, 3);
    }
}

TEST_F(UpgradeTest, EachPickDrawsOverTheKeysAndWeightsStillLeft) {
    // Wave 3, hurt: both weapons among eight others; a twin generator repeats the draws with
    // every picked key and its weight taken out.
    p().hp = 7;
    const Keys pool = available(p(), taken, 3);
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Rng rng(seed), twin(seed);
        Keys keys = pool;
        std::vector<double> weights;
        for (const std::string& k : keys) weights.push_back(find_upgrade(k)->weight);
        Keys want;
        for (int card = 0; card < 3; ++card) {
            const std::size_t i = twin.weighted_index(weights);
            want.push_back(keys[i]);
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
        }
        EXPECT_EQ(deal_cards(p(), taken, 3, rng), want) << "seed " << seed;
    }
}

TEST_F(UpgradeTest, ShortAndEmptyOffers) {
    // Every key at its limit but "heart" and "damage", at full health: two cards.
    for (const Upgrade& u : POOL) taken[u.key] = u.limit;
    taken["heart"] = 0;
    taken["damage"] = find_upgrade("damage")->limit - 1;
    Rng rng(9);
    Keys offered = deal_cards(p(), taken, 9, rng);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (Keys{"damage", "heart"}));
    expect_draws(rng, 9, 2);
    // Nothing left: an empty offer, and no draw made.
    taken["heart"] = find_upgrade("heart")->limit;
    taken["damage"] = find_upgrade("damage")->limit;
    Rng empty(9);
    EXPECT_TRUE(deal_cards(p(), taken, 9, empty).empty());
    expect_draws(empty, 9, 0);
}

TEST_F(UpgradeTest, FirstCardsComeInTheSharesOfTheirWeights) {
    // Wave 2, hurt: the lance among the plain keys.
    p().hp = 6;
    const Keys keys = available(p(), taken, 2);
    ASSERT_TRUE(holds(keys, "lance"));
    double total = 0;
    for (const std::string& k : keys) total += find_upgrade(k)->weight;
    std::map<std::string, int> first;
    Rng rng(77);
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++first[deal_cards(p(), taken, 2, rng).front()];
    for (const std::string& k : keys)
        EXPECT_NEAR(first[k] / double(n), find_upgrade(k)->weight / total, 0.012) << k;
}

TEST_F(UpgradeTest, EachCardStacksItsOwnEffect) {
    // Cards that scale a stat scale it by the same factor every time, the promised way.
    struct Case {
        const char* key;
        double Player::*stat;
        bool grows;
    };
    const Case cases[] = {
        {"damage", &Player::damage_mult, true},   {"speed", &Player::speed, true},
        {"haste", &Player::cooldown_mult, false}, {"reach", &Player::reach_mult, true},
        {"knockback", &Player::knock_mult, true},
    };
    for (const Case& c : cases) {
        const double before = p().*c.stat;
        apply(c.key, p(), taken);
        const double once = p().*c.stat;
        apply(c.key, p(), taken);
        const double twice = p().*c.stat;
        EXPECT_NE(once, before) << c.key;
        EXPECT_EQ(once > before, c.grows) << c.key;
        EXPECT_DOUBLE_EQ(twice / once, once / before) << c.key;
    }
    // Life steal adds the same chance every time.
    apply("vampire", p(), taken);
    const double steal = p().vampire;
    apply("vampire", p(), taken);
    EXPECT_GT(steal, 0);
    EXPECT_DOUBLE_EQ(p().vampire, 2 * steal);
    // A heart card adds a full heart.
    p().hp = 10;
    const int most = p().max_hp;
    apply("heart", p(), taken);
    EXPECT_EQ(p().max_hp, most + 4);
    EXPECT_EQ(p().hp, 14);
    // Healing fills every heart.
    p().hp = 1;
    apply("heal", p(), taken);
    EXPECT_EQ(p().hp, p().max_hp);
    apply("multishot", p(), taken);
    EXPECT_TRUE(p().multishot);
    // A weapon card hands over and selects its weapon, slots kept in their order.
    apply("wand", p(), taken);
    apply("lance", p(), taken);
    EXPECT_EQ(p().weapons, (Keys{"sword", "lance", "wand"}));
    EXPECT_EQ(p().weapon, "lance");
}

TEST_F(UpgradeTest, ApplyCountsKeysInTheOrderFirstTaken) {
    for (const char* key : {"heart", "damage", "damage", "vampire", "wand", "damage", "heal"})
        EXPECT_TRUE(apply(key, p(), taken)) << key;
    // Counted in the order first taken, as the summary lists them.
    EXPECT_EQ(taken, (UpgradeCounts{
                         {"heart", 1}, {"damage", 3}, {"vampire", 1}, {"wand", 1}, {"heal", 1}}));
    // An unknown key is neither counted nor applied.
    const int most = p().max_hp;
    const double damage = p().damage_mult;
    EXPECT_FALSE(apply("wings", p(), taken));
    EXPECT_EQ(taken.times("wings"), 0);
    EXPECT_EQ(taken.size(), 5u);
    EXPECT_EQ(p().max_hp, most);
    EXPECT_EQ(p().damage_mult, damage);
}

TEST_F(UpgradeTest, EveryCardHasItsTextsAndIcon) {
    for (const Upgrade& u : POOL) {
        EXPECT_TRUE(std::any_of(UPGRADES.begin(), UPGRADES.end(), [&](const UpgradeRow& r) {
            return r.key == u.key;
        })) << u.key;
        EXPECT_NO_THROW(assets::image("icons/" + std::string(u.key) + ".png")) << u.key;
    }
}

TEST(Experience, EachLevelNeedsAStepMoreThanTheLast) {
    EXPECT_EQ(xp_needed(1), XP_BASE);
    for (int level = 1; level < 30; ++level)
        EXPECT_EQ(xp_needed(level + 1) - xp_needed(level), XP_STEP) << "level " << level;
}

}  // namespace
}  // namespace vontrel
