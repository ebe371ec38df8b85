/*
 * Connects the page surface, which has no window of its own, to real controls: a popup with the
 * field list, and the drag events. The surface raises OnFieldListRequest, OpenFieldList builds the
 * popup, and a click passes the chosen field back through ChooseField. Drags are identified by the
 * host and then handed to the surface. The popup pointer doubles as the "list is open" state, and
 * Notification resets it together with the surface's FieldListShown.
 */
#include "designer/surface/rptPageWorkspace.h"

#include "platform/core/StringList.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesignerImages.h"
#include "report/rptPopupForm.h"
#include "report/rptView.h"

namespace {

// The field list's size and its distance below the object's top.
constexpr Integer kListWidth = 140;
constexpr Integer kListHeight = 162;
constexpr Integer kListTop = 18;
constexpr Integer kFieldImage = 54;

} // namespace

TDesignerWorkspace::TDesignerWorkspace(TComponent* AOwner, TrptPageSurfaceHost* Host)
    : TrptDesignerWorkspace(AOwner, std::make_unique<TrptPageSurface>(Host)), host_(Host)
{
    GetPageSurface()->OnFieldListRequest = TNotifyEvent(this, &TDesignerWorkspace::OpenFieldList);
}

TDesignerWorkspace::~TDesignerWorkspace() = default;

TrptPageSurface* TDesignerWorkspace::GetPageSurface() const
{
    // The cast holds because the constructor hands the base class a TrptPageSurface.
    return static_cast<TrptPageSurface*>(GetSurface());
}

void TDesignerWorkspace::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptDesignerWorkspace::Notification(AComponent, Operation);
    // The list box is owned by the popup and goes with it, so both pointers are cleared together;
    // a null fieldPopup_ is also what lets OpenFieldList run again.
    if (Operation == opRemove && AComponent == fieldPopup_) {
        fieldPopup_ = nullptr;
        fieldList_ = nullptr;
        GetPageSurface()->FieldListShown = false;
    }
}

// ---- the field list ---------------------------------------------------------------------

void TDesignerWorkspace::OpenFieldList(TObject*)
{
    TrptPageSurface* surface = GetPageSurface();
    TrptView* memo = surface->GetFieldMemo();
    if (!memo || fieldPopup_)
        return;
    auto list = std::make_unique<TStringList>();
    surface->GetFieldList(list.get());
    // Tested before the popup is created, so a band without fields opens no window.
    if (list->Count() == 0)
        return;
    fieldPopup_ = new TrptPopupForm(this);
    fieldList_ = new TListBox(fieldPopup_);
    fieldList_->SetParent(fieldPopup_);
    fieldList_->SetCtl3D(false);
    fieldList_->SetAlign(alClient);
    fieldList_->SetStyle(lbOwnerDrawFixed);
    fieldList_->SetItemHeight(16);
    fieldList_->OnClick = TNotifyEvent(this, &TDesignerWorkspace::FieldListClick);
    fieldList_->OnDrawItem = TDrawItemEvent(this, &TDesignerWorkspace::FieldListDrawItem);
    fieldList_->GetItems()->Assign(*list);
    // A field that is not in the list gives -1, which leaves no row selected.
    fieldList_->SetItemIndex(list->IndexOf(memo->GetDataField()));

    const Extended s = surface->GetScale();
    const Integer right = Integer(Round((memo->GetLeft() + memo->GetWidth()) * s));
    const Integer top = Integer(Round(memo->GetAbsTop() * s)) + kListTop;
    // The list's right edge lines up with the object's, but its left edge stops at 0: a right edge
    // at 300 puts it at 160, one at 100 puts it at 0.
    const TPoint at = ClientToScreen(TPoint{right - kListWidth < 0 ? 0 : right - kListWidth, top});
    fieldPopup_->SetBounds(at.X, at.Y, kListWidth, kListHeight);
    fieldPopup_->Show();
    surface->FieldListShown = true;
}

void TDesignerWorkspace::FieldListDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState)
{
    TCanvas* canvas = fieldList_->GetCanvas();
    canvas->FillRect(Rect);
    rptDesignerButtonImages()->Draw(canvas, Rect.Left, Rect.Top, kFieldImage, true);
    // The text is drawn without a background; the brush goes back to solid for the next row's
    // FillRect.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 20, Rect.Top + 1, fieldList_->GetItems()->Get(Index));
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TDesignerWorkspace::FieldListClick(TObject*)
{
    const Integer index = fieldList_->GetItemIndex();
    const String field = index >= 0 ? fieldList_->GetItems()->Get(index) : String();
    // Held in a local because Notification may clear the member; a click with no row selected only
    // closes the popup.
    TrptPopupForm* popup = fieldPopup_;
    if (index >= 0)
        GetPageSurface()->ChooseField(field);
    popup->Close();
}

// ---- drags from the data tree and the rulers -------------------------------------------------

void TDesignerWorkspace::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    TrptPageSurface* surface = GetPageSurface();
    // Stays false for a source the host recognises neither as a guide nor as a field.
    Accept = false;
    if (State == dsDragLeave) {
        surface->CancelHover();
        Invalidate();
        return;
    }
    bool vertical = false;
    TrptFieldDrag drag;
    if (host_->GuideDragFrom(Source, vertical)) {
        Accept = surface->AcceptsGuide();
        if (Accept)
            surface->GuideDragOver(vertical, X, Y);
    } else if (host_->FieldDragFrom(Source, drag)) {
        Accept = surface->AcceptsField(drag);
        if (Accept)
            surface->FieldDragOver(drag, X, Y);
    }
}

void TDesignerWorkspace::DragDrop(TObject* Source, Integer X, Integer Y)
{
    TrptPageSurface* surface = GetPageSurface();
    bool vertical = false;
    TrptFieldDrag drag;
    // Nothing is kept from DragOver, so the host identifies the source again, guides first as
    // there.
    if (host_->GuideDragFrom(Source, vertical))
        surface->DropGuide(vertical, X, Y);
    else if (host_->FieldDragFrom(Source, drag))
        surface->DropField(drag, X, Y);
}
