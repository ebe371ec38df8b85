// The object palette of the designer window (ObjectsTB1): a column of grouped check
// buttons at the left of the window, one per tool, the insert-band button with its bands
// menu, and one per registered object class or category (a category button opens the
// menu of its classes). It shows the buttons of the page kind shown and starts the
// surface's tools and insertions through the window's commands.
#pragma once

#include "designer/window/rptObjectPalette.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"

#include <vector>

class TMenuItem;
class TPopupMenu;
class TToolButton;
class TrptCaptions;
class TrptDesignerCommands;
class TrptPage;
class TrptPageSurface;

class TrptObjectPaletteBar : public TToolBar {
    TALO_CLASS(TrptObjectPaletteBar, TToolBar)
public:
    // Captions: the window's texts from the string table, which its buttons and menus join.
    TrptObjectPaletteBar(TComponent* AOwner, TrptDesignerCommands* Commands, TrptPageSurface* Surface,
                         TrptCaptions& Captions);

    // Makes the buttons from the object registry (the window does it once it is shown).
    void Build();
    // Shows the buttons the page kind offers and presses the select button.
    void SetPage(TrptPage* Page);
    // Presses the select button (the surface's tool is the window's business).
    void PressSelect();

    // The button of a fixed tool (tlSelect ...), of the bands menu, or of a registry
    // entry; nil when there is none.
    TToolButton* ToolButton(Integer Tool) const;
    TToolButton* BandsButton() const;
    TToolButton* EntryButton(Integer RegistryIndex) const;
    TPopupMenu* GetBandsPopup() const { return bandsPopup_; }
    TPopupMenu* GetObjectsPopup() const { return objectsPopup_; }

private:
    struct Entry {
        TToolButton* Button;
        TrptPaletteButton Palette;
    };
    const Entry* EntryOf(TObject* Button) const;
    void ButtonClick(TObject* Sender);
    void ObjectItemClick(TObject* Sender);
    void BandItemClick(TObject* Sender);
    void BandsPopupShow(TObject* Sender);
    void ChooseTool(Integer Tool);
    void OpenBeside(TPopupMenu* Menu, TToolButton* Button);
    TMenuItem* AddBandItem(TMenuItem* Parent, Integer Tag, Integer CaptionId);

    TrptDesignerCommands* commands_;
    TrptPageSurface* surface_;
    TrptCaptions& captions_;
    TrptPage* page_ = nullptr;
    TPopupMenu* bandsPopup_;
    TPopupMenu* objectsPopup_;
    std::vector<Entry> entries_;
};
