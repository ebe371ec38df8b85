/*
 * Draws the rows of the inspected objects as two columns in one paint box and lays an edit field,
 * with up to two buttons, over the value of the selected row. A selection enters through Inspect,
 * which writes pending text, rebuilds the rows and picks one; later row changes go through
 * SelectRow. Typed or picked text reaches a property through CommitText, and AfterModify then
 * updates the combo entry and calls OnModify. The modified mark of Edit1 tells whether text is
 * pending, and locked_ holds back painting, placing and writing while the drop-down opens. Layout
 * has to follow a change of the row count.
 */
#include "designer/tools/rptObjectInspector.h"

#include "platform/core/Clock.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptDesign.h"
#include "report/rptPopupForm.h"
#include "report/rptPropertyEditor.h"
#include "report/rptPropertyList.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <algorithm>

namespace {

// 96 pixels per inch is the unscaled Windows setting, so 96 gives false and 120 gives true.
// Without a Screen object the answer is false.
bool HighDpi()
{
    return Screen && Screen->GetPixelsPerInch() > 96;
}

// The glyphs of the two buttons, drawn on the button face: three dots, and an arrow
// pointing down.
TBitmap* NewGlyph(bool Ellipsis)
{
    // The caller owns the bitmap returned.
    auto* glyph = new TBitmap();
    glyph->SetSize(Ellipsis ? 8 : 7, 4);
    TCanvas* c = glyph->GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, glyph->GetWidth(), glyph->GetHeight()));
    c->GetBrush()->SetColor(clBlack);
    if (Ellipsis) {
        // Each dot is 2 pixels wide, so the last one covers x 6 and 7 and ends exactly at the
        // glyph's width of 8.
        for (Integer x : {0, 3, 6})
            c->FillRect(Rect(x, 2, x + 2, 4));
    } else {
        // Row y runs from y to 7 - y, so the four rows are 7, 5, 3 and 1 pixels wide and form the
        // arrow.
        for (Integer y = 0; y < 4; ++y)
            c->FillRect(Rect(y, y, 7 - y, y + 1));
    }
    return glyph;
}

// The top-level rows whose names are drawn bold.
bool IsBoldName(const String& Name)
{
    for (const char* bold : {"Name", "Width", "Height", "Left", "Top"})
        if (Name == bold) return true;
    return false;
}

} // namespace

// Answers the request to erase the background with 1, "already done". PaintRows covers the whole
// area from its bitmap, and an erase before it would show as flicker.
void TInspPanel::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TPanel::Dispatch(Message);
}

// Builds the controls in code. Owner has to be a TrptCustomDesigner, otherwise the constructor
// throws before it makes a control. The font is set before the row height is measured from it, and
// TabControl comes last because Resize takes it as the sign that Layout can run.
TrptObjectInspector::TrptObjectInspector(TComponent* AOwner)
    : TForm(AOwner), designer_(dynamic_cast<TrptCustomDesigner*>(AOwner)), rows_(designer_)
{
    if (!designer_) throw Exception("The Owner of the object inspector should be TrptCustomDesigner");
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetDragMode(dmAutomatic);
    SetKeyPreview(true);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetClientWidth(198);
    SetClientHeight(474);
    SetAutoScroll(false);

    ObjectsCB = new TComboBox(this);
    ObjectsCB->SetParent(this);
    ObjectsCB->SetStyle(csOwnerDrawFixed);
    ObjectsCB->SetItemHeight(HighDpi() ? 19 : 15);
    // A sorted combo chooses the place of a new entry itself, so code here uses the index
    // AddObject returns or searches by object, and keeps no index of its own.
    ObjectsCB->SetSorted(true);
    ObjectsCB->OnClick = TNotifyEvent(this, &TrptObjectInspector::ObjectsCBClick);
    ObjectsCB->OnDrawItem = TDrawItemEvent(this, &TrptObjectInspector::ObjectsCBDrawItem);

    BackPanel = new TPanel(this);
    BackPanel->SetParent(this);
    BackPanel->SetBevelOuter(bvNone);

    Box = new TScrollBox(this);
    Box->SetParent(BackPanel);
    Box->SetAlign(alClient);
    Box->SetColor(clWindow);
    Box->SetBorderStyle(bsSingle);
    Box->GetHorzScrollBar()->SetVisible(false);

    HintPanel = new TScrollBox(this);
    HintPanel->SetParent(BackPanel);
    HintPanel->SetAlign(alBottom);
    HintPanel->SetHeight(65);
    HintPanel->SetColor(clWindow);
    HintPanel->SetBorderStyle(bsSingle);
    HintPanel->GetHorzScrollBar()->SetVisible(false);
    HintPanel->GetVertScrollBar()->SetVisible(false);
    PropL = new TLabel(this);
    PropL->SetParent(HintPanel);
    PropL->SetAlign(alTop);
    PropL->SetAutoSize(false);
    PropL->SetHeight(16);
    PropL->SetColor(clInfoBk);
    PropL->GetFont()->SetStyle({fsBold});
    DescrL = new TLabel(this);
    DescrL->SetParent(HintPanel);
    DescrL->SetAlign(alClient);
    DescrL->SetWordWrap(true);

    Splitter1 = new TSplitter(this);
    Splitter1->SetParent(BackPanel);
    Splitter1->SetAlign(alBottom);
    // Controls aligned to the same edge are ordered by their position, so a top just above the
    // hint panel puts the splitter over it and not below.
    Splitter1->SetTop(HintPanel->GetTop() - 1);

    // This panel is made as high as all rows together and is scrolled inside Box. Coordinates in
    // the paint box therefore count from the first row, whatever the scroll position is.
    RowPanel = new TInspPanel(this);
    RowPanel->SetParent(Box);
    RowPanel->SetBevelOuter(bvNone);
    RowPanel->SetBevelInner(bvNone);
    PB = new TPaintBox(this);
    PB->SetParent(RowPanel);
    PB->SetAlign(alClient);
    PB->OnPaint = TNotifyEvent(this, &TrptObjectInspector::PaintRows);
    PB->OnMouseDown = TMouseEvent(this, &TrptObjectInspector::PBMouseDown);
    PB->OnMouseMove = TMouseMoveEvent(this, &TrptObjectInspector::PBMouseMove);
    PB->OnMouseUp = TMouseEvent(this, &TrptObjectInspector::PBMouseUp);
    PB->OnDblClick = TNotifyEvent(this, &TrptObjectInspector::PBDblClick);
    PB->OnMouseLeave = TNotifyEvent(this, &TrptObjectInspector::PBMouseLeave);

    Edit1 = new TEdit(this);
    Edit1->SetParent(RowPanel);
    Edit1->SetBorderStyle(bsNone);
    Edit1->SetVisible(false);
    Edit1->OnKeyDown = TKeyEvent(this, &TrptObjectInspector::Edit1KeyDown);
    Edit1->OnMouseDown = TMouseEvent(this, &TrptObjectInspector::Edit1MouseDown);
    Edit1->OnDblClick = TNotifyEvent(this, &TrptObjectInspector::Edit1DblClick);
    Edit1->OnExit = TNotifyEvent(this, &TrptObjectInspector::Edit1Exit);

    // Makes a hidden panel of 15 by 15 pixels filled by one button. The panel is what
    // PlaceControls moves and shows; the glyph bitmap is freed when the lambda returns.
    auto buttonPanel = [this](bool Ellipsis, TSpeedButton*& Button) {
        auto* panel = new TPanel(this);
        panel->SetParent(RowPanel);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, 15, 15);
        panel->SetVisible(false);
        Button = new TSpeedButton(this);
        Button->SetParent(panel);
        Button->SetAlign(alClient);
        std::unique_ptr<TBitmap> glyph(NewGlyph(Ellipsis));
        Button->SetGlyph(glyph.get());
        return panel;
    };
    EditPanel = buttonPanel(true, EditBtn);
    EditBtn->OnClick = TNotifyEvent(this, &TrptObjectInspector::EditBtnClick);
    ComboPanel = buttonPanel(false, ComboBtn);
    ComboBtn->OnMouseDown = TMouseEvent(this, &TrptObjectInspector::ComboBtnMouseDown);
    ComboBtn->OnClick = TNotifyEvent(this, &TrptObjectInspector::ComboBtnClick);

    PopupMenu1 = new TPopupMenu(this);
    // The menu never pops up by itself: its items have no captions and serve only to bind the
    // clipboard shortcuts, two for each action, to the form.
    PopupMenu1->SetAutoPopup(false);
    const struct {
        const char* name;
        const char* keys;
        void (TrptObjectInspector::*action)(TObject*);
    } shortcuts[] = {
        {"N11", "Ctrl+X", &TrptObjectInspector::CutClick},   {"N41", "Shift+Del", &TrptObjectInspector::CutClick},
        {"N21", "Ctrl+V", &TrptObjectInspector::PasteClick}, {"N51", "Shift+Ins", &TrptObjectInspector::PasteClick},
        {"N31", "Ctrl+C", &TrptObjectInspector::CopyClick},  {"N61", "Ctrl+Ins", &TrptObjectInspector::CopyClick},
    };
    for (const auto& s : shortcuts) {
        auto* item = new TMenuItem(this);
        item->SetName(s.name);
        item->SetShortCut(TextToShortCut(s.keys));
        item->OnClick = TNotifyEvent(this, s.action);
        PopupMenu1->GetItems()->Add(item);
    }
    SetPopupMenu(PopupMenu1);
    OnMouseWheel = TMouseWheelEvent(this, &TrptObjectInspector::FormMouseWheel);

    bitmap_ = std::make_unique<TBitmap>();
    HintWindow = new THintWindow(this);
    HintWindow->SetColor(clInfoBk);

    GetCanvas()->GetFont()->Assign(GetFont());
    // The height of the text in the form's font plus 3 pixels for the dividing line and some air:
    // a text 13 pixels high gives rows of 16. Painting, hit tests and scrolling all count in this
    // unit.
    rowHeight_ = GetCanvas()->TextHeight("Wg") + 3;
    Box->GetVertScrollBar()->SetIncrement(rowHeight_);
    Box->GetVertScrollBar()->SetTracking(true);

    TabControl = new TTabControl(this);
    TabControl->SetParent(this);
    TabControl->GetTabs()->Add(GetResources()->Get("oiProp"));
    TabControl->GetTabs()->Add(GetResources()->Get("oiEvent"));
    TabControl->SetTabIndex(0);
    TabControl->SendToBack();
    TabControl->OnChange = TNotifyEvent(this, &TrptObjectInspector::TabChange);

    // Set twice on purpose: Layout needs some splitter position to place the controls, but only
    // after it has run does the paint box have its real width, half of which is the position
    // wanted.
    splitterPos_ = PB->GetWidth() / 2;
    Layout();
    splitterPos_ = PB->GetWidth() / 2;
    SetCaption(GetResourceString(2000));
}

TrptObjectInspector::~TrptObjectInspector()
{
    // The drop-down is owned by the inspector: it goes with it.
    popupForm_ = nullptr;
    popupList_ = nullptr;
}

// Reached when a component is freed that registered through FreeNotification: the drop-down form
// or one of the inspected components. It clears the pointers to them before they can be used
// again.
void TrptObjectInspector::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The list belongs to the popup form and is freed with it, so both pointers are cleared
    // together.
    if (Operation == opRemove && AComponent == popupForm_) {
        popupForm_ = nullptr;
        popupList_ = nullptr;
    }
    if (Operation == opRemove) {
        auto gone = std::find(inspected_.begin(), inspected_.end(), AComponent);
        if (gone != inspected_.end()) {
            // A text typed for an object deleted meanwhile has nowhere to go, and the rows
            // of the objects inspected go with it: the designer shows its selection again.
            inspected_.erase(gone);
            // From here until the next Inspect, CommitEdit writes nothing, even if Edit1 is still
            // marked as modified.
            inspectedGone_ = true;
            // While the inspector itself is being destroyed its rows and controls are left alone.
            if (!GetComponentState().Contains(csDestroying)) {
                rows_.DropRows();
                PB->Invalidate();
            }
        }
    }
}

TListBox* TrptObjectInspector::GetPopupList() const
{
    return popupList_;
}

// ---- what is inspected ---------------------------------------------------------------------

void TrptObjectInspector::Inspect(TList* Objects)
{
    // The rows of the objects inspected so far go. A text typed for them and not yet
    // entered is written to them first: the list is the designer's selection, already
    // changed when a click on another object gets here, while the rows' editors still
    // hold the objects the text was typed for. A docked inspector gets no deactivation
    // to write it when the click stays in the designer window.
    CommitEdit();
    // CommitEdit leaves the mark set when it had to refuse, for example after an inspected object
    // was freed. Clearing it here keeps that text from being written to a row of the new objects.
    Edit1->SetModified(false);
    HideHint();
    // Components freed since the last call are no longer in inspected_, because Notification took
    // them out, so no freed object is touched here.
    for (TComponent* component : inspected_) component->RemoveFreeNotification(this);
    inspected_.clear();
    inspectedGone_ = false;
    rows_.Inspect(Objects);
    for (Integer i = 0; Objects && i < Objects->Count(); ++i)
        if (auto* component = dynamic_cast<TComponent*>(static_cast<TObject*>(Objects->Get(i)))) {
            // Only components can announce that they are freed, so other objects get rows but no
            // entry in inspected_.
            component->FreeNotification(this);
            inspected_.push_back(component);
        }
    {
        // Tells ObjectsCBClick that the combo is being set by code. Without it, a click event
        // raised by the change would inspect the objects again from inside this call. The guard
        // resets the flag even when an exception leaves the block.
        updatingCombo_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{updatingCombo_};
        if (Objects && Objects->Count() == 1)
            SelectInCombo(static_cast<TObject*>(Objects->Get(0)));
        else
            ObjectsCB->SetItemIndex(-1);
    }
    // Clears the texts of the hint panel and hides the edit and its buttons, so nothing of the
    // former object stays visible if the new ones have no rows.
    SetItemIndex(-1);
    // The row panel needs its new height before a row is selected, because PlaceControls scrolls
    // to that row and the scroll range depends on the height.
    Layout();
    if (rows_.Count() > 0) SelectRow(rows_.LastPropertyRow(), false);
}

// Reads the same objects again, after their values or set of properties changed elsewhere. Like
// any Inspect it first writes text still pending in the edit.
void TrptObjectInspector::UpdateProperties()
{
    Inspect(rows_.GetObjects());
}

// A component called Memo1 gives "Memo1: " followed by its class name; null or an object that is
// not a component gives an empty text.
String TrptObjectInspector::ObjectText(TObject* Object) const
{
    auto* component = dynamic_cast<TComponent*>(Object);
    return component ? component->GetName() + ": " + component->ClassName() : String();
}

// Adds the object first when the combo does not list it, so any inspected object can be shown as
// chosen. Callers set updatingCombo_ around the call.
void TrptObjectInspector::SelectInCombo(TObject* Object)
{
    TStrings* items = ObjectsCB->GetItems();
    Integer index = items->IndexOfObject(Object);
    if (index < 0) index = items->AddObject(ObjectText(Object), Object);
    ObjectsCB->SetItemIndex(index);
}

// Replaces all entries; a null list leaves the combo empty. Entries carry plain object pointers,
// which ObjectsCBClick later puts into the list of inspected objects, so they have to be those of
// live objects.
void TrptObjectInspector::SetObjects(TList* List)
{
    TStrings* items = ObjectsCB->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; List && i < List->Count(); ++i) {
        auto* object = static_cast<TObject*>(List->Get(i));
        items->AddObject(ObjectText(object), object);
    }
    items->EndUpdate();
}

void TrptObjectInspector::ObjectsCBDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState)
{
    if (locked_) return;
    TCanvas* canvas = ObjectsCB->GetCanvas();
    canvas->FillRect(Rect);
    canvas->TextOut(Rect.Left + 2, Rect.Top + 1, ObjectsCB->GetItems()->GetStrings(Index));
}

// Makes the object chosen in the combo the only one selected. It changes the list given to Inspect
// in place, so the owner of that list sees the new selection too, and raises OnSelectionChanged
// last, when rows and focus already match it.
void TrptObjectInspector::ObjectsCBClick(TObject*)
{
    if (updatingCombo_) return;
    const Integer index = ObjectsCB->GetItemIndex();
    TList* objects = rows_.GetObjects();
    // There is no list before the first Inspect, and then nothing can be selected.
    if (index < 0 || !objects) return;
    objects->Clear();
    objects->Add(ObjectsCB->GetItems()->GetObject(index));
    Inspect(objects);
    if (Edit1->GetVisible() && Edit1->CanFocus()) Edit1->SetFocus();
    if (OnSelectionChanged) OnSelectionChanged(this);
}

// ---- tabs and layout -----------------------------------------------------------------------

void TrptObjectInspector::TabChange(TObject*)
{
    if (designer_->GetPreviewDesigner()) {
        // A prepared page has no events to edit.
        TabControl->SetTabIndex(0);
        return;
    }
    // Pending text belongs to a row of the tab being left. With the mark cleared first, SelectRow
    // cannot write it to a row of the other list.
    Edit1->SetModified(false);
    rows_.SetTab(TabControl->GetTabIndex() == 1 ? 1 : 0);
    SetItemIndex(-1);
    Layout();
}

void TrptObjectInspector::Resize()
{
    TForm::Resize();
    // A resize can arrive while the constructor is still making controls; once TabControl exists,
    // so do the others that Layout places.
    if (TabControl) Layout();
}

// Stacks the combo, the tabs and the panel with the rows from the top down. With a combo 21 pixels
// high the tabs start at 25, and at 96 pixels per inch, where they are 22 high, the panel starts
// at 25 + 22 - 2 = 45, covering the lower edge of the tabs.
void TrptObjectInspector::Layout()
{
    const Integer width = GetClientWidth();
    const Integer tabHeight = HighDpi() ? 26 : 22;
    ObjectsCB->SetBounds(0, 0, width, ObjectsCB->GetHeight());
    TabControl->SetBounds(0, ObjectsCB->GetTop() + ObjectsCB->GetHeight() + 4, width, tabHeight);
    const Integer top = TabControl->GetTop() + tabHeight - 2;
    BackPanel->SetBounds(0, top, width, std::max(0, GetClientHeight() - top));
    // The height first: it decides whether the box shows its scroll bar, which takes
    // from the width the rows have.
    RowPanel->SetHeight(rows_.Count() * rowHeight_);
    RowPanel->SetWidth(Box->GetClientWidth());
    // Comes last because the edit and the buttons are placed from the width the paint box has just
    // been given.
    PlaceControls();
}

Integer TrptObjectInspector::GetHintPanelHeight() const
{
    return HintPanel->GetHeight();
}

void TrptObjectInspector::SetHintPanelHeight(Integer Value)
{
    // Not yet placed, the inspector has no height of its own: the screen's stands in.
    const Integer room = GetClientHeight() > 0 ? GetClientHeight() : Screen->GetHeight();
    HintPanel->SetHeight(std::clamp(Value, 0, room));
}

// Accepts any position from 0 to the full width, unlike dragging with the mouse, which stays 30
// pixels away from both edges. The edit moves with the splitter at once.
void TrptObjectInspector::SetSplitterPos(Integer Value)
{
    const Integer room = GetClientWidth() > 0 ? GetClientWidth() : Screen->GetWidth();
    splitterPos_ = std::clamp(Value, 0, room);
    PlaceControls();
}

// PaintRows fills its background with the colour of Box, so the rows have to be painted again.
void TrptObjectInspector::SetToolsColor(TColor Value)
{
    ObjectsCB->SetColor(Value);
    Box->SetColor(Value);
    PB->Invalidate();
}

// ---- the selected row ----------------------------------------------------------------------

void TrptObjectInspector::SetItemIndex(Integer Value)
{
    // A row chosen this way is remembered by name, so that a later selection having that property
    // starts on it.
    SelectRow(Value, true);
}

// Moves the selection in a fixed order: pending text goes to the row being left, then the index
// changes, then the hint panel and the controls follow. Reversing the first two steps would write
// the text to the wrong property.
void TrptObjectInspector::SelectRow(Integer Value, bool Remember)
{
    PropL->SetCaption("");
    DescrL->SetCaption("");
    // With 5 rows a Value of 9 becomes 4 and a Value of -3 becomes -1, so callers may step past
    // either end.
    const Integer n = std::max(-1, std::min(Value, rows_.Count() - 1));
    Edit1->SetVisible(rows_.Count() > 0);
    if (rows_.Count() == 0) {
        rows_.Select(-1);
        PlaceControls();
        return;
    }
    const Integer previous = rows_.GetItemIndex();
    if (previous >= 0 && Edit1->GetModified()) {
        // The mark goes first: an error message from CommitText can take the focus away and so
        // lead to CommitEdit, which then finds nothing to write a second time. A refused text does
        // not stop the move to the new row.
        Edit1->SetModified(false);
        CommitText(previous, Edit1->GetText());
    }
    rows_.Select(n, Remember);
    if (n >= 0) {
        PropL->SetCaption(rows_.Name(n));
        const String key = rows_.DescriptionKey(n);
        if (!key.empty()) DescrL->SetCaption(GetResources()->Get(key));
    }
    PlaceControls();
}

// Lays the edit and the buttons its editor asks for over the selected row, loads the row's value
// and scrolls the row into view. Without a selected row it hides them all.
void TrptObjectInspector::PlaceControls()
{
    if (locked_) return;
    TrptPropertyItem* item = rows_.SelectedItem();
    if (!item) {
        EditPanel->SetVisible(false);
        ComboPanel->SetVisible(false);
        Edit1->SetVisible(false);
        PB->Invalidate();
        return;
    }
    // PaintRows does nothing while this is set, so a repaint caused by moving a control or the
    // scroll bar does not draw a half-finished state. The Invalidate at the end brings the full
    // picture.
    placingControls_ = true;
    const TrptPropertyAttributes attrs = item->Editor->GetAttributes();
    const bool dialog = attrs.Contains(AttrDialog), list = attrs.Contains(AttrValueList);
    EditPanel->SetVisible(dialog);
    ComboPanel->SetVisible(list);
    Edit1->SetReadOnly(attrs.Contains(AttrReadOnly));
    const Integer y = rows_.GetItemIndex() * rowHeight_;
    Integer w = PB->GetWidth() - splitterPos_ - 2;
    // Both buttons, should an editor ask for both: the list's at the end, the dialog's
    // before it.
    Integer right = PB->GetWidth();
    // With a paint box 180 wide and the splitter at 90, the edit starts at 92 and has 88 pixels.
    // One button takes 165 to 180 and leaves 73; with both, the list button stays there, the
    // dialog button gets 150 and the edit keeps 58.
    for (TPanel* panel : {ComboPanel, EditPanel})
        if (panel->GetVisible()) {
            right -= 15;
            panel->SetBounds(right, y, 15, rowHeight_ - 1);
            w -= 15;
        }
    // This replaces the text in the edit; SelectRow has written pending text of the previous row
    // before it gets here.
    Edit1->SetText(item->Editor->GetValue());
    Edit1->SetModified(false);
    Edit1->SetBounds(splitterPos_ + 2, y + 1, std::max(0, w), rowHeight_ - 2);
    Edit1->SetVisible(true);
    Edit1->SelectAll();
    TControlScrollBar* bar = Box->GetVertScrollBar();
    // Scrolls no further than needed. With rows of 16 pixels, row 10 has y 160; in a box 100 high
    // scrolled to 0 its end at 177 lies below the view, so the position becomes 77. A row above
    // the view is put at its top.
    if (y + 1 + rowHeight_ > bar->GetPosition() + Box->GetClientHeight())
        bar->SetPosition(y + 1 + rowHeight_ - Box->GetClientHeight());
    else if (y + 1 < bar->GetPosition())
        bar->SetPosition(y);
    placingControls_ = false;
    PB->Invalidate();
}

// ---- painting ------------------------------------------------------------------------------

void TrptObjectInspector::PaintRows(TObject*)
{
    // Paints the visible rows into a bitmap and copies it in one step, so the screen never shows a
    // partly drawn list.
    if (placingControls_) return;
    bitmap_->SetSize(PB->GetWidth(), PB->GetHeight());
    TCanvas* canvas = bitmap_->GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Box->GetColor());
    canvas->FillRect(Rect(0, 0, bitmap_->GetWidth(), bitmap_->GetHeight()));
    if (locked_) return;
    // Only the rows the box shows: a value can be costly to read (the paper row asks the
    // printers), and the rows scrolled into view are painted as they come.
    const Integer top = std::max(0, -RowPanel->GetTop());
    const Integer first = top / rowHeight_;
    const Integer last = std::min(rows_.Count() - 1, (top + Box->GetClientHeight()) / rowHeight_);
    const Integer selected = rows_.GetItemIndex();
    for (Integer i = first; i <= last; ++i)
        if (i != selected) DrawRow(canvas, i);
    // Drawn after the others so that whatever a neighbour draws beyond its own row does not cover
    // the selected one.
    if (selected >= first && selected <= last) DrawRow(canvas, selected);
    PB->GetCanvas()->Draw(0, 0, bitmap_.get());
}

// Draws one row at its place in the full list: the dividing lines, the expand box, the name and,
// unless the row is selected, the value. The offset d moves and widens the spacing a little on
// high-resolution screens.
void TrptObjectInspector::DrawRow(TCanvas* Canvas, Integer Row)
{
    const Integer d = HighDpi() ? 2 : 0;
    const TrptInspectorRow& row = rows_.Rows()[size_t(Row)];
    TrptPropertyEditor* editor = row.Item->Editor;
    const bool selected = Row == rows_.GetItemIndex();
    Canvas->GetFont()->Assign(GetFont());
    // Set before any drawing so that an editor drawing its own value can rely on the current row
    // height.
    editor->ItemHeight = rowHeight_;
    const Integer y = Row * rowHeight_;
    const TRect nameCell = Rect(0, y, splitterPos_, y + rowHeight_ - 1);

    TPen* pen = Canvas->GetPen();
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(clBtnFace);
    Canvas->MoveTo(0, y + rowHeight_ - 1);
    Canvas->LineTo(PB->GetWidth(), y + rowHeight_ - 1);
    if (selected) {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(clBtnFace);
        Canvas->FillRect(nameCell);
    } else {
        Canvas->MoveTo(splitterPos_ - 1, y);
        Canvas->LineTo(splitterPos_ - 1, y + rowHeight_);
    }

    // Each level moves a row 12 pixels to the right, 14 on high-resolution screens. PBMouseDown
    // counts with 12 when it looks for the expand box.
    const Integer x = row.Depth * (d + 12);
    const bool hasSubRows = row.Item->SubList != nullptr;
    if (hasSubRows) {
        pen->SetColor(clGray);
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(clWhite);
        Canvas->Rectangle(x + d + 2, y + d + 3, x + d + 11, y + d + 12);
        pen->SetColor(clBlack);
        Canvas->MoveTo(x + d + 4, y + d + 7);
        Canvas->LineTo(x + d + 9, y + d + 7);
        // The horizontal stroke alone is a minus for an expanded row; the vertical one through its
        // middle makes it a plus for a collapsed row.
        if (!row.Item->Expanded) {
            Canvas->MoveTo(x + d + 6, y + d + 5);
            Canvas->LineTo(x + d + 6, y + d + 10);
        }
    }
    const String name = editor->GetName();
    if (row.Depth == 0 && IsBoldName(name)) Canvas->GetFont()->SetStyle({fsBold});
    // A clear brush lets the text keep the background already painted. TextRect cuts a long name
    // off at the splitter.
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextRect(nameCell, x + (hasSubRows ? 2 * d + 13 : d + 13), y + 1, name);

    // Edit1 lies over the value of the selected row and shows it.
    if (selected) return;
    // Assigning the form's font again also removes the bold style the name may have had.
    Canvas->GetFont()->Assign(GetFont());
    Canvas->GetFont()->SetColor(clNavy);
    if (editor->GetAttributes().Contains(AttrOwnerDrawn))
        editor->DrawValue(Canvas, Rect(splitterPos_ + 2, y + 1, GetWidth(), y + rowHeight_ + 1));
    else
        Canvas->TextOut(splitterPos_ + 2, y + 1, editor->GetValue());
}

// ---- writing values ------------------------------------------------------------------------

void TrptObjectInspector::AfterModify()
{
    // The name of the object written to may have changed. It is the one of the rows,
    // which a new selection may have left already: then its entry, if the list has one,
    // is renamed without being chosen.
    if (inspected_.size() == 1) {
        // The entry is deleted and added anew, since the sorted combo has to find the place for
        // the changed name. The flag keeps this from counting as a choice by the user.
        TObject* object = inspected_.front();
        const bool shown = rows_.GetObjects() && rows_.GetObjects()->Count() == 1 && rows_.GetObjects()->Get(0) == object;
        updatingCombo_ = true;
        TStrings* items = ObjectsCB->GetItems();
        const Integer index = items->IndexOfObject(object);
        if (index >= 0) items->Delete(index);
        if (shown)
            SelectInCombo(object);
        else if (index >= 0)
            items->AddObject(ObjectText(object), object);
        updatingCombo_ = false;
    }
    // Comes after the combo is updated, so a handler finds the new name there.
    if (OnModify) OnModify(this);
}

// Writes the text through the row's editor. When it is refused, the user sees the message, the
// edit goes back to the row's actual value and OnModify is not called. Row has to be a valid
// index.
void TrptObjectInspector::CommitText(Integer Row, const String& Text)
{
    if (const std::optional<String> error = rows_.Commit(Row, Text)) {
        ShowErrorMessage(*error);
        Edit1->SetText(rows_.Value(Row));
        Edit1->SetModified(false);
        Edit1->SelectAll();
        return;
    }
    AfterModify();
    PB->Invalidate();
}

// Writes pending text without moving the selection. Several events can ask for this in a row, such
// as the edit losing the focus and then the form being deactivated; the first one clears the mark,
// and the later ones find nothing to do.
void TrptObjectInspector::CommitEdit()
{
    const Integer row = rows_.GetItemIndex();
    if (locked_ || inspectedGone_ || row < 0 || !Edit1->GetModified()) return;
    Edit1->SetModified(false);
    CommitText(row, Edit1->GetText());
}

// Opening the drop-down takes the activation away from the inspector; locked_ is set then, so
// half-typed text is not written just because the list appears.
void TrptObjectInspector::Deactivate()
{
    if (!locked_) CommitEdit();
    HideHint();
    TForm::Deactivate();
}

void TrptObjectInspector::RunDialog()
{
    TrptPropertyItem* item = rows_.SelectedItem();
    if (!item) return;
    // Only an editor that answers true has changed something; otherwise neither the combo nor
    // OnModify hears of it.
    if (item->Editor->Edit()) {
        SetItemIndex(rows_.GetItemIndex());
        AfterModify();
    }
}

void TrptObjectInspector::EditBtnClick(TObject*)
{
    RunDialog();
}

// ---- keys ----------------------------------------------------------------------------------

void TrptObjectInspector::Edit1KeyDown(TObject*, Word& Key, TShiftState)
{
    if (rows_.Count() == 0) return;
    const Integer row = rows_.GetItemIndex();
    // A page is the number of whole rows that fit: a box 320 high with rows of 16 moves by 20.
    const Integer page = Box->GetHeight() / rowHeight_;
    switch (Key) {
    case VK_ESCAPE:
        if (row >= 0) {
            Edit1->SetText(rows_.Value(row));
            Edit1->SelectAll();
        }
        // Escape leaves Key as it is, while the handled keys below set it to 0 so that the edit
        // does not also act on them.
        Edit1->SetModified(false);
        break;
    case VK_UP:
        SetItemIndex(std::max(0, row - 1));
        Key = 0;
        break;
    case VK_DOWN:
        // SelectRow limits the index to the last row, so no upper check is needed here or for Page
        // Down. Leaving a row this way writes its pending text.
        SetItemIndex(row + 1);
        Key = 0;
        break;
    case VK_PRIOR:
        SetItemIndex(std::max(0, row - page));
        Key = 0;
        break;
    case VK_NEXT:
        SetItemIndex(row + page);
        Key = 0;
        break;
    case VK_RETURN: {
        TrptPropertyItem* item = rows_.SelectedItem();
        // For a row with a dialog, Return opens the dialog; for others it writes the text and
        // keeps the row selected.
        if (item && item->Editor->GetAttributes().Contains(AttrDialog))
            RunDialog();
        else
            CommitEdit();
        Edit1->SelectAll();
        Key = 0;
        break;
    }
    default: break;
    }
}

void TrptObjectInspector::CutClick(TObject*)
{
    // The shortcuts belong to the whole form, so they can arrive while no row is selected and the
    // edit is hidden.
    if (Edit1->GetVisible()) Edit1->CutToClipboard();
}

void TrptObjectInspector::CopyClick(TObject*)
{
    if (Edit1->GetVisible()) Edit1->CopyToClipboard();
}

void TrptObjectInspector::PasteClick(TObject*)
{
    if (Edit1->GetVisible()) Edit1->PasteFromClipboard();
}

// ---- the mouse -----------------------------------------------------------------------------

void TrptObjectInspector::HideHint()
{
    // Releasing the window handle takes the hint off the screen; the object stays, and
    // ActivateHint makes a new handle when needed.
    if (HintWindow->HandleAllocated()) HintWindow->ReleaseHandle();
}

void TrptObjectInspector::PBMouseMove(TObject*, TShiftState, Integer X, Integer Y)
{
    if (draggingSplitter_) {
        // Keeps at least 30 pixels for each column. A pointer outside that range is ignored, and
        // the splitter stays where it was last accepted.
        if (X > 30 && X < PB->GetClientWidth() - 30) {
            splitterPos_ = X;
            PlaceControls();
        }
        return;
    }
    // With the splitter at 90 the resize cursor shows for X from 87 to 91. PBMouseDown looks at
    // this cursor to decide whether a press starts a drag, so the zone is defined only here.
    PB->SetCursor(X > splitterPos_ - 4 && X < splitterPos_ + 2 ? crHSplit : crDefault);
    const Integer row = Y / rowHeight_;
    const std::optional<TrptCellHint> hint = CellHintAt(rows_, row, X, splitterPos_, PB->GetClientWidth());
    if (!hint) {
        HideHint();
        return;
    }
    PB->GetCanvas()->GetFont()->Assign(GetFont());
    // A text that fits its cell needs no hint. The canvas gets the form's font first, since the
    // last painting may have left another one in it.
    if (PB->GetCanvas()->TextWidth(hint->Text) <= hint->Available) {
        HideHint();
        return;
    }
    TRect r = HintWindow->CalcHintRect(1000, hint->Text);
    // The calculated rectangle starts at the origin; it is moved so that the hint lies over the
    // cell text it completes.
    const TPoint at = PB->ClientToScreen({hint->Left - 2, row * rowHeight_ - 2});
    OffsetRect(r, at.X, at.Y);
    HintWindow->ActivateHint(r, hint->Text);
}

void TrptObjectInspector::PBMouseLeave(TObject*)
{
    HideHint();
}

// Tries the meanings of a press in turn: the splitter, the check box of a boolean value, then
// selecting the row and, on its expand box, opening or closing it.
void TrptObjectInspector::PBMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y)
{
    toggledOnMouseDown_ = false;
    if (rows_.Count() == 0) return;
    if (PB->GetCursor() == crHSplit) {
        draggingSplitter_ = true;
        return;
    }
    const Integer r = Y / rowHeight_;
    if (X > splitterPos_ && X < splitterPos_ + 15 && r < rows_.Count() &&
        rows_.Rows()[size_t(r)].Item->Editor->ClassName() == "TrptBooleanProperty") {
        // The check box beside the splitter flips the value without selecting the row.
        if (rows_.Rows()[size_t(r)].Item->Editor->Edit()) AfterModify();
        PB->Invalidate();
        return;
    }
    SetItemIndex(r);
    if (Edit1->GetVisible() && Edit1->CanFocus()) Edit1->SetFocus();
    // Selecting the row puts Edit1 under the pointer, so the second press of a double-click on the
    // value goes to the edit. Edit1MouseDown compares its time with this one.
    lastRowClickTick_ = GetTickCount();
    // Read back because a press below the last row selects the last one: with 12 rows, a press at
    // row 14 gives 11. Using r as an index here would run past the end.
    const Integer row = rows_.GetItemIndex();
    const Integer depth = rows_.Rows()[size_t(row)].Depth;
    // At depth 1 the box is hit for X from 13 to 24. The row count changes with the toggle, so
    // Layout has to follow.
    if (X > 12 * depth && X < 12 * depth + 13 && rows_.HasSubRows(row)) {
        rows_.ToggleExpanded(row);
        Layout();
        // Tells PBDblClick that the press already toggled the row, so a double-click on the box
        // does not toggle it once more.
        toggledOnMouseDown_ = true;
    }
}

void TrptObjectInspector::PBMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    draggingSplitter_ = false;
}

void TrptObjectInspector::PBDblClick(TObject*)
{
    const Integer row = rows_.GetItemIndex();
    if (rows_.Count() == 0 || toggledOnMouseDown_ || !rows_.HasSubRows(row)) return;
    rows_.ToggleExpanded(row);
    Layout();
}

void TrptObjectInspector::FormMouseWheel(TObject*, TShiftState, Integer WheelDelta, TPoint, bool& Handled)
{
    TControlScrollBar* bar = Box->GetVertScrollBar();
    // One notch moves one row. A positive delta means turning the wheel away from the user, so 240
    // lowers the position by two rows and shows earlier ones.
    const Integer notches = WheelDelta / WHEEL_DELTA;
    bar->SetPosition(bar->GetPosition() - notches * rowHeight_);
    Handled = true;
}

void TrptObjectInspector::Edit1MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    // The second press of a double-click begun on the row's value.
    if (GetTickCount() - lastRowClickTick_ < GetDoubleClickTime()) RunDialog();
}

// The focus leaving the text, for a click on the page or another control of the
// designer window, writes what was typed before that click acts (a docked inspector is
// not deactivated by it).
void TrptObjectInspector::Edit1Exit(TObject*)
{
    // The edit can also lose the focus while the form is being destroyed, when nothing may be
    // written any more.
    if (!GetComponentState().Contains(csDestroying)) CommitEdit();
}

void TrptObjectInspector::Edit1DblClick(TObject*)
{
    RunDialog();
}

// ---- the drop-down list --------------------------------------------------------------------

void TrptObjectInspector::ComboBtnMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer)
{
    // Pressing the button while the list is open closes the list first. A close 20 milliseconds
    // ago therefore belongs to this press, and the click that follows must not reopen it; one 400
    // milliseconds ago does not.
    popupJustClosed_ = GetTickCount() - PopupFormCloseTime < 100;
}

void TrptObjectInspector::ComboBtnClick(TObject*)
{
    if (popupJustClosed_) {
        // The press that closed the list does not open it again.
        popupJustClosed_ = false;
        if (Edit1->CanFocus()) Edit1->SetFocus();
        return;
    }
    OpenDropDown();
}

// Fills a popup form with the values of the selected row's editor and shows it under the edit. The
// inspector owns the form and the form owns the list. An editor without values opens nothing.
void TrptObjectInspector::OpenDropDown()
{
    TrptPropertyItem* item = rows_.SelectedItem();
    if (!item) return;
    TrptPropertyEditor* editor = item->Editor;
    editor->GetValues();
    if (editor->Values.GetCount() == 0) return;
    const bool ownerDrawn = editor->GetAttributes().Contains(AttrOwnerDrawn);

    auto* popup = new TrptPopupForm(this);
    auto* list = new TListBox(popup);
    list->SetParent(popup);
    list->SetBorderStyle(bsNone);
    list->SetAlign(alClient);
    if (ownerDrawn) {
        list->SetStyle(lbOwnerDrawFixed);
        // The handler keeps a plain pointer to the editor, which therefore has to live as long as
        // the list is drawn.
        list->OnDrawItem = [editor](TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State) {
            editor->DrawListItem(Control, Index, Rect, State);
        };
    }
    list->SetItemHeight(rowHeight_);
    list->OnClick = TNotifyEvent(this, &TrptObjectInspector::PickFromList);
    list->GetItems()->Assign(editor->Values);
    // Marks the current value; a value not among the items gives -1 and no row is marked.
    list->SetItemIndex(list->GetItems()->IndexOf(editor->GetValue()));

    TCanvas* canvas = list->GetCanvas();
    // The widths are measured in the list's own font, since DropDownPlace sizes the window from
    // the widest text.
    canvas->GetFont()->Assign(list->GetFont());
    Integer widest = 0;
    for (Integer i = 0; i < list->GetItems()->GetCount(); ++i)
        widest = std::max(widest, canvas->TextWidth(list->GetItems()->GetStrings(i)));
    const TPoint anchor = Edit1->ClientToScreen({0, Edit1->GetHeight()});
    const TrptDropDownPlace place =
        DropDownPlace(list->GetItems()->GetCount(), rowHeight_, widest, ownerDrawn ? editor->GetExtraListWidth() : 0,
                      anchor, PB->GetWidth() - splitterPos_, GetSystemMetrics(SM_CXVSCROLL), Screen->GetHeight());
    popup->SetBounds(place.Bounds.Left, place.Bounds.Top, place.Bounds.Width(), place.Bounds.Height());
    popupForm_ = popup;
    popupList_ = list;
    // Lets Notification clear both popup pointers when the form is freed.
    popup->FreeNotification(this);
    // Set only around Show, when the change of activation would otherwise make the inspector write
    // text, place controls or paint. The guard releases it even if Show throws.
    locked_ = true;
    struct Unlock {
        bool& flag;
        ~Unlock() { flag = false; }
    } unlock{locked_};
    popup->Show();
}

// Takes the picked text into the edit before the popup is hidden, gives the focus back and writes
// the text at once. The write does not depend on the modified mark, so picking the value already
// set writes it again.
void TrptObjectInspector::PickFromList(TObject*)
{
    if (!popupList_ || popupList_->GetItemIndex() < 0) return;
    Edit1->SetText(popupList_->GetItems()->GetStrings(popupList_->GetItemIndex()));
    popupForm_->Hide();
    if (Edit1->CanFocus()) Edit1->SetFocus();
    Edit1->SelectAll();
    const Integer row = rows_.GetItemIndex();
    if (row >= 0) {
        Edit1->SetModified(false);
        CommitText(row, Edit1->GetText());
    }
}
