// The content folder rule and content file paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "content/content_path.h"

namespace {

struct PathCase {
  const wchar_t* program;
  const wchar_t* name;
  const wchar_t* expected;
};

TEST(ContentPath, RuleForProgramLocations) {
  const PathCase cases[] = {
      // A program outside the package tree reads its content beside itself.
      {L"/Storage Card/Reference/app", L"QLXest.pdb", L"/Storage Card/Reference/QLXest.pdb"},
      // The mirrored package tree.
      {L"/Program Files/Norvane QLX Program 1.1/Norvane/QLX 1.1/app", L"QLXest.pdb",
       L"/Program Files/Norvane QLX Content 1.1/Norvane/QLX 1.1/QLXest.pdb"},
      {L"/Storage Card/Norvane QLX Program 1.1/Norvane/QLX 1.1/app", L"QLXest.pdb",
       L"/Storage Card/Norvane QLX Content 1.1/Norvane/QLX 1.1/QLXest.pdb"},
      // The marker test is a substring test over the whole folder.
      {L"/Norvane QLX Program 1.1 Beta/A/B/C/app", L"x",
       L"/Norvane QLX Program 1.1 Beta/Norvane QLX Content 1.1/Norvane/QLX 1.1/x"},
      // The package tree at the top of the file system.
      {L"/Norvane QLX Program 1.1/Norvane/QLX 1.1/app", L"x", L"/Norvane QLX Content 1.1/Norvane/QLX 1.1/x"},
      // Too few levels above the marker to mirror: the program folder itself.
      {L"/Norvane QLX Program 1.1/app", L"x", L"/Norvane QLX Program 1.1/x"},
      {L"/a/Norvane QLX Program 1.1/app", L"x", L"/a/Norvane QLX Program 1.1/x"},
      // Names written with '\' land in the subfolder.
      {L"/Storage Card/Reference/app", L"images\\TF3.jpg", L"/Storage Card/Reference/images/TF3.jpg"},
      // The test is case-sensitive.
      {L"/x/norvane qlx program 1.1/N/Q/app", L"x", L"/x/norvane qlx program 1.1/N/Q/x"},
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(ContentPathForProgram(c.program, c.name), c.expected) << std::wstring(c.program);
}

class ContentPathOverride : public ::testing::Test {
 protected:
  void TearDown() override { SetContentFolderOverride(L""); }
};

TEST_F(ContentPathOverride, DefaultRuleUsesTheRunningProgramsFolder) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string self(exe, size_t(n));
  std::string expected = self.substr(0, self.rfind('/') + 1) + "images/AF1.jpg";
  EXPECT_EQ(ContentPath(L"images\\AF1.jpg"), expected);
}

TEST_F(ContentPathOverride, OverrideReplacesTheRule) {
  SetContentFolderOverride(L"/srv/content");
  EXPECT_EQ(ContentFolder(), L"/srv/content/");
  char out[kContentPathBuffer];
  BuildContentPath(L"images\\AF1.jpg", out);
  EXPECT_STREQ(out, "/srv/content/images/AF1.jpg");
  // A relative folder is taken from the current directory when it is set.
  SetContentFolderOverride(L"rel/dir");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  EXPECT_EQ(ContentPath(L"a.pdb"), std::string(cwd) + "/rel/dir/a.pdb");
  // File-name bytes pass through unchanged: the platform widens them one to one through the
  // code page, so a UTF-8 name "café" arrives as "cafÃ©" and narrows back to its own bytes.
  SetContentFolderOverride(L"/tmp/caf\x00C3\x00A9");
  EXPECT_EQ(ContentPath(L"a"), "/tmp/caf\xC3\xA9/a");
  EXPECT_EQ(WidePathFromNarrow("/tmp/caf\xC3\xA9/a"), L"/tmp/caf\x00C3\x00A9/a");
}

TEST_F(ContentPathOverride, PathsLongerThanTheBufferFailCleanly) {
  // "/" + 193 characters + "/" + "a.pdb" is 200 characters: one too many for the 200-byte buffer.
  std::wstring dir = L"/" + std::wstring(193, L'd');
  SetContentFolderOverride(dir);
  char out[kContentPathBuffer + 8];
  memset(out, 'X', sizeof out);
  BuildContentPath(L"a.pdb", out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(out[1], 'X') << "nothing written past the terminator";
  // One character shorter fits exactly: 199 characters and the zero.
  BuildContentPath(L"a.pd", out);
  EXPECT_EQ(strlen(out), kContentPathBuffer - 1);
  // The explicit-size form and the unlimited form.
  char small[8];
  BuildContentPath(L"a.pd", small, sizeof small);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(ContentPath(L"a.pdb").size(), 200u);
}

}  // namespace
