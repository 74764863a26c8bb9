// Where the user's folders are: the choice of the screenshot folder from what the environment says.
#include "launcher/user_folders.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

namespace kestovar::frontends {
namespace {

// One environment and the folder that has to come out of it. An empty variable or home stands for
// one that is not set.
struct FolderCase {
    const char* name;
    const char* userDirs; // user-dirs.dirs; nullptr: none
    const char* picturesVariable;
    const char* home;
    const char* expected; // "": no folder at all
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure, not the
// raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenshotFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScreenshotFolder, IsTheKestovarFolderInTheUsersPictures) {
    UserEnvironment environment;
    environment.home = GetParam().home;
    // Without a file the member keeps its default, so a missing file and a file that does not name
    // the pictures folder are separate cases.
    if (GetParam().userDirs) {
        environment.userDirs = GetParam().userDirs;
    }
    environment.picturesDirVariable = GetParam().picturesVariable;
    EXPECT_EQ(screenshotFolder(environment), GetParam().expected);
}

// The pictures folder is called "Bilder" here so that a wrong fall back to ~/Pictures would show
// in the result.
constexpr const char* typicalUserDirs = "# This file is written by xdg-user-dirs-update\n"
                                        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                        "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

// The order of choice is the pictures line of user-dirs, then the variable, then Pictures under
// the home folder, and a relative path is passed over at each step. With the variable "photos" and
// the home /home/ann the variable is skipped and /home/ann/Pictures/KESTOVAR comes out; with no
// home either, nothing is left and the result is empty. The names go through testNameOf because a
// GoogleTest name may not hold spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotFolder,
    ::testing::Values(
        FolderCase{"user-dirs under home", typicalUserDirs, "", "/home/ann", "/home/ann/Bilder/KESTOVAR"},
        FolderCase{"user-dirs with an absolute folder", "XDG_PICTURES_DIR=\"/data/pics\"\n", "", "/home/ann",
                   "/data/pics/KESTOVAR"},
        FolderCase{"user-dirs wins over the variable", typicalUserDirs, "/elsewhere", "/home/ann",
                   "/home/ann/Bilder/KESTOVAR"},
        FolderCase{"the last line that names it",
                   "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "", "/home/ann",
                   "/home/ann/B/KESTOVAR"},
        FolderCase{"spaces around and a Windows line end", "  XDG_PICTURES_DIR = \"$HOME/Fotos\"\r\n", "",
                   "/home/ann", "/home/ann/Fotos/KESTOVAR"},
        FolderCase{"a commented line does not count", "#XDG_PICTURES_DIR=\"$HOME/Old\"\n", "", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"a relative folder does not count", "XDG_PICTURES_DIR=\"Pictures\"\n", "", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"a longer name does not count", "XDG_PICTURES_DIR_OLD=\"$HOME/Old\"\n", "", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"pictures set to home itself", "XDG_PICTURES_DIR=\"$HOME\"\n", "", "/home/ann",
                   "/home/ann/KESTOVAR"},
        FolderCase{"the variable without user-dirs", nullptr, "/media/photos", "/home/ann",
                   "/media/photos/KESTOVAR"},
        FolderCase{"a relative variable does not count", nullptr, "photos", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"user-dirs without pictures", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"no user-dirs: ~/Pictures, made when missing", nullptr, "", "/home/ann",
                   "/home/ann/Pictures/KESTOVAR"},
        FolderCase{"the variable without a home", nullptr, "/media/photos", "", "/media/photos/KESTOVAR"},
        FolderCase{"no home: no folder, never the current one", nullptr, "", "", ""},
        FolderCase{"a relative home counts as none", nullptr, "", "ann", ""},
        FolderCase{"user-dirs under a relative home", typicalUserDirs, "", "ann", ""},
        FolderCase{"a relative variable and no home", nullptr, "photos", "", ""}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

// "$HOMEWORK" begins with "$HOME" but is another variable, so replacing the prefix would invent
// the folder /home/annWORK/x. With an empty home "$HOME/x" would turn into /x, at the root of the
// file system. In these cases the result is no value at all, which lets the caller go on to its
// next choice.
TEST(UserDirs, HomeIsPutInOnlyAsAWholeFolderName) {
    EXPECT_EQ(userDirFrom("XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "XDG_PICTURES_DIR", "/home/ann"),
              std::nullopt);
    EXPECT_EQ(userDirFrom("XDG_PICTURES_DIR=\"$HOME/x\"\n", "XDG_PICTURES_DIR", ""), std::nullopt)
        << "no home to put in";
    EXPECT_EQ(userDirFrom("XDG_PICTURES_DIR=$HOME/x\n", "XDG_PICTURES_DIR", "/home/ann"), std::nullopt)
        << "the value is always in quotes";
}

} // namespace
} // namespace kestovar::frontends
