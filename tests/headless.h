// Tests that load pictures, fonts or sounds run SDL headless, with its dummy video and audio.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform.h"

namespace vontrel {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        ASSERT_TRUE(platform::init(error)) << error;
    }
    void TearDown() override { platform::quit(); }
};

}  // namespace vontrel
