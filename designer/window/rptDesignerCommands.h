// The designer window's Edit commands, alignment and formatting, and the insertion of
// objects and bands from the palette: each command works on the window's page, object
// list and selection, goes to the code window on the code page where it has a meaning
// there, and records one undo snapshot per change through the window's SetModified.
#pragma once

#include "designer/surface/rptClipboard.h"
#include "designer/window/rptAlignment.h"
#include "designer/window/rptEditCommands.h"
#include "designer/window/rptFormatTools.h"

class TrptBand;
class TrptComponent;
struct TrptBandPlacement;
class TrptDesignerForm;

class TrptDesignerCommands {
public:
    explicit TrptDesignerCommands(TrptDesignerForm* Window);

    // ---- Edit menu ----
    void Cut();
    void Copy();
    void Paste();
    // The clipboard holds designer objects, or the code page is shown.
    bool PasteEnabled() const;
    void Delete();
    void SelectAll();
    void BringToFront();
    void SendToBack();
    // The tab order dialog on a dialog page, for the first selected container or the page.
    void TabOrder();
    void Group();
    void Ungroup();
    // Opens the first selected object's editor; true when it changed the object.
    bool Edit();
    // Asks for the text (and the replacement) in the search dialog, then searches once.
    void Find(bool Replace);
    // Searches again with the text last asked for.
    void FindNext();
    // Searches with the given settings as the dialog would leave them (a new search).
    void StartSearch(const String& Text, const String& ReplaceText, bool CaseSensitive, bool Replace,
                     bool FromTop = true);
    bool FindNextEnabled() const { return findNextEnabled_; }

    // ---- alignment palette and formatting tool bars ----
    void Align(TrptAlignCommand Command);
    // True when an object changed.
    bool Format(Integer Tag, const TrptFormatValues& Values);
    TSampleFormat& GetSampleFormat() { return sample_; }
    // The highlight editor for the first selected text object; after OK every other
    // selected text object gets a copy of its highlight.
    void EditHighlight();

    // ---- palette ----
    // Starts inserting the class of the registry entry at the surface.
    void StartInsertion(Integer RegistryIndex);
    // Turns the surface's finished insertion into an object (its OnInsertDone).
    void InsertDone(TObject* Sender);
    // A band from the bands menu (its tag) and a child band for the selected band.
    TrptBand* InsertBand(Integer Tag);
    void AddChildBand();
    // Runs the wizard of the registry entry with the window as its designer; a wizard
    // that finishes counts as a change.
    void RunWizard(Integer RegistryIndex);
    // Ends any insertion the surface was armed with and gives it the select tool, with the
    // palette's select button pressed.
    void ChooseSelectTool();
    // The text tool's button is down: a text insertion leaves it active.
    bool TextToolDown = false;
    // The window's palette goes back to the select button.
    TNotifyEvent OnSelectTool;

private:
    bool OnCodePage() const;
    void SelectOnly(TrptComponent* Object);
    TrptBandPlacement BandPlacement() const;
    // A new band joins the object list as the only selected object.
    void TakeNewBand(TrptBand* Band);
    // With "Show editor after insert" on, the new object's editor opens as with Edit.
    void EditInserted(TrptComponent* Object);
    void RunSearch();

    TrptDesignerForm* window_;
    TrptClipboard clipboard_;
    TSampleFormat sample_;
    TrptTextSearch search_;
    bool findNextEnabled_ = false;
};
