/*
 * Turns the button list of rptBuildPalette into tool buttons and routes their clicks to the
 * surface and the window's commands. The constructor makes both popup menus and hooks the callback
 * that presses select; Build adds the buttons once, and SetPage then shows those that fit the
 * page. A click finds its entry by the button's pointer and branches on the entry's kind. Build
 * has to come before SetPage, which filters just the buttons that exist, and a category opens its
 * menu only once page_ is set.
 */
#include "designer/window/rptObjectPaletteBar.h"

#include "designer/surface/rptPageSurface.h"
#include "designer/window/rptCaptions.h"
#include "designer/window/rptDesignerCommands.h"
#include "platform/stdctrls/Menus.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialogComponent.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

namespace {

// The bands menu: the horizontal bands by tag (captions 2429 on), then the vertical ones
// in their sub-menu (captions 2448 on).
constexpr Integer kVerticalBandTags[] = {104, 105, 106, 107, 108, 112, 113, 114};

} // namespace

TrptObjectPaletteBar::TrptObjectPaletteBar(TComponent* AOwner, TrptDesignerCommands* Commands,
                                           TrptPageSurface* Surface, TrptCaptions& Captions)
    : TToolBar(AOwner), commands_(Commands), surface_(Surface), captions_(Captions)
{
    SetName("ObjectsTB1");
    SetAlign(alLeft);
    SetWidth(27);
    SetWrapable(true);
    SetShowHint(true);
    SetImages(rptObjectButtonImages());

    bandsPopup_ = new TPopupMenu(this);
    bandsPopup_->SetImages(rptObjectButtonImages());
    bandsPopup_->OnPopup = TNotifyEvent(this, &TrptObjectPaletteBar::BandsPopupShow);
    // Tags and captions run in step: tags 0 to 17 take captions 2429 to 2446, the sub-menu's own
    // item takes 2447, and the eight tags of the table take 2448 to 2455 in table order.
    for (Integer tag = 0; tag < 18; ++tag) AddBandItem(bandsPopup_->GetItems(), tag, 2429 + tag);
    // Tag -1 marks an item that stands for no band: AddBandItem gives it no click handler and
    // BandsPopupShow passes it over.
    TMenuItem* vertical = AddBandItem(bandsPopup_->GetItems(), -1, 2447);
    for (Integer i = 0; i < 8; ++i) AddBandItem(vertical, kVerticalBandTags[i], 2448 + i);

    objectsPopup_ = new TPopupMenu(this);
    objectsPopup_->SetImages(rptObjectButtonImages());
    commands_->OnSelectTool = TNotifyEvent([this](TObject*) { PressSelect(); });
}

TMenuItem* TrptObjectPaletteBar::AddBandItem(TMenuItem* Parent, Integer Tag, Integer CaptionId)
{
    auto* item = new TMenuItem(bandsPopup_);
    // The binding keeps the raw item pointer, so the item must live as long as captions_ may still
    // set its text.
    captions_.Bind(CaptionId, [item](const String& Text) { item->SetCaption(Text); });
    item->SetTag(Tag);
    if (Tag >= 0) item->OnClick = TNotifyEvent(this, &TrptObjectPaletteBar::BandItemClick);
    Parent->Add(item);
    return item;
}

void TrptObjectPaletteBar::Build()
{
    // A second call ends here, so buttons are not doubled and the entry pointers that EntryOf
    // returns stay valid.
    if (!entries_.empty()) return;
    for (const TrptPaletteButton& palette : rptBuildPalette(GetObjectRegistry(), rptObjectButtonImages())) {
        auto* button = new TToolButton(this);
        button->SetStyle(tbsCheck);
        // Grouped check buttons let one stay down at a time, which is why pressing select releases
        // the others.
        button->SetGrouped(true);
        button->SetImageIndex(palette.ImageIndex);
        button->SetTag(palette.Tag);
        if (palette.HintId)
            captions_.Bind(palette.HintId, [button](const String& Text) { button->SetHint(Text); });
        else
            button->SetHint(palette.Hint);
        button->OnClick = TNotifyEvent(this, &TrptObjectPaletteBar::ButtonClick);
        button->SetParent(this);
        entries_.push_back({button, palette});
    }
    PressSelect();
}

const TrptObjectPaletteBar::Entry* TrptObjectPaletteBar::EntryOf(TObject* Button) const
{
    for (const Entry& e : entries_)
        if (e.Button == Button) return &e;
    return nullptr;
}

TToolButton* TrptObjectPaletteBar::ToolButton(Integer Tool) const
{
    for (const Entry& e : entries_)
        if (e.Palette.Kind == pbTool && e.Palette.Tool == Tool) return e.Button;
    return nullptr;
}

TToolButton* TrptObjectPaletteBar::BandsButton() const
{
    for (const Entry& e : entries_)
        if (e.Palette.Kind == pbBands) return e.Button;
    return nullptr;
}

TToolButton* TrptObjectPaletteBar::EntryButton(Integer RegistryIndex) const
{
    // The kind is tested along with the tag because the fixed buttons carry tags too, which are
    // not registry indexes.
    for (const Entry& e : entries_)
        if ((e.Palette.Kind == pbObject || e.Palette.Kind == pbCategory) && e.Palette.Tag == RegistryIndex)
            return e.Button;
    return nullptr;
}

void TrptObjectPaletteBar::PressSelect()
{
    if (TToolButton* select = ToolButton(tlSelect)) select->SetDown(true);
    commands_->TextToolDown = false;
}

void TrptObjectPaletteBar::SetPage(TrptPage* Page)
{
    page_ = Page;
    PressSelect();
    // A null page, the code page, also casts to null, so hand, zoom and text are disabled there.
    const bool reportPage = dynamic_cast<TrptReportPage*>(Page) != nullptr;
    for (const Entry& e : entries_) {
        e.Button->SetVisible(rptPaletteButtonVisible(e.Palette, Page));
        // Hand, zoom and text work on report pages only.
        if (e.Palette.Kind == pbTool && e.Palette.Tool != tlSelect && e.Palette.Tool != tlFormatCopy)
            e.Button->SetEnabled(reportPage);
    }
    Arrange();
}

void TrptObjectPaletteBar::ChooseTool(Integer Tool)
{
    surface_->SetTool(Byte(Tool));
    commands_->TextToolDown = Tool == tlText;
    // The null class drops an insertion still pending. A caller that wants to start one must
    // therefore do so after ChooseTool, as the object buttons do.
    surface_->StartInsertion(nullptr, 0, 0, 0);
}

void TrptObjectPaletteBar::OpenBeside(TPopupMenu* Menu, TToolButton* Button)
{
    // The button's top right corner on the screen, so the menu opens beside the palette and does
    // not cover the button.
    const TPoint corner = Button->ClientToScreen({Button->GetWidth(), 0});
    Menu->Popup(corner.X, corner.Y);
}

void TrptObjectPaletteBar::ButtonClick(TObject* Sender)
{
    const Entry* entry = EntryOf(Sender);
    if (!entry) return;
    switch (entry->Palette.Kind) {
    case pbTool: ChooseTool(entry->Palette.Tool); return;
    // This button only opens a menu, so select goes down in its place before the popup appears.
    case pbBands: PressSelect(); ChooseTool(tlSelect); OpenBeside(bandsPopup_, entry->Button); return;
    case pbObject:
        ChooseTool(tlSelect);
        commands_->StartInsertion(entry->Palette.Tag);
        return;
    case pbCategory: {
        ChooseTool(tlSelect);
        if (!page_) return;
        TrptObjectCollection* registry = GetObjectRegistry();
        // One menu serves every category, so it is emptied and refilled at each click; an item's
        // tag keeps the registry index for ObjectItemClick.
        objectsPopup_->GetItems()->Clear();
        const String category = registry->GetItem(entry->Palette.Tag)->Category;
        for (Integer index : rptCategoryEntries(registry, category, dynamic_cast<TrptDMPPage*>(page_) != nullptr)) {
            auto* item = new TMenuItem(objectsPopup_);
            item->SetCaption(rptObjectHint(registry, index));
            item->SetImageIndex(registry->GetItem(index)->ImageIndex);
            item->SetTag(index);
            item->OnClick = TNotifyEvent(this, &TrptObjectPaletteBar::ObjectItemClick);
            objectsPopup_->GetItems()->Add(item);
        }
        OpenBeside(objectsPopup_, entry->Button);
        return;
    }
    }
}

void TrptObjectPaletteBar::ObjectItemClick(TObject* Sender)
{
    commands_->StartInsertion(static_cast<TMenuItem*>(Sender)->GetTag());
}

void TrptObjectPaletteBar::BandItemClick(TObject* Sender)
{
    commands_->InsertBand(static_cast<TMenuItem*>(Sender)->GetTag());
}

void TrptObjectPaletteBar::BandsPopupShow(TObject*)
{
    if (!page_) return;
    TMenuItem* items = bandsPopup_->GetItems();
    // Done at each opening, because the page may have gained or lost bands since the last one.
    for (Integer i = 0; i < items->GetCount(); ++i)
        if (items->GetItems(i)->GetTag() >= 0)
            items->GetItems(i)->SetEnabled(rptBandsItemEnabled(page_, items->GetItems(i)->GetTag()));
}
