// The EDIT window class in a Unicode window: UTF-16 text, stepped over, deleted and typed
// per character (a surrogate pair is one), 8-bit messages converted at its edge, wide
// clipboard text.
#include "StdTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Recorder.h"

using namespace stdtest;

namespace {

// Code page 936 has no Thai letters and nothing beyond the basic plane.
const WideString kThai = u"\u0E01";
const WideString kSmile = u"\U0001F600";

class UnicodeEditTest : public WindowTest {
protected:
    HWND host = nullptr;
    HWND edit = nullptr;

    HWND Make(DWORD style, const WideString& text = u"")
    {
        host = MakeHost();
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, "EDIT", text.c_str(), style | WS_CHILD | WS_VISIBLE, 10, 10, 300, 120,
                               host, reinterpret_cast<HMENU>(uintptr_t(7)), HInstance, nullptr);
        SetFocus(edit);
        Received().clear();
        return edit;
    }
    WideString Text(HWND wnd)
    {
        std::vector<WideChar> buf(size_t(GetWindowTextLengthW(wnd)) + 1);
        return WideString(buf.data(), size_t(GetWindowTextW(wnd, buf.data(), Integer(buf.size()))));
    }
    std::pair<Integer, Integer> Sel()
    {
        DWORD a = 0, b = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {Integer(a), Integer(b)};
    }
    void Type(const WideString& text)
    {
        plat::InjectWideText(text);
        Pump();
    }
};

} // namespace

TEST_F(UnicodeEditTest, WideTextComesBackWholeAndEightBitMessagesAreConverted)
{
    const WideString text = u"A中" + kThai + kSmile;
    Make(ES_MULTILINE, text);
    EXPECT_TRUE(IsWindowUnicode(edit));
    EXPECT_EQ(Text(edit), text);   // the creation text too, beyond the code page
    EXPECT_EQ(GetWindowTextLengthW(edit), 5);
    EXPECT_EQ(WindowText(edit), "A中??");
    EXPECT_EQ(GetWindowTextLength(edit), 5);

    SetWindowTextW(edit, (kThai + u"\r\n" + kSmile).c_str());
    EXPECT_EQ(Text(edit), kThai + u"\r\n" + kSmile);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    SetWindowText(edit, "中文");
    EXPECT_EQ(Text(edit), u"中文");
    EXPECT_EQ(GetWindowTextLengthW(edit), 2);
    SendMessage(edit, EM_SETSEL, 1, 1);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(Text(edit), u"中x文");

    // Other windows keep 8-bit text; the wide functions convert for them.
    HWND plain = MakeChild(host, "EDIT", ES_AUTOHSCROLL, Bounds(10, 150, 100, 24));
    EXPECT_FALSE(IsWindowUnicode(plain));
    SetWindowTextW(plain, (u"中" + kThai).c_str());
    EXPECT_EQ(WindowText(plain), "中?");
    EXPECT_EQ(Text(plain), u"中?");
}

TEST_F(UnicodeEditTest, CaretAndDeletionStepOverWholeCharacters)
{
    const struct {
        const char* name;
        WideString text;
        Integer selStart, selEnd;
        const char* keys;
        WideString expectText;
        Integer expectStart, expectEnd;
    } cases[] = {
        {"backspace removes a surrogate pair whole", u"a" + kSmile, 3, 3, "{Back}", u"a", 1, 1},
        {"left steps over a surrogate pair", u"a" + kSmile + u"b", 3, 3, "{Left}{Left}", u"a" + kSmile + u"b", 0, 0},
        {"shift+right selects the pair", u"a" + kSmile, 1, 1, "+{Right}", u"a" + kSmile, 1, 3},
        {"delete removes the pair after the caret", kSmile + u"z", 0, 0, "{Del}", u"z", 0, 0},
        {"a Chinese character is one unit", u"中文", 2, 2, "{Back}", u"中", 1, 1},
        {"typed ASCII goes in", kThai, 1, 1, "ok", kThai + u"ok", 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::ResetWindowSystem();
        Make(ES_MULTILINE, c.text);
        SendMessage(edit, EM_SETSEL, WPARAM(c.selStart), c.selEnd);
        Keys(c.keys);
        EXPECT_EQ(Text(edit), c.expectText);
        EXPECT_EQ(Sel(), std::make_pair(c.expectStart, c.expectEnd));
    }
    Make(ES_MULTILINE, u"a" + kSmile);
    SendMessage(edit, EM_SETSEL, 2, 2);   // between the halves of the pair
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
}

TEST_F(UnicodeEditTest, TypedCharactersBeyondTheCodePageReachOnlyUnicodeWindows)
{
    Make(ES_MULTILINE);
    // Å is a Latin-1 code that code page 936 lacks, ü one that it holds.
    Type(u"中" + kThai + kSmile + u"?\u00C5\u00FC");
    EXPECT_EQ(Text(edit), u"中" + kThai + kSmile + u"?\u00C5\u00FC");
    EXPECT_EQ(Codes(edit).back(), EN_CHANGE);
    EXPECT_TRUE(plat::Recorded("beep").empty());
    plat::InjectText("文字");   // 8-bit typing arrives whole as well
    Pump();
    EXPECT_EQ(Text(edit), u"中" + kThai + kSmile + u"?\u00C5\u00FC文字");

    HWND plain = MakeChild(host, "EDIT", ES_AUTOHSCROLL, Bounds(10, 150, 100, 24));
    SetFocus(plain);
    Type(u"中" + kThai + kSmile + u"\u00C5\u00FC");
    EXPECT_EQ(WindowText(plain), "中ü");
    EXPECT_EQ(plat::Recorded("beep").size(), 3u);   // one each, the pair counted once
}

TEST_F(UnicodeEditTest, TheClipboardCarriesWideText)
{
    Make(ES_MULTILINE, u"x" + kThai + u"中y");
    SendMessage(edit, EM_SETSEL, 1, 3);
    Keys("^c");
    EXPECT_EQ(Clipboard()->GetAsText(), "?中");   // 8-bit readers get what converts
    SendMessage(edit, EM_SETSEL, 4, 4);
    Keys("^v");
    EXPECT_EQ(Text(edit), u"x" + kThai + u"中y" + kThai + u"中");

    Clipboard()->SetAsText("文字");   // 8-bit text pastes converted
    Keys("^v");
    EXPECT_EQ(Text(edit), u"x" + kThai + u"中y" + kThai + u"中文字");
}
