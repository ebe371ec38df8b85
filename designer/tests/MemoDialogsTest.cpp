// The memo editor and the system-text editor on text objects of a report: the text in
// and out (wide text that code page 936 lacks included), what the insert buttons put at
// the caret, the embedded format and highlight, keys, settings, and OK against Cancel.
#include "EditorFixture.h"

#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "designer/surface/rptUnicodeCtrls.h"
#include "platform/core/IniFiles.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptReport.h"

using namespace plat::test;

namespace {

// The two letters make a text lossy as soon as it passes through a code page 936 string, so
// comparing them at the end shows the wide path was kept all the way.
const WideString kThai = u"\u0E01\u0E02";   // not in code page 936

// Each test builds a form on the stack over the designer window and hands a lambda to Run, which
// calls it while the form is open. The form's MemoText is read once Run has returned and
// lastResult keeps how it closed. memo supplies the memo editor's text, format and highlight; the
// system-text editor gets a plain string instead.
class MemoDialogs : public edtest::EditorTest {
protected:
    TrptMemoView* memo = new TrptMemoView(masterData);
    TrptSysMemoView* sysMemo = new TrptSysMemoView(masterData);

    // Runs the memo editor on memo; Work acts on it before Result closes it.
    WideString EditMemo(std::function<void(TrptMemoEditorForm*)> Work, TModalResult Result = mrOk)
    {
        // The dialog lives for this one call, so its text has to be taken before it goes out of
        // scope. MemoText is returned whatever the result was: after Esc the caller still gets
        // what was typed, and lastResult tells acceptance from cancelling.
        TrptMemoEditorForm dialog(designer.get());
        dialog.MemoView = memo;
        // Pass mrNone as Result when Work closes the dialog itself, for example with Ctrl+Enter or
        // Esc; lastResult then holds what those keys gave.
        lastResult = Run<TrptMemoEditorForm>(&dialog, Work, Result);
        return dialog.MemoText;
    }

    // Runs the system-text editor on Text.
    WideString EditSysText(const WideString& Text, std::function<void(TrptSysMemoEditorForm*)> Work,
                           TModalResult Result = mrOk)
    {
        TrptSysMemoEditorForm dialog(designer.get());
        // The text goes in and out through the same field, so after Cancel it still holds Text,
        // final line break included.
        dialog.MemoText = Text;
        lastResult = Run<TrptSysMemoEditorForm>(&dialog, Work, Result);
        return dialog.MemoText;
    }

    // Moves the text box's caret to the end of its text.
    static void CaretToEnd(TrptMemoEditorForm* d)
    {
        // The caret position is counted in wide characters, so the length is taken from the wide
        // text. It includes a final line break: a caret set here after "abc\r\n" is at 5, on the
        // empty second line.
        d->GetTextBox()->SetSelStart(Integer(GetMemoWideText(d->GetTextBox()).size()));
        // With no selection left, the next insertion adds to the text instead of replacing part of
        // it.
        d->GetTextBox()->SetSelLength(0);
    }

    TModalResult lastResult = mrNone;
};

TEST_F(MemoDialogs, TheTextComesBackWholeInEitherTextBox)
{
    // The Unicode text box is expected for DEFAULT_CHARSET and also for GB2312_CHARSET when the
    // memo uses the default charset. The last row gets the plain box, so its text keeps to
    // characters code page 936 has.
    const struct {
        Byte charset;
        bool useDefaultCharset;
        bool unicode;
        WideString text;
    } cases[] = {
        {DEFAULT_CHARSET, false, true, u"第一行\r\n" + kThai + u" [Sales.\"Amount\"]\r\n"},
        {GB2312_CHARSET, true, true, u"第一行\r\n" + kThai + u"\r\n"},
        {GB2312_CHARSET, false, false, u"第一行\r\n总计 [Sales.\"Amount\"]\r\n"},
    };
    for (const auto& c : cases) {
        // The sum is different for each row: DEFAULT_CHARSET is 1 and GB2312_CHARSET 134, so a
        // failure is traced as 1, 135 or 134.
        SCOPED_TRACE(int(c.charset) + c.useDefaultCharset);
        memo->GetFont()->SetCharset(c.charset);
        memo->SetUseDefaulCharset(c.useDefaultCharset);
        memo->SetText(c.text);
        const WideString text = EditMemo([&](TrptMemoEditorForm* d) {
            EXPECT_EQ(d->GetUnicodeMode(), c.unicode);
            // The mode flag and the class of the control are checked separately, as the flag alone
            // would not show which text box was created.
            EXPECT_EQ(dynamic_cast<TUnicodeMemo*>(d->GetTextBox()) != nullptr, c.unicode);
            // Wrapping the lines and back keeps the text.
            Click(d->WordWrapB);
            EXPECT_TRUE(d->GetTextBox()->GetWordWrap());
            EXPECT_EQ(d->GetTextBox()->GetScrollBars(), ssVertical);
            // Unwrapped lines can be wider than the box, so the horizontal scroll bar has to come
            // back with the second click.
            Click(d->WordWrapB);
            EXPECT_EQ(d->GetTextBox()->GetScrollBars(), ssBoth);
        });
        EXPECT_EQ(text, c.text);
    }
}

// The nested dialogs are answered by lambdas queued before the click that opens them, because the
// click does not return until the nested dialog has closed.
TEST_F(MemoDialogs, TheInsertButtonsPutTheirTextAtTheCaret)
{
    // The text has no final line break here, yet the text box ends it with one, which is why the
    // expected texts below have "\r\n" after the Thai letters.
    memo->SetText(u"合计: [Value]" + kThai);
    // The answer comes with angle brackets. It is one bracketed expression, so the memo gets it as
    // [Sales."Amount"], with the brackets replaced by the memo's own delimiters.
    designer->ExpressionAnswers = {"<Sales.\"Amount\">"};
    const WideString text = EditMemo([&](TrptMemoEditorForm* d) {
        // A numeric inline format right after an expression goes inside its bracket.
        d->GetTextBox()->SetSelStart(Integer(WideString(u"合计: [Value]").size()));
        AnswerNextDialog([](TCustomForm* form) {
            auto* f = dynamic_cast<TrptFormatEditorForm*>(form);
            ASSERT_TRUE(f);
            // Category 1 is the numeric one. The chosen format and the separator "," make the tag
            // " #n%2,2f": the comma stands where the format string has its dot.
            ClickItem(f->CategoryLB, 1);
            ClickItem(f->FormatLB, 1);
            f->SeparatorE->SetText(",");
            f->SetModalResult(mrOk);
        });
        Click(d->LocalFormatB);
        EXPECT_EQ(GetMemoWideText(d->GetTextBox()), u"合计: [Value #n%2,2f]" + kThai + u"\r\n");

        // The end of the text is behind the final line break, so both insertions below land on a
        // second line.
        CaretToEnd(d);
        Click(d->ExpressionB);
        // The expression editor was opened once, and with an empty expression to start from.
        EXPECT_EQ(designer->EditedExpressions, std::vector<String>{""});

        AnswerNextDialog([this](TCustomForm* form) {
            auto* f = dynamic_cast<TrptSysMemoEditorForm*>(form);
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->AggregateOnly);
            Choose(f->DataBandCB, "MasterData1");
            Choose(f->FunctionCB, "COUNT");
            // A running total adds 2 to the call's last argument, hence COUNT(MasterData1,2) in
            // the result.
            Click(f->RunningTotalCB);
            f->SetModalResult(mrOk);
        });
        // The caret was not moved after the expression went in, so the aggregate call follows it
        // directly, with nothing between the two brackets.
        Click(d->AggregateB);
    });
    EXPECT_EQ(text, u"合计: [Value #n%2,2f]" + kThai + u"\r\n[Sales.\"Amount\"][COUNT(MasterData1,2)]");
}

TEST_F(MemoDialogs, FormatAndHighlightTabsWriteOnOkOnly)
{
    memo->GetDisplayFormat()->SetKind(fkNumeric);
    // This string is item 2 of the predefined numeric formats, which the format tab has to find
    // and select when it opens.
    memo->GetDisplayFormat()->SetFormatStr("%2.2n");
    memo->GetHighlight()->SetCondition("Value > 0");
    // Cancel has to come first: it must leave the memo numeric and not bold, and the OK round then
    // starts from the same state. After OK the category would be date/time and the checks on the
    // selected items would fail.
    for (const TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result);
        EditMemo(
            [](TrptMemoEditorForm* d) {
                TrptFormatEditorForm* format = d->GetFormatEditor();
                // The format editor's group box is placed on the tab sheet, so its parent is the
                // tab and not the format editor's own form. The highlight editor is checked in the
                // same way below.
                EXPECT_EQ(format->CategoryGB->GetParent(), d->FormatTS);
                EXPECT_EQ(format->CategoryLB->GetItemIndex(), 1);
                EXPECT_EQ(format->FormatLB->GetItemIndex(), 2);
                d->PageControl->SetActivePage(d->FormatTS);
                // Category 2 is date/time and its first format is "mm.dd.yyyy", the string
                // expected on the memo after OK.
                ClickItem(format->CategoryLB, 2);
                ClickItem(format->FormatLB, 0);
                TrptHighlightEditorForm* highlight = d->GetHighlightEditor();
                EXPECT_EQ(highlight->ConditionGB->GetParent(), d->HighlightTS);
                EXPECT_EQ(highlight->ConditionE->GetText(), "Value > 0");
                d->PageControl->SetActivePage(d->HighlightTS);
                highlight->ConditionE->SetText("Value > 10");
                // The click toggles the box, so it gives bold only because the highlight font
                // starts without it in both rounds.
                Click(highlight->BoldCB);
            },
            result);
        const bool ok = result == mrOk;
        EXPECT_EQ(memo->GetDisplayFormat()->GetKind(), ok ? fkDateTime : fkNumeric);
        EXPECT_EQ(memo->GetDisplayFormat()->GetFormatStr(), ok ? "mm.dd.yyyy" : "%2.2n");
        EXPECT_EQ(memo->GetHighlight()->GetCondition(), ok ? "Value > 10" : "Value > 0");
        EXPECT_EQ(memo->GetHighlight()->GetFont()->GetStyle().Contains(fsBold), ok);
    }
}

// The first two runs pass mrNone because Ctrl+Enter and Esc have to close the dialog on their own.
TEST_F(MemoDialogs, KeysAndTheWordWrapSetting)
{
    memo->SetText(u"abc\r\n");
    // The caret starts at the beginning of the text.
    EXPECT_EQ(EditMemo(
                  [](TrptMemoEditorForm*) {
                      TypeText("d");
                      PressKeys("Ctrl+Enter");
                  },
                  mrNone),
              u"dabc\r\n");
    EXPECT_EQ(lastResult, mrOk);
    EXPECT_EQ(EditMemo(
                  [](TrptMemoEditorForm*) {
                      // Selecting everything takes the line break along, so typing replaces the
                      // whole text and "z" comes back without one.
                      PressKeys("Ctrl+A");
                      TypeText("z");
                      PressKeys("Esc");
                  },
                  mrNone),
              u"z");
    EXPECT_EQ(lastResult, mrCancel);

    EditMemo([](TrptMemoEditorForm* d) {
        EXPECT_FALSE(d->WordWrapB->GetDown());
        Click(d->WordWrapB);
    });
    {
        // The default passed to ReadBool is false, so a setting that was not written fails the
        // check. The inner block ends the life of the settings object before the next editor
        // opens.
        TIniFile settings(temp.File("report.ini"));
        EXPECT_TRUE(settings.ReadBool("Form4.TrptMemoEditorForm", "WordWrap", false));
    }
    // This is a new form object, so the pressed button and the wrapped text box can come only from
    // the stored setting.
    EditMemo([](TrptMemoEditorForm* d) {
        EXPECT_TRUE(d->WordWrapB->GetDown());
        EXPECT_TRUE(d->GetTextBox()->GetWordWrap());
    });
}

// A damaged stored place of the editor: it still opens, undocked, with a size it can be seen at.
TEST_F(MemoDialogs, ADamagedStoredPlaceStillOpensTheEditor)
{
    (new TComponent(designer.get()))->SetName("Comp1");
    // Both names can be found, but neither is a place to dock: Comp1 is a plain component and no
    // control, Panel1 is an ordinary panel on the designer window.
    auto* panel = new TPanel(designer.get());
    panel->SetName("Panel1");
    panel->SetParent(designer.get());
    // One damaged entry at a time: a dock name that leads to the wrong thing, a negative width, a
    // zero height, and a width that is no number.
    const struct {
        const char *key, *value;
    } rows[] = {{"Dock4", "Comp1"}, {"Dock4", "Panel1"}, {"Width", "-500"}, {"Height", "0"}, {"Width", "abc"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.key << "=" << r.value);
        {
            TIniFile settings(temp.File("report.ini"));
            // Erasing the section leaves the row's entry as the single stored one, without what an
            // earlier row or a closing editor put there.
            settings.EraseSection("Form4.TrptMemoEditorForm");
            settings.WriteString("Form4.TrptMemoEditorForm", r.key, r.value);
        }
        // The checks sit inside the lambda and would be skipped without a word if the editor did
        // not open; the flag makes that a failure.
        bool shown = false;
        EditMemo([&](TrptMemoEditorForm* d) {
            shown = true;
            EXPECT_EQ(d->GetHostDockSite(), nullptr);
            EXPECT_GT(d->GetWidth(), 0);
            EXPECT_GT(d->GetHeight(), 0);
        });
        EXPECT_TRUE(shown);
        EXPECT_EQ(lastResult, mrOk);
    }
}

TEST_F(MemoDialogs, SystemTextOpensOnTheOptionItsTextBelongsTo)
{
    // A text belongs to the system variables when it equals a listed one as a whole, not counting
    // a final line break; an empty text belongs there too. The last row has a variable inside
    // other words and is therefore free text.
    const struct {
        WideString text;
        bool systemVariable;
        WideString shown;
    } cases[] = {
        {u"[PAGE#]\r\n", true, u"[PAGE#]"},
        {u"", true, u""},
        {u"[PAGE#] of [TOTALPAGES#]", true, u"[PAGE#] of [TOTALPAGES#]"},
        {u"第 [PAGE#] 页 " + kThai + u"\r\n", false, u"第 [PAGE#] 页 " + kThai},
    };
    for (const auto& c : cases) {
        const WideString text = EditSysText(
            c.text,
            [&](TrptSysMemoEditorForm* d) {
                EXPECT_EQ(d->SysVarRB->GetChecked(), c.systemVariable);
                EXPECT_EQ(d->TextRB->GetChecked(), !c.systemVariable);
                if (c.systemVariable)
                    EXPECT_EQ(AnsiToWide(d->SysVarCB->GetText()), c.shown);
                else
                    EXPECT_EQ(GetMemoWideText(d->TextM), c.shown);
                // The sample shows an aggregate call, and neither of these options has one.
                EXPECT_EQ(d->SampleL->GetCaption(), "");
            },
            mrCancel);
        EXPECT_EQ(text, c.text);   // Cancel leaves the text as it was
    }
}

TEST_F(MemoDialogs, SystemTextOkGivesTheChosenOption)
{
    // The text went in with a line break, but a chosen variable comes back bare.
    EXPECT_EQ(EditSysText(u"[PAGE#]\r\n", [](TrptSysMemoEditorForm* d) { Choose(d->SysVarCB, "[DATE]"); }),
              u"[DATE]");
    EXPECT_EQ(EditSysText(u"",
                          [](TrptSysMemoEditorForm* d) {
                              Click(d->TextRB);
                              SetMemoWideText(d->TextM, u"页 " + kThai);
                          }),
              u"页 " + kThai);

    // The band's database dataset becomes the dataset; a field, the flags and then an
    // expression make the call.
    masterData->SetDataSet(sales);
    designer->ExpressionAnswers = {"<Sales.\"Amount\"> * 2"};
    EXPECT_EQ(EditSysText(u"",
                          [this](TrptSysMemoEditorForm* d) {
                              Click(d->AggregateRB);
                              // With no band, field or expression the call still has its name and
                              // parentheses, so the sample is not empty.
                              EXPECT_EQ(d->SampleL->GetCaption(), "SUM()");
                              Choose(d->DataBandCB, "MasterData1");
                              // Choosing the band alone fills in the dataset, because the band is
                              // bound to sales.
                              EXPECT_EQ(d->DataSetCB->GetText(), "Sales");
                              EXPECT_EQ(d->DataFieldCB->GetItems()->GetText(), "Amount\r\nDate\r\nRegion\r\n");
                              Choose(d->DataFieldCB, "Amount");
                              EXPECT_EQ(d->SampleL->GetCaption(), "SUM(<Sales.\"Amount\">,MasterData1)");
                              // Counting invisible bands adds 1 to the flags, and the flags
                              // argument appears only when it is not zero.
                              Click(d->CountInvisibleCB);
                              EXPECT_EQ(d->SampleL->GetCaption(), "SUM(<Sales.\"Amount\">,MasterData1,1)");
                              Click(d->ExpressionB);
                              // The expression editor starts empty although a field is chosen. Its
                              // answer then takes the field's place in the call, while the band
                              // and the flag stay.
                              EXPECT_EQ(designer->EditedExpressions, std::vector<String>{""});
                          }),
              u"[SUM(<Sales.\"Amount\"> * 2,MasterData1,1)]");
}

// The system-text editor's text box keeps Enter for its lines; Esc there cancels the
// dialog and Ctrl+Enter accepts it.
TEST_F(MemoDialogs, SystemTextKeysInTheTextBox)
{
    for (const char* keys : {"Esc", "Ctrl+Enter"}) {
        SCOPED_TRACE(keys);
        const WideString text = EditSysText(
            u"Free text\r\n",
            [&](TrptSysMemoEditorForm* d) {
                // Keys go to the focused control, so without the focus in the text box the rest
                // would test something else.
                ASSERT_TRUE(d->TextM->Focused());
                // The box shows the text without its final line break, so the end is right after
                // "text" and Enter with "more" gives "Free text\r\nmore".
                PressKeys("Ctrl+End");
                PressKeys("Enter");
                TypeText("more");
                PressKeys(keys);
            },
            mrNone);
        const bool accepted = String(keys) != "Esc";
        EXPECT_EQ(lastResult, accepted ? mrOk : mrCancel);
        EXPECT_EQ(text, accepted ? WideString(u"Free text\r\nmore") : WideString(u"Free text\r\n"));
    }
}

// A call longer than the sample label goes on to its next lines (it has no blanks to
// break at) instead of running out of the label.
TEST_F(MemoDialogs, ALongAggregateCallShowsWholeInTheSample)
{
    masterData->SetDataSet(sales);
    EditSysText(
        u"",
        [](TrptSysMemoEditorForm* d) {
            Click(d->AggregateRB);
            Choose(d->DataBandCB, "MasterData1");
            Click(d->CountInvisibleCB);
            Click(d->RunningTotalCB);
            d->ExpressionE->SetText("<Sales.\"Amount\">*<Sales.\"Amount\">+<Sales.\"Amount\">");
            // The caption and its width are preconditions: if the call fitted on one line, the
            // search for ink below would prove nothing.
            ASSERT_EQ(d->SampleL->GetCaption(),
                      "SUM(<Sales.\"Amount\">*<Sales.\"Amount\">+<Sales.\"Amount\">,MasterData1,3)");
            ASSERT_GT(d->SampleL->GetCanvas()->TextWidth(d->SampleL->GetCaption()), d->SampleL->GetWidth());
            // Pending painting has to finish before the label is captured.
            RunUntilIdle();
            const Picture shown = Snapshot(d->SampleL);
            const Integer lineHeight = d->SampleL->GetCanvas()->TextHeight("S");
            // Ink below the first line: the call went on to the next one.
            bool below = false;
            for (Integer y = lineHeight + 1; y < shown.height && !below; ++y)
                for (Integer x = 0; x < shown.width && !below; ++x) {
                    const COLORREF c = shown.ColorAt(x, y);
                    // Counts a pixel as ink when it has much blue and little red. A white pixel
                    // fails on red and a black one on blue, so the background and dark edges are
                    // not taken for text.
                    below = GetBValue(c) > 0x60 && GetRValue(c) < 0x40;
                }
            EXPECT_TRUE(below);
            // The label has to be tall enough for three lines.
            EXPECT_LE(3 * lineHeight, d->SampleL->GetHeight());
        },
        mrCancel);
}

TEST_F(MemoDialogs, ABandOverAUserDatasetLeavesTheDatasetAsChosen)
{
    masterData->SetDataSet(items);
    EditSysText(
        u"",
        [](TrptSysMemoEditorForm* d) {
            Click(d->AggregateRB);
            Choose(d->DataBandCB, "MasterData1");
            // The band is over a user dataset here, so choosing it selects nothing in the dataset
            // list, unlike the band over sales.
            EXPECT_EQ(d->DataSetCB->GetItemIndex(), -1);
            // Put there to be lost: choosing a dataset fills the field list and clears the
            // expression, which would otherwise take the field's place in the call.
            d->ExpressionE->SetText("1");
            Choose(d->DataSetCB, "Items");
            EXPECT_EQ(d->DataFieldCB->GetItems()->GetText(), "Code\r\nName\r\n");
            EXPECT_EQ(d->ExpressionE->GetText(), "");
        },
        mrCancel);
}

TEST_F(MemoDialogs, TheAggregateOnlyForm)
{
    TrptSysMemoEditorForm dialog(designer.get());
    // The mode is set before the form runs, because it decides the layout checked below.
    dialog.AggregateOnly = true;
    Run<TrptSysMemoEditorForm>(&dialog, [](TrptSysMemoEditorForm* d) {
        EXPECT_EQ(d->GetCaption(), "插入合计");
        EXPECT_TRUE(d->AggregateRB->GetChecked());
        for (TControl* hidden : std::initializer_list<TControl*>{d->SysVarRB, d->AggregateRB, d->TextRB, d->SysVarGB,
                                                                 d->TextGB})
            EXPECT_FALSE(hidden->GetVisible());
        // The group moves up to the space the hidden controls leave and the rest follows from its
        // height: for a group 200 high, OK is at 4 + 200 + 18 = 222 and the client area is 255
        // high.
        EXPECT_EQ(d->AggregateGB->GetTop(), 4);
        EXPECT_EQ(d->OkB->GetTop(), 4 + d->AggregateGB->GetHeight() + 18);
        EXPECT_EQ(d->GetClientHeight(), d->OkB->GetTop() + 33);
        Choose(d->FunctionCB, "COUNT");
        Click(d->CountInvisibleCB);
        Click(d->RunningTotalCB);
        // No band was chosen, yet the comma stays so that the flags, 1 + 2 = 3, remain the second
        // argument.
        EXPECT_EQ(d->SampleL->GetCaption(), "COUNT(,3)");
    });
    EXPECT_EQ(dialog.MemoText, u"[COUNT(,3)]");
}

} // namespace
