// The fixture of the content database readers' tests: message boxes answered and recorded,
// content errors shown in them, and a folder of the test's own for the database files it writes,
// removed at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/error_boxes.h"
#include "platform/testing.h"

class DatabaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QxTestReset();
    QxSetAutoAnswerMessageBoxes(true);
    QxClearMessageBoxes();
    ShowContentErrorsInMessageBoxes();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (std::string(test->test_suite_name()) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `image` to the file `name` in the test's folder, replacing it; its path.
  std::string Write(const std::string& name, const std::string& image) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(image.data(), std::streamsize(image.size()));
    return path;
  }

  std::filesystem::path dir_;
};
