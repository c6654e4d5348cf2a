/*
 * Checks how file names turn into paths and which paths count as inside the sandbox, on a real
 * directory tree built for each test. A plain name is looked up in the resolution directories and
 * then in the root, while a path named by a file is resolved first and judged separately by
 * isInsideSandbox. The file utilities are shared, so assets_ restores the root and search order,
 * and tests that change the writable path restore it themselves.
 */
#include "engine/FileUtils.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// A fresh asset root "<tmp>/.../root" with a file beside it that no lookup may reach.
class FileUtilsRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty base would make root_ a relative path and put the files in the working
        // directory.
        ASSERT_FALSE(base_.empty());
        fs::create_directories(root_);
        writeFile(base_ / "secret.txt", "outside");
    }

    FileUtils& files_ = FileUtils::getInstance();
    TempDir dir_{"file-utils"};
    const fs::path base_ = dir_.path(), root_ = base_ / "root";
    ScopedAssetRoot assets_{root_.string()};
};

TEST_F(FileUtilsRoot, ResolutionDirectoriesAreTriedInOrderThenTheRoot) {
    writeFile(root_ / "sound" / "a.wav", "");
    writeFile(root_ / "map-2x" / "a.wav", "");
    writeFile(root_ / "a.wav", "");
    writeFile(root_ / "map-2x" / "b.tmx", "");
    writeFile(root_ / "b.tmx", "");
    writeFile(root_ / "c.png", "");
    writeFile(root_ / "map-2x" / "sub" / "d.tsx", "");
    fs::create_directories(root_ / "map-2x" / "dir.png");
    // a.wav exists in all three places, so sound wins; b.tmx is not in sound and comes from
    // map-2x. The trailing slash must not show up doubled in the result.
    files_.setSearchResolutionsOrder({"sound", "map-2x/"});

    const std::pair<const char*, fs::path> cases[] = {
        {"a.wav", root_ / "sound" / "a.wav"},
        {"b.tmx", root_ / "map-2x" / "b.tmx"},
        {"c.png", root_ / "c.png"},
        {"sub/d.tsx", root_ / "map-2x" / "sub" / "d.tsx"},
        {"./c.png", root_ / "c.png"},
        {"missing.png", ""},
        {"dir.png", ""}, // a directory is not a resource
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(files_.fullPathForFilename(name), expected.string()) << name;

    files_.setSearchResolutionsOrder({"map-2x", "sound"});
    EXPECT_EQ(files_.fullPathForFilename("a.wav"), (root_ / "map-2x" / "a.wav").string());
}

TEST_F(FileUtilsRoot, NamesThatLeaveTheRootAreRefused) {
    // Two dots count only as a whole path part: ..a.png passes, while dir/.. is refused although
    // it would end at the root itself. Backslashes separate parts too.
    const std::pair<const char*, bool> names[] = {
        {"a.png", true},        {"map-2x/1-1.tmx", true}, {"..a.png", true},
        {"a..png", true},       {"./a.png", true},        {"", false},
        {"..", false},          {"../a.png", false},      {"dir/../../a", false},
        {"dir/..", false},      {"/etc/passwd", false},   {"a\\..\\..\\b", false},
        {"C:\\windows", false},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(FileUtils::isSafeRelativeName(name), safe) << name;

    LogCapture logs;
    // SetUp wrote this file, so the empty answer comes from the refusal and not from a missing
    // file.
    EXPECT_EQ(files_.fullPathForFilename("../secret.txt"), "");
    EXPECT_TRUE(logs.contains("../secret.txt: refused")) << (logs.lines.empty() ? "" : logs.lines[0]);
    // A full path the game built itself (the writable directory) is used as it is.
    std::string outside = (base_ / "secret.txt").string();
    EXPECT_EQ(files_.fullPathForFilename(outside), outside);
    EXPECT_EQ(files_.fullPathForFilename((base_ / "none.txt").string()), "");
}

TEST_F(FileUtilsRoot, PathsNamedByAFileResolveFromItsFolderAndTheSandboxHoldsWholeFolders) {
    const std::string maps = (root_ / "maps").string();
    // Parts are worked off from the left: ./a/../../../secret.txt goes from maps into a, back to
    // maps, to the root and to the directory above it. Resolving may thus leave the root, but
    // absolute and drive names give an empty result.
    const std::pair<const char*, std::string> resolved[] = {
        {"t.tsx", maps + "/t.tsx"},
        {"../t.tsx", root_.string() + "/t.tsx"},
        {"./a/../../../secret.txt", base_.string() + "/secret.txt"},
        {"..\\art\\t.png", root_.string() + "/art/t.png"},
        {"", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"C:/tiles.tsx", ""},
    };
    for (const auto& [name, expected] : resolved)
        EXPECT_EQ(FileUtils::resolveRelativeTo(maps + "/", name), expected) << name;
    // The explicit length keeps the zero byte in the name; such a name resolves to nothing.
    EXPECT_EQ(FileUtils::resolveRelativeTo(maps, std::string("a\0b", 3)), "");

    const std::string previousWritable = files_.getWritablePath();
    files_.setWritablePath((base_ / "save").string());
    // root2, rootx and saved merely begin with an allowed folder's name, so a plain prefix
    // comparison would let them in.
    const std::pair<fs::path, bool> inside[] = {
        {root_ / "maps" / "t.tsx", true},    {root_, true},
        {root_ / "a" / ".." / "b", true},    {root_ / ".." / "secret.txt", false},
        {base_ / "root2" / "x", false},      {base_ / "rootx", false},
        {base_ / "save" / "shot.jpg", true}, {base_ / "saved", false},
    };
    for (const auto& [path, expected] : inside)
        EXPECT_EQ(files_.isInsideSandbox(path.string()), expected) << path;
    EXPECT_TRUE(FileUtils::isInsideDirectory("/a/b", "/"));
    EXPECT_TRUE(FileUtils::isInsideDirectory("/a/b/c", "/a/b/"));
    EXPECT_FALSE(FileUtils::isInsideDirectory("/a/b", ""));
    files_.setWritablePath(previousWritable);
}

TEST_F(FileUtilsRoot, ReadsWholeFilesAndNamesTheOnesItCannot) {
    // The length is given because the zero byte would otherwise end the string after one
    // character.
    const std::string bytes("a\0b\r\n\xff", 6);
    writeFile(root_ / "bin.dat", bytes);
    std::string out;
    ASSERT_TRUE(files_.readFile(files_.fullPathForFilename("bin.dat"), out));
    EXPECT_EQ(out, bytes);

    LogCapture logs;
    std::string missing = (root_ / "gone.dat").string();
    EXPECT_FALSE(files_.readFile(missing, out));
    // out still held the six bytes read above, so this shows that a failed read clears it.
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(logs.contains(missing + ": cannot read")) << (logs.lines.empty() ? "" : logs.lines[0]);
    EXPECT_FALSE(files_.readFile(root_.string(), out)); // a directory
}

TEST_F(FileUtilsRoot, WritablePathIsCreatedAndEndsWithASlash) {
    std::string previous = files_.getWritablePath();
    fs::path dir = base_ / "save" / "deeper";
    // Neither save nor deeper exists yet, so setting the path has to create both.
    files_.setWritablePath(dir.string());
    EXPECT_EQ(files_.getWritablePath(), dir.string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    files_.setWritablePath(dir.string() + "/");
    EXPECT_EQ(files_.getWritablePath(), dir.string() + "/");
    files_.setWritablePath(previous);
}

} // namespace
