// The script unit StdCtrls: the standard controls made and used by scripts, their
// constants, and the owner-draw and scroll event bridges, on the headless back end.
#include "UnitTesting.h"

#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"

namespace {

// A form named Form in the scripts.
class StdCtrlsUnit : public ScriptUnitTest {
protected:
    void SetUp() override
    {
        ScriptUnitTest::SetUp();
        form_ = new TForm(Application);
        form_->SetBounds(100, 100, 300, 240);
        Expose("Form", form_);
    }
    template <class C>
    C* Find(const char* name)
    {
        return dynamic_cast<C*>(form_->FindComponent(name));
    }

    plat::test::PlatformScope platform_;
    TForm* form_ = nullptr;
};

// The constants are unsigned 8-bit values but the owner-draw states, which are 32-bit
// unsigned; being no 32-bit signed integers, none of them names a set element.
TEST_F(StdCtrlsUnit, Constants)
{
    ExpectShown({
        {"tlCenter", "Byte:1"},      {"ecLowerCase", "Byte:2"},   {"ssBoth", "Byte:3"},
        {"csOwnerDrawVariable", "Byte:4"}, {"odFocused", "LongWord:4"}, {"cbGrayed", "Byte:2"},
        {"lbOwnerDrawVariable", "Byte:2"}, {"scTrack", "Byte:5"},   {"scEndScroll", "Byte:8"},
        {"sbsSunken", "Byte:2"},     {"[fsBold, 1]", "Set:[0,1]"}, {"Format('%d', [odFocused])", "String:4"},
    });
    ExpectRaised({
        {"[odSelected]", "108: Type of expression must be integer"},
        {"[tlCenter]", "108: Type of expression must be integer"},
        {"[1, scTrack]", "108: Type of expression must be integer"},
    });
}

// Every class constructs an instance of exactly itself, owned as asked; all of them
// reach the class registry.
TEST_F(StdCtrlsUnit, ConstructorsMakeTheirOwnClass)
{
    EXPECT_EQ(Logged("var C: TControl; begin C := TLabel.Create(Form); Log(C.ClassName, C.Owner = Form);\n"
                     "C := TCustomLabel.Create(nil); Log(C.ClassName, C.Owner); C.Free;\n"
                     "Log(TCustomMemo.Create(Form).ClassName, TStaticText.Create(Form).ClassName,\n"
                     "TGroupBox.Create(Form).ClassName, TRadioButton.Create(Form).ClassName) end."),
              (Lines{"String:TLabel", "Boolean:True", "String:TCustomLabel", "Object:nil", "String:TCustomMemo",
                     "String:TStaticText", "String:TGroupBox", "String:TRadioButton"}));
    for (const char* name : {"TGroupBox", "TCustomLabel", "TLabel", "TCustomEdit", "TEdit", "TCustomMemo", "TMemo",
                             "TCustomComboBox", "TComboBox", "TButton", "TCustomCheckBox", "TCheckBox",
                             "TRadioButton", "TCustomListBox", "TListBox", "TScrollBar", "TCustomStaticText",
                             "TStaticText"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    // A number is no owner, though it is the handle of one; cast, it names the object.
    ExpectRaised({
        {"TLabel.Create(Form.Font)", "EInvalidCast: Invalid class typecast"},
        {"TLabel.Create(TFont)", "53: Type mistmatch"},
        {"TEdit.Create", "182: Not enough parameters"},
        {"TLabel.Create(Integer(Form))",
         "53: Type mistmatch"},
        {"TLabel.Create(0)", "53: Type mistmatch"},
    });
    EXPECT_EQ(Logged("begin Log(TLabel.Create(TComponent(Integer(Form))).Owner = Form) end."),
              (Lines{"Boolean:True"}));
}

// Edits: the selection, the clipboard, and the selected text copied into a string of the
// script without writing past it.
TEST_F(StdCtrlsUnit, Edits)
{
    form_->Show();
    EXPECT_EQ(Logged("var E: TEdit; S, T: string; begin E := TEdit.Create(Form); E.Parent := Form; E.Text := 'Hello abc';\n"
                     "E.SelStart := 6; E.SelLength := 3; Log(E.SelText); S := 'xxxxxxxxxx'; T := S;\n"
                     "Log(E.GetSelTextBuf(S, 10), Copy(S, 1, 3), S[4] = #0, Length(S), T);\n"
                     "S := 'x'; Log(E.GetSelTextBuf(S, 10), S); E.SetSelTextBuf('zz'#0'q'); Log(E.Text, E.Modified);\n"
                     "E.SelectAll; E.CutToClipboard; Log(E.Text); E.PasteFromClipboard; E.PasteFromClipboard;\n"
                     "Log(E.Text); E.SelStart := 0; E.SelLength := 5; E.ClearSelection; Log(E.Text);\n"
                     "E.Modified := False; Log(E.Modified); E.Clear; Log(E.Text) end."),
              (Lines{"String:abc", "Integer:3", "String:abc", "Boolean:True", "Integer:10", "String:xxxxxxxxxx",
                     "Integer:1", "String:a", "String:Hello zz", "Boolean:True", "String:", "String:Hello zzHello zz",
                     "String: zzHello zz", "Boolean:False", "String:"}));
    // A buffer of another kind is read as a text and left as it was.
    EXPECT_EQ(Logged("var E: TEdit; I: Integer; begin E := TEdit.Create(Form); E.Parent := Form; E.Text := 'Hello abc';\n"
                     "E.SelStart := 6; E.SelLength := 3; I := 12345; Log(E.GetSelTextBuf(I, 10), I) end."),
              (Lines{"Integer:3", "Integer:12345"}));
}

// Lists of lines: the memo's and the boxes' own lists, written by copying.
TEST_F(StdCtrlsUnit, MemosComboBoxesAndListBoxes)
{
    form_->Show();
    EXPECT_EQ(Logged("var M: TCustomMemo; C: TComboBox; L: TStringList; begin L := TStringList.Create; L.Text := 'a'#13#10'b';\n"
                     "M := TCustomMemo.Create(Form); M.Parent := Form; M.Lines := L; L.Add('c'); Log(M.Lines.Count, M.Text);\n"
                     "C := TComboBox.Create(Form); C.Parent := Form; C.Items := L; C.ItemIndex := 2;\n"
                     "Log(C.Items.Count, C.Text, C.ItemIndex, C.DroppedDown); C.Clear; Log(C.Items.Count); L.Free end."),
              (Lines{"Integer:2", "String:a\r\nb\r\n", "Integer:3", "String:c", "Integer:2", "Boolean:False",
                     "Integer:0"}));
    EXPECT_EQ(Logged("var L: TListBox; R: TRect; begin L := TListBox.Create(Form); L.Parent := Form; L.MultiSelect := True;\n"
                     "L.SetBounds(0, 0, 100, 80); L.Items.Text := 'a'#13#10'b'#13#10'c'#13#10'd';\n"
                     "L.Selected(2) := True; L.Selected(0) := True; Log(L.Selected(2), L.Selected(1), L.SelCount);\n"
                     "L.Selected(2) := False; Log(L.Selected(2), L.Selected(0), L.SelCount); R := L.ItemRect(1);\n"
                     "Log(L.ItemAtPos(Point(R.Left + 1, R.Top + 1), True), L.ItemAtPos(Point(1, 79), True), L.TopIndex);\n"
                     "L.Clear; Log(L.Items.Count) end."),
              (Lines{"Boolean:True", "Boolean:False", "Integer:2", "Boolean:False", "Boolean:True", "Integer:1",
                     "Integer:1", "Integer:-1", "Integer:0", "Integer:0"}));
    ExpectRaised({
        {"program P; var L: TListBox; begin L := TListBox.Create(Form); L.Parent := Form; L.Items.Add('a');\n"
         "Log(L.Selected[0]) end.",
         "104: Undeclared Identifier 'Selected'"},
        {"program P; var L: TListBox; begin L := TListBox.Create(Form); L.Parent := Form; L.Items.Add('a');\n"
         "L.Selected[0] := True end.",
         "104: Undeclared Identifier 'Selected'"},
        {"program P; var L: TCustomListBox; begin L := TCustomListBox.Create(Form); L.SelCount := 1 end.",
         "104: Undeclared Identifier 'SelCount'"},
        {"program P; var L: TCustomListBox; begin L := TCustomListBox.Create(Form); L.Canvas := nil end.",
         "104: Undeclared Identifier 'Canvas'"},
        {"program P; var L: TCustomListBox; begin L := TCustomListBox.Create(Form); L.ItemAtPos(5, True) end.",
         "109: Record, object or class type required"},
    });
}

// nil written to a control's list gets the list's own assignment error, and the list
// keeps its lines, whether the member is the published one or the unit's. An object of
// another class gets the list's assignment error through the published member, and the
// class check of the unit's member (invalid typecast) before the list is touched.
TEST_F(StdCtrlsUnit, WhatNoListIsIsRefusedByTheList)
{
    form_->Show();
    const struct {
        const char* cls;
        const char* member;
        bool published;
    } members[] = {
        {"TMemo", "Lines", true},      {"TCustomMemo", "Lines", false},      {"TComboBox", "Items", true},
        {"TCustomComboBox", "Items", false}, {"TListBox", "Items", true}, {"TCustomListBox", "Items", false},
    };
    for (const auto& [cls, member, published] : members)
        for (const String value : {"nil", "Form"}) {
            const String x = String("X.") + member;
            const Lines logged = Logged(String("var X: ") + cls + "; begin X := " + cls + ".Create(Form); X.Parent := Form;\n" +
                                        x + ".Add('kept'); try " + x + " := " + value +
                                        " except on E: Exception do\nLog(E.ClassName, E.Message, " + x +
                                        ".ClassName) end; Log(" + x + ".Text) end.");
            ASSERT_EQ(logged.size(), 4u) << cls << " " << value;
            if (value == "Form" && !published) {
                EXPECT_EQ(logged[0], "String:EInvalidCast") << cls << " " << value;
                EXPECT_EQ(logged[1], "String:Invalid class typecast") << cls << " " << value;
            } else {
                EXPECT_EQ(logged[0], "String:EConvertError") << cls << " " << value;
                EXPECT_EQ(logged[1], "String:Cannot assign a " + String(value == "nil" ? "nil" : "TForm") + " to a " +
                                         logged[2].substr(7))
                    << cls << " " << value;
            }
            EXPECT_EQ(logged[3], "String:kept\r\n") << cls << " " << value;
        }
}

// The lists of the controls and the application's objects are not the script's to free.
TEST_F(StdCtrlsUnit, FreeRefusesTheControlsListsAndTheApplication)
{
    // Components made with an owner, or by the script, go.
    EXPECT_EQ(Logged("var M: TMemo; N: TMemo; begin M := TMemo.Create(Form);\n"
                     "N := TMemo.Create(nil); Log(Form.ComponentCount); M.Free; N.Free; Log(Form.ComponentCount, M, N) end."),
              (Lines{"Integer:1", "Integer:0", "Object:nil", "Object:nil"}));
    ExpectRaised({
        {"program P; var M: TMemo; begin M := TMemo.Create(Form); M.Lines.Free end.",
         "7: Access denied to 'TMemoStrings.Free'"},
        {"program P; begin Application.Free end.", "7: Access denied to 'TApplication.Free'"},
        {"program P; begin Screen.Free end.", "7: Access denied to 'TScreen.Free'"},
    });
}

TEST_F(StdCtrlsUnit, ButtonsAndScrollBars)
{
    EXPECT_EQ(Logged("var B: TButton; S: TScrollBar;\n"
                     "procedure Clicked(Sender: TObject); begin Log(TButton(Sender).Caption) end;\n"
                     "begin B := TButton.Create(Form); B.Caption := 'OK'; B.OnClick := Clicked; B.Click;\n"
                     "S := TScrollBar.Create(Form); S.SetParams(5, 0, 10); Log(S.Position, S.Max) end."),
              (Lines{"String:OK", "Integer:5", "Integer:10"}));
}

// Owner-drawn items and scrolling run script routines: var parameters come back, the
// scroll code is a set value of its ordinal, the rectangle a copy.
TEST_F(StdCtrlsUnit, DrawMeasureAndScrollBridges)
{
    Logged("procedure Measure(Control: TWinControl; Index: Integer; var Height: Integer);\n"
           "begin Log(Index, Height); Height := 30 end;\n"
           "procedure Draw(Control: TWinControl; Index: Integer; Rect: TRect; State: TOwnerDrawState);\n"
           "begin Log(Index, Rect, State); Rect.Left := 99 end;\n"
           "procedure Scroll(Sender: TObject; ScrollCode: TScrollCode; var ScrollPos: Integer);\n"
           "begin Log(ScrollCode, ScrollCode = scTrack, ScrollPos); ScrollPos := 0 end;\n"
           "var L: TListBox; S: TScrollBar; begin L := TListBox.Create(Form); L.Name := 'List';\n"
           "L.Style := lbOwnerDrawVariable; L.Items.Add('a'); L.OnMeasureItem := Measure; L.OnDrawItem := Draw;\n"
           "S := TScrollBar.Create(Form); S.Name := 'Bar'; S.OnScroll := Scroll end.");
    auto* list = Find<TListBox>("List");
    auto* bar = Find<TScrollBar>("Bar");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bar, nullptr);
    Integer height = 16;
    list->OnMeasureItem(list, 4, height);
    EXPECT_EQ(height, 30);
    const TRect rect = Bounds(1, 2, 3, 4);
    list->OnDrawItem(list, 4, rect, TOwnerDrawState{odSelected, odFocused});
    Integer pos = 7;
    bar->OnScroll(bar, scTrack, pos);
    EXPECT_EQ(pos, 0);
    // The scroll code is a set value holding the code's ordinal (5, not the bit 5).
    EXPECT_EQ(logged_, (Lines{"Integer:4", "Integer:16", "Integer:4", "Record:TRect(1,2,4,6)", "Set:[0,4]",
                              "Set:[0,2]", "Boolean:True", "Integer:7"}));

    // The list box asks the routine for the height of its items when it makes its window.
    list->SetParent(form_);
    form_->Show();
    EXPECT_EQ(list->ItemRect(0).Height(), 30);

    // Without var the native values stay as they came.
    Logged("procedure Measure(Control: TWinControl; Index: Integer; Height: Integer); begin Height := 30 end;\n"
           "procedure Scroll(Sender: TObject; ScrollCode: TScrollCode; ScrollPos: Integer); begin ScrollPos := 0 end;\n"
           "begin TListBox(Form.FindComponent('List')).OnMeasureItem := Measure;\n"
           "TScrollBar(Form.FindComponent('Bar')).OnScroll := Scroll end.");
    height = 16;
    list->OnMeasureItem(list, 4, height);
    EXPECT_EQ(height, 16);
    pos = 7;
    bar->OnScroll(bar, scLineDown, pos);
    EXPECT_EQ(pos, 7);
}

} // namespace
