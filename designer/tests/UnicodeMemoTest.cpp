// The wide-text memo: characters above 255 and characters code page 936 lacks, typed or
// set, reach its wide text unchanged, through a re-created window too.
#include "designer/surface/rptUnicodeCtrls.h"

#include "platform/core/CodePage.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

const WideString kThai = u"\u0E01\u0E02";   // not in code page 936
const WideString kSmile = u"\U0001F600";    // beyond the basic plane

// A form holding a wide-text memo and a plain one; counts the memos' changes and lets a
// key handler see the typed characters.
class UnicodeMemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        memo = new TUnicodeMemo(form);
        memo->SetParent(form);
        memo->SetBounds(8, 8, 300, 120);
        memo->OnChange = [this](TObject*) { ++changes; };
        memo->OnKeyPress = [this](TObject*, char& Key) {
            seen.push_back(Key);
            if (Key == '#') Key = '%';
        };
        plain = new TMemo(form);
        plain->SetParent(form);
        plain->SetBounds(8, 140, 300, 60);
        form->Show();
        memo->SetFocus();
        RunUntilIdle();
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TUnicodeMemo* memo = nullptr;
    TMemo* plain = nullptr;
    Integer changes = 0;
    String seen;
};

} // namespace

TEST_F(UnicodeMemoTest, TypedCharactersReachTheWideTextUnchanged)
{
    TypeText(u"a中" + kThai + kSmile + u"#");
    EXPECT_EQ(GetMemoWideText(memo), u"a中" + kThai + kSmile + u"%");
    // The 8-bit key handlers see a character above 255 as 255 (a surrogate pair as two);
    // the memo's text is the 8-bit form.
    EXPECT_EQ(seen, "a\xFF\xFF\xFF\xFF\xFF#");
    EXPECT_EQ(memo->GetText(), "a中???%");
    EXPECT_EQ(BeepCount(), 0);

    // A plain memo keeps what the code page holds and beeps for the rest.
    plain->SetFocus();
    TypeText(u"b" + kThai);
    EXPECT_EQ(GetMemoWideText(plain), u"b");
    EXPECT_EQ(BeepCount(), 2);
}

TEST_F(UnicodeMemoTest, SettingTheSameTextAgainChangesNothing)
{
    const WideString text = u"第一行\r\n" + kThai + kSmile;
    SetMemoWideText(memo, text);
    EXPECT_EQ(GetMemoWideText(memo), text);
    EXPECT_EQ(changes, 1);
    SetMemoWideText(memo, text);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(memo->GetLines()->GetCount(), 2);
    SetMemoWideText(memo, u"");
    EXPECT_EQ(changes, 2);

    SetMemoWideText(plain, text);   // a plain memo takes the 8-bit form
    EXPECT_EQ(plain->GetText(), "第一行\r\n???");
    EXPECT_EQ(GetMemoWideText(plain), u"第一行\r\n???");
}

TEST_F(UnicodeMemoTest, ARecreatedWindowKeepsTheTextAndTheWideTyping)
{
    SetMemoWideText(memo, u"x" + kThai);
    const HWND before = memo->GetHandle();
    memo->SetWordWrap(false);   // a new window
    RunUntilIdle();
    EXPECT_NE(memo->GetHandle(), before);
    EXPECT_TRUE(IsWindowUnicode(memo->GetHandle()));
    EXPECT_EQ(GetMemoWideText(memo), u"x" + kThai);

    memo->SetFocus();
    memo->SetSelStart(3);
    TypeText(kSmile);
    EXPECT_EQ(GetMemoWideText(memo), u"x" + kThai + kSmile);
}

TEST_F(UnicodeMemoTest, TextSetBeforeTheWindowExistsArrivesWhole)
{
    auto* late = new TUnicodeMemo(form);
    SetMemoWideText(late, kThai + u"中");
    EXPECT_FALSE(late->HandleAllocated());
    EXPECT_EQ(GetMemoWideText(late), kThai + u"中");
    late->SetParent(form);
    late->SetBounds(8, 210, 300, 60);
    RunUntilIdle();
    ASSERT_TRUE(late->HandleAllocated());
    EXPECT_EQ(GetMemoWideText(late), kThai + u"中");

    // Text set through the 8-bit text replaces the wide text kept for the window.
    auto* other = new TUnicodeMemo(form);
    SetMemoWideText(other, kThai);
    other->SetText("plain");
    EXPECT_EQ(GetMemoWideText(other), u"plain");
}
