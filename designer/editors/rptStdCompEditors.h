// The design-time behaviour of the standard report objects: what the designer's edit
// command (a double click) opens for each kind of object, which check items each adds to
// the designer's context menu and what those items change, over the designer's selection
// and never on objects protected from modification. Registered at the designer's
// start-up together with the palette entries of the standard objects.
#pragma once

#include "report/rptViewEditor.h"

#include <initializer_list>
#include <utility>

class TrptBand;
class TrptCustomMemoView;

// The items of text objects (format, clear, the text switches, stretching) before the
// view items, and their commands over every selected text object.
class TrptCustomMemoEditor : public TrptViewEditor {
    TALO_CLASS(TrptCustomMemoEditor, TrptViewEditor)
public:
    using TrptViewEditor::TrptViewEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// Text objects: the memo dialog; a text edited there is no longer bound to a field.
class TrptMemoEditor : public TrptCustomMemoEditor {
    TALO_CLASS(TrptMemoEditor, TrptCustomMemoEditor)
public:
    using TrptCustomMemoEditor::TrptCustomMemoEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
};

// System texts: the system-text dialog.
class TrptSysMemoEditor : public TrptCustomMemoEditor {
    TALO_CLASS(TrptSysMemoEditor, TrptCustomMemoEditor)
public:
    using TrptCustomMemoEditor::TrptCustomMemoEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
};

// Lines: diagonal and stretching before the view items.
class TrptLineEditor : public TrptViewEditor {
    TALO_CLASS(TrptLineEditor, TrptViewEditor)
public:
    using TrptViewEditor::TrptViewEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// Pictures: the picture dialog, and the sizing switches before the view items.
class TrptPictureEditor : public TrptViewEditor {
    TALO_CLASS(TrptPictureEditor, TrptViewEditor)
public:
    using TrptViewEditor::TrptViewEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// Bands: the band switches of the band's kind, offered for a single selection and
// applied to the first selected band.
class TrptBandEditor : public TrptComponentEditor {
    TALO_CLASS(TrptBandEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;

protected:
    // The band the menu is for: the edited one, when at most one object is selected.
    TrptBand* SingleBand() const;
    // The first selected object as a band, unless it is protected from modification.
    TrptBand* ModifiableBand() const;

    // A band class's own switches after the band items: one item a switch (resource key
    // of the caption, flag), tagged from FirstTag on, for a single selection.
    template <class T>
    using TrptBandFlags = std::initializer_list<std::pair<const char*, bool T::*>>;
    template <class T>
    void AddFlagItems(Integer FirstTag, TrptBandFlags<T> Flags);
    // The band step, then the switch of the tag (Flags in tag order) on the first selected
    // band unless it is protected; true when that band may be modified.
    template <class T>
    bool ExecuteFlags(Integer Tag, bool Checked, std::initializer_list<bool T::*> Flags);
};

class TrptDataBandEditor : public TrptBandEditor {
    TALO_CLASS(TrptDataBandEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TrptHeaderEditor : public TrptBandEditor {
    TALO_CLASS(TrptHeaderEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TrptPageHeaderEditor : public TrptBandEditor {
    TALO_CLASS(TrptPageHeaderEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TrptGroupHeaderEditor : public TrptBandEditor {
    TALO_CLASS(TrptGroupHeaderEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// Column headers offer stretching only; column footers and overlays nothing.
class TrptColumnHeaderEditor : public TrptBandEditor {
    TALO_CLASS(TrptColumnHeaderEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

class TrptColumnFooterEditor : public TrptBandEditor {
    TALO_CLASS(TrptColumnFooterEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    void GetMenuItems() override {}
    bool Execute(Integer, bool) override { return false; }
};

class TrptOverlayEditor : public TrptBandEditor {
    TALO_CLASS(TrptOverlayEditor, TrptBandEditor)
public:
    using TrptBandEditor::TrptBandEditor;
    void GetMenuItems() override {}
    bool Execute(Integer, bool) override { return false; }
};

class TrptPageFooterEditor : public TrptComponentEditor {
    TALO_CLASS(TrptPageFooterEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// Report pages: the page settings dialog (not for the page of a subreport).
class TrptPageEditor : public TrptComponentEditor {
    TALO_CLASS(TrptPageEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
};

// Dialog controls: the click handler in the script, made when the control has none.
class TrptDialogControlEditor : public TrptComponentEditor {
    TALO_CLASS(TrptDialogControlEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
};

// Subreports: the designer shows the subreport's page.
class TrptSubreportEditor : public TrptComponentEditor {
    TALO_CLASS(TrptSubreportEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
    void GetMenuItems() override;
    bool Execute(Integer Tag, bool Checked) override;
};

// The palette entries of the standard objects and their categories: entered at the
// designer's start-up, removed at its shut-down.
void RegisterStandardObjects();
void UnregisterStandardObjects();
// The component editors of the standard objects (the view editor is the report library's
// own entry).
void RegisterStandardComponentEditors();
