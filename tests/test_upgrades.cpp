#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "headless.h"
#include "platform/platform.h"
#include "rules/upgrades.h"
#include "view/assets.h"
#include "view/i18n.h"

namespace vontrel {
namespace {

using Keys = std::vector<UpgradeId>;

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

// The upgrades of POOL, in its order, whose first wave is `wave` or earlier.
Keys keys_from_their_first_wave(int wave) {
    Keys keys;
    for (const Upgrade& u : POOL)
        if (u.first_wave <= wave) keys.push_back(u.id);
    return keys;
}

bool holds(const Keys& keys, UpgradeId id) {
    return std::find(keys.begin(), keys.end(), id) != keys.end();
}

TEST_F(UpgradeTest, KeysJoinTheOfferFromTheirFirstWave) {
    // Hurt and holding the wand, the hero may be offered every key from its first wave on.
    p().hp = p().max_hp - 1;
    p().unlock(WeaponId::wand);
    for (int wave = 1; wave <= WAVES_TOTAL; ++wave)
        EXPECT_EQ(available(p(), taken, wave), keys_from_their_first_wave(wave)) << "wave " << wave;
}

TEST_F(UpgradeTest, FullHealthNoWandAndTheMostHeartsHoldTheirKeysBack) {
    const Keys all = keys_from_their_first_wave(WAVES_TOTAL);
    ASSERT_TRUE(holds(all, UpgradeId::heal) && holds(all, UpgradeId::multishot) &&
                holds(all, UpgradeId::heart));
    // Full health: no "heal". Three bolts need a wand to fire them.
    Keys keys = available(p(), taken, WAVES_TOTAL);
    EXPECT_FALSE(holds(keys, UpgradeId::heal));
    EXPECT_FALSE(holds(keys, UpgradeId::multishot));
    p().hp = p().max_hp - 1;
    p().unlock(WeaponId::wand);
    keys = available(p(), taken, WAVES_TOTAL);
    EXPECT_TRUE(holds(keys, UpgradeId::heal));
    EXPECT_TRUE(holds(keys, UpgradeId::multishot));
    // The most hearts never see "heart", whatever was taken.
    p().max_hp = PLAYER_MAX_HEARTS * 4;
    EXPECT_FALSE(holds(available(p(), taken, WAVES_TOTAL), UpgradeId::heart));
}

TEST_F(UpgradeTest, EveryKeyIsOfferedUntilTakenUpToItsLimit) {
    p().hp = p().max_hp - 1;
    p().unlock(WeaponId::wand);
    for (const Upgrade& u : POOL) {
        UpgradeCounts t;
        t[u.id] = u.limit - 1;
        EXPECT_TRUE(holds(available(p(), t, WAVES_TOTAL), u.id)) << u.name;
        t[u.id] = u.limit;
        EXPECT_FALSE(holds(available(p(), t, WAVES_TOTAL), u.id)) << u.name;
    }
    // The heart's limit stops the hero at the most hearts at the latest.
    const Upgrade& heart = stats(UpgradeId::heart);
    for (int i = 0; i < heart.limit; ++i) apply(UpgradeId::heart, p(), taken);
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
        EXPECT_EQ(std::set<UpgradeId>(offered.begin(), offered.end()).size(), 3u);
        const Keys pool = available(p(), taken, 3);
        for (const UpgradeId k : offered)
            EXPECT_NE(std::find(pool.begin(), pool.end(), k), pool.end()) << name(k);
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
        for (const UpgradeId k : keys) weights.push_back(stats(k).weight);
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
    for (const Upgrade& u : POOL) taken[u.id] = u.limit;
    taken[UpgradeId::heart] = 0;
    taken[UpgradeId::damage] = stats(UpgradeId::damage).limit - 1;
    Rng rng(9);
    Keys offered = deal_cards(p(), taken, 9, rng);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (Keys{UpgradeId::heart, UpgradeId::damage}));
    expect_draws(rng, 9, 2);
    // Nothing left: an empty offer, and no draw made.
    taken[UpgradeId::heart] = stats(UpgradeId::heart).limit;
    taken[UpgradeId::damage] = stats(UpgradeId::damage).limit;
    Rng empty(9);
    EXPECT_TRUE(deal_cards(p(), taken, 9, empty).empty());
    expect_draws(empty, 9, 0);
}

TEST_F(UpgradeTest, FirstCardsComeInTheSharesOfTheirWeights) {
    // Wave 2, hurt: the lance among the plain keys.
    p().hp = 6;
    const Keys keys = available(p(), taken, 2);
    ASSERT_TRUE(holds(keys, UpgradeId::lance));
    double total = 0;
    for (const UpgradeId k : keys) total += stats(k).weight;
    std::map<UpgradeId, int> first;
    Rng rng(77);
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++first[deal_cards(p(), taken, 2, rng).front()];
    for (const UpgradeId k : keys)
        EXPECT_NEAR(first[k] / double(n), stats(k).weight / total, 0.012) << name(k);
}

TEST_F(UpgradeTest, EachCardStacksItsOwnEffect) {
    // Cards that scale a stat scale it by the same factor every time, the promised way.
    struct Case {
        UpgradeId key;
        double Player::*stat;
        bool grows;
    };
    const Case cases[] = {
        {UpgradeId::damage, &Player::damage_mult, true},
        {UpgradeId::speed, &Player::speed, true},
        {UpgradeId::haste, &Player::cooldown_mult, false},
        {UpgradeId::reach, &Player::reach_mult, true},
        {UpgradeId::knockback, &Player::knock_mult, true},
    };
    for (const Case& c : cases) {
        const double before = p().*c.stat;
        apply(c.key, p(), taken);
        const double once = p().*c.stat;
        apply(c.key, p(), taken);
        const double twice = p().*c.stat;
        EXPECT_NE(once, before) << name(c.key);
        EXPECT_EQ(once > before, c.grows) << name(c.key);
        EXPECT_DOUBLE_EQ(twice / once, once / before) << name(c.key);
    }
    // Life steal adds the same chance every time.
    apply(UpgradeId::vampire, p(), taken);
    const double steal = p().vampire;
    apply(UpgradeId::vampire, p(), taken);
    EXPECT_GT(steal, 0);
    EXPECT_DOUBLE_EQ(p().vampire, 2 * steal);
    // A heart card adds a full heart.
    p().hp = 10;
    const int most = p().max_hp;
    apply(UpgradeId::heart, p(), taken);
    EXPECT_EQ(p().max_hp, most + 4);
    EXPECT_EQ(p().hp, 14);
    // Healing fills every heart.
    p().hp = 1;
    apply(UpgradeId::heal, p(), taken);
    EXPECT_EQ(p().hp, p().max_hp);
    apply(UpgradeId::multishot, p(), taken);
    EXPECT_TRUE(p().multishot);
    // A weapon card hands over and selects its weapon, slots kept in their order.
    apply(UpgradeId::wand, p(), taken);
    apply(UpgradeId::lance, p(), taken);
    EXPECT_EQ(p().weapons,
              (std::vector<WeaponId>{WeaponId::sword, WeaponId::lance, WeaponId::wand}));
    EXPECT_EQ(p().weapon, WeaponId::lance);
}

TEST_F(UpgradeTest, ApplyCountsKeysInTheOrderFirstTaken) {
    using enum UpgradeId;
    for (const UpgradeId id : {heart, damage, damage, vampire, wand, damage, heal})
        apply(id, p(), taken);
    // Counted in the order first taken, as the summary lists them.
    EXPECT_EQ(taken, (UpgradeCounts{{heart, 1}, {damage, 3}, {vampire, 1}, {wand, 1}, {heal, 1}}));
    EXPECT_EQ(taken.times(knockback), 0);
}

TEST_F(UpgradeTest, EveryCardHasItsTextsAndIcon) {
    for (const Upgrade& u : POOL) {
        EXPECT_TRUE(std::any_of(UPGRADES.begin(), UPGRADES.end(), [&](const UpgradeRow& r) {
            return r.key == u.name;
        })) << u.name;
        EXPECT_NO_THROW(assets::image("icons/" + std::string(u.name) + ".png")) << u.name;
    }
}

// Files and the command line name weapons and cards; every name finds its row and nothing
// else finds one.
TEST(Names, EveryNameFindsItsOwnRowAndNoOtherTextDoes) {
    for (const Weapon& w : WEAPONS) EXPECT_EQ(weapon_named(w.name), w.id) << w.name;
    for (const Upgrade& u : POOL) EXPECT_EQ(upgrade_named(u.name), u.id) << u.name;
    for (const char* stranger : {"", "axe", "Sword", "wand ", "wings", "hearts"}) {
        EXPECT_EQ(weapon_named(stranger), std::nullopt) << stranger;
        EXPECT_EQ(upgrade_named(stranger), std::nullopt) << stranger;
    }
}

TEST(Experience, EachLevelNeedsAStepMoreThanTheLast) {
    EXPECT_EQ(xp_needed(1), XP_BASE);
    for (int level = 1; level < 30; ++level)
        EXPECT_EQ(xp_needed(level + 1) - xp_needed(level), XP_STEP) << "level " << level;
}

}  // namespace
}  // namespace vontrel
