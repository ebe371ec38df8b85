// The component editor of report views: the context-menu items every view offers (shift
// mode, visible, printable) and their commands over the designer's selection. Editors of
// particular views derive from it and add their own items before these.
#pragma once

#include "report/rptRegistry.h"

class TrptView;

class TrptViewEditor : public TrptComponentEditor {
    TALO_CLASS(TrptViewEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;

    // The menu tags of the view items.
    static constexpr Integer ShiftTag = 50;
    static constexpr Integer ShiftOverTag = 51;
    static constexpr Integer VisibleTag = 52;
    static constexpr Integer PrintableTag = 53;

    // "Shift", "Shift when overlapped", "Visible", "Printable", checked as the edited
    // view has them.
    void GetMenuItems() override;
    // Sets the item's property on every selected view the user may modify; true when a
    // view item reached at least one view.
    bool Execute(Integer Tag, bool Checked) override;

protected:
    // The views of the designer's selection that are not protected from modification.
    std::vector<TrptView*> ModifiableSelection() const;
};

// Enters the view editor for every view and its menu captions (library start-up).
void RegisterViewEditor();
