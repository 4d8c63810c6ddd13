// Test fixtures that run SDL headless, with its dummy video and audio (see headless_app.h).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/app.h"
#include "headless_app.h"
#include "platform/platform.h"
#include "app/save.h"

namespace vontrel {

// A key press as the keyboard reports it: the key and its place.
inline Event key_press(Key k) {
    Event e;
    e.type = Event::Type::key_down;
    e.key = k;
    e.scancode = platform::scancode_of(k);
    return e;
}

// For tests that load pictures, fonts or sounds without an application.
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::dummy_drivers();
        std::string error;
        ASSERT_TRUE(platform::init(error)) << error;
    }
    void TearDown() override { platform::quit(); }
};

// A headless application with a save record of its own, made afresh for every test.
class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::dummy_drivers();
        save.emplace();
        std::string error;
        app = App::create(error);
        ASSERT_TRUE(app) << error;
    }
    void TearDown() override {
        app.reset();
        save.reset();
    }

    // The save record as written to its file, if it was written.
    std::optional<save::Data> stored() const {
        std::ifstream in(save->file());
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return save::from_text(text.str());
    }

    std::optional<headless::SaveFolder> save;
    std::unique_ptr<App> app;
};

}  // namespace vontrel
