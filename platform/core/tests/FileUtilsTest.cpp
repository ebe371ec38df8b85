/*
 * Checks how file names are taken apart, joined and resolved, and how the file functions act on
 * real files. The FileUtilsNames tests work on text only, while the FileUtilsDir tests run inside
 * a temporary folder made the current directory. Plain literals hold CP936 bytes and may use '\'
 * as separator, whereas the operating system is given UTF-8 names with '/'. Several tests
 * therefore look at the disk through UTF-8 names, so that a conversion that is wrong in the same
 * way on writing and reading still shows.
 */
#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// A fresh directory under the temporary folder, removed with its contents afterwards;
// the test runs with it as the current directory so relative names land inside.
class FileUtilsDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldCwd_ = GetCurrentDir();
        // If this fails, gtest skips the test body, so nothing is created in the old directory.
        ASSERT_TRUE(SetCurrentDir(root_));
    }
    void TearDown() override { SetCurrentDir(oldCwd_); }

    // Whether the operating system sees the file under its UTF-8 name.
    static bool NativeExists(const char8_t* utf8Name)
    {
        // Calls stat directly with the UTF-8 bytes, bypassing the name conversion being tested.
        struct stat st;
        return ::stat(reinterpret_cast<const char*>(utf8Name), &st) == 0;
    }

    plat::test::TempDir tmp_{"talo-fileutils"};
    // Initialized from tmp_, so it must stay declared after it.
    const String root_ = tmp_.Path();
    String oldCwd_;
};

} // namespace

TEST(FileUtilsNames, PartsOfFileNames)
{
    // path keeps its last separator and dir drops it, except where dropping it would change a root
    // or a doubled separator: "/" and "a//" stay. ext includes the dot, and a dot in a folder name
    // does not count: "a.b/c" has no extension.
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
        const char* changed;   // ChangeFileExt(name, ".bak")
    };
    const Case cases[] = {
        {"a/b/c.txt", "a/b/", "a/b", "c.txt", ".txt", "a/b/c.bak"},
        {"a\\b\\c.txt", "a\\b\\", "a\\b", "c.txt", ".txt", "a\\b\\c.bak"},
        {"App_Ini\\DBINI.Conf", "App_Ini\\", "App_Ini", "DBINI.Conf", ".Conf", "App_Ini\\DBINI.bak"},
        {"c.txt", "", "", "c.txt", ".txt", "c.bak"},
        {"/c.txt", "/", "/", "c.txt", ".txt", "/c.bak"},
        {"/", "/", "/", "", "", "/.bak"},
        {"", "", "", "", "", ".bak"},
        {"a/b/", "a/b/", "a/b", "", "", "a/b/.bak"},
        {"a.b/c", "a.b/", "a.b", "c", "", "a.b/c.bak"},
        {"a//b", "a//", "a//", "b", "", "a//b.bak"},
        {"a/b.", "a/", "a", "b.", ".", "a/b.bak"},
        {"a.tar.gz", "", "", "a.tar.gz", ".gz", "a.tar.bak"},
        {"报表/销售.xml", "报表/", "报表", "销售.xml", ".xml", "报表/销售.bak"},
        // 0x81 0x5C is one character whose second byte looks like '\'.
        {"d\\\x81\\.txt", "d\\", "d", "\x81\\.txt", ".txt", "d\\\x81\\.bak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".bak"), c.changed) << c.name;
    }
    // An empty new extension removes the dot as well.
    EXPECT_EQ(ChangeFileExt("a/b.txt", ""), "a/b");

    // Either separator at the end counts as present, so "a\" gets no '/' added. A lone "/" is
    // never stripped. In the last row the final 0x5C belongs to a two-byte character, so '/' is
    // added and nothing is removed.
    struct Trail { const char* in; const char* included; const char* excluded; };
    const Trail trails[] = {
        {"a", "a/", "a"},
        {"a/", "a/", "a"},
        {"a\\", "a\\", "a"},
        {"/", "/", "/"},
        {"", "/", ""},
        {"d\x81\\", "d\x81\\/", "d\x81\\"},
    };
    for (const Trail& t : trails) {
        EXPECT_EQ(IncludeTrailingPathDelimiter(t.in), t.included) << t.in;
        EXPECT_EQ(ExcludeTrailingPathDelimiter(t.in), t.excluded) << t.in;
    }

    EXPECT_EQ(plat::NativePath("App_Ini\\DBINI.Conf"), "App_Ini/DBINI.Conf");
    EXPECT_EQ(plat::NativePath("报表\\a"), reinterpret_cast<const char*>(u8"报表/a"));
    // The second byte of a character is not a separator: it is gone after conversion.
    EXPECT_EQ(plat::NativePath("\x81\\"), AnsiToUtf8("\x81\\"));
}

TEST(FileUtilsNames, RelativePaths)
{
    // Folders left over in base each become one "..", and the rest of dest follows. From
    // "/a/b/c/Child.ru3" to "/a/x/Parent.ru3" the folders b and c are left, giving
    // "../../x/Parent.ru3".
    struct Case {
        const char* base;
        const char* dest;
        const char* relative;
    };
    // Drive letters match in either case, "C:" with "c:", and a doubled separator counts as one.
    // The ".." parts use the separator style of the paths given.
    const Case cases[] = {
        {"C:\\Rep\\Sub\\Child.ru3", "C:\\Rep\\Parent.ru3", "..\\Parent.ru3"},
        {"C:\\Rep\\Child.ru3", "c:\\Rep\\Sub\\Parent.ru3", "Sub\\Parent.ru3"},
        {"/a/b/c/Child.ru3", "/a/x/Parent.ru3", "../../x/Parent.ru3"},
        {"/a/b/Child.ru3", "/a/b/Parent.ru3", "Parent.ru3"},
        {"/a//b/Child.ru3", "/a/Parent.ru3", "../Parent.ru3"},
        // A folder whose name's second byte is a backslash is one folder.
        {"/\x95\\/Child.ru3", "/Parent.ru3", "../Parent.ru3"},
        // No common root: the name stays absolute.
        {"C:\\Rep\\Child.ru3", "D:\\Rep\\Parent.ru3", "D:\\Rep\\Parent.ru3"},
        {"/a/Child.ru3", "C:\\a\\Parent.ru3", "C:\\a\\Parent.ru3"},
        {"Child.ru3", "/a/Parent.ru3", "/a/Parent.ru3"},
        {"/a/Child.ru3", "Parent.ru3", "Parent.ru3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractRelativePath(c.base, c.dest), c.relative) << c.base << " " << c.dest;
}

TEST_F(FileUtilsDir, ExpandFileNameResolvesRelativeNames)
{
    const String cwd = GetCurrentDir();
    EXPECT_EQ(cwd, root_);
    // Names are resolved as text, so the folder a need not exist: in "./a/../b//c" the dot goes,
    // ".." cancels a, and the double slash shrinks to one, leaving "b/c". ".." at the root stays
    // there, a closing '/' is kept, and an empty name stays empty instead of becoming the current
    // folder.
    struct Case { const char* in; String expected; };
    const Case cases[] = {
        {"x.txt", cwd + "/x.txt"},
        {"App_Ini\\DBINI.Conf", cwd + "/App_Ini/DBINI.Conf"},
        {"./a/../b//c", cwd + "/b/c"},
        {"a/", cwd + "/a/"},
        {"/usr/./lib/../bin", "/usr/bin"},
        {"/..", "/"},
        {"中文.ini", cwd + "/中文.ini"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandFileName(c.in), c.expected) << c.in;
}

TEST_F(FileUtilsDir, BackslashPathsAndChineseNamesReachTheFileSystem)
{
    EXPECT_FALSE(ForceDirectories(""));
    // All three levels are made by one call, and the files saved further down rely on the first
    // two.
    ASSERT_TRUE(ForceDirectories("App_Ini\\子目录\\深"));
    EXPECT_TRUE(NativeExists(u8"App_Ini/子目录/深"));
    EXPECT_TRUE(DirectoryExists("App_Ini\\子目录"));
    EXPECT_FALSE(FileExists("App_Ini\\子目录"));
    EXPECT_TRUE(ForceDirectories("App_Ini/子目录/深/"));   // already there

    // A file written through a string list under a Chinese name with '\' separators.
    TStringList l;
    l.Add("[DB]");
    l.Add("名称=收银");
    l.SaveToFile("App_Ini\\子目录\\配置.Conf");
    EXPECT_TRUE(NativeExists(u8"App_Ini/子目录/配置.Conf"));
    EXPECT_TRUE(FileExists("App_Ini\\子目录\\配置.Conf"));
    EXPECT_FALSE(DirectoryExists("App_Ini\\子目录\\配置.Conf"));
    {
        // Reads with the standard library in binary mode, so neither the name nor the line ends
        // pass through the code under test.
        std::ifstream in(reinterpret_cast<const char*>(u8"App_Ini/子目录/配置.Conf"),
                         std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "[DB]\r\n名称=收银\r\n");   // the CP936 bytes as they are
    }
    TStringList back;
    back.LoadFromFile("App_Ini/子目录/配置.Conf");
    EXPECT_EQ(back.GetValues("名称"), "收银");

    // A missing file on loading and a missing folder on saving raise different exception classes;
    // SaveToFile does not create folders.
    EXPECT_THROW(back.LoadFromFile("App_Ini\\没有.Conf"), EFOpenError);
    EXPECT_THROW(back.SaveToFile("没有目录\\x.txt"), EFCreateError);

    // Rename refuses to replace an existing file.
    l.SaveToFile("App_Ini\\其他.txt");
    // The refused rename must leave the source in place, since the next line renames it again.
    EXPECT_FALSE(RenameFile("App_Ini\\其他.txt", "App_Ini\\子目录\\配置.Conf"));
    EXPECT_TRUE(RenameFile("App_Ini\\其他.txt", "App_Ini\\改名.txt"));
    EXPECT_FALSE(FileExists("App_Ini\\其他.txt"));
    EXPECT_TRUE(FileExists("App_Ini\\改名.txt"));

    EXPECT_TRUE(DeleteFile("App_Ini\\改名.txt"));
    EXPECT_FALSE(DeleteFile("App_Ini\\改名.txt"));
    EXPECT_FALSE(RemoveDir("App_Ini\\子目录"));             // not empty
    EXPECT_TRUE(CreateDir("App_Ini\\空"));
    // Unlike ForceDirectories, CreateDir fails when the folder is already there.
    EXPECT_FALSE(CreateDir("App_Ini\\空"));
    EXPECT_TRUE(RemoveDir("App_Ini\\空"));
    EXPECT_FALSE(DirectoryExists("App_Ini\\空"));
}

TEST_F(FileUtilsDir, TempFileNamesAreUniqueAndCreated)
{
    String first, second;
    // Number 0 asks the function to choose a number and create the file. The first file still
    // exists during the second call, so that one must choose another name.
    Cardinal n1 = GetTempFileName(root_, "rptX", 0, first);
    Cardinal n2 = GetTempFileName(root_ + "/", "rpt", 0, second);
    ASSERT_NE(n1, 0u);
    ASSERT_NE(n2, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(FileExists(first));
    EXPECT_TRUE(FileExists(second));
    EXPECT_EQ(ExtractFilePath(first), root_ + "/");
    EXPECT_EQ(ExtractFileName(first).substr(0, 3), "rpt");
    EXPECT_EQ(ExtractFileExt(first), ".TMP");

    String fixed;
    // A number other than 0 is used as it is, in hexadecimal: 0x1F gives "ab1F.TMP". No file is
    // created, so the folder "d" need not exist.
    EXPECT_EQ(GetTempFileName("d", "ab", 0x1F, fixed), 0x1Fu);
    EXPECT_EQ(fixed, "d/ab1F.TMP");
    EXPECT_FALSE(FileExists(fixed));

    const String tmp = GetTempPath();
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(DirectoryExists(tmp));

    // With number 0 a file has to be created; in a missing folder that fails and the result is 0.
    EXPECT_EQ(GetTempFileName("没有目录", "x", 0, fixed), 0u);
}
