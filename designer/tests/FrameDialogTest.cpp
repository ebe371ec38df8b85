// The frame dialog: the action of each control's tag on a frame, and the dialog on
// screen with its toggles, width lists and the line-style and colour pickers.
#include "EditorFixture.h"

#include "designer/editors/rptFrameEditor.h"
#include "designer/surface/rptSelectors.h"
#include "platform/stdctrls/Buttons.h"
#include "report/rptFrame.h"

using namespace plat::test;

namespace {

struct FrameLineValues {
    TrptFrameStyle style;
    Integer color;
    Extended width;
    bool operator==(const FrameLineValues&) const = default;
};

std::vector<FrameLineValues> FrameLinesOf(const TrptFrame& Frame)
{
    std::vector<FrameLineValues> lines;
    for (TrptFrameLine* line : {Frame.GetLeftLine(), Frame.GetRightLine(), Frame.GetTopLine(), Frame.GetBottomLine()})
        lines.push_back({line->GetStyle(), line->GetColor(), line->GetWidth()});
    return lines;
}

TEST(FrameEdits, EachTagOnTheChosenLine)
{
    const FrameLineValues plain{fsSolid, 0, 1};
    const struct {
        const char* what;
        Integer entry, tag;
        bool down;
        const char* text;
        Integer value;
        TrptFrameTypes typ;
        std::vector<FrameLineValues> lines;  // left, right, top, bottom
    } cases[] = {
        {"width, list untouched", rptLeftEntry, rptLineWidthTag, false, "0,5", 0, {ftLeft, ftTop},
         {{fsSolid, 0, 0.5}, plain, plain, plain}},
        {"width with a point", rptBottomEntry, rptLineWidthTag, false, "1.5", 0, {ftLeft, ftTop},
         {plain, plain, plain, {fsSolid, 0, 1.5}}},
        {"width not a number", rptLeftEntry, rptLineWidthTag, false, "wide", 0, {ftLeft, ftTop},
         {plain, plain, plain, plain}},
        {"dash on all lines", rptAllLinesEntry, rptLineStylePickedTag, false, "", fsDash, {ftLeft, ftTop},
         std::vector<FrameLineValues>(4, {fsDash, 0, 1})},
        {"colour of the right line", rptRightEntry, rptLineColorPickedTag, false, "", 0xFF, {ftLeft, ftTop},
         {plain, {fsSolid, 0xFF, 1}, plain, plain}},
        {"style of the top line", rptTopEntry, rptLineStylePickedTag, false, "", fsDouble, {ftLeft, ftTop},
         {plain, plain, {fsDouble, 0, 1}, plain}},
        {"bottom on", rptLeftEntry, rptBottomLineTag, true, "", 0, {ftLeft, ftTop, ftBottom}, {plain, plain, plain, plain}},
        {"left off", rptLeftEntry, rptLeftLineTag, false, "", 0, {ftTop}, {plain, plain, plain, plain}},
        {"top off", rptLeftEntry, rptTopLineTag, false, "", 0, {ftLeft}, {plain, plain, plain, plain}},
        {"right on", rptLeftEntry, rptRightLineTag, true, "", 0, {ftLeft, ftTop, ftRight}, {plain, plain, plain, plain}},
        {"all lines", rptLeftEntry, rptAllLinesTag, false, "", 0, {ftLeft, ftRight, ftTop, ftBottom},
         {plain, plain, plain, plain}},
        {"no lines", rptLeftEntry, rptNoLinesTag, false, "", 0, {}, {plain, plain, plain, plain}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrptFrame frame;
        frame.SetTyp({ftLeft, ftTop});
        TrptFrameEdits edits(&frame);
        edits.LineEntry = c.entry;
        edits.Act(c.tag, c.down, c.text, c.value);
        EXPECT_EQ(frame.GetTyp(), c.typ);
        EXPECT_EQ(FrameLinesOf(frame), c.lines);
    }
}

TEST(FrameEdits, NoLinesKeepsTheLinesAndTheShadowHasItsOwnTags)
{
    TrptFrame frame;
    frame.SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    frame.GetTopLine()->SetStyle(fsDot);
    frame.GetTopLine()->SetWidth(3);
    TrptFrameEdits edits(&frame);
    edits.Act(rptNoLinesTag, false, "", 0);
    EXPECT_EQ(frame.GetTyp(), TrptFrameTypes{});
    EXPECT_EQ(frame.GetTopLine()->GetStyle(), fsDot);
    EXPECT_EQ(frame.GetTopLine()->GetWidth(), 3);

    edits.Act(rptShadowTag, true, "", 0);
    edits.Act(rptShadowWidthTag, false, "6", 0);
    edits.Act(rptShadowColorPickedTag, false, "", 0x808080);
    EXPECT_TRUE(frame.GetDropShadow());
    EXPECT_EQ(frame.GetShadowWidth(), 6);
    EXPECT_EQ(frame.GetShadowColor(), 0x808080);
    EXPECT_EQ(frame.GetLeftLine()->GetColor(), 0);
}

class FrameDialog : public edtest::EditorTest {
protected:
    // The caller's part: the frame goes in before showing and comes back after OK.
    TModalResult EditFrame(std::function<void(TrptFrameEditorForm*)> Work, TModalResult Result = mrOk)
    {
        TrptFrameEditorForm dialog(designer.get());
        dialog.GetFrame()->Assign(&frame);
        const TModalResult result = Run<TrptFrameEditorForm>(&dialog, Work, Result);
        if (result == mrOk) frame.Assign(dialog.GetFrame());
        return result;
    }
    // Clicks the picker the button opened, Offset below the button's bottom edge.
    static void ClickPicker(TControl* Button, Integer X, Integer Offset)
    {
        RunUntilIdle();
        ClickAt(Button->ClientToScreen({X, Button->GetHeight() + 2 + Offset}));
    }

    TrptFrame frame;
};

TEST_F(FrameDialog, TogglesWidthsAndPickers)
{
    frame.SetTyp({ftLeft});
    EditFrame([](TrptFrameEditorForm* d) {
        EXPECT_TRUE(d->LeftB->GetDown());
        EXPECT_FALSE(d->TopB->GetDown());
        EXPECT_EQ(d->LineCB->GetText(), "左线");
        EXPECT_EQ(d->LineWidthCB->GetText(), "1");
        Click(d->TopB);
        Click(d->LeftB);
        Choose(d->LineWidthCB, "0,5");
        Choose(d->LineCB, "外框线");
        // The line picker's second style, dash, on all lines.
        Click(d->LineStyleB);
        ClickPicker(d->LineStyleB, 20, LineSelectorItemAt(0) + 30);
        Click(d->ShadowB);
        Choose(d->ShadowWidthCB, "2");
    });
    EXPECT_EQ(frame.GetTyp(), TrptFrameTypes{ftTop});
    // Choosing all lines gave them the left line's width.
    EXPECT_EQ(FrameLinesOf(frame), std::vector<FrameLineValues>(4, {fsDash, 0, 0.5}));
    EXPECT_TRUE(frame.GetDropShadow());
    EXPECT_EQ(frame.GetShadowWidth(), 2);
}

TEST_F(FrameDialog, CancelLeavesTheCallersFrame)
{
    frame.SetTyp({ftLeft, ftBottom});
    frame.GetLeftLine()->SetColor(0x0000FF);
    const TrptFrame defaults;
    const String before = frame.WriteChangedAttributes(&defaults);
    EditFrame(
        [](TrptFrameEditorForm* d) {
            Click(d->NoneB);
            EXPECT_FALSE(d->LeftB->GetDown());
            Click(d->LineColorB);
            // The first swatch of the colour picker.
            ClickPicker(d->LineColorB, 12, 12);
            EXPECT_NE(d->GetFrame()->GetLeftLine()->GetColor(), 0x0000FF);
            Choose(d->LineWidthCB, "3");
        },
        mrCancel);
    EXPECT_EQ(frame.WriteChangedAttributes(&defaults), before);
    EXPECT_EQ(frame.GetLeftLine()->GetColor(), 0x0000FF);
}

// A width typed into either list is read as a number with "," or "." as the decimal
// point; the text typed so far stays as typed, so every key lands behind the last.
TEST_F(FrameDialog, TypedWidthsAreReadAsTyped)
{
    const struct {
        const char* typed;
        Extended width;
    } cases[] = {{"3,5", 3.5}, {"2,5", 2.5}, {"0,1", 0.1}, {"1.5", 1.5}, {"7", 7}, {"0,500", 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TrptFrame fresh;
        frame.Assign(&fresh);
        frame.SetShadowWidth(4);
        EditFrame([&](TrptFrameEditorForm* d) {
            for (TComboBox* box : {d->LineWidthCB, d->ShadowWidthCB}) {
                Click(box);
                box->SelectAll();
                TypeText(c.typed);
                EXPECT_EQ(box->GetText(), c.typed);
            }
        });
        EXPECT_DOUBLE_EQ(frame.GetLeftLine()->GetWidth(), c.width);
        EXPECT_DOUBLE_EQ(frame.GetShadowWidth(), c.width);
    }
}

// A width no page draws (it ended the designer at the next paint), a negative one, or a
// text that is no number read one way is never taken: OK tells why and keeps the dialog
// open, all lines chosen meanwhile take no such width, and Cancel leaves the frame.
TEST_F(FrameDialog, AWidthNoPageDrawsIsRefusedWhenTheDialogIsClosed)
{
    const struct {
        bool shadow;
        const char* typed;
        const char* told;
    } cases[] = {
        {false, "1e308", "外框宽度: \"1e308\" 不是有效的数字"},
        {false, "-3", "外框宽度: \"-3\" 必须在 0 到 1000 之间"},
        {false, "1001", "外框宽度: \"1001\" 必须在 0 到 1000 之间"},
        {false, "abc", "外框宽度: \"abc\" 不是有效的数字"},
        {true, "1e308", "阴影宽度: \"1e308\" 不是有效的数字"},
        {true, "2,500", "阴影宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TrptFrame fresh;
        frame.Assign(&fresh);
        frame.GetLeftLine()->SetWidth(2);
        const size_t shown = MessageBoxes().size();
        const TModalResult result = EditFrame(
            [&](TrptFrameEditorForm* d) {
                TComboBox* box = c.shadow ? d->ShadowWidthCB : d->LineWidthCB;
                Click(box);
                box->SelectAll();
                TypeText(c.typed);
                // Every line takes the left line's width when all are chosen.
                Choose(d->LineCB, "外框线");
                for (TrptFrameLine* line : {d->GetFrame()->GetLeftLine(), d->GetFrame()->GetTopLine()})
                    EXPECT_LE(line->GetWidth(), 1000);
                EXPECT_LE(d->GetFrame()->GetShadowWidth(), 1000);
                box->SetText(c.typed);
                // OK: the message, then the dialog stays open until Cancel.
                AnswerNextDialog(mrOk);
                AnswerNextDialog(mrCancel);
            },
            mrOk);
        EXPECT_EQ(result, mrCancel);
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_EQ(MessageBoxes().back().text, c.told);
        EXPECT_DOUBLE_EQ(frame.GetLeftLine()->GetWidth(), 2);
        EXPECT_DOUBLE_EQ(frame.GetShadowWidth(), 4);
    }
}

} // namespace
