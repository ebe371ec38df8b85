#include "platform/core/Crc32.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/testmain/FileSizeLimit.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
class StreamFiles : public ::testing::Test {
protected:
    String Path(const String& name) const { return tmp_.File(name); }

    plat::test::TempDir tmp_{"talo-stream"};
    const String dir_ = tmp_.Path();
};

String Bytes(std::initializer_list<int> bytes)
{
    String s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

String Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    String s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

}  // namespace

TEST(StreamMemory, SeekOriginsAndPositionPastTheEnd)
{
    TStringStream s("0123456789");
    struct Case { Int64 offset; TSeekOrigin origin; Int64 expected; };
    const Case cases[] = {
        {3, soFromBeginning, 3},
        {2, soFromCurrent, 5},
        {-1, soFromCurrent, 4},
        {-2, soFromEnd, 8},
        {0, soEnd, 10},
        {5, soEnd, 15},        // past the end is allowed; reading there gives nothing
        {0, soBeginning, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << int(c.origin);
    EXPECT_THROW(s.Seek(-1, soBeginning), EStreamError);
}

TEST(StreamMemory, ReadPastTheEndIsShortAndReadBufferRaises)
{
    TStringStream s("abcdef");
    s.SetPosition(4);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(String(buf, 2), "ef");
    EXPECT_EQ(s.Read(buf, 8), 0);
    s.SetPosition(20);
    EXPECT_EQ(s.Read(buf, 1), 0);

    s.SetPosition(3);
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "ReadBuffer past the end must raise";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
}

namespace {

// A stream that takes or gives at most Part bytes a call and keeps only their count, so
// that counts beyond 2 GiB cost no memory.
class TCountingStream : public TStream {
public:
    explicit TCountingStream(Integer Part) : part_(Part) {}
    Integer Read(void*, Integer count) override { return Move(count); }
    Integer Write(const void*, Integer count) override { return Move(count); }
    Int64 Seek(Int64, TSeekOrigin) override { return moved; }
    Int64 moved = 0;
    Int64 calls = 0;

private:
    Integer Move(Integer count)
    {
        const Integer n = std::min(count, part_);
        moved += n;
        ++calls;
        return n;
    }
    Integer part_;
};

} // namespace

// Counts beyond 32 bits reach the stream whole, in parts; a negative count (a size that
// wrapped on its way) and a stream that takes less than asked raise.
TEST(StreamMemory, BufferCountsAre64BitAndNeverSilentlyShort)
{
    // Address space only: the counting stream never touches the bytes.
    const Int64 large = (Int64(3) << 30) + 5;
    void* space = ::mmap(nullptr, size_t(large), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(space, MAP_FAILED);
    for (Int64 count : {Int64(INT32_MAX), Int64(INT32_MAX) + 1, large}) {
        TCountingStream sink(INT32_MAX);
        sink.WriteBuffer(space, count);
        EXPECT_EQ(sink.moved, count);
        TCountingStream source(INT32_MAX);
        source.ReadBuffer(space, count);
        EXPECT_EQ(source.moved, count);
    }
    ::munmap(space, size_t(large));

    TCountingStream stream(4);
    char buf[8] = {};
    stream.WriteBuffer(buf, 0);
    stream.ReadBuffer(buf, 0);
    EXPECT_EQ(stream.calls, 0);
    EXPECT_THROW(stream.WriteBuffer(buf, -1), EWriteError);
    EXPECT_THROW(stream.WriteBuffer(buf, Int64(INT32_MIN)), EWriteError);
    EXPECT_THROW(stream.ReadBuffer(buf, -1), EReadError);
    EXPECT_THROW(stream.WriteBuffer(buf, 5), EWriteError);   // the stream took 4
    EXPECT_THROW(stream.ReadBuffer(buf, 5), EReadError);
    EXPECT_EQ(stream.moved, 8);
    stream.WriteBuffer(buf, 4);   // just what it takes
    EXPECT_EQ(stream.moved, 12);
}

TEST(StreamMemory, SizeChangesAndWritingPastTheEndFillWithZeros)
{
    TMemoryStream m;
    m.WriteBuffer("abc", 3);
    m.SetSize(6);
    EXPECT_EQ(m.GetSize(), 6);
    EXPECT_EQ(m.GetPosition(), 3);
    EXPECT_EQ(String(static_cast<char*>(m.Memory()), 6), Bytes({'a', 'b', 'c', 0, 0, 0}));

    m.SetSize(2);                   // shrinking pulls the position back
    EXPECT_EQ(m.GetPosition(), 2);
    m.Seek(2, soFromEnd);           // a write beyond the end leaves zeros in the gap
    m.WriteBuffer("Z", 1);
    EXPECT_EQ(String(static_cast<char*>(m.Memory()), 5), Bytes({'a', 'b', 0, 0, 'Z'}));

    // Growing a stream that was shrunk must not bring the old bytes back.
    m.SetSize(1);
    m.SetSize(3);
    EXPECT_EQ(String(static_cast<char*>(m.Memory()), 3), Bytes({'a', 0, 0}));

    m.Clear();
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_EQ(m.GetPosition(), 0);
}

TEST(StreamMemory, CopyFromWholeSourceOrCountFromPosition)
{
    TStringStream src("hello world");
    src.SetPosition(6);
    TStringStream all;
    EXPECT_EQ(all.CopyFrom(&src, 0), 11);      // 0 = everything, from the start
    EXPECT_EQ(all.DataString(), "hello world");

    src.SetPosition(6);
    TStringStream part("__");
    part.SetPosition(1);
    EXPECT_EQ(part.CopyFrom(&src, 3), 3);
    EXPECT_EQ(part.DataString(), "_wor");

    src.SetPosition(9);
    TStringStream tooMuch;
    EXPECT_THROW(tooMuch.CopyFrom(&src, 5), EReadError);
    // A negative count copies nothing (and allocates nothing for it).
    src.SetPosition(9);
    EXPECT_EQ(tooMuch.CopyFrom(&src, -5), 0);
    EXPECT_EQ(src.GetPosition(), 9);
}

TEST(StreamMemory, StringStreamReadsAndOverwritesInPlace)
{
    TStringStream s("abcdef");
    EXPECT_EQ(s.ReadString(2), "ab");
    s.WriteString("XY");
    EXPECT_EQ(s.DataString(), "abXYef");
    EXPECT_EQ(s.ReadString(10), "ef");
    s.WriteString("价格");                      // CP936 bytes are kept as bytes
    EXPECT_EQ(s.DataString(), "abXYef价格");
    EXPECT_EQ(s.GetSize(), 10);
}

TEST_F(StreamFiles, FileStreamCreateReopenAndModes)
{
    String name = Path("data.bin");
    {
        TFileStream f(name, fmCreate | fmShareDenyWrite);
        f.WriteBuffer("0123456789", 10);
    }
    {
        TFileStream f(name, fmOpenRead | fmShareDenyNone);
        EXPECT_EQ(f.GetSize(), 10);
        f.Seek(-3, soFromEnd);
        char buf[3];
        f.ReadBuffer(buf, 3);
        EXPECT_EQ(String(buf, 3), "789");
        EXPECT_EQ(f.Write("x", 1), 0);         // read-only: nothing written
        EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
    }
    {
        TFileStream f(name, fmOpenReadWrite);
        f.SetPosition(2);
        f.WriteBuffer("ab", 2);
        f.SetSize(5);
        EXPECT_EQ(f.GetSize(), 5);
    }
    TMemoryStream m;
    m.LoadFromFile(name);
    EXPECT_EQ(String(static_cast<char*>(m.Memory()), 5), "01ab4");

    // fmCreate truncates an existing file.
    { TFileStream f(name, fmCreate); }
    EXPECT_EQ(fs::file_size(name), 0u);
}

TEST_F(StreamFiles, FileStreamErrorsNameTheFileAndTheReason)
{
    String missing = Path("missing.txt");
    try {
        TFileStream f(missing, fmOpenRead);
        FAIL() << "opening a missing file must raise";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
    }
    String inMissingDir = Path("no-such-dir/x.txt");
    try {
        TFileStream f(inMissingDir, fmCreate);
        FAIL() << "creating in a missing folder must raise";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + inMissingDir + "\". No such file or directory");
    }
    TMemoryStream m;
    EXPECT_THROW(m.LoadFromFile(missing), EFOpenError);
    // A folder is no file to read (its size would read as the largest offset).
    fs::create_directory(dir_ + "/folder");
    String folder = Path("folder");
    for (Word mode : {Word(fmOpenRead), Word(fmOpenRead | fmShareDenyNone)}) {
        try {
            TFileStream f(folder, mode);
            FAIL() << "opening a folder must raise";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file \"" + folder + "\". Is a directory");
        }
    }
    EXPECT_THROW(m.LoadFromFile(folder), EFOpenError);
    TStringList lines;
    EXPECT_THROW(lines.LoadFromFile(folder), EFOpenError);
}

TEST_F(StreamFiles, FileNamesAreCp936WithBackslashes)
{
    fs::create_directory(dir_ + "/sub");
    TMemoryStream m;
    m.WriteBuffer("ok", 2);
    m.SaveToFile(dir_ + "\\sub\\销售.txt");
    // On disk the name is UTF-8 and the separators are '/'.
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "sub" / fs::path(u8"销售.txt")));
    TMemoryStream back;
    back.LoadFromFile(dir_ + "/sub/销售.txt");
    EXPECT_EQ(back.GetSize(), 2);
}

// A memory stream saved to a file replaces it at once: a reader that opened the old file
// goes on reading the old content, permissions and links stay, and a write that fails
// (here: the process may write no more than the old file's size) leaves the old file
// whole, with no stray file beside it, and names the file and the reason.
TEST_F(StreamFiles, SavingReplacesTheFileAtOnceAndAFailedWriteLeavesItWhole)
{
    const String name = Path("SaleDan.ru3");
    const String old = Noise(3000, 1);
    ASSERT_TRUE(plat::ReplaceFile(name, old));
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    fs::create_symlink("SaleDan.ru3", dir_ + "/link.ru3");
    TFileStream reader(name, fmOpenRead);

    TMemoryStream bigger;
    const String data = Noise(5000, 2);
    bigger.WriteBuffer(data.data(), Integer(data.size()));
    {
        plat::test::FileSizeLimit limit(4096);
        try {
            bigger.SaveToFile(dir_ + "/link.ru3");
            FAIL() << "a write past the limit must raise";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + dir_ + "/link.ru3\". File too large");
        }
    }
    String read;
    ASSERT_TRUE(plat::ReadWholeFile(name, read));
    EXPECT_EQ(read, old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    bigger.SaveToFile(dir_ + "/link.ru3");
    EXPECT_TRUE(fs::is_symlink(dir_ + "/link.ru3"));
    ASSERT_TRUE(plat::ReadWholeFile(name, read));
    EXPECT_EQ(read, data);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The reader still sees the file as it was when it opened it.
    String before(old.size(), '\0');
    EXPECT_EQ(reader.Read(before.data(), Integer(before.size())), Integer(old.size()));
    EXPECT_EQ(before, old);
}

// A replacement killed between write and rename leaves its temporary "<file>.XXXXXX";
// the next replacement of that file removes such leftovers. Other files beside it stay:
// another file's temporaries, plain words after the name, and a temporary another
// replacement is still writing (it holds a lock on it).
TEST_F(StreamFiles, ReplacingAFileRemovesTheTemporariesAnInterruptedOneLeft)
{
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"t.ru3.Ab12Cd", true},  {"t.ru3.x9QmZ0", true}, {"t.ru3.bak", false},
        {"t.ru3.backup", false}, {"t.ru3.Backup", false}, {"u.ru3.Ab12Cd", false},
        {"t.ru3.Ab12Cd7", false}, {"t.ru3.Ab-2Cd", false},
    };
    ASSERT_TRUE(plat::ReplaceFile(Path("t.ru3"), "old"));
    for (const auto& c : cases) ASSERT_TRUE(plat::ReplaceFile(Path(c.name), "left"));
    // A save in progress: its temporary is open and locked.
    const String writing = Path("t.ru3.Wr1tng");
    const int held = ::open(writing.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(plat::ReplaceFile(Path("t.ru3"), "new"));
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(std::string(Path(c.name))), c.removed) << c.name;
    EXPECT_TRUE(fs::exists(std::string(writing)));
    ::close(held);
    String read;
    ASSERT_TRUE(plat::ReadWholeFile(Path("t.ru3"), read));
    EXPECT_EQ(read, "new");
    // Once its writer is gone, that one goes too at the next save.
    ASSERT_TRUE(plat::ReplaceFile(Path("t.ru3"), "newer"));
    EXPECT_FALSE(fs::exists(std::string(writing)));
}

TEST_F(StreamFiles, HandleStreamLeavesTheDescriptorOpen)
{
    String name = Path("h.bin");
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    {
        THandleStream h(fd);
        h.WriteBuffer("abc", 3);
        EXPECT_EQ(h.GetSize(), 3);
        EXPECT_EQ(h.GetPosition(), 3);
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);     // still open after the stream is gone
    char buf[3];
    EXPECT_EQ(::read(fd, buf, 3), 3);
    ::close(fd);
}

TEST(StreamZlib, RoundTripEveryLevel)
{
    String repetitive;
    for (int i = 0; i < 20000; ++i)
        repetitive += "line " + std::to_string(i % 37) + "\r\n";
    const String inputs[] = {String(), String("a"), repetitive, Noise(150000, 7)};
    for (TCompressionLevel level : {TCompressionLevel::clNone, TCompressionLevel::clFastest,
                                     TCompressionLevel::clDefault, TCompressionLevel::clMax}) {
        for (const String& input : inputs) {
            String packed = ZCompressStr(input, level);
            ASSERT_GE(packed.size(), 2u);
            EXPECT_EQ(Byte(packed[0]), 0x78) << "zlib header";
            EXPECT_EQ(ZDecompressStr(packed), input) << "level " << int(level) << " size " << input.size();
        }
    }
    EXPECT_LT(ZCompressStr(repetitive, TCompressionLevel::clMax).size(), repetitive.size() / 10);
}

TEST(StreamZlib, CompressionStreamWritesInPiecesAndReportsPosition)
{
    TStringStream dest;
    {
        TCompressionStream z(TCompressionLevel::clDefault, &dest);
        for (int i = 0; i < 1000; ++i)
            z.WriteBuffer("0123456789", 10);
        EXPECT_EQ(z.GetPosition(), 10000);
        EXPECT_GT(z.CompressionRate(), 90.0);
        char c;
        EXPECT_THROW(z.Read(&c, 1), ECompressionError);
        EXPECT_THROW(z.Seek(0, soBeginning), ECompressionError);
    }   // destruction finishes the data
    String out = ZDecompressStr(dest.DataString());
    ASSERT_EQ(out.size(), 10000u);
    EXPECT_EQ(out.substr(9990), "0123456789");
}

TEST(StreamZlib, DecompressionStreamSeeksAndStopsAtTheEndMarker)
{
    String text = Noise(5000, 3);
    // Trailing bytes after the compressed data belong to the next reader.
    TStringStream src(ZCompressStr(text) + "TAIL");
    TDecompressionStream z(&src);
    EXPECT_EQ(z.Seek(4000, soBeginning), 4000);
    String rest(2000, '\0');
    EXPECT_EQ(z.Read(rest.data(), 2000), 1000);
    EXPECT_EQ(rest.substr(0, 1000), text.substr(4000));
    EXPECT_EQ(src.ReadString(4), "TAIL");
    EXPECT_EQ(z.Seek(10, soBeginning), 10);    // backwards restarts from the beginning
    char c;
    z.ReadBuffer(&c, 1);
    EXPECT_EQ(c, text[10]);
    EXPECT_THROW(z.Write("x", 1), EDecompressionError);
}

TEST(StreamZlib, DamagedDataRaisesDecompressionError)
{
    String good = ZCompressStr(Noise(20000, 11));
    String flipped = good;
    for (size_t i = 10; i < 60; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    String badChecksum = good;
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    // zlib's result code travels with the error: data error, or buffer error for data
    // that stops before its end.
    struct Case { const char* what; String data; int zcode; };
    const Case cases[] = {
        {"empty", String(), Z_BUF_ERROR},
        {"garbage", String("this is not compressed at all"), Z_DATA_ERROR},
        {"header only", good.substr(0, 2), Z_BUF_ERROR},
        {"cut in the middle", good.substr(0, good.size() / 2), Z_BUF_ERROR},
        {"cut before the checksum", good.substr(0, good.size() - 2), Z_BUF_ERROR},
        {"corrupted body", flipped, Z_DATA_ERROR},
        {"wrong checksum", badChecksum, Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        try {
            ZDecompressStr(c.data);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EDecompressionError& e) {
            EXPECT_FALSE(e.Message().empty()) << c.what;
            EXPECT_EQ(e.ZCode(), c.zcode) << c.what;
        }
    }
}

TEST(StreamZlib, GzipFromTheGzipToolAndRoundTrip)
{
    // Made with `printf 'hello, gzip' | gzip -n -9` and `printf 'second' | gzip -n`.
    const String member1 = Bytes({0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03,
                                  0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xd7, 0x51, 0x48, 0xaf, 0xca,
                                  0x2c, 0x00, 0x00, 0x4a, 0x9b, 0xb1, 0x5c, 0x0b, 0x00, 0x00,
                                  0x00});
    const String member2 = Bytes({0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                                  0x2b, 0x4e, 0x4d, 0xce, 0xcf, 0x4b, 0x01, 0x00, 0x69, 0x11,
                                  0x1f, 0xb6, 0x06, 0x00, 0x00, 0x00});
    EXPECT_EQ(GZipDecompressStr(member1), "hello, gzip");
    EXPECT_EQ(GZipDecompressStr(member1 + member2), "hello, gzipsecond");

    TStringStream in("收银台 gzip"), packed, out;
    GZipCompressStream(&in, &packed);
    EXPECT_EQ(packed.DataString().substr(0, 2), Bytes({0x1f, 0x8b}));
    packed.SetPosition(0);
    GZipDecompressStream(&packed, &out);
    EXPECT_EQ(out.DataString(), "收银台 gzip");

    EXPECT_THROW(GZipDecompressStr(ZCompressStr("zlib, not gzip")), EDecompressionError);
    EXPECT_THROW(GZipDecompressStr(member1.substr(0, 20)), EDecompressionError);
    EXPECT_THROW(GZipDecompressStr(member1 + "xx"), EDecompressionError);
}

TEST(StreamCrc32, KnownValuesAndIncrementalUse)
{
    struct Case { String data; Cardinal crc; };
    const Case cases[] = {
        {String(), 0x00000000u},
        {String("a"), 0xE8B7BE43u},
        {String("123456789"), 0xCBF43926u},
        {String("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc32(c.data), c.crc) << c.data;

    String noise = Noise(100000, 5);
    Cardinal crc = 0;
    for (size_t at = 0; at < noise.size(); at += 777)
        crc = Crc32(crc, noise.data() + at, std::min<size_t>(777, noise.size() - at));
    EXPECT_EQ(crc, Crc32(noise));
}
