// Files by handle, packed file dates, attributes, searches, disks and the name helpers
// that work on whole paths.
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/SysError.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

// Each test runs with its own temporary folder as the current directory, so bare names such as
// "a.bin" land there. TearDown goes back to the old directory before tmp_ is destroyed, because
// gtest deletes the fixture only after TearDown.
class FileHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldCwd_ = GetCurrentDir();
        ASSERT_TRUE(SetCurrentDir(tmp_.Path()));
    }
    void TearDown() override { SetCurrentDir(oldCwd_); }

    // A failed ASSERT in this helper returns from Write only; the calling test is marked failed
    // but goes on.
    static void Write(const String& name, const String& data) { ASSERT_TRUE(plat::ReplaceFile(name, data)); }

    plat::test::TempDir tmp_{"talo-filehandles"};
    String oldCwd_;
};

TEST_F(FileHandles, OpenReadWriteSeekClose)
{
    // The handle from FileCreate serves for reading as well as writing: the same h is read back
    // below.
    const Integer h = FileCreate("a.bin");
    ASSERT_GE(h, 0);
    EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
    EXPECT_EQ(FileSeek(h, 6, 0), 6);
    // Zero-filled, so the 5 bytes read into it end as a C string. The read asks for 8 bytes, but
    // only 5 remain after position 6 of 11.
    char buf[8] = {};
    EXPECT_EQ(FileRead(h, buf, 8), 5);
    EXPECT_STREQ(buf, "world");
    // Origin 2 counts from the end: 11 - 5 = 6. Origin 0 counts from the start, and 3 is no origin
    // at all, so it gives -1 and sets the error.
    EXPECT_EQ(FileSeek(h, -5, 2), 6);
    EXPECT_EQ(FileSeek(h, 0, 3), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    FileClose(h);

    const Integer r = FileOpen("a.bin", fmOpenRead | fmShareDenyNone);
    ASSERT_GE(r, 0);
    EXPECT_EQ(FileWrite(r, "x", 1), -1);   // opened for reading only
    EXPECT_EQ(FileRead(r, buf, 5), 5);
    FileClose(r);
    EXPECT_EQ(FileRead(r, buf, 1), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_EQ(FileOpen("missing.bin", fmOpenRead), -1);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder reports the same error as a missing file here, while FindFirst tells the
    // two apart with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(FileCreate("no/such/folder.bin"), -1);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileHandles, PackedFileDates)
{
    struct Case {
        const char* when;
        Integer packed;
    };
    // year-1980 in bits 25.., month 21.., day 16.., hour 11.., minute 5.., seconds / 2
    const Case cases[] = {
        {"1980-01-01 00:00:00", (1 << 21) | (1 << 16)},
        {"2024-02-29 13:45:58", (44 << 25) | (2 << 21) | (29 << 16) | (13 << 11) | (45 << 5) | 29},
        {"2107-12-31 23:59:58", Integer((127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u)},
    };
    // The 2107 row holds the largest year, 127 in seven bits. Shifted by 25 it reaches bit 31, so
    // the table builds it from unsigned values and the packed Integer comes out negative.
    for (const Case& c : cases) {
        const TDateTime when = StrToDateTime(c.when);
        EXPECT_EQ(DateTimeToFileDate(when), c.packed) << c.when;
        EXPECT_DOUBLE_EQ(FileDateToDateTime(c.packed), when) << c.when;
    }
    // odd seconds fall to the even one below; dates outside the packed range give 0
    EXPECT_EQ(DateTimeToFileDate(StrToDateTime("2024-02-29 13:45:59")), cases[1].packed);
    EXPECT_EQ(DateTimeToFileDate(StrToDateTime("1979-12-31 23:59:59")), 0);
    // Zero has month 0 and day 0, which is no date, so the value that stands for "out of range"
    // cannot be turned back into one.
    EXPECT_THROW(FileDateToDateTime(0), EConvertError);

    // A file's date set by handle is read back by name and by handle.
    const Integer h = FileCreate("dated.txt");
    ASSERT_GE(h, 0);
    // FileSetDate returns 0 or the error code itself, unlike FileGetDate and FileAge, which return
    // -1 on failure.
    EXPECT_EQ(FileSetDate(h, cases[1].packed), 0);
    EXPECT_EQ(FileGetDate(h), cases[1].packed);
    FileClose(h);
    EXPECT_EQ(FileAge("dated.txt"), cases[1].packed);
    EXPECT_EQ(FileAge("missing.txt"), -1);
    ASSERT_TRUE(CreateDir("folder"));
    // A folder counts as no file, so it has no age even though it exists.
    EXPECT_EQ(FileAge("folder"), -1);
    EXPECT_EQ(FileGetDate(-1), -1);
    EXPECT_EQ(FileSetDate(-1, cases[1].packed), Integer(ERROR_INVALID_HANDLE));
}

TEST_F(FileHandles, Attributes)
{
    Write("plain.txt", "x");
    Write(".hidden", "x");
    ASSERT_TRUE(CreateDir("dir"));
    EXPECT_EQ(FileGetAttr("plain.txt"), 0);
    // The leading dot alone makes a file hidden.
    EXPECT_EQ(FileGetAttr(".hidden"), faHidden);
    EXPECT_EQ(FileGetAttr("dir"), faDirectory);
    EXPECT_EQ(FileGetAttr("dir/"), faDirectory);
    EXPECT_EQ(FileGetAttr("missing"), -1);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // faArchive is accepted but not kept: only faReadOnly is read back. Setting 0 afterwards makes
    // the file writable again.
    EXPECT_EQ(FileSetAttr("plain.txt", faReadOnly | faArchive), 0);
    EXPECT_EQ(FileGetAttr("plain.txt"), faReadOnly);
    EXPECT_EQ(FileSetAttr("plain.txt", 0), 0);
    EXPECT_EQ(FileGetAttr("plain.txt"), 0);
    EXPECT_EQ(FileSetAttr("missing", 0), Integer(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileHandles, SearchesMatchMasksAndAttributes)
{
    for (const char* name : {"a.txt", "b.TXT", "c.dat", "readme", ".profile", "报表.txt"})
        Write(name, "12345");
    ASSERT_TRUE(CreateDir("sub"));

    // Every name a search with this mask and these attributes finds, in order.
    auto found = [](const String& path, Integer attr) {
        std::vector<String> names;
        TSearchRec f;
        // FindFirst and FindNext share the record f, and 0 means it holds a match. A search that
        // runs out must end with ERROR_NO_MORE_FILES, and FindClose resets the handle to 0.
        Integer code = FindFirst(path, attr, f);
        while (code == 0) {
            names.push_back(f.Name);
            code = FindNext(f);
        }
        EXPECT_EQ(code, Integer(ERROR_NO_MORE_FILES)) << path;
        FindClose(f);
        EXPECT_EQ(f.FindHandle, 0);
        return names;
    };
    using Names = std::vector<String>;
    // With attributes 0 the hidden .profile and the folder sub are left out. Letter case in the
    // mask does not matter, so b.TXT matches too.
    EXPECT_EQ(found("*.txt", 0), (Names{"a.txt", "b.TXT", "报表.txt"}));
    // "*.*" also takes names without a dot, such as readme; "readme.*" below does the same.
    EXPECT_EQ(found("*.*", 0), (Names{"a.txt", "b.TXT", "c.dat", "readme", "报表.txt"}));
    EXPECT_EQ(found("*.*", faAnyFile), (Names{".", "..", ".profile", "a.txt", "b.TXT", "c.dat", "readme", "sub",
                                            "报表.txt"}));
    EXPECT_EQ(found("?.txt", 0), (Names{"a.txt", "b.TXT"}));
    EXPECT_EQ(found("??.txt", 0), (Names{"报表.txt"}));   // '?' takes a whole double-byte character
    EXPECT_EQ(found("readme.*", 0), Names{"readme"});
    // The mask may carry a full path, but the names found come back without it.
    EXPECT_EQ(found(tmp_.File("s*"), faDirectory), Names{"sub"});

    TSearchRec f;
    ASSERT_EQ(FindFirst("c.dat", faAnyFile, f), 0);
    EXPECT_EQ(f.Name, "c.dat");
    EXPECT_EQ(f.Size, 5);
    EXPECT_EQ(f.Attr, 0);
    // faAnyFile excludes nothing, so ExcludeAttr is 0. Size is 5 because each file was written
    // with "12345".
    EXPECT_EQ(f.ExcludeAttr, 0);
    EXPECT_EQ(f.Time, FileAge("c.dat"));
    EXPECT_GT(f.FindHandle, 0);
    // A new search through the same record ends the old one first.
    ASSERT_EQ(FindFirst("sub", faDirectory, f), 0);
    EXPECT_EQ(f.Attr, faDirectory);
    EXPECT_EQ(f.Size, 0);
    FindClose(f);
    EXPECT_EQ(FindNext(f), Integer(ERROR_INVALID_HANDLE));

    // No match at the first step is ERROR_FILE_NOT_FOUND, not the ERROR_NO_MORE_FILES that ends a
    // search under way. A failed FindFirst leaves the handle at 0.
    EXPECT_EQ(FindFirst("*.none", faAnyFile, f), Integer(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(FindFirst("nowhere/*.*", faAnyFile, f), Integer(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(f.FindHandle, 0);
}

TEST_F(FileHandles, DisksAreTheDiskOfTheCurrentFolder)
{
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(".", &vfs), 0);
    // f_blocks counts units of f_frsize bytes; both are widened to Int64 before the product so
    // that large disks do not overflow.
    const Int64 size = Int64(vfs.f_blocks) * Int64(vfs.f_frsize);
    EXPECT_EQ(DiskSize(0), size);
    EXPECT_EQ(DiskSize(3), size);
    EXPECT_GT(DiskFree(0), 0);
    EXPECT_LE(DiskFree(0), size);
    // 27 is one past the 26 drive letters and gives -1, while 0 and 3 both mean the disk of the
    // current folder.
    EXPECT_EQ(DiskSize(27), -1);
    EXPECT_EQ(DiskFree(255), -1);
}

TEST_F(FileHandles, RelativePathsAndSearchLists)
{
    // The last part of base is taken as a file name and dropped. For "/a/b/base.txt" and
    // "/a/x/d.txt" the common part is "/a/", one folder (b) is left, so the result is "../" plus
    // "x/d.txt".
    struct Case {
        const char* base;
        const char* dest;
        const char* relative;
    };
    const Case cases[] = {
        {"/a/b/base.txt", "/a/b/c/d.txt", "c/d.txt"},
        {"/a/b/base.txt", "/a/x/d.txt", "../x/d.txt"},
        {"/a/b/", "/d.txt", "../../d.txt"},
        {"/a/b/base.txt", "/a/b/d.txt", "d.txt"},
        {"a\\b\\base.txt", "a\\c\\d.txt", "..\\c\\d.txt"},
        {"/a/B/x", "/a/b/d.txt", "../b/d.txt"},   // folder names compare exactly
        {"rel/x", "/abs/d.txt", "/abs/d.txt"},
        {"a/b/x", "d.txt", "../../d.txt"},
        {"x", "d.txt", "d.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractRelativePath(c.base, c.dest), c.relative) << c.base << " -> " << c.dest;

    ASSERT_TRUE(ForceDirectories("one"));
    ASSERT_TRUE(ForceDirectories("two"));
    Write("two/f.ini", "x");
    Write("here.ini", "x");
    // The blank after ';' is skipped, and the result keeps the form of the list entry: a relative
    // entry gives a relative name.
    EXPECT_EQ(FileSearch("f.ini", "one; two"), "two/f.ini");
    // The entry ending in '/' does not get a second one.
    EXPECT_EQ(FileSearch("f.ini", tmp_.Path() + "/one;" + tmp_.Path() + "/two/"), tmp_.File("two/f.ini"));
    // The current folder is searched even though the list does not name it.
    EXPECT_EQ(FileSearch("here.ini", "one"), "here.ini");
    EXPECT_EQ(FileSearch("none.ini", "one;two"), "");
    EXPECT_EQ(ExpandUNCFileName("x/../y"), tmp_.File("y"));

    // A drive is one letter and a colon, or a server and share after two equal separators. A digit
    // before the colon is not a drive, and a rooted path such as "/usr/f" has none.
    struct Drive {
        const char* name;
        const char* drive;
    };
    const Drive drives[] = {
        {"C:\\dir\\f.txt", "C:"}, {"d:f", "d:"}, {"\\\\server\\share\\dir\\f", "\\\\server\\share"},
        {"//server/share", "//server/share"}, {"/usr/f", ""}, {"f.txt", ""}, {"1:x", ""},
    };
    for (const Drive& d : drives)
        EXPECT_EQ(ExtractFileDrive(d.name), d.drive) << d.name;
}

} // namespace
