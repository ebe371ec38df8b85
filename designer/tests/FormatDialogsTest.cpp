// The display format and highlight dialogs on a text object: what they show, what the
// controls change, and that only OK writes the highlight.
#include "EditorFixture.h"

#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Dialogs.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"

using namespace plat::test;

namespace {

class FormatDialogs : public edtest::EditorTest {
protected:
    // This initializer runs after the EditorTest constructor and before SetUp, so masterData must
    // already exist by then.
    TrptMemoView* memo = new TrptMemoView(masterData);
};

TEST_F(FormatDialogs, TheFormatShowsItsCategoryAndItem)
{
    // item is the row expected to be selected in FormatLB, and -1 means no row matches the format
    // string.
    const struct {
        TrptFormatKind kind;
        const char* format;
        Integer item;
    } cases[] = {
        {fkNumeric, "%2.2n", 2},
        {fkNumeric, "%5.3f", -1},   // a string no item carries stays in the edit
        {fkDateTime, "hh:mm:ss", 5},
        {fkText, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TrptFormatEditorForm dialog(designer.get());
        dialog.GetFormat()->SetKind(c.kind);
        dialog.GetFormat()->SetFormatStr(c.format);
        dialog.GetFormat()->SetDecimalSeparator(",");
        Run<TrptFormatEditorForm>(&dialog, [&](TrptFormatEditorForm* d) {
            // The rows of CategoryLB stand in the order of TrptFormatKind, so the kind's ordinal
            // is also its row.
            EXPECT_EQ(d->CategoryLB->GetItemIndex(), Integer(c.kind));
            EXPECT_EQ(d->FormatLB->GetItemIndex(), c.item);
            EXPECT_EQ(d->FormatE->GetText(), c.format);
            EXPECT_EQ(d->SeparatorE->GetText(), ",");
            EXPECT_EQ(d->SeparatorE->GetEnabled(), c.kind == fkNumeric);
        });
        // The dialog is closed without touching a control, so kind and string must come back as
        // they went in. That includes "%5.3f", which has no row to be read back from and survives
        // only through FormatE.
        EXPECT_EQ(dialog.GetFormat()->GetKind(), c.kind);
        EXPECT_EQ(dialog.GetFormat()->GetFormatStr(), c.format);
    }
}

TEST_F(FormatDialogs, ChoosingACategoryAFormatAndTheSeparator)
{
    // Only the first character typed as separator is kept: ".," comes back as ".", while an empty
    // edit stays empty. The date case shows that a separator is stored even in a category where
    // its controls are disabled.
    const struct {
        Integer category;
        Integer item;
        const char* separator;
        const char* format;
        const char* decimalSeparator;
    } cases[] = {
        {1, 1, ".,", "%2.2f", "."},
        {1, 0, "", "%g", ""},
        {2, 0, ",", "mm.dd.yyyy", ","},
        {3, 1, "", "No,Yes", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TrptFormatEditorForm dialog(designer.get());
        Run<TrptFormatEditorForm>(&dialog, [&](TrptFormatEditorForm* d) {
            // The category is clicked first because the rows of FormatLB depend on it: row 0 is
            // "%g" in category 1 but "mm.dd.yyyy" in category 2.
            ClickItem(d->CategoryLB, c.category);
            EXPECT_EQ(d->SeparatorL->GetEnabled(), c.category == 1);
            ClickItem(d->FormatLB, c.item);
            EXPECT_EQ(d->FormatE->GetText(), c.format);
            d->SeparatorE->SetText(c.separator);
        });
        EXPECT_EQ(dialog.GetFormat()->GetKind(), TrptFormatKind(c.category));
        EXPECT_EQ(dialog.GetFormat()->GetFormatStr(), c.format);
        EXPECT_EQ(dialog.GetFormat()->GetDecimalSeparator(), c.decimalSeparator);
    }
}

TEST_F(FormatDialogs, TheHighlightBackgroundIsTransparentOrAColour)
{
    // Other, a colour, then transparent again: no colour at all.
    for (const bool backToTransparent : {true, false}) {
        SCOPED_TRACE(backToTransparent);
        // Each round starts from a transparent highlight, so neither depends on what the round
        // before it left in the shared memo.
        memo->GetHighlight()->SetColor(clTransparent);
        TrptHighlightEditorForm dialog(designer.get());
        dialog.MemoView = memo;
        // The answer has to be set up before Run, because the colour dialog opens from the
        // BackColorB click inside it. Returning true accepts the dialog with red chosen.
        AnswerCommonDialog([](TCommonDialog* d) {
            static_cast<TColorDialog*>(d)->SetColor(clRed);
            return true;
        });
        Run<TrptHighlightEditorForm>(&dialog, [&](TrptHighlightEditorForm* d) {
            EXPECT_TRUE(d->TransparentRB->GetChecked());
            EXPECT_FALSE(d->BackColorB->GetEnabled());
            Click(d->OtherRB);
            EXPECT_TRUE(d->BackColorB->GetEnabled());
            Click(d->BackColorB);
            if (backToTransparent) Click(d->TransparentRB);
        });
        // The colour was picked in both rounds, so the option checked when the dialog closes
        // decides: going back to transparent discards the red.
        EXPECT_EQ(memo->GetHighlight()->GetColor(), backToTransparent ? clTransparent : Integer(clRed));
    }

    // A coloured background opens on the other option.
    TrptHighlightEditorForm dialog(designer.get());
    // This relies on the loop's last round being the false one, which leaves the memo's highlight
    // red. With the rounds swapped it would be transparent and OtherRB would open unchecked.
    dialog.MemoView = memo;
    Run<TrptHighlightEditorForm>(
        &dialog,
        [](TrptHighlightEditorForm* d) {
            EXPECT_TRUE(d->OtherRB->GetChecked());
            EXPECT_TRUE(d->BackColorB->GetEnabled());
        },
        mrCancel);
}

TEST_F(FormatDialogs, OkGivesTheHighlightTheObjectsFontAndCancelNothing)
{
    // The highlight and the object get different font names and sizes, so the final values show
    // which of the two fonts each attribute came from.
    TrptHighlight* highlight = memo->GetHighlight();
    highlight->GetFont()->SetName("Arial");
    highlight->GetFont()->SetSize(10);
    highlight->GetFont()->SetStyle(TFontStyles{fsItalic});
    highlight->SetCondition("<Sales.\"Amount\"> > 0");
    memo->GetFont()->SetName("Tahoma");
    memo->GetFont()->SetSize(14);

    // Cancel has to come first: the OK round expects the same opening condition, italic style and
    // red font, which hold only if the cancelled round wrote nothing.
    for (const TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result);
        // ConditionB gets this text as the edited expression. It is set again in every round so
        // that each dialog has an answer of its own.
        designer->ExpressionAnswers = {"<Sales.\"Amount\"> > 100"};
        TrptHighlightEditorForm dialog(designer.get());
        dialog.MemoView = memo;
        AnswerCommonDialog([](TCommonDialog* d) {
            // The test never sets red; it is the colour the highlight's font already had before
            // the dialog opened.
            EXPECT_EQ(static_cast<TColorDialog*>(d)->GetColor(), clRed);   // the highlight's colour
            static_cast<TColorDialog*>(d)->SetColor(clBlue);
            return true;
        });
        Run<TrptHighlightEditorForm>(
            &dialog,
            [](TrptHighlightEditorForm* d) {
                EXPECT_EQ(d->ConditionE->GetText(), "<Sales.\"Amount\"> > 0");
                EXPECT_TRUE(d->ItalicCB->GetChecked());
                Click(d->BoldCB);
                Click(d->FontColorB);
                Click(d->ConditionB);
            },
            result);
        // The button must hand the current condition to the expression editor, not an empty text.
        // This holds in both rounds, because the edit happens before the dialog is closed.
        EXPECT_EQ(designer->EditedExpressions.back(), "<Sales.\"Amount\"> > 0");
        if (result == mrCancel) {
            EXPECT_EQ(highlight->GetFont()->GetName(), "Arial");
            EXPECT_EQ(highlight->GetFont()->GetColor(), clRed);
            EXPECT_EQ(highlight->GetCondition(), "<Sales.\"Amount\"> > 0");
        } else {
            // After OK the font is put together from several sources: name and size from the memo,
            // italic from the highlight's old style, bold from the check box, and blue from the
            // colour dialog.
            EXPECT_EQ(highlight->GetFont()->GetName(), "Tahoma");
            EXPECT_EQ(highlight->GetFont()->GetSize(), 14);
            EXPECT_EQ(highlight->GetFont()->GetStyle(), (TFontStyles{fsBold, fsItalic}));
            EXPECT_EQ(highlight->GetFont()->GetColor(), clBlue);
            EXPECT_EQ(highlight->GetCondition(), "<Sales.\"Amount\"> > 100");
        }
    }
}

} // namespace
