/*
 * Lets the user change a frame that the form itself owns, with the frame updated at each action
 * rather than on OK. The controls carry tags and share ControlClick, which either opens a picker
 * or passes the tag and the control's state to edits_, and then Refresh shows the resulting frame
 * again. The line list works apart from them: it chooses which line the colour, style and width
 * controls act on. The updating_ flag keeps Refresh's own changes from coming back as user
 * actions, and closing with OK first checks both width texts.
 */
#include "designer/editors/rptFrameEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/surface/rptSelectors.h"
#include "platform/core/Format.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "report/rptFrame.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

TLabel* FrameLabel(TForm* Form, Integer Top, Integer Id)
{
    // Five pixels down brings the 13-pixel label close to the middle of a 21-pixel list in the
    // same row.
    auto* label = rptPlace<TLabel>(Form, Form, 8, Top + 5, 48, 13);
    label->SetCaption(GetResourceString(Id));
    return label;
}

// The widths listed are suggestions: other text can be typed, which is why FormCloseQuery checks
// it.
TComboBox* WidthList(TForm* Form, Integer Left, Integer Top, std::initializer_list<const char*> Widths,
                     Integer HintId)
{
    auto* combo = rptPlace<TComboBox>(Form, Form, Left, Top, 52, 21);
    for (const char* width : Widths) combo->GetItems()->Add(width);
    combo->SetHint(GetResourceString(HintId));
    combo->SetShowHint(true);
    return combo;
}

} // namespace

// edits_ receives the raw pointer held by frame_, so frame_ has to stay declared before edits_ in
// the class; members are built in that order.
TrptFrameEditorForm::TrptFrameEditorForm(TComponent* AOwner)
    : TForm(AOwner), frame_(std::make_unique<TrptFrame>()), edits_(frame_.get())
{
    rptSetupEditorDialog(this, 217, 150, 5200);

    FrameLabel(this, 4, 5201);
    TopB = rptImageButton(this, this, 60, 4, rptTopLineImage, 5204);
    BottomB = rptImageButton(this, this, 83, 4, rptBottomLineImage, 5205);
    LeftB = rptImageButton(this, this, 106, 4, rptLeftLineImage, 5206);
    RightB = rptImageButton(this, this, 129, 4, rptRightLineImage, 5207);
    AllB = rptImageButton(this, this, 160, 4, rptAllLinesImage, 5208);
    NoneB = rptImageButton(this, this, 183, 4, rptNoLinesImage, 5209);

    FrameLabel(this, 32, 5202);
    LineCB = rptPlace<TComboBox>(this, this, 60, 32, 146, 21);
    LineCB->SetStyle(csDropDownList);
    // The captions stand in the order of TrptFrameLineEntry (all, left, right, top, bottom),
    // because LineChange stores the row number directly as the entry.
    for (Integer id : {5208, 5206, 5207, 5204, 5205}) LineCB->GetItems()->Add(GetResourceString(id));
    // Matches the starting value of LineEntry in edits_, so list and edits agree before the first
    // change.
    LineCB->SetItemIndex(rptLeftEntry);
    LineCB->OnChange = TNotifyEvent(this, &TrptFrameEditorForm::LineChange);

    FrameLabel(this, 60, 2321);
    LineColorB = rptImageButton(this, this, 60, 60, rptLineColorImage, 5210);
    LineStyleB = rptImageButton(this, this, 83, 60, rptLineStyleImage, 5211);
    LineWidthCB = WidthList(this, 110, 60, {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                            rptLineWidthHint);

    FrameLabel(this, 88, 5203);
    ShadowB = rptImageButton(this, this, 60, 88, rptShadowImage, 5213);
    ShadowColorB = rptImageButton(this, this, 83, 88, rptShadowColorImage, 5214);
    ShadowWidthCB = WidthList(this, 110, 88, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                              rptShadowWidthHint);

    // The toggles each stay down or up on their own.
    Integer group = 1;
    // Separate groups, 1 for TopB up to 5 for ShadowB, keep one toggle from releasing another, and
    // AllowAllUp lets a second click release the pressed one.
    for (TSpeedButton* toggle : {TopB, BottomB, LeftB, RightB, ShadowB}) {
        toggle->SetGroupIndex(group++);
        toggle->SetAllowAllUp(true);
    }
    // LineCB is absent because it selects a line instead of acting on the frame; it has its own
    // handler.
    const std::pair<TControl*, Integer> tags[] = {
        {TopB, rptTopLineTag},         {BottomB, rptBottomLineTag},       {LeftB, rptLeftLineTag},
        {RightB, rptRightLineTag},     {AllB, rptAllLinesTag},            {NoneB, rptNoLinesTag},
        {LineColorB, rptLineColorTag}, {LineStyleB, rptLineStyleTag},     {LineWidthCB, rptLineWidthTag},
        {ShadowB, rptShadowTag},       {ShadowColorB, rptShadowColorTag}, {ShadowWidthCB, rptShadowWidthTag},
    };
    for (auto [control, tag] : tags) {
        control->SetTag(tag);
        // The cast in the other branch relies on the table holding only speed buttons and combo
        // boxes; a control of another kind would need a branch of its own.
        if (auto* button = dynamic_cast<TSpeedButton*>(control))
            button->OnClick = TNotifyEvent(this, &TrptFrameEditorForm::ControlClick);
        else
            static_cast<TComboBox*>(control)->OnChange = TNotifyEvent(this, &TrptFrameEditorForm::ControlClick);
    }

    TrptOkCancel buttons = rptAddOkCancel(this, 56, 120);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptFrameEditorForm::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptFrameEditorForm::FormCloseQuery);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TrptFrameEditorForm::~TrptFrameEditorForm() = default;

void TrptFrameEditorForm::FormShow(TObject*)
{
    // The caller has filled the frame by now, so this is where its values first reach the
    // controls.
    Refresh();
}

void TrptFrameEditorForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Closing in any other way than OK is let through with whatever the width lists hold.
    if (GetModalResult() != mrOk) return;
    // The lists apply each text that is a width as it is typed; one left as no width is
    // not taken silently.
    try {
        // Called only for the exception: valid widths were already stored while they were typed.
        // The line width is checked first, so two bad texts are told one at a time.
        rptFrameWidthOf(LineWidthCB->GetText(), rptLineWidthHint);
        rptFrameWidthOf(ShadowWidthCB->GetText(), rptShadowWidthHint);
    } catch (const ErptTypedNumber& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        CanClose = false;
    }
}

void TrptFrameEditorForm::ControlClick(TObject* Sender)
{
    // Toggles and texts set by Refresh may raise this event too; acting on them would write
    // half-shown values back into the frame.
    if (updating_) return;
    const Integer tag = static_cast<TComponent*>(Sender)->GetTag();
    switch (tag) {
    case rptLineColorTag:
    case rptShadowColorTag: {
        // Opening a picker changes nothing in the frame. The choice comes back through this same
        // handler under the picker's own tag: button 7 opens it, and 70 brings the line colour.
        auto* picker = new TrptColorSelector(static_cast<TControl*>(Sender));
        picker->SetTag(tag == rptLineColorTag ? rptLineColorPickedTag : rptShadowColorPickedTag);
        picker->SetColor(TColor(tag == rptLineColorTag ? edits_.ChosenLine()->GetColor() : frame_->GetShadowColor()));
        // Connected after SetColor, so that showing the current colour is not taken for a choice.
        picker->OnColorChanged = TNotifyEvent(this, &TrptFrameEditorForm::ControlClick);
        return;
    }
    case rptLineStyleTag: {
        auto* picker = new TrptLineSelector(static_cast<TControl*>(Sender));
        picker->SetTag(rptLineStylePickedTag);
        picker->OnStyleChanged = TNotifyEvent(this, &TrptFrameEditorForm::ControlClick);
        return;
    }
    default: break;
    }
    // Each sender fills only the value it has and the others keep their defaults; Act reads just
    // the one its tag calls for. Typing "2" in LineWidthCB arrives as tag 9 with text "2".
    bool down = false;
    String text;
    Integer value = 0;
    if (auto* button = dynamic_cast<TSpeedButton*>(Sender)) down = button->GetDown();
    if (auto* combo = dynamic_cast<TComboBox*>(Sender)) text = combo->GetText();
    if (auto* colors = dynamic_cast<TrptColorSelector*>(Sender)) value = colors->GetColor();
    if (auto* lines = dynamic_cast<TrptLineSelector*>(Sender)) value = lines->GetStyle();
    edits_.Act(tag, down, text, value);
    // A width list acts on every keystroke: its own text is left as typed, or the
    // caret would jump and the next key land in front of the number.
    Refresh(dynamic_cast<TComboBox*>(Sender));
}

void TrptFrameEditorForm::LineChange(TObject*)
{
    // Choosing the all-lines entry already changes the frame: Refresh ends in FollowLeftLine,
    // which gives the left line's style, colour and width to the other three.
    edits_.LineEntry = LineCB->GetItemIndex();
    Refresh();
}

void TrptFrameEditorForm::Refresh(TComboBox* Typing)
{
    updating_ = true;
    const TrptFrameTypes typ = frame_->GetTyp();
    // Reading the toggles from the frame is what makes AllB and NoneB show: their click changes
    // the set of sides, and the four buttons follow it here.
    TopB->SetDown(typ.Contains(ftTop));
    BottomB->SetDown(typ.Contains(ftBottom));
    LeftB->SetDown(typ.Contains(ftLeft));
    RightB->SetDown(typ.Contains(ftRight));
    ShadowB->SetDown(frame_->GetDropShadow());
    if (Typing != LineWidthCB) LineWidthCB->SetText(FloatToStr(edits_.ChosenLine()->GetWidth()));
    if (Typing != ShadowWidthCB) ShadowWidthCB->SetText(FloatToStr(frame_->GetShadowWidth()));
    edits_.FollowLeftLine();
    updating_ = false;
}
