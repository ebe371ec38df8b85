/*
 * Builds the designer window's tool bars and turns clicks on them into window commands. Formatting
 * controls share one path: FormatClick takes the sender's tag, ControlValues gathers what the
 * controls show, and the window's Format command receives both. The colour and line pickers join
 * that path after storing their choice in currentColor_ or currentLineStyle_. In the other
 * direction, UpdateControls and ShowOptions copy state into the controls with updating_ set, so
 * that FormatClick and the zoom box ignore changes made by code. Item positions in the style,
 * zoom, rotation and dot-matrix lists carry meaning, so a list and the code that reads it by index
 * must change together.
 */
#include "designer/window/rptDesignerToolBars.h"

#include "designer/editors/rptHighlightEditor.h"
#include "designer/surface/rptPageSurface.h"
#include "designer/surface/rptSelectors.h"
#include "designer/surface/rptUnits.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFormatTools.h"
#include "designer/window/rptObjectPalette.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"
#include "report/rptCtrls.h"
#include "report/rptDesignerImages.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The string-table text naming the zoom box (its hint).
constexpr Integer kZoomHint = 2370;

// The rotation menu's angles, in the order of its items.
constexpr Integer kRotationAngles[] = {0, 45, 90, 180, 270};

// The font size box's items: 5 to 72 points.
constexpr Integer kFontSizes[] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The frame width box's items.
constexpr const char* kFrameWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// Null for an empty selection, so callers test the result or check the count first. The cast is
// unchecked: the list must hold TrptComponent objects.
TrptComponent* FirstSelected(TList* Selected)
{
    return Selected->Count() > 0 ? static_cast<TrptComponent*>(Selected->Get(0)) : nullptr;
}

} // namespace

// The bars must exist before their controls, since each control is parented to its bar as it is
// made. The widths come last, when each bar has its full row.
TrptDesignerToolBars::TrptDesignerToolBars(TrptDesignerForm* Window, TWinControl* Dock) : window_(Window)
{
    // The places of the default layout: the text bar below the standard one's row, the
    // frame bar beside it; the alignment palette starts hidden.
    CreateStandardBar(Dock);
    TextTB = NewBar(Dock, "TextTB", 2320, 0, 27);
    FrameTB = NewBar(Dock, "FrameTB", 2337, 651, 27);
    AlignTB = NewBar(Dock, "AlignTB", 2307, 0, 54);
    AlignTB->SetVisible(false);
    ExtraToolsTB = NewBar(Dock, "ExtraToolsTB", 2371, 0, 81);
    // The bar has no buttons yet. It gets them, and its real width, in BuildExtraTools.
    ExtraToolsTB->SetVisible(false);

    StyleCB = NewCombo(TextTB, fmtStyle, 2321, 97);
    StyleCB->SetListWidth(120);
    StyleCB->SetReadOnly(true);
    // Set up by hand because NewCombo makes a TrptComboBox and this is a different class. The
    // steps are the same: parent, width, tag, bound hint and FormatClick as the handler.
    FontNameCB = new TrptFontComboBox(Window);
    FontNameCB->SetParent(TextTB);
    FontNameCB->SetWidth(126);
    FontNameCB->SetTag(fmtFontName);
    window_->GetCaptions().Bind(2322, [c = FontNameCB](const String& Text) { c->SetHint(Text); });
    FontNameCB->SetDropDownCount(12);
    FontNameCB->ReloadFonts();
    FontNameCB->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
    FontSizeCB = NewCombo(TextTB, fmtFontSize, 2323, 42);
    for (Integer size : kFontSizes) FontSizeCB->GetItems()->Add(IntToStr(size));
    BoldB = NewButton(TextTB, fmtBold, 2324, 140, true);
    ItalicB = NewButton(TextTB, fmtItalic, 2325, 141, true);
    UnderlineB = NewButton(TextTB, fmtUnderline, 2326, 142, true);
    NewSeparator(TextTB);
    FontB = NewButton(TextTB, fmtFont, 2461, 153, false);
    FontColorB = NewButton(TextTB, fmtFontColor, 2327, 154, false);
    FontColorB->OnClick = TNotifyEvent([this](TObject* Sender) { ColorClick(Sender); });
    // Tag 0 because this button never reaches FormatClick: the next statement replaces the handler
    // that NewButton installed.
    HighlightB = NewButton(TextTB, 0, 2328, 155, false);
    HighlightB->OnClick = TNotifyEvent([this](TObject*) { window_->GetCommands()->EditHighlight(); });
    RotateB = NewButton(TextTB, fmtRotation, 2329, 156, false);
    // The button itself applies nothing. The items of its drop-down menu carry the fmtRotation tag
    // and call FormatClick.
    RotateB->OnClick = nullptr;
    RotateB->SetStyle(tbsDropDown);
    NewSeparator(TextTB);
    // The four tags run on from fmtHAlignFirst in button order: left, center, right, block. The
    // buttons are grouped, so pressing one releases the others, and the separator after them keeps
    // this group apart from the vertical one.
    TextAlignLeftB = NewButton(TextTB, fmtHAlignFirst, 2330, 143, true, true);
    TextAlignCenterB = NewButton(TextTB, fmtHAlignFirst + 1, 2331, 144, true, true);
    TextAlignRightB = NewButton(TextTB, fmtHAlignFirst + 2, 2332, 145, true, true);
    TextAlignBlockB = NewButton(TextTB, fmtHAlignFirst + 3, 2333, 146, true, true);
    NewSeparator(TextTB);
    TextAlignTopB = NewButton(TextTB, fmtVAlignFirst, 2334, 147, true, true);
    TextAlignMiddleB = NewButton(TextTB, fmtVAlignFirst + 1, 2335, 148, true, true);
    TextAlignBottomB = NewButton(TextTB, fmtVAlignFirst + 2, 2336, 149, true, true);

    RotationPopup = new TPopupMenu(Window);
    RotationPopup->SetName("RotationPopup");
    // All items share one tag, so the angle is told by position: ControlValues uses the menu index
    // to look up kRotationAngles. The third item, index 2, means 90 degrees. An item added or
    // moved here needs the same change in that table.
    for (Integer i = 0; i < Integer(std::size(kRotationAngles)); ++i) {
        auto* item = new TMenuItem(RotationPopup);
        window_->GetCaptions().Bind(2456 + i, [item](const String& Text) { item->SetCaption(Text); });
        item->SetTag(fmtRotation);
        item->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
        RotationPopup->GetItems()->Add(item);
    }
    RotateB->SetDropdownMenu(RotationPopup);

    DMPPopup = new TPopupMenu(Window);
    DMPPopup->SetName("DMPPopup");
    // Unlike the rotation items, each of these has its own tag. Their order matters too:
    // ShowValues checks item i from bit i of the object's dot-matrix style.
    for (Integer tag = fmtDMPFirst; tag <= fmtDMPLast; ++tag) {
        auto* item = new TMenuItem(DMPPopup);
        window_->GetCaptions().Bind(2462 + tag - fmtDMPFirst, [item](const String& Text) { item->SetCaption(Text); });
        item->SetTag(tag);
        item->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
        DMPPopup->GetItems()->Add(item);
    }

    // The frame buttons show the frame editor's pictures of the same lines and looks.
    FrameTopB = NewButton(FrameTB, fmtFrameTop, 2338, 120, true);
    FrameBottomB = NewButton(FrameTB, fmtFrameBottom, 2339, 121, true);
    FrameLeftB = NewButton(FrameTB, fmtFrameLeft, 2340, 122, true);
    FrameRightB = NewButton(FrameTB, fmtFrameRight, 2341, 123, true);
    NewSeparator(FrameTB);
    FrameAllB = NewButton(FrameTB, fmtFrameAll, 2342, 124, false);
    FrameNoB = NewButton(FrameTB, fmtFrameNone, 2343, 125, false);
    ShadowB = NewButton(FrameTB, fmtShadow, 2344, 128, true);
    NewSeparator(FrameTB);
    FillColorB = NewButton(FrameTB, fmtFillColor, 2345, 157, false);
    FrameColorB = NewButton(FrameTB, fmtFrameColor, 2346, 126, false);
    // A click on these two opens a picker instead of formatting at once. FormatClick runs later,
    // when a colour is chosen.
    for (TToolButton* b : {FillColorB, FrameColorB})
        b->OnClick = TNotifyEvent([this](TObject* Sender) { ColorClick(Sender); });
    FrameStyleB = NewButton(FrameTB, fmtFrameStyle, 2347, 127, false);
    FrameStyleB->OnClick = TNotifyEvent([this](TObject* Sender) { LineStyleClick(Sender); });
    FrameWidthCB = NewCombo(FrameTB, fmtFrameWidth, 2348, 48);
    for (const char* width : kFrameWidths) FrameWidthCB->GetItems()->Add(width);

    // The alignment palette in the order of its buttons, with their hints; their pictures
    // follow one another in the same order from image 158.
    const std::pair<TrptAlignCommand, Integer> align[] = {
        {acAlignLefts, 2308},      {acAlignHorzCenters, 2309}, {acAlignRights, 2310}, {acAlignTops, 2311},
        {acAlignVertCenters, 2312}, {acAlignBottoms, 2313},   {acSpaceHorz, 2314},   {acSpaceVert, 2315},
        {acCenterHorz, 2316},      {acCenterVert, 2317},       {acSameWidth, 2318},   {acSameHeight, 2319}};
    // The index gives the picture and the places of the separators, while the command gives the
    // tag and the slot in alignButtons_. For i = 3, acAlignTops gets a separator before it and
    // image 161. Inserting an entry shifts the pictures and the separators of those after it.
    for (size_t i = 0; i < std::size(align); ++i) {
        if (i == 3 || i == 6 || i == 8 || i == 10) NewSeparator(AlignTB);
        TToolButton* button = NewButton(AlignTB, align[i].first, align[i].second, 158 + Integer(i), false);
        button->OnClick = TNotifyEvent([this](TObject* Sender) {
            window_->GetCommands()->Align(TrptAlignCommand(static_cast<TToolButton*>(Sender)->GetTag()));
        });
        alignButtons_[align[i].first] = button;
    }
    // Replaces the provisional width of 100 that NewBar gave each bar.
    for (TToolBar* bar : Bars()) FitWidth(bar);
}

// A bar is as wide as its row of controls.
void TrptDesignerToolBars::FitWidth(TToolBar* Bar)
{
    // The controls are laid out first, because the loop below reads their positions.
    Bar->Arrange();
    Integer right = 0;
    // Takes the largest right edge rather than the last button's. If the rightmost one starts at
    // 200 and is 23 wide, the bar becomes 225 wide; a bar without buttons becomes 2 wide.
    for (Integer i = 0; i < Bar->GetButtonCount(); ++i)
        right = std::max(right, Bar->GetButton(i)->GetLeft() + Bar->GetButton(i)->GetWidth());
    Bar->SetWidth(right + 2);
}

// Each wizard's tag travels through its button back to RunWizard, so the tag is the only link
// between the two.
void TrptDesignerToolBars::BuildExtraTools()
{
    // A second call must not add the buttons again. Wizards registered after a call that made
    // buttons are therefore not picked up, while a call that found none can be repeated.
    if (ExtraToolsTB->GetButtonCount() > 0) return;
    for (const TrptWizardButton& wizard : rptWizardButtons(GetWizardRegistry())) {
        // Hint id 0 skips the caption binding in NewButton, as the hint text comes from the wizard
        // itself.
        TToolButton* button = NewButton(ExtraToolsTB, wizard.Tag, 0, wizard.ImageIndex, false);
        button->SetHint(wizard.Hint);
        button->OnClick = TNotifyEvent([this](TObject* Sender) {
            window_->GetCommands()->RunWizard(static_cast<TToolButton*>(Sender)->GetTag());
        });
    }
    // An empty bar is hidden, but a filled one is only sized. Making it visible is left to the
    // caller.
    if (ExtraToolsTB->GetButtonCount() == 0) ExtraToolsTB->SetVisible(false);
    else FitWidth(ExtraToolsTB);
}

// The buttons made by CommandButton leave here without a click handler. The grid buttons, the
// fit-to-grid button and the zoom box get theirs here.
void TrptDesignerToolBars::CreateStandardBar(TWinControl* Dock)
{
    StandardTB = NewBar(Dock, "StandardTB", 2349, 0, 0);
    TrptDesignerForm* w = window_;
    NewB = CommandButton(2350, 0);
    OpenB = CommandButton(2351, 1);
    SaveB = CommandButton(2352, 2);
    PreviewB = CommandButton(2353, 3);
    NewSeparator(StandardTB);
    NewPageB = CommandButton(2354, 10);
    NewDialogB = CommandButton(2355, 11);
    DeletePageB = CommandButton(2356, 12);
    PageSettingsB = CommandButton(2357, 13);
    NewSeparator(StandardTB);
    VariablesB = CommandButton(2358, 52);
    NewSeparator(StandardTB);
    CutB = CommandButton(2359, 5);
    CopyB = CommandButton(2360, 6);
    PasteB = CommandButton(2361, 7);
    NewSeparator(StandardTB);
    UndoB = CommandButton(2363, 8);
    RedoB = CommandButton(2364, 9);
    NewSeparator(StandardTB);
    GroupB = CommandButton(2365, 17);
    UngroupB = CommandButton(2366, 16);
    NewSeparator(StandardTB);
    // The handler reaches the button through this, not through a copied pointer, because ShowGridB
    // is assigned only after NewCommand has returned. The window's option is stored even without a
    // page; the surface is told only when there is one.
    ShowGridB = NewCommand(2367, 150, [w, this] {
        w->ShowGrid = ShowGridB->GetDown();
        if (w->GetPage()) w->GetSurface()->SetShowGrid(w->ShowGrid);
    });
    // NewCommand makes a plain button. The check style is what lets GetDown report an on or off
    // state to the handler.
    ShowGridB->SetStyle(tbsCheck);
    AlignToGridB = NewCommand(2368, 151, [w, this] {
        w->GridAlign = AlignToGridB->GetDown();
        w->GetSurface()->GridAlign = w->GridAlign;
    });
    AlignToGridB->SetStyle(tbsCheck);
    // Unlike its neighbours on this bar, this button keeps the FormatClick handler and works
    // through its tag.
    SetToGridB = NewButton(StandardTB, fmtFitToGrid, 2369, 152, false);
    ScaleCB = NewCombo(StandardTB, 0, kZoomHint, 49);
    ScaleCB->SetListWidth(100);
    // ApplyZoomBox knows the two fit entries by index. These six percentages take 0 to 5, so page
    // width is 6 and whole page is 7; adding or removing a percentage means changing the constants
    // there.
    for (const char* scale : {"25%", "50%", "75%", "100%", "150%", "200%"}) ScaleCB->GetItems()->Add(scale);
    ScaleCB->GetItems()->Add(GetResources()->Get("zmPageWidth"));
    ScaleCB->GetItems()->Add(GetResources()->Get("zmWholePage"));
    ScaleCB->SetText("100%");
    // Replaces the FormatClick handler from NewCombo. The updating_ test keeps ShowZoomText from
    // starting a zoom when it writes to the box.
    ScaleCB->OnClick = TNotifyEvent([this](TObject*) {
        if (!updating_) ApplyZoomBox();
    });
}

void TrptDesignerToolBars::ApplyZoomBox()
{
    constexpr Integer pageWidthItem = 6, wholePageItem = 7;
    const String text = ScaleCB->GetText();
    TStrings* items = ScaleCB->GetItems();
    // Both the index and the text must match. If the box still holds the index of a fit entry
    // while other text has been typed over it, the typed text wins and is parsed as a number.
    auto chose = [&](Integer Item) { return ScaleCB->GetItemIndex() == Item && text == items->Get(Item); };
    std::optional<Extended> percent;
    // Null when the current page is not a report page. The fit entries then have no paper size to
    // work from, and their text goes to the parser like typed text.
    auto* page = dynamic_cast<TrptReportPage*>(window_->GetPage());
    TScrollBox* box = window_->GetScrollBox();
    if (page && chose(pageWidthItem)) {
        percent = rptPageWidthZoom(box->GetWidth(), page->GetPaperWidth());
    } else if (page && chose(wholePageItem)) {
        percent = rptWholePageZoom(box->GetWidth(), box->GetHeight(), page->GetPaperWidth(), page->GetPaperHeight());
    } else {
        // Three outcomes: a number goes on to the scaling below, a text without one returns with
        // nothing changed, and a malformed number puts the old zoom back in the box before the
        // error is passed on.
        try {
            percent = rptParseZoomText(text, GetResourceString(kZoomHint));
            // A text without a number does nothing.
            if (!percent) return;
        } catch (const ErptTypedNumber&) {
            // A typed zoom that is no number leaves the zoom as it is, shows it, and is
            // told why.
            ShowScale(window_->GetScale());
            if (box->CanFocus()) box->SetFocus();
            throw;
        }
    }
    // The box works in percent and the window in factors, so 150 is passed as 1.5. The scale is
    // read back afterwards because the window may settle on another value than the one asked for,
    // and the box must show what is in force.
    if (percent) window_->SetScale(*percent / 100);
    // The number as typed, where the zoom took it; the zoom in force where it was bounded.
    if (percent && window_->GetScale() == *percent / 100)
        ShowZoomText(rptTypedZoomText(*percent));
    else
        ShowScale(window_->GetScale());
    if (box->CanFocus()) box->SetFocus();
}

// For buttons of the standard bar whose action is given here as a function. The handler keeps its
// own copy of Action, so what Action captures must live as long as the button.
TToolButton* TrptDesignerToolBars::NewCommand(Integer HintId, Integer ImageIndex, std::function<void()> Action)
{
    TToolButton* button = NewButton(StandardTB, 0, HintId, ImageIndex, false);
    button->OnClick = TNotifyEvent([Action](TObject*) { Action(); });
    return button;
}

TToolButton* TrptDesignerToolBars::CommandButton(Integer HintId, Integer ImageIndex)
{
    TToolButton* button = NewButton(StandardTB, 0, HintId, ImageIndex, false);
    // NewButton installs FormatClick, which would run the formatting command with tag 0. Clearing
    // it leaves the button inert until a window command is attached.
    button->OnClick = nullptr;
    return button;
}

// Setting the buttons here only displays the options; it does not store them in the window or pass
// them to the surface.
void TrptDesignerToolBars::ShowOptions(bool ShowGrid, bool GridAlign, Extended Scale)
{
    updating_ = true;
    ShowGridB->SetDown(ShowGrid);
    AlignToGridB->SetDown(GridAlign);
    updating_ = false;
    // Called after the flag is cleared because ShowZoomText sets and clears updating_ itself. The
    // flag does not nest, so code placed after such a call would run unguarded.
    ShowScale(Scale);
}

void TrptDesignerToolBars::ShowScale(Extended Scale)
{
    ShowZoomText(rptZoomText(Scale));
}

void TrptDesignerToolBars::ShowZoomText(const String& Text)
{
    updating_ = true;
    // With no item chosen, ApplyZoomBox cannot mistake the shown number for a fit entry. The text
    // is set after the index so that it is what stays in the box.
    ScaleCB->SetItemIndex(-1);
    ScaleCB->SetText(Text);
    updating_ = false;
}

// The bar belongs to the window, while Dock is only its parent on screen. Left and Top are the
// starting place; the drag settings let the user move the bar afterwards.
TToolBar* TrptDesignerToolBars::NewBar(TWinControl* Dock, const char* Name, Integer CaptionId, Integer Left,
                                     Integer Top)
{
    auto* bar = new TToolBar(window_);
    bar->SetName(Name);
    bar->SetAlign(alNone);
    window_->GetCaptions().Bind(CaptionId, [bar](const String& Text) { bar->SetCaption(Text); });
    bar->SetImages(rptDesignerButtonImages());
    bar->SetShowHint(true);
    bar->SetDragKind(dkDock);
    bar->SetDragMode(dmAutomatic);
    bar->SetParent(Dock);
    bar->SetBounds(Left, Top, 100, 27);
    return bar;
}

// Every button starts with FormatClick as its handler, so one with a proper formatting tag needs
// nothing more. Callers with another action replace the handler after this returns.
TToolButton* TrptDesignerToolBars::NewButton(TToolBar* Bar, Integer Tag, Integer HintId, Integer ImageIndex, bool Check,
                                             bool Grouped)
{
    auto* button = new TToolButton(window_);
    button->SetTag(Tag);
    button->SetImageIndex(ImageIndex);
    if (HintId) window_->GetCaptions().Bind(HintId, [button](const String& Text) { button->SetHint(Text); });
    button->SetStyle(Check ? tbsCheck : tbsButton);
    button->SetGrouped(Grouped);
    button->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
    button->SetParent(Bar);
    return button;
}

// A separator is itself a tool button, so it also counts as one of the bar's buttons.
void TrptDesignerToolBars::NewSeparator(TToolBar* Bar)
{
    auto* separator = new TToolButton(window_);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
    separator->SetParent(Bar);
}

// The counterpart of NewButton for boxes, with FormatClick as the handler. HintId is always bound
// here, so it must be a real text id, not 0.
TrptComboBox* TrptDesignerToolBars::NewCombo(TToolBar* Bar, Integer Tag, Integer HintId, Integer Width)
{
    auto* combo = new TrptComboBox(window_);
    combo->SetParent(Bar);
    combo->SetWidth(Width);
    combo->SetTag(Tag);
    window_->GetCaptions().Bind(HintId, [combo](const String& Text) { combo->SetHint(Text); });
    combo->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
    return combo;
}

// Fills in more than one command needs and leaves the choice to the tag. Text, Down and Checked
// depend on the sender's class; a picker used as sender gives none of them, and its choice comes
// from the stored colour or line style.
TrptFormatValues TrptDesignerToolBars::ControlValues(TObject* Sender) const
{
    TrptFormatValues v;
    if (auto* combo = dynamic_cast<TCustomComboBox*>(Sender)) v.Text = combo->GetText();
    if (auto* button = dynamic_cast<TToolButton*>(Sender)) v.Down = button->GetDown();
    // The alignments are read from the buttons' state, not from the sender. The block and bottom
    // buttons are not passed: the helpers see only the states of the others.
    v.HAlign = rptHAlignOfButtons(TextAlignLeftB->GetDown(), TextAlignCenterB->GetDown(), TextAlignRightB->GetDown());
    v.VAlign = rptVAlignOfButtons(TextAlignTopB->GetDown(), TextAlignMiddleB->GetDown());
    v.Color = currentColor_;
    v.LineStyle = currentLineStyle_;
    if (auto* item = dynamic_cast<TMenuItem*>(Sender)) {
        v.Checked = item->GetChecked();
        // The menu index is used unchecked, so the rotation menu must not have more items than
        // kRotationAngles has angles.
        if (item->GetTag() == fmtRotation) v.Rotation = kRotationAngles[item->GetMenuIndex()];
    }
    // The first item of the style box is "no style".
    if (StyleCB->GetItemIndex() > 0) v.StyleName = StyleCB->GetText();
    return v;
}

// The order is fixed: collect the values, ask for a font if needed, apply, bring the controls in
// line, move the focus, and only then report a refused value. The report comes last so that the
// bars and the focus are already right when it is made.
void TrptDesignerToolBars::FormatClick(TObject* Sender)
{
    // Without this test, showing an object's values in the controls could apply them to the
    // selection again.
    if (updating_) return;
    const Integer tag = static_cast<TComponent*>(Sender)->GetTag();
    TrptFormatValues values = ControlValues(Sender);
    // The font button's dialog starts with the first selected object's font; its choice
    // lives until the command has applied it.
    std::unique_ptr<TFontDialog> dialog;
    // Cancelling the dialog does not end the method. Format is still called, with values.Font left
    // as ControlValues returned it.
    if (tag == fmtFont) {
        dialog = std::make_unique<TFontDialog>(Application);
        TrptComponent* first = FirstSelected(window_->GetSelectedObjects());
        // Not every component publishes a Font. Without one the dialog opens with its own default
        // font.
        if (first && IsPublishedProp(first, "Font")) dialog->SetFont(first->GetFont());
        dialog->SetOptions({fdForceFontExist});
        if (dialog->Execute()) values.Font = dialog->GetFont();
    }
    // Only a name picked from the list enters the recently used fonts. The text was already read
    // into values, so a change to the list cannot alter what is applied.
    if (tag == fmtFontName && FontNameCB->GetItemIndex() >= 0) FontNameCB->UpdateMRU();
    const bool applied = window_->GetCommands()->Format(tag, values);
    if (applied) {
        // Some formatting cuts the object's tie to its style, so the box goes to item 0, "no
        // style". The flag keeps this change from being taken as the user choosing that item.
        if (rptFormatDropsStyle(tag)) {
            updating_ = true;
            StyleCB->SetItemIndex(0);
            updating_ = false;
        }
    } else {
        // A typed value that was refused does not stay shown as if applied.
        window_->UpdateControls();
    }
    // The page takes the next keys (the arrows move the selection, not the box's value).
    if (TScrollBox* box = window_->GetScrollBox(); box->CanFocus()) box->SetFocus();
    // A typed number the box refused is told why.
    if (!applied) rptCheckFormatText(tag, values.Text);
}

bool TrptDesignerToolBars::ApplyTypedValue(TWinControl* Focused)
{
    // The font name box takes no typing: its value is always one of its items.
    for (TrptComboBox* box : {FontSizeCB, FrameWidthCB, ScaleCB}) {
        // The focus may sit in the box's edit part.
        if (!Focused || (Focused != box && Focused->GetParent() != box)) continue;
        // Runs the box's own handler: ApplyZoomBox for the zoom box, FormatClick for the other
        // two. A disabled box applies nothing but still counts as handled, so the result tells
        // where the focus was, not whether a value was taken.
        if (box->GetEnabled() && box->OnClick) box->OnClick(box);
        return true;
    }
    return false;
}

void TrptDesignerToolBars::ColorClick(TObject* Sender)
{
    auto* button = static_cast<TToolButton*>(Sender);
    // The picker starts at the colour of the first selected view that the button changes.
    TColor shown = clBlack;
    // With nothing selected, or a first object that is not a view, the picker starts at black.
    if (auto* view = dynamic_cast<TrptView*>(FirstSelected(window_->GetSelectedObjects()))) {
        if (button == FontColorB && IsPublishedProp(view, "Font")) shown = view->GetFont()->GetColor();
        else if (button == FrameColorB) shown = view->GetFrame()->GetColor();
        else if (button == FillColorB) shown = view->GetColor();
    }
    // The picker works after this method has returned, so its handler captures only this and takes
    // the colour from the picker passed to it.
    auto* selector = new TrptColorSelector(button);
    selector->SetColor(shown);
    selector->OnColorChanged = TNotifyEvent([this](TObject* Picker) {
        // Stored before FormatClick runs, because ControlValues takes the colour from this field.
        // The picker is then the sender, so the tag that decides what gets coloured is read from
        // the picker, not from the button.
        currentColor_ = Integer(static_cast<TrptColorSelector*>(Picker)->GetColor());
        FormatClick(Picker);
    });
}

// Works like ColorClick but does not preset the picker from the selection. The style must be
// stored before FormatClick, which reads it through ControlValues.
void TrptDesignerToolBars::LineStyleClick(TObject* Sender)
{
    auto* selector = new TrptLineSelector(static_cast<TToolButton*>(Sender));
    selector->OnStyleChanged = TNotifyEvent([this](TObject* Picker) {
        currentLineStyle_ = TrptFrameStyle(static_cast<TrptLineSelector*>(Picker)->GetStyle());
        FormatClick(Picker);
    });
}

void TrptDesignerToolBars::ReloadStyles(TrptReport* Report)
{
    TStrings* items = StyleCB->GetItems();
    items->Clear();
    // "No style" must stay at index 0: ControlValues treats only higher indexes as a style name,
    // and FormatClick and ShowValues select 0 to show that there is none.
    items->Add(GetResources()->Get("dsNoStyle"));
    TStringList names;
    Report->GetStyles()->GetList(&names);
    for (Integer i = 0; i < names.GetCount(); ++i) items->Add(names.GetStrings(i));
}

// Must run with updating_ set, as UpdateControls does, since it writes to controls whose handlers
// format the selection.
void TrptDesignerToolBars::ShowValues(TList* Selected)
{
    TToolButton* toggles[] = {BoldB,         ItalicB,          UnderlineB,      TextAlignLeftB, TextAlignCenterB,
                              TextAlignRightB, TextAlignBlockB, TextAlignTopB,   TextAlignMiddleB, TextAlignBottomB,
                              FrameTopB,     FrameBottomB,     FrameLeftB,      FrameRightB,    ShadowB};
    // The dot-matrix style menu shows the first selected object's style however many are
    // selected: its items set or clear a bit by their check, for every selected object.
    const Word dmpStyle = Selected->Count() > 0 ? rptControlValues(FirstSelected(Selected)).DMPStyle : Word(0);
    // Item i shows bit i. A style of 5, binary 101, checks the first and third items and clears
    // the others.
    for (Integer i = 0; i < DMPPopup->GetItems()->GetCount(); ++i)
        DMPPopup->GetItems()->GetItems(i)->SetChecked((dmpStyle >> i) & 1);
    // For none or several objects the boxes are emptied and the toggles released, as there is no
    // single value to show. The style box is not touched and keeps its last entry.
    if (Selected->Count() != 1) {
        for (TrptCustomComboBox* combo : {static_cast<TrptCustomComboBox*>(FontNameCB),
                                          static_cast<TrptCustomComboBox*>(FontSizeCB),
                                          static_cast<TrptCustomComboBox*>(FrameWidthCB)})
            combo->SetText(String());
        for (TToolButton* b : toggles) b->SetDown(false);
        return;
    }
    const TrptControlValues v = rptControlValues(FirstSelected(Selected));
    FontNameCB->SetText(v.FontName);
    FontSizeCB->SetText(v.FontSize);
    BoldB->SetDown(v.Bold);
    ItalicB->SetDown(v.Italic);
    UnderlineB->SetDown(v.Underline);
    // An object without text alignment leaves these buttons as they were. UpdateControls releases
    // them afterwards if its table disables them.
    if (v.HasTextAlignment) {
        // These arrays follow the numbering of the alignment values, not the order on the bar: a
        // horizontal value of 2 presses center, though center is the second button. The values
        // index the arrays unchecked, so they must stay within 0 to 3 and 0 to 2.
        TToolButton* h[] = {TextAlignLeftB, TextAlignRightB, TextAlignCenterB, TextAlignBlockB};
        TToolButton* vb[] = {TextAlignTopB, TextAlignBottomB, TextAlignMiddleB};
        // All are released first so that exactly one button in each array ends up pressed.
        for (TToolButton* b : h) b->SetDown(false);
        for (TToolButton* b : vb) b->SetDown(false);
        h[v.HAlign]->SetDown(true);
        vb[v.VAlign]->SetDown(true);
    }
    if (v.HasStyle) {
        // An empty name, or one the box does not list, shows as "no style" instead of leaving the
        // previous object's style on display.
        const Integer index = StyleCB->GetItems()->IndexOf(v.StyleName);
        StyleCB->SetItemIndex(v.StyleName.empty() || index < 0 ? 0 : index);
    }
    if (v.HasFrame) {
        FrameTopB->SetDown(v.FrameLines.Contains(ftTop));
        FrameBottomB->SetDown(v.FrameLines.Contains(ftBottom));
        FrameLeftB->SetDown(v.FrameLines.Contains(ftLeft));
        FrameRightB->SetDown(v.FrameLines.Contains(ftRight));
        ShadowB->SetDown(v.Shadow);
        FrameWidthCB->SetText(v.FrameWidth);
    }
}

// The values are shown first and the enabling applied second. The order matters because disabling
// a toggle also releases it, which has to override the state ShowValues has just given it.
void TrptDesignerToolBars::UpdateControls(const TrptEnabling& E, TList* Selected, bool DotMatrixReport)
{
    updating_ = true;
    ShowValues(Selected);
    // Accepts any control, but only tool buttons have a pressed state to release. A disabled box
    // keeps its text.
    auto enable = [](std::initializer_list<TControl*> Controls, bool On) {
        for (TControl* c : Controls) {
            c->SetEnabled(On);
            // A disabled toggle is released.
            if (auto* b = dynamic_cast<TToolButton*>(c); b && !On) b->SetDown(false);
        }
    };
    enable({FontNameCB, FontSizeCB, BoldB, ItalicB, UnderlineB, FontColorB}, E.FontControls);
    enable({FontB}, E.FontButton);
    enable({TextAlignLeftB, TextAlignCenterB, TextAlignRightB, TextAlignBlockB, TextAlignTopB, TextAlignMiddleB,
            TextAlignBottomB},
           E.TextAlignment);
    enable({StyleCB, HighlightB, RotateB}, E.StyleControls);
    enable({FrameTopB, FrameBottomB, FrameLeftB, FrameRightB, FrameAllB, FrameNoB, ShadowB}, E.FrameLines);
    enable({FrameColorB, FrameStyleB, FrameWidthCB}, E.FrameLook);
    enable({FillColorB}, E.Fill);
    enable({SetToGridB}, E.ObjectCommands);
    enable({ScaleCB}, E.ReportPageTools);
    // On a dot-matrix report the font button drops down the printer's styles.
    FontB->SetStyle(DotMatrixReport ? tbsDropDown : tbsButton);
    // The menu and the click handler are exchanged together. With the menu in place the click
    // handler is removed, so the font dialog does not open; on other reports the handler is put
    // back, since an earlier call may have cleared it.
    FontB->SetDropdownMenu(DotMatrixReport ? DMPPopup : nullptr);
    if (DotMatrixReport) FontB->OnClick = nullptr;
    else FontB->OnClick = TNotifyEvent([this](TObject* Sender) { FormatClick(Sender); });
    // Changing FontB between a plain and a drop-down button can change its width, so the rows are
    // laid out again. The bars keep the width FitWidth gave them.
    for (TToolBar* bar : Bars()) bar->Arrange();
    updating_ = false;
}
