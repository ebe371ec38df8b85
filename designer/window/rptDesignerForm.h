// The report designer window: it edits one report in place (or, for the preview, one
// prepared page), shows the script code or one page per tab, keeps the object list and
// selection that the design surface, the object inspector and the report tree share,
// takes one undo snapshot per change, and asks before it closes with unsaved changes.
// Its tool windows (inspector, data tree, report tree, watch list) dock into its dock
// sites, and their layout and the window's options are kept in the report's settings
// store from one opening to the next. The report's design calls create it from the
// designer slot, which the designer's start-up fills.
#pragma once

#include "designer/surface/rptPageSurface.h"
#include "designer/surface/rptUndoBuffer.h"
#include "designer/surface/rptUnits.h"
#include "designer/window/rptCaptions.h"
#include "designer/window/rptDesignerSettings.h"
#include "report/rptDesign.h"
#include "report/rptPictureCache.h"

#include <memory>
#include <vector>

class TControlBar;
class TrptCodeToolBar;
class TDesignerWorkspace;
class TMemoryStream;
class TPanel;
class TScrollBox;
class TStatusBar;
class TStatusPanel;
class TTabControl;
class TrptDataTreeForm;
class TrptDialogForm;
class TrptDialogFormHost;
class TrptDialogPage;
class TrptDesignerActions;
class TrptDesignerCommands;
class TrptDesignerMenus;
class TrptDesignerDebugHost;
class TrptDesignerKeys;
class TrptDesignerPreview;
class TrptDesignerToolBars;
class TrptPagePopup;
class TrptPreviewDesignerScope;
class TrptDockSite;
class TrptFileCommands;
class TrptObjectInspector;
class TrptObjectPaletteBar;
class TrptPageCommands;
class TrptReportDebugScript;
class TrptReportTreeForm;
class TrptRuler;
class TrptScriptDebugger;
class TrptSyntaxMemo;
class TrptWatchForm;
struct TrptEnabling;

class TrptDesignerForm : public TrptCustomDesigner, public TrptPageSurfaceHost {
    TALO_CLASS(TrptDesignerForm, TrptCustomDesigner)
public:
    TrptDesignerForm(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner);
    ~TrptDesignerForm() override;

    // ---- the designer's operations ----
    void SetModified(bool Value) override;
    void SetPage(TrptPage* Value) override;
    TStrings* GetCode() override;
    String EditExpression(const String& Expr) override;
    void ResetSelection() override;
    void ReloadPages(Integer Index) override;
    // Rebuilds the page tabs for the report's pages, the page shown staying shown.
    void ReloadPageTabs();
    void ReloadReport() override;
    void UpdateDataTree() override;
    void UpdatePage() override;
    // The code page with the caret at column Column of line LineIndex (from 0).
    void ShowCode(Integer LineIndex, Integer Column) override;

    // The page of tab From moves to tab To (neither the code nor the data tab).
    void MovePageTab(Integer From, Integer To);
    // The selection changed in Sender (the surface, the inspector, the report tree, or
    // the window itself after a reload): the others show it.
    void SelectionChanged(TObject* Sender);
    // The page's objects, the report and the page in Objects; the page selected.
    void ReloadObjects();
    // Undo and redo of the last change (Undo needs a change after the load).
    bool UndoAvailable() const { return undo_.UndoCount() > 1; }
    bool RedoAvailable() const { return undo_.RedoCount() > 0; }
    void Undo();
    void Redo();
    // Saves the report to its file, for an untitled report to the file the save dialog
    // gives (false when that dialog is cancelled or the file could not be written; the
    // old file then stays whole). Nothing (false) where the designer
    // component forbids saving, as in preview-page mode.
    bool SaveReport();
    // The report as it stands is its unmodified state (just saved or loaded): one history
    // step, and nothing redrawn, since the page, the inspector and the trees show it
    // already.
    void MarkUnmodified();
    // The file the report is saved to (empty while untitled).
    String FileName() const;
    // The close prompt: true when the window may close.
    bool AskSave();
    // The Preview command (Ctrl+P): the report runs in the modal preview and comes back as
    // designed; while the debugger holds the script it lets the script run on instead.
    // Nothing while a prepared page is edited.
    void PreviewReport();
    TrptFileCommands* GetFileCommands() const { return fileCommands_.get(); }
    TrptScriptDebugger* GetDebugger() const { return debugger_.get(); }
    // The code page's tool bar: the script language, script files and the debugger.
    TrptCodeToolBar* GetCodeToolBar() const { return codeBar_.get(); }
    // Units in force and the user's choice (a dot-matrix page forces characters), the
    // zoom of report pages and the grid steps.
    Byte GetUnits() const { return Units; }
    Byte GetUserUnits() const { return userUnits_; }
    void SetUnits(Byte Value);
    void SetUserUnits(Byte Value);
    Extended GetScale() override { return scale_; }
    void SetScale(Extended Value) override;
    TrptGridSizes GridSizes;
    bool ShowGrid = true;
    bool GridAlign = true;
    bool DropFields = true;
    // "Show editor after insert": an inserted object's or band's editor opens.
    bool GetEditAfterInsert() const { return settings_.EditAfterInsert; }
    bool GetShowRulers() const { return showRulers_; }
    void SetShowRulers(bool Value);
    bool GetShowGuides() const { return showGuides_; }
    void SetShowGuides(bool Value);
    // The options as the settings store keeps them, taken from the window's state.
    TrptDesignerSettings CurrentSettings() const;
    // The tool windows, tool bars and dock sites whose places the settings store keeps.
    TrptDesignerLayout Layout() const;
    // What the owner-drawn status panel shows: the position and size of the selection
    // (or the caret on the code page) and the group scale while one is scaled.
    const TrptPositionDisplay& GetPositionTexts() const { return positionTexts_; }

    TTabControl* GetTabControl() const { return tabControl_; }
    TDesignerWorkspace* GetWorkspace() const { return workspace_; }
    TrptPageSurface* GetSurface() const;
    TScrollBox* GetScrollBox() const { return scrollBox_; }
    TrptSyntaxMemo* GetCodeWindow() const { return codeWindow_; }
    TStatusBar* GetStatusBar() const { return statusBar_; }
    TrptObjectInspector* GetInspector() const { return inspector_; }
    TrptDataTreeForm* GetDataTree() const { return dataTree_; }
    TrptReportTreeForm* GetReportTree() const { return reportTree_; }
    TrptWatchForm* GetWatchForm() const { return watchForm_; }
    TrptRuler* GetTopRuler() const { return topRuler_; }
    TrptRuler* GetLeftRuler() const { return leftRuler_; }
    TControlBar* GetDockTop() const { return dockTop_; }
    TControlBar* GetDockBottom() const { return dockBottom_; }
    // LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite.
    const std::vector<TrptDockSite*>& GetDockSites() const { return dockSites_; }
    TrptUndoBuffer* GetUndoBuffer() { return &undo_; }
    TrptPictureCache* GetPictureCache() { return &pictureCache_; }
    // The Edit commands, alignment, formatting and the palette's insertions.
    TrptDesignerCommands* GetCommands() const { return commands_.get(); }
    // The Text, Frame and Alignment tool bars in DockTop.
    TrptDesignerToolBars* GetToolBars() const { return toolBars_.get(); }
    // The design surface's context menu.
    TrptPagePopup* GetPagePopup() const { return pagePopup_; }
    // Puts the tool bars' controls in the state the selection, the page and the undo
    // history ask for.
    void UpdateControls();
    // What the selection, the page shown, the undo history and the restrictions enable.
    TrptEnabling GetEnabling() const;
    // New Page, New Dialog, Delete Page and Page Settings.
    TrptPageCommands* GetPageCommands() const { return pageCommands_.get(); }
    // The window's commands, and the main menu and page tabs' menu that show them.
    TrptDesignerActions* GetActions() const { return actions_.get(); }
    TrptDesignerMenus* GetMenus() const { return menus_.get(); }
    // Takes the options of Settings (the units, grid steps, fonts, colours ...).
    void ApplySettings(const TrptDesignerSettings& Settings);
    // Reads the options and the places of the tool windows, tool bars and dock sites
    // again from the built-in default layout, as on a first start. The recent files stay.
    void RestoreDefaultSettings();
    // The surface takes the size and margins of the page shown again.
    void SetPageBounds();
    // The object palette at the left (ObjectsTB1).
    TrptObjectPaletteBar* GetObjectPalette() const { return objectPalette_; }
    // The form of the dialog page shown, hosted in this window (nil on other pages).
    TrptDialogForm* GetDialogForm() const;
    const String& GetTemplatesExt() const { return templatesExt_; }
    // The controls' hints, captions and filters from the string table, set again after a
    // change of the interface language.
    TrptCaptions& GetCaptions() { return captions_; }

    void Dispatch(TMessage& Message) override;

protected:
    // Objects it showed went: what is left is shown once the objects going together (a
    // report loaded anew frees them all) have gone; the report's first page when the page
    // shown went.
    void ObjectsLost(bool PageLost) override;

public:
    // ---- TrptPageSurfaceHost ----
    TPoint GetScrollPosition() override;
    void SetScrollPosition(const TPoint& Position) override;
    TSize GetViewSize() override;
    bool GetDropFields() override { return DropFields; }
    bool InsertAllowed() override { return true; }
    Extended DefaultObjectHeight() override;
    void ApplySampleFormat(TrptCustomMemoView* Memo) override;
    bool FieldDragFrom(TObject* Source, TrptFieldDrag& Drag) override;
    bool GuideDragFrom(TObject* Source, bool& Vertical) override;

protected:
    void DoShow() override;
    // The window's own keys first (TrptDesignerKeys).
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    // The commands' keys, except those a focused text box keeps.
    bool IsShortCut(TWMKey& Message) override;
    // With Ctrl the wheel zooms report pages by 5 percent a turn (not below 30 percent);
    // without it the page scrolls by 16 pixels.
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
    // The tab of Page: 0 (the code) for none.
    Integer PageTab(TrptPage* Page) const;
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void TabChanging(TObject* Sender, bool& AllowChange);
    void TabChange(TObject* Sender);
    void TabMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void TabDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    void TabDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    void StatusBarMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void StatusBarDblClick(TObject* Sender);
    void SurfaceModified(TObject* Sender);
    void SurfaceSelectChange(TObject* Sender);
    void SurfacePositionInfo(TObject* Sender, const TrptFloatRect& Rect);
    void ShowUnits();
    void SurfaceMoved(TObject* Sender);
    void SetToolWindowsOnTop(bool OnTop);
    void DrawStatusPanel(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect);
    void ShowCaretPosition(TObject* Sender);
    // ---- tool windows and settings ----
    void CreateDockSites();
    void CreateToolWindows();
    // The settings and the layout from the store, or from the built-in default layout.
    void LoadSettings(bool Default);
    void SaveSettings();
    void InspectorModified(TObject* Sender);
    void InspectorSelectionChanged(TObject* Sender);
    void ReportTreeSelectionChanged(TObject* Sender);
    void ToolStartDock(TObject* Sender, TDragDockObject*& DragObject);
    void ToolEndDock(TObject* Sender, TObject* Target, Integer X, Integer Y);
    void SiteDockOver(TObject* Sender, TDragDockObject* Source, Integer X, Integer Y, TDragState State,
                      bool& Accept);
    // ---- the code page: edits, data references and completion ----
    // True when Source is the tree of the data tree's current tab.
    bool IsDataTreeDrag(TObject* Source) const;
    // The data tree's insertion text goes in at the code window's caret.
    void InsertDataReference();
    void CodeDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    void CodeDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    void DataTreeDblClick(TObject* Sender);
    void CodeCompletion(const String& Name, TStrings* List);
    void CodeTextChanged(TObject* Sender);
    // ---- dialog pages (rptDesignerFormDialog.cpp) ----
    void CreateDialogHost();
    // The surface on the page's own form, hosted in this window, on the dialog grid.
    void ShowDialogPage(TrptDialogPage* Page);
    // The rulers show on report and data pages when switched on.
    void UpdateRulers();
    // After Undo or Redo: the code window shows the restored report's script.
    void ShowRestoredScript();
    // The report, or the page in preview-page mode: what snapshots cover.
    TrptComponent* EditedComponent() const;
    // What Undo and Redo load a snapshot into: the report, or in preview-page mode a fresh
    // page of the designed page's class, in its place.
    TrptComponent* RestoreTarget();
    void StoreScrollPosition(Integer Tab);

    TPanel* tabPanel_ = nullptr;
    TTabControl* tabControl_ = nullptr;
    TPanel* backPanel_ = nullptr;
    TControlBar* dockTop_ = nullptr;
    TControlBar* dockBottom_ = nullptr;
    std::vector<TrptDockSite*> dockSites_;
    TPanel* scrollBoxPanel_ = nullptr;
    TPanel* codePanel_ = nullptr;
    TrptRuler* topRuler_ = nullptr;
    TrptRuler* leftRuler_ = nullptr;
    TrptObjectInspector* inspector_ = nullptr;
    TrptDataTreeForm* dataTree_ = nullptr;
    TrptReportTreeForm* reportTree_ = nullptr;
    TrptWatchForm* watchForm_ = nullptr;
    TScrollBox* scrollBox_ = nullptr;
    TDesignerWorkspace* workspace_ = nullptr;
    TrptSyntaxMemo* codeWindow_ = nullptr;
    TStatusBar* statusBar_ = nullptr;
    TrptObjectPaletteBar* objectPalette_ = nullptr;
    TrptPictureCache pictureCache_;
    TrptUndoBuffer undo_;
    TrptCaptions captions_;
    std::unique_ptr<TrptDesignerCommands> commands_;
    std::unique_ptr<TrptDesignerToolBars> toolBars_;
    TrptPagePopup* pagePopup_ = nullptr;
    std::vector<String> tabScrollPositions_;
    TObject* modifiedBy_ = nullptr;
    bool reloadingPages_ = false;
    // Objects went: the window shows what is left (the first page, when the page went) at
    // its next message.
    enum class Loss { None, Objects, Page } loss_ = Loss::None;
    bool shown_ = false;
    bool unitPanelPressed_ = false;
    Byte userUnits_ = unCentimetres;
    Extended scale_ = 1;
    bool showRulers_ = true;
    bool showGuides_ = true;
    TColor workspaceColor_ = clWindow;
    // The settings as read at showing: what the window does not keep itself is written
    // back as it was read.
    TrptDesignerSettings settings_;
    bool settingsRead_ = false;
    TrptPositionDisplay positionTexts_;
    String templatesExt_;
    std::unique_ptr<TrptFileCommands> fileCommands_;
    std::unique_ptr<TrptDesignerPreview> preview_;
    std::unique_ptr<TrptReportDebugScript> debugScript_;
    std::unique_ptr<TrptDesignerDebugHost> debugHost_;
    std::unique_ptr<TrptScriptDebugger> debugger_;
    std::unique_ptr<TrptCodeToolBar> codeBar_;
    // Preview-page mode: the window's own designer component with its restrictions.
    std::unique_ptr<TrptPreviewDesignerScope> previewScope_;
    std::unique_ptr<TrptPageCommands> pageCommands_;
    std::unique_ptr<TrptDesignerActions> actions_;
    std::unique_ptr<TrptDesignerMenus> menus_;
    std::unique_ptr<TrptDesignerKeys> keys_;
    std::unique_ptr<TrptDialogFormHost> dialogHost_;
};
