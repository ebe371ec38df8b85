// The size-prefixed zlib form of streams, blocks received over a loop-back link, and the
// small text helpers of the client.
#include "remotedb/testing/FakeService.h"
#include "RawPeer.h"
#include "remotedb/UntRemSql.h"
#include "remotedb/UntsocketNxBaseClient.h"
#include "remotedb/untFunctions.h"
#include "remotedb/untRmoDbClient.h"
#include "remotedb/ZLibStreams.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include <unistd.h>

namespace {

// Reads the buffer directly, so the stream's position is neither needed nor moved and can be
// checked on its own.
String Content(TMemoryStream& s)
{
    return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
}

// Leaves the position behind the last byte, so the functions under test are handed a stream that
// has not been rewound.
void Fill(TMemoryStream& s, const String& data)
{
    s.Clear();
    if (!data.empty())
        s.WriteBuffer(data.data(), Integer(data.size()));
}

using rdbtest::SizeHeader;

TEST(Framing, CompressedFormIsLittleEndianSizeThenZlibAndComesBackWhole)
{
    // Random bytes hardly compress while the run of 200000 zeros shrinks to very little, so the
    // packed form is tried both larger and smaller than its content. The fixed seed gives the same
    // bytes on each run.
    String random(1 << 20, '\0');
    std::mt19937 gen(11);
    for (char& c : random)
        c = char(gen());
    const String cases[] = {"a", "销售单据 O'Brien", String(200000, '\0'), random};
    for (const String& data : cases) {
        TMemoryStream s;
        Fill(s, data);
        CompressStream(&s);
        EXPECT_EQ(s.GetPosition(), 0);
        const String packed = Content(s);
        ASSERT_GT(packed.size(), 8u);
        EXPECT_EQ(packed.substr(0, 8), SizeHeader(data.size()));
        EXPECT_EQ(packed.substr(8, 2), "\x78\xDA");   // zlib at its highest level
        EXPECT_EQ(ZDecompressStr(packed.substr(8)), data);   // a plain zlib stream follows
        DecompressStream(&s);
        EXPECT_EQ(s.GetPosition(), 0);
        EXPECT_EQ(Content(s), data);
    }
    // An empty stream stays empty both ways: not even the eight-byte size header is written, and
    // its absence is no short read.
    TMemoryStream empty;
    CompressStream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
    DecompressStream(&empty);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Framing, DamagedCompressedDataIsRefusedAndTheStreamKept)
{
    // The true size is 5. A header of 10 runs out of data five bytes early, a read error, while a
    // header of 3 leaves two bytes over, a decompression error.
    const String zlib5 = ZCompressStr("12345", TCompressionLevel::clMax);
    // Fewer bytes than announced are a short read (the stream read error); damage and
    // more than announced are the decompression's errors.
    const struct {
        const char* what;
        String bytes;
        bool shortRead;
        const char* text;   // zlib's own, where zlib found the fault
    } cases[] = {
        {"header cut short", String("\x05\x00\x00", 3), true, nullptr},
        {"header only", SizeHeader(5), true, nullptr},
        {"announces more than the data gives", SizeHeader(10) + zlib5, true, nullptr},
        {"zlib cut in the middle", SizeHeader(5) + zlib5.substr(0, zlib5.size() - 5), true, nullptr},
        {"announces a terabyte", SizeHeader(UInt64(1) << 40) + zlib5, false, nullptr},
        {"announces less than the data gives", SizeHeader(3) + zlib5, false, nullptr},
        {"not zlib after the header", SizeHeader(5) + "garbage!", false, "data error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryStream s;
        Fill(s, c.bytes);
        try {
            DecompressStream(&s);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_TRUE(c.shortRead);
            EXPECT_EQ(e.Message(), "Stream read error");
        } catch (const EZDecompressionError& e) {
            EXPECT_FALSE(c.shortRead) << e.Message();
            if (c.text) {
                EXPECT_EQ(e.Message(), c.text);
            }
        }
        // A failed call must neither consume nor replace its input, so the damaged bytes are still
        // there in full.
        EXPECT_EQ(Content(s), c.bytes);
    }
}

// The length in front of a block has its high byte first, while the size header inside the block
// has its low byte first; a block frame therefore carries both orders.
String BigEndian(Integer n)
{
    const Cardinal u = Cardinal(n);
    return String{char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

TEST(Framing, ReceiveToFileTakesABlockInPiecesOrFailsWithoutLeavingAFile)
{
    String content = "销售单据 ";
    std::mt19937 gen(5);
    while (content.size() < 200000)
        content += char('a' + gen() % 26);   // compresses to about 120 KB
    TMemoryStream packed;
    Fill(packed, content);
    CompressStream(&packed);
    const String block = Content(packed);
    // The prefix counts the packed bytes. Half of this frame still holds the whole prefix, so the
    // cut cases fail inside the block and not inside its length.
    const String blockFrame = BigEndian(Integer(block.size())) + block;
    enum Ending { Whole, Close, Silent };
    const struct {
        const char* what;
        String frame;
        Ending ending;
        String saved;   // the file's content when the block arrives whole
    } cases[] = {
        {"compressed block in many pieces", blockFrame, Whole, content},
        {"empty block", BigEndian(0), Whole, ""},
        {"peer closes in the middle", blockFrame.substr(0, blockFrame.size() / 2), Close, ""},
        {"peer falls silent in the middle", blockFrame.substr(0, blockFrame.size() / 2), Silent, ""},
        {"peer closes inside the length", BigEndian(0).substr(0, 3), Close, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rdbtest::RawPeer peer;
        rdbtest::TempFolder folder;
        TSocketClient client;
        ASSERT_TRUE(client.ConnectTo("127.0.0.1", peer.Port()));
        ASSERT_TRUE(peer.Accept());
        // Keeps the silent case short, yet stays far above the sender's 5 ms pauses, which must
        // not count as silence.
        client.SetIoTimeoutMs(300);
        // Sends from a second thread because ReceiveToFile blocks this one, and a frame of this
        // size need not fit into the socket buffers.
        std::thread sender([&] {
            // Odd-sized pieces with an occasional pause: the block arrives in many reads.
            for (size_t at = 0, piece = 0; at < c.frame.size(); at += 997, ++piece) {
                peer.Send(c.frame.substr(at, 997));
                if (piece % 40 == 1)
                    ::usleep(5000);
            }
            if (c.ending == Close)
                peer.Close();
        });
        const String file = folder.File("block.xml");
        // The returned count is the unpacked size written to the file, not the number of bytes on
        // the wire. On failure the socket is given up, since the rest of the block could still
        // arrive and be taken for the next reply.
        if (c.ending == Whole) {
            EXPECT_EQ(client.ReceiveToFile(file), Int64(c.saved.size()));
            TMemoryStream saved;
            saved.LoadFromFile(file);
            EXPECT_EQ(Content(saved), c.saved);
            EXPECT_TRUE(client.GetValidSocket());
        } else {
            EXPECT_THROW(client.ReceiveToFile(file), ERemoteLinkError);
            EXPECT_FALSE(client.GetValidSocket());
            EXPECT_TRUE(folder.Files().empty());
        }
        sender.join();
    }
}

TEST(Framing, DottedQuadAddresses)
{
    // Leading zeros are accepted in any number as long as the value is at most 255, so 00000255
    // passes and 256 does not. The eleven-digit part is beyond 32 bits and must not wrap round to
    // an acceptable value.
    const std::pair<const char*, bool> cases[] = {
        {"0.0.0.0", true}, {"255.255.255.255", true}, {"127.0.0.1", true}, {"010.1.2.3", true},
        {"256.1.1.1", false}, {"1.2.3.256", false}, {"localhost", false}, {"1..2.3", false},
        {"1.2.3.4.5", false}, {"1.2.3", false}, {"", false}, {"1.2.3.4.", false},
        {".1.2.3", false}, {"1.2.3.a", false}, {" 1.2.3.4", false}, {"1.2.3.1000", false},
        {"0010.0.0.1", true}, {"1.2.3.00000255", true}, {"1.2.3.99999999999", false},
    };
    for (auto [text, ok] : cases)
        EXPECT_EQ(IsDottedQuadIP(text), ok) << text;
}

TEST(Framing, SplitToListDropsOnlyABlankLastToken)
{
    // Three blanks split into four empty tokens, of which just the last is dropped, leaving three.
    // Empty tokens in the middle stay, as in "a  b".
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
        // An entry from before shows that the list is cleared and not appended to.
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
    // With "go" replaced by "gogo", a search that went back over inserted text would never end. An
    // empty search text leaves the input as it is, while an empty replacement deletes each match.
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
        // Trail bytes of double-byte characters are never matched: 皘 ends in a bar,
        // 癮 in an "a".
        {"||", "!", "皘|x||y", "皘|x!y"},
        {"|", "!", "皘|", "皘!"},
        {"A", "b", "癮a", "癮b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceTextNoCase(c.old, c.repl, c.text), c.result) << c.text;
        EXPECT_EQ(ReplaceAllNoCase(c.old, c.repl, c.text), c.result) << c.text;
    }
}

}  // namespace
