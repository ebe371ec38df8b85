// The zlib streams: levels, the operations each direction refuses, the seeks allowed
// while decompressing, progress per full buffer, zlib's texts in the errors, and input
// past the end of the zlib data given back to the source.
#include "remotedb/ZLibStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Such data hardly
// compresses, and a read from a wrong offset will not match by chance.
String RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    String s(n, '\0');
    for (char& c : s)
        c = char(gen());
    return s;
}

String Text(size_t n)
{
    String s;
    while (s.size() < n)
        s += "line " + std::to_string(s.size()) + " of the result set\r\n";
    s.resize(n);
    return s;
}

String StreamText(TMemoryStream& s) { return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize())); }

// Finish has to come before the result is read: zlib holds back output until then, and z is still
// alive when the return value is built.
String Compressed(const String& data, TCompressionLevel level)
{
    TMemoryStream out;
    TZCompressionStream z(&out, level);
    z.WriteBuffer(data.data(), Integer(data.size()));
    z.Finish();
    return StreamText(out);
}

String ReadAll(TStream& s)
{
    String out;
    char buf[10000];
    for (Integer n; (n = s.Read(buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    return out;
}

void Refill(TMemoryStream& s, const String& data)
{
    s.Clear();
    s.WriteBuffer(data.data(), Integer(data.size()));
    // Writing leaves the position behind the data, and a decompressor reads from where its source
    // stands.
    s.SetPosition(0);
}

TEST(ZLibStreams, LevelsMapToZlibLevelsAndComeBackWhole)
{
    const String data = Text(200000);
    // The top two bits of the flag byte hold the class: 0x01 gives 0, 0x9C gives 2, 0xDA gives 3.
    // clNone and clFastest share 0x01, so only the packed size tells them apart.
    const struct {
        TCompressionLevel level;
        Byte flags;   // the second header byte names the level class
        bool stored;
    } cases[] = {
        {TCompressionLevel::clNone, 0x01, true},
        {TCompressionLevel::clFastest, 0x01, false},
        {TCompressionLevel::clDefault, 0x9C, false},
        {TCompressionLevel::clMax, 0xDA, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        const String packed = Compressed(data, c.level);
        EXPECT_EQ(Byte(packed[0]), 0x78);
        EXPECT_EQ(Byte(packed[1]), c.flags);
        EXPECT_EQ(packed.size() > data.size(), c.stored);
        TMemoryStream source;
        Refill(source, packed);
        TZDecompressionStream z(&source);
        EXPECT_EQ(ReadAll(z), data);
    }
}

TEST(ZLibStreams, OperationsADirectionCannotDoAreRefused)
{
    const String data = Text(30000);
    TMemoryStream sink;
    TZCompressionStream c(&sink, TCompressionLevel::clDefault);
    c.WriteBuffer(data.data(), 1000);
    // A move by zero from the current position is accepted while compressing, as it only reports
    // the count of uncompressed bytes written.
    EXPECT_EQ(c.Seek(0, soCurrent), 1000);
    EXPECT_EQ(c.GetPosition(), 1000);

    TMemoryStream source;
    Refill(source, Compressed(data, TCompressionLevel::clMax));
    TZDecompressionStream d(&source);
    char buf[10];
    // Puts the position at 10, so that offset 5 from the beginning lies behind it. Offset 0 would
    // not do for that case, since it restarts the stream.
    d.ReadBuffer(buf, 10);

    const struct {
        const char* what;
        std::function<void()> call;
        bool compressing;
    } cases[] = {
        {"read while compressing", [&] { c.Read(buf, 1); }, true},
        {"seek to the start while compressing", [&] { c.Seek(0, soBeginning); }, true},
        {"seek forward while compressing", [&] { c.Seek(1, soCurrent); }, true},
        {"seek to the end while compressing", [&] { c.Seek(0, soEnd); }, true},
        {"write while decompressing", [&] { d.Write(buf, 1); }, false},
        {"seek back from current", [&] { d.Seek(-1, soCurrent); }, false},
        {"seek back from beginning", [&] { d.Seek(5, soBeginning); }, false},
        {"seek relative to the end", [&] { d.Seek(-1, soEnd); }, false},
    };
    for (const auto& k : cases) {
        try {
            k.call();
            ADD_FAILURE() << k.what << ": no error";
        } catch (const EZLibError& e) {
            // Catching the common base lets one handler serve both directions; the class check
            // then tells which error was raised.
            EXPECT_EQ(e.Message(), "Invalid ZStream operation!") << k.what;
            EXPECT_EQ(e.InheritsFrom(k.compressing ? EZCompressionError::StaticClass()
                                                   : EZDecompressionError::StaticClass()),
                      true)
                << k.what;
        }
    }
    // The refused seeks left the position alone.
    EXPECT_EQ(d.GetPosition(), 10);
}

TEST(ZLibStreams, DecompressionSeeksForwardRestartsAndRunsToTheEnd)
{
    const String data = RandomBytes(100000, 7);
    TMemoryStream source;
    Refill(source, Compressed(data, TCompressionLevel::clMax));
    TZDecompressionStream z(&source);
    auto next = [&](size_t n) {
        String s(n, '\0');
        z.ReadBuffer(s.data(), Integer(n));
        return s;
    };
    EXPECT_EQ(z.Seek(1000, soCurrent), 1000);
    EXPECT_EQ(next(10), data.substr(1000, 10));
    // The position is 1010 here, so the absolute target is a forward move of 48990 bytes.
    EXPECT_EQ(z.Seek(50000, soBeginning), 50000);
    EXPECT_EQ(next(10), data.substr(50000, 10));
    EXPECT_EQ(z.Seek(50010, soBeginning), 50010);   // where it stands: nothing to do
    EXPECT_EQ(z.Seek(0, soBeginning), 0);
    EXPECT_EQ(next(10), data.substr(0, 10));
    EXPECT_EQ(z.Seek(0, soEnd), Int64(data.size()));
    EXPECT_EQ(z.Seek(5000, soCurrent), Int64(data.size()));   // nothing beyond the end
}

TEST(ZLibStreams, ProgressFollowsEveryFullBuffer)
{
    const String data = RandomBytes(300000, 3);   // stored: the output is a bit larger
    TMemoryStream packed;
    std::vector<Int64> targetSizes;
    {
        TZCompressionStream z(&packed, TCompressionLevel::clNone);
        z.OnProgress = TNotifyEvent([&](TObject* sender) {
            EXPECT_EQ(sender, &z);
            targetSizes.push_back(packed.GetSize());
        });
        z.WriteBuffer(data.data(), Integer(data.size()));
        z.Finish();
    }
    const Int64 size = packed.GetSize();
    // The expected list holds full buffers only: an output of two and a half buffers gives two
    // entries. Without a remainder the test would not show that a partly filled last buffer raises
    // no event.
    ASSERT_NE(size % ZBufferSize, 0);
    std::vector<Int64> full;
    for (Int64 n = ZBufferSize; n <= size; n += ZBufferSize)
        full.push_back(n);
    EXPECT_EQ(targetSizes, full);

    std::vector<Int64> sourcePositions;
    packed.SetPosition(0);
    TZDecompressionStream z(&packed);
    // On this side a full buffer is one taken from the source, so the same multiples appear as
    // source positions.
    z.OnProgress = TNotifyEvent([&](TObject*) { sourcePositions.push_back(packed.GetPosition()); });
    EXPECT_EQ(ReadAll(z), data);
    EXPECT_EQ(sourcePositions, full);
}

TEST(ZLibStreams, InputPastTheEndGoesBackToTheSource)
{
    const String packed = Compressed(Text(5000), TCompressionLevel::clMax);
    TMemoryStream source;
    Refill(source, "HEAD" + packed + "TAIL");
    source.SetPosition(4);
    TZDecompressionStream z(&source);
    EXPECT_EQ(ReadAll(z), Text(5000));
    // The decompressor may already have read TAIL into its buffer; the source then has to be
    // stepped back by those 4 bytes.
    EXPECT_EQ(source.GetPosition(), Int64(4 + packed.size()));
    // A restart begins where the source stood at the start, not at its first byte.
    EXPECT_EQ(z.Seek(0, soBeginning), 0);
    EXPECT_EQ(ReadAll(z), Text(5000));
    char tail[4];
    source.ReadBuffer(tail, 4);
    EXPECT_EQ(String(tail, 4), "TAIL");
}

TEST(ZLibStreams, ZlibFailuresCarryZlibsText)
{
    const String good = Compressed(Text(20000), TCompressionLevel::clMax);
    String flipped = good;
    // Offsets 10 to 39 lie behind the two header bytes, so the header still passes and the damage
    // is met in the compressed body.
    for (size_t i = 10; i < 40; ++i)
        flipped[i] = char(flipped[i] ^ 0x5A);
    // The first text fails at once: 't' is 0x74, whose low four bits are 4 where zlib requires 8.
    // The cut data is valid as far as it goes, so its error comes only when the input runs out.
    const struct {
        const char* what;
        String bytes;
        const char* text;
    } cases[] = {
        {"no zlib header", "this is no zlib data", "data error"},
        {"damaged body", flipped, "data error"},
        {"cut before its end", good.substr(0, good.size() / 2), "buffer error"},
    };
    for (const auto& c : cases) {
        TMemoryStream source;
        Refill(source, c.bytes);
        // Built outside the try: the errors are expected from reading, not from opening the
        // stream.
        TZDecompressionStream z(&source);
        try {
            ReadAll(z);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EZDecompressionError& e) {
            EXPECT_EQ(e.Message(), c.text) << c.what;
        }
    }
}

}  // namespace
