#include <gtest/gtest.h>

#include "rules/printed.h"

namespace vontrel {
namespace {

TEST(Printed, ScalarsAndContainers) {
    const std::vector<std::pair<Printed, std::string>> cases = {
        {Printed("slime"), "'slime'"},
        {Printed(-3), "-3"},
        {Printed::list({}), "[]"},
        {Printed::mapping({}), "{}"},
        {Printed::tuple({"ninja", "move", 380, 250}), "('ninja', 'move', 380, 250)"},
        {Printed::list({"sword", "lance"}), "['sword', 'lance']"},
        // Keys keep the order in which they were entered, not an alphabetical one.
        {Printed::mapping({{"lance", 1}, {"heart", 1}, {"damage", 2}}),
         "{'lance': 1, 'heart': 1, 'damage': 2}"},
        {Printed::list({Printed::tuple({1, Printed::tenth(21.3), 12}),
                        Printed::tuple({2, Printed::tenth(30.0), 10})}),
         "[(1, 21.3, 12), (2, 30.0, 10)]"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(value.str(), text);
}

TEST(Printed, WaveTimesRoundTheExactValueToOneDecimalWithTiesToEven) {
    const std::vector<std::pair<double, std::string>> cases = {
        {31.0, "31.0"},  {23.44, "23.4"},
        {23.46, "23.5"}, {0.25, "0.2"},  // an exact tie goes to the even tenth
        {0.75, "0.8"},                   // likewise, upwards
        {2.675, "2.7"},   // 2.67499999… in binary, yet still rounds up at one decimal
        {0.35, "0.3"},    // 0.34999999… in binary: not a tie
        {12.05, "12.1"},  // 12.050000000000000711 in binary
        {0.04, "0.0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Printed::tenth(value).str(), text) << value;
}

}  // namespace
}  // namespace vontrel
