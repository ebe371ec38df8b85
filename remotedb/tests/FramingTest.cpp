// The size-prefixed zlib form of streams, and the small text helpers of the client.
#include "remotedb/UntRemSql.h"
#include "remotedb/untFunctions.h"
#include "remotedb/untRmoDbClient.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

namespace {

String Content(TMemoryStream& s)
{
    return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
}

void Fill(TMemoryStream& s, const String& data)
{
    s.Clear();
    if (!data.empty())
        s.WriteBuffer(data.data(), Integer(data.size()));
}

String SizeHeader(UInt64 size)
{
    String h;
    for (int i = 0; i < 8; ++i)
        h += char(size >> (8 * i));
    return h;
}

TEST(Framing, CompressedFormIsLittleEndianSizeThenZlibAndComesBackWhole)
{
    String mixed;
    for (int i = 0; i < 150000; ++i)
        mixed += char((i * 131) ^ (i >> 5));
    const String cases[] = {"a", "销售单据 O'Brien", String(200000, '\0'), mixed};
    for (const String& data : cases) {
        TMemoryStream s;
        Fill(s, data);
        CompressStream(&s);
        EXPECT_EQ(s.GetPosition(), 0);
        const String packed = Content(s);
        ASSERT_GT(packed.size(), 8u);
        EXPECT_EQ(packed.substr(0, 8), SizeHeader(data.size()));
        EXPECT_EQ(ZDecompressStr(packed.substr(8)), data);   // a plain zlib stream follows
        DecompressStream(&s);
        EXPECT_EQ(s.GetPosition(), 0);
        EXPECT_EQ(Content(s), data);
    }
    TMemoryStream empty;
    CompressStream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
    DecompressStream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Framing, DamagedCompressedDataIsRefusedAndTheStreamKept)
{
    const String zlib5 = ZCompressStr("12345", TCompressionLevel::clMax);
    const struct {
        const char* what;
        String bytes;
    } cases[] = {
        {"header cut short", String("\x05\x00\x00", 3)},
        {"announces a terabyte", SizeHeader(UInt64(1) << 40) + zlib5},
        {"announces more than the data gives", SizeHeader(10) + zlib5},
        {"announces less than the data gives", SizeHeader(3) + zlib5},
        {"not zlib after the header", SizeHeader(5) + "garbage!"},
        {"zlib cut in the middle", SizeHeader(5) + zlib5.substr(0, zlib5.size() - 5)},
    };
    for (const auto& c : cases) {
        TMemoryStream s;
        Fill(s, c.bytes);
        EXPECT_THROW(DecompressStream(&s), EZlibError) << c.what;
        EXPECT_EQ(Content(s), c.bytes) << c.what;
    }
}

TEST(Framing, DottedQuadAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"0.0.0.0", true}, {"255.255.255.255", true}, {"127.0.0.1", true}, {"010.1.2.3", true},
        {"256.1.1.1", false}, {"1.2.3.256", false}, {"localhost", false}, {"1..2.3", false},
        {"1.2.3.4.5", false}, {"1.2.3", false}, {"", false}, {"1.2.3.4.", false},
        {".1.2.3", false}, {"1.2.3.a", false}, {" 1.2.3.4", false}, {"1.2.3.1000", false},
    };
    for (auto [text, ok] : cases)
        EXPECT_EQ(IsDottedQuadIP(text), ok) << text;
}

TEST(Framing, SplitToListDropsOnlyABlankLastToken)
{
    const struct {
        const char* text;
        const char* sep;
        std::vector<String> tokens;
    } cases[] = {
        {"a b c", " ", {"a", "b", "c"}},
        {"a b ", " ", {"a", "b"}},
        {"a  b", " ", {"a", "", "b"}},
        {"select *\r\nfrom t", " ", {"select", "*\r\nfrom", "t"}},
        {"x||y||", "||", {"x", "y"}},
        {"   ", " ", {"", "", ""}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.Add("old");
        SplitToList(c.text, &list, c.sep);
        std::vector<String> got;
        for (Integer i = 0; i < list.GetCount(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

TEST(Framing, ReplaceIgnoresCaseAndNeverSearchesWhatItInserted)
{
    const struct {
        const char* old;
        const char* repl;
        const char* text;
        const char* result;
    } cases[] = {
        {"go", "gogo", "Go go GO", "gogo gogo gogo"},
        {"'", "''", "O'Brien's", "O''Brien''s"},
        {"||", "\r\nGO\r\n", "a||b", "a\r\nGO\r\nb"},
        {"SELECT", "x", "select Select", "x x"},
        {"abc", "", "xxabcABCyy", "xxyy"},
        {"", "z", "text", "text"},
        {"none", "z", "text", "text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceTextNoCase(c.old, c.repl, c.text), c.result) << c.text;
        EXPECT_EQ(ReplaceAllNoCase(c.old, c.repl, c.text), c.result) << c.text;
    }
}

}  // namespace
