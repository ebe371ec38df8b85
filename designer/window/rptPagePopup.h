// The designer window's context menu of the design surface (PagePopup): the edit
// commands on the selection, the child band for a selected band, and between them the
// items of the first selected object's component editor, asked for afresh each time
// the menu opens and run through that editor when chosen.
#pragma once

#include "platform/stdctrls/Menus.h"

#include <functional>
#include <vector>

class TrptDesignerForm;

class TrptPagePopup : public TPopupMenu {
    TALO_CLASS(TrptPagePopup, TPopupMenu)
public:
    explicit TrptPagePopup(TrptDesignerForm* Window);

    TMenuItem* EditMI1;
    TMenuItem* AddChildMI;
    // The component editor's items go between these two separators.
    TMenuItem* SepMI12;
    TMenuItem* SepMI8;
    // Shown while a dialog page is designed.
    TMenuItem* TabOrderMI;
    // The component editor's items in the menu now, in their order.
    std::vector<TMenuItem*> EditorItems() const;

protected:
    void DoPopup(TObject* Sender) override;

private:
    TMenuItem* NewItem(const char* Name, Integer CaptionId, Integer ImageIndex, std::function<void()> Action);
    void EditorItemClick(TObject* Sender);

    TrptDesignerForm* window_;
};
