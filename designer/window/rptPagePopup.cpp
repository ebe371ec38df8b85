/*
 * Builds the design surface's context menu and refreshes it whenever it opens. The constructor
 * lays down fixed items that forward to the window's command object, with two separators marking a
 * slot for the component editor's items. DoPopup empties that slot and refills it with copies of
 * what the editor offers. A click on a copy creates a new editor for the object selected at that
 * moment and passes it the copy's tag.
 */
#include "designer/window/rptPagePopup.h"

#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptObjectPalette.h"
#include "platform/core/Lists.h"
#include "report/rptDesignerImages.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

#include <memory>

namespace {

TrptComponent* FirstSelected(TrptDesignerForm* Window)
{
    TList* selected = Window->GetSelectedObjects();
    return selected->Count() > 0 ? static_cast<TrptComponent*>(selected->Get(0)) : nullptr;
}

// The caller owns the editor. The result is null when nothing is selected, so callers test it
// before use. Menu may be null when the editor is wanted just to execute an item.
std::unique_ptr<TrptComponentEditor> EditorOf(TrptDesignerForm* Window, TPopupMenu* Menu)
{
    TrptComponent* first = FirstSelected(Window);
    if (!first) return nullptr;
    return std::unique_ptr<TrptComponentEditor>(
        GetComponentEditorRegistry()->GetComponentEditor(first, Window, Menu));
}

} // namespace

TrptPagePopup::TrptPagePopup(TrptDesignerForm* Window) : TPopupMenu(Window), window_(Window)
{
    SetName("PagePopup");
    SetImages(rptDesignerButtonImages());
    TrptDesignerCommands* c = Window->GetCommands();
    EditMI1 = NewItem("EditMI1", 2415, -1, [c] { c->Edit(); });
    AddChildMI = NewItem("AddChildMI", 2478, -1, [c] { c->AddChildBand(); });
    SepMI12 = NewItem("SepMI12", 0, -1, nullptr);
    SepMI8 = NewItem("SepMI8", 0, -1, nullptr);
    NewItem("CutMI1", 2407, 5, [c] { c->Cut(); });
    NewItem("CopyMI1", 2408, 6, [c] { c->Copy(); });
    NewItem("PasteMI1", 2409, 7, [c] { c->Paste(); });
    NewItem("DeleteMI1", 2412, 51, [c] { c->Delete(); });
    NewItem("SelectAllMI1", 2414, -1, [c] { c->SelectAll(); });
    NewItem("N1", 0, -1, nullptr);
    NewItem("BringtoFrontMI1", 2416, 14, [c] { c->BringToFront(); });
    NewItem("SendtoBackMI1", 2417, 15, [c] { c->SendToBack(); });
    TabOrderMI = NewItem("TabOrderMI", 2404, -1, [c] { c->TabOrder(); });
    TabOrderMI->SetVisible(false);
}

// A CaptionId of 0 makes a separator; other ids bind the caption, so its text arrives through the
// callback. A null Action leaves the item without a click handler.
TMenuItem* TrptPagePopup::NewItem(const char* Name, Integer CaptionId, Integer ImageIndex,
                                  std::function<void()> Action)
{
    auto* item = new TMenuItem(this);
    item->SetName(Name);
    if (CaptionId)
        window_->GetCaptions().Bind(CaptionId, [item](const String& Text) { item->SetCaption(Text); });
    else
        item->SetCaption("-");
    item->SetImageIndex(ImageIndex);
    if (Action) item->OnClick = TNotifyEvent([Action](TObject*) { Action(); });
    GetItems()->Add(item);
    return item;
}

std::vector<TMenuItem*> TrptPagePopup::EditorItems() const
{
    std::vector<TMenuItem*> items;
    // The slot is found by position. In the new menu the separators sit at 2 and 3, so nothing is
    // returned; with two editor items SepMI8 has moved to 5 and items 3 and 4 are returned.
    for (Integer i = GetItems()->IndexOf(SepMI12) + 1; i < GetItems()->IndexOf(SepMI8); ++i)
        items.push_back(GetItems()->GetItems(i));
    return items;
}

void TrptPagePopup::DoPopup(TObject* Sender)
{
    TMenuItem* items = GetItems();
    // EditorItems returns a vector of its own, so removing items from the menu does not disturb
    // this loop.
    for (TMenuItem* old : EditorItems()) {
        items->Remove(old);
        delete old;
    }
    AddChildMI->SetVisible(rptChildBandAllowed(FirstSelected(window_)));
    // The editor fills a menu of its own; its items are copied in here.
    TPopupMenu scratch(nullptr);
    // Declared after the scratch menu it is given, so the editor is destroyed before that menu.
    std::unique_ptr<TrptComponentEditor> editor = EditorOf(window_, &scratch);
    EditMI1->SetEnabled(editor && editor->HasEditor());
    EditMI1->SetDefault(EditMI1->GetEnabled());
    if (editor) editor->GetMenuItems();
    TMenuItem* added = scratch.GetItems();
    SepMI12->SetVisible(editor && added->GetCount() > 0);
    // Inserting at SepMI8's index and stepping on keeps the editor's order: two copies go to 3 and
    // 4 and push SepMI8 to 5.
    Integer at = items->IndexOf(SepMI8);
    for (Integer i = 0; i < added->GetCount(); ++i) {
        const TMenuItem* source = added->GetItems(i);
        auto* item = new TMenuItem(this);
        item->SetCaption(source->GetCaption());
        item->SetTag(source->GetTag());
        item->SetChecked(source->GetChecked());
        item->SetImageIndex(source->GetImageIndex());
        if (source->GetCaption() != "-")
            item->OnClick = TNotifyEvent(this, &TrptPagePopup::EditorItemClick);
        items->Insert(at++, item);
    }
    TPopupMenu::DoPopup(Sender);
}

void TrptPagePopup::EditorItemClick(TObject* Sender)
{
    auto* item = static_cast<TMenuItem*>(Sender);
    std::unique_ptr<TrptComponentEditor> editor = EditorOf(window_, nullptr);
    // The editor gets the opposite of the check mark shown, the state the click asks for: a
    // checked item passes false. The report counts as modified only if Execute returns true.
    if (editor && editor->Execute(item->GetTag(), !item->GetChecked())) window_->SetModified(true);
}
