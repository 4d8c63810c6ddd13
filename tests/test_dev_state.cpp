// What the browser page's test reads of the running game (the hook vontrel_dev_state), checked
// here since the hook exists only in the browser build: the keys it looks for and what they hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/dev_state.h"
#include "app/json.h"
#include "match.h"

namespace vontrel {
namespace {

// Builds on the match fixture and reads the state back through its JSON text, as the page does.
class DevState : public MatchTest {
  protected:
    // Takes a new snapshot on each call. Text that is not a JSON object fails the test and yields
    // an empty value.
    json::Value state() {
        const std::string text = dev_state(*app);
        std::optional<json::Value> v = json::parse(text);
        EXPECT_TRUE(v && v->kind == json::Value::Kind::object) << text;
        return v ? *v : json::Value{};
    }
    // Lists the keys in the order they were written, so comparisons with it check the order too.
    static std::vector<std::string> keys(const json::Value& v) {
        std::vector<std::string> out;
        for (const auto& [k, value] : v.object) out.push_back(k);
        return out;
    }
    // A missing list or a short one gives NAN, which equals nothing, so the comparison fails
    // instead of reading past the end.
    static double at(const json::Value& v, const char* key, std::size_t i) {
        const json::Value* list = v.find(key);
        return list && list->array.size() > i ? list->array[i].number() : NAN;
    }
};

// Outside a match the other keys are absent rather than empty, so a reader has to test for them.
TEST_F(DevState, AwayFromAMatchOnlyTheSoundAndTheTouchControls) {
    app->to_menu();
    app->toggle_mute();
    const json::Value v = state();
    EXPECT_EQ(keys(v), (std::vector<std::string>{"mute", "music", "touch"}));
    EXPECT_TRUE(v.find("mute")->boolean);
    EXPECT_EQ(v.find("music")->kind, json::Value::Kind::text);
}

TEST_F(DevState, TheMatchOnThePlayScreen) {
    const std::vector<std::string> all = {
        "mute", "music",        "touch",   "state", "paused", "time",  "hero",    "hero_screen",
        "foe",  "foe_distance", "foes_hp", "hurt",  "kills",  "cards", "weapons",
    };
    open_arena({300, 200});
    // 12.25 is exact in binary, so it can be compared for equality after the trip through text.
    g().time = 12.25;
    g().kills = 4;
    // Moved off the origin so that hero and hero_screen differ: the screen place is the position
    // less the camera, times SCALE.
    g().camera = Vector(100, 50);

    json::Value v = state();
    EXPECT_EQ(keys(v), all);
    EXPECT_EQ(v.find("state")->text, "fight");
    EXPECT_FALSE(v.find("paused")->boolean);
    EXPECT_FALSE(v.find("touch")->boolean);
    EXPECT_EQ(v.find("time")->number(), 12.25);
    EXPECT_EQ(v.find("foe_distance")->number(), -1) << "no foe on the field";
    EXPECT_EQ(v.find("foes_hp")->number(), 0);
    EXPECT_EQ(v.find("kills")->integer, 4);
    EXPECT_EQ(v.find("weapons")->integer, 1);
    EXPECT_EQ(v.find("cards")->integer, 0);

    // One slime is placed 100 to the right and the other 30 below. The nearer is added second, so
    // reporting simply the first foe would fail.
    auto far = place(EnemyKind::slime, {400, 200});
    auto near = place(EnemyKind::slime, {300, 230});
    // One point of damage makes this the only foe that counts as hurt.
    far->hp -= 1;
    // The earlier value is a snapshot and knows nothing of the two foes.
    v = state();
    EXPECT_EQ(at(v, "hero", 0), hero().pos.x);
    EXPECT_EQ(at(v, "hero", 1), hero().pos.y);
    EXPECT_EQ(at(v, "hero_screen", 0), (hero().pos.x - 100) * SCALE);
    EXPECT_EQ(at(v, "hero_screen", 1), (hero().pos.y - 50) * SCALE);
    EXPECT_EQ(at(v, "foe", 0), 300) << "the nearer foe";
    EXPECT_EQ(at(v, "foe", 1), 230);
    EXPECT_EQ(v.find("foe_distance")->number(), hero().pos.distance_to(near->pos));
    EXPECT_EQ(v.find("foes_hp")->number(), far->hp + near->hp);
    EXPECT_EQ(v.find("hurt")->integer, 1) << "only the foe struck";

    // Pausing goes through the real key press, not by setting a flag.
    press(key(Key::escape));
    EXPECT_TRUE(state().find("paused")->boolean);
}

}  // namespace
}  // namespace vontrel
