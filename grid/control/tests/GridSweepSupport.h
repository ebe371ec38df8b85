// What the tests of the grid control and of the data-aware grid share to check what a grid
// publishes and streams: the names the grid publishes, as its documentation lists them; the
// components a grid refers to, as a form can hold them; the form a grid is swept on, with a
// handler for every event of the grid; and the values of the settings that depend on others.
#pragma once

#include "grid/base/GDDefLinks.h"
#include "grid/base/tests/MaskDefsDouble.h"
#include "grid/control/GDGrid.h"

#include "platform/core/Variant.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/PublishedSweep.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gctest {

using plat::test::NameList;
using plat::test::operator+;

// ---- the names, as the documentation of the grid lists them ----

// What every component and control publishes, and the control's framework properties.
inline const NameList kFramework = {"Name",       "Tag",         "Left",          "Top",        "Width",
                          "Height",     "Cursor",      "Hint",          "HelpContext", "Align=alNone",
                          "Anchors=[akLeft,akTop]", "Constraints", "Ctl3D", "DragCursor=crDrag",
                          "DragKind=dkDrag", "DragMode=dmManual", "Enabled=True", "Font",
                          "ParentCtl3D=True", "ParentFont=True", "ParentShowHint=True", "PopupMenu",
                          "ShowHint", "TabOrder=-1", "Visible=True"};

// The base grid's settings a combo list publishes too.
inline const NameList kListLook = {
    "AlwaysShowScrollBar=ssNone", "BorderStyle=bsSingle", "CenterPicture=True", "CheckBoxStyle", "CheckBoxValues",
    "Color=clWindow", "Cols", "DefaultColWidth=64", "DefaultRowHeight=14", "DrawOverlap=doDrawColOnTop",
    "FixedColCount=0", "FixedLineColor=clBlack", "FixedRowCount=0", "GridLines=glBoth", "Heading3D=True",
    "HeadingColor=clBtnFace", "HeadingFont", "HeadingHeight=15", "HeadingHorzAlignment=htaDefault",
    "HeadingOn=True", "HeadingParentFont=True", "HeadingVertAlignment=vtaDefault", "HeadingWordWrap=wwDefault",
    "HorzAlignment=htaDefault", "Is3D=False", "KeepAspectRatio=False", "LineColor=clSilver", "ParentColor=False",
    "ResizeCols=rcSingle", "ResizeColsInGrid=False", "ResizeRows=rrAll", "ResizeRowsInGrid=False",
    "RowBarAlignment=vtaDefault", "RowBarIndicator=True", "RowBarOn=True", "RowBarWidth=14", "Rows",
    "ScrollBars=ssBoth", "ScrollSpeed=spVariable", "SelectionColor=clHighlight",
    "SelectionFontColor=clHighlightText", "SelectionType=sltDefault", "ShrinkPicture=True", "StoreData=False",
    "StretchPicture=True", "ThumbTracking=False", "TransparentColor=clNone", "Version='2.20.24'",
    "VertAlignment=vtaDefault", "WordWrap=wwDefault"};

// The rest of the grid's settings.
inline const NameList kGridOwn = {
    "AlwaysShowEditor=True", "AlwaysShowFocus=False", "AutoScale=False", "ButtonEdgeWidth=2", "DateTimeDef",
    "CellSelectMode=cmRange", "CheckMouseFocus=True", "ColMoving=True", "ColSelectMode=csMulti",
    "DefaultButtonHeight=9", "DefaultButtonWidth=11", "EditColor=clNone", "EditFontColor=clNone",
    "ExportDelimiter=','", "FocusBorder=fbDot", "FocusColor=clNone", "FocusBorderColor=clNone",
    "FocusFontColor=clNone", "FlatButtons=True", "GridMode=gmEdit", "HeadingButton=hbNone", "ImageList",
    "InactiveButtonState=ibsBackGround", "MaskDefs", "PrintTitle", "PrintTotals=True", "PrintCols=0",
    "PrintWithGridFormats=True", "ProvideGridMenu=False", "AlwaysDetectButton=False", "GridReport",
    "PrintLinesPerPage=40", "PrintOrientation=pmLandscape", "ReadOnlyButton=True", "RowChangedIndicator=riOn",
    "RowMoving=True", "RowSelectMode=rsMulti", "SelectedAreaCursor=crDefault", "SelectFixed=True",
    "SkipReadOnly=True", "SpinButtonHeight=9", "SpinButtonWidth=11", "SpinRepeatDelay=80", "SpinStartDelay=500",
    "TabRowWrap=True", "WantTabs=True", "XMLExport"};

inline const NameList kGridEvents = {
    "OnButtonClick", "OnButtonDown", "OnButtonUp", "OnDateTimeDropDown", "OnDateTimeGetValue", "OnDateTimeInit",
    "OnDateTimeRollUp", "OnCanStartDrag", "OnCellChanged", "OnCellEdit", "OnCellLoaded", "OnClick",
    "OnClickCell", "OnContextPopup", "OnColChanged", "OnColCountChanged", "OnColMoved", "OnColResized",
    "OnComboCellLoaded", "OnComboCompareValue", "OnComboLCompareValue", "OnComboDropDown", "OnComboGetValue",
    "OnComboInit", "OnComboRollUp", "OnDblClick", "OnDblClickCell", "OnDeleteCol", "OnDeleteRow", "OnDragDrop",
    "OnDragOver", "OnEditTextResized", "OnEndCellEdit", "OnEndDock", "OnEndDrag", "OnEndRowEdit", "OnEnter",
    "OnExit", "OnGetDrawInfo", "OnGridStatusChanged", "OnHeadingClick", "OnHeadingDown", "OnHeadingUp",
    "OnInsertCol", "OnInsertRow", "OnInvalidMaskValue", "OnInvalidMaskEdit", "OnKeyDown", "OnKeyPress",
    "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseStatusChanged", "OnMouseUp", "OnMouseWheel",
    "OnMouseWheelDown", "OnMouseWheelUp", "OnPrintRow", "OnPrintCell", "OnPaint", "OnPaintCell", "OnResize",
    "OnRowChanged", "OnRowCountChanged", "OnRowLoaded", "OnRowMoved", "OnRowResized", "OnSelectChanged",
    "OnShowEditor", "OnSpinButtonClick", "OnSpinButtonDown", "OnSpinButtonUp", "OnSpinIncrement", "OnSpinRepeat",
    "OnStartCellEdit", "OnStartDock", "OnStartDrag", "OnStartRowEdit", "OnTopLeftChanged", "OnUndoCellEdit",
    "OnUndoRowEdit", "OnPrintGrid"};

// The settings of a combo's list.
inline const NameList kComboSettings = {"AutoFill=False",       "AutoFillConvertCase=afcOnEdit", "AutoSearch=asNone",
                              "CompareType=ctCaseInsensitive", "DropDownRows", "DropDownCols",
                              "DropDownStyle=ddDropDown",     "ValueCol=1",           "ComboDisplayCol=1",
                              "ValueColSorted=False"};

// ---- the components a grid refers to ----

// A mask definitions component a form can hold.
class TSweepMasks : public gridtest::MaskDefsDouble {
    TALO_CLASS(TSweepMasks, TgdMaskDefsComponent)
public:
    using TCreateArg = TComponent;
    explicit TSweepMasks(TComponent* owner) : MaskDefsDouble(owner) {}
};

// A picture list a form can hold: it keeps its links and has no pictures.
class TSweepPictures : public TgdImageListComponent {
    TALO_CLASS(TSweepPictures, TgdImageListComponent)
public:
    using TCreateArg = TComponent;
    explicit TSweepPictures(TComponent* owner) : TgdImageListComponent(owner) {}
    ~TSweepPictures() override
    {
        for (TgdImageLink* link : std::vector<TgdImageLink*>(links_)) {
            link->ImageListReleased();
            BindLink(link, false);
        }
    }
    void AddLink(TgdImageLink* link) override
    {
        links_.push_back(link);
        BindLink(link, true);
    }
    void RemoveLink(TgdImageLink* link) override
    {
        links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
        BindLink(link, false);
    }
    const TgdImageItem* GetImage(const Variant&) override { return nullptr; }
    String GetListName() override { return GetName(); }
    Integer KeyOfIndex(Integer) override { return -1; }
    bool Exists(const Variant&) override { return false; }
    Integer IndexOfName(const String&) override { return -1; }
    Integer NextKey(Integer key) override { return key; }
    Integer PriorKey(Integer key) override { return key; }

private:
    std::vector<TgdImageLink*> links_;
};

// Handlers of the grid's events on the sweep's form.
inline void PublishGridHandlers()
{
    plat::test::PublishFrameworkHandlers();
    plat::test::PublishSweepHandlers<
        TgdButtonEvent, TgdCanStartDragEvent, TgdCellChangedEvent, TgdCellEditEvent, TgdCellEditingEvent,
        TgdCellLoadedEvent, TgdClickCellEvent, TgdColChangedEvent, TgdColMovedEvent, TgdComboCellEvent,
        TgdComboCellLoadedEvent, TgdComboCompareValueEvent, TgdComboGetValueEvent, TgdComboLCompareValueEvent,
        TgdCountChangedEvent, TgdDateTimeCellEvent, TgdDateTimeGetValueEvent, TgdDblClickCellEvent,
        TgdDeleteColEvent, TgdDeleteRowEvent, TgdEditTextResizedEvent, TgdGetDrawInfoEvent,
        TgdGridStatusChangedEvent, TgdHeadingClickEvent, TgdInsertColEvent, TgdInsertRowEvent,
        TgdInvalidCellKeysEvent, TgdInvalidCellValueEvent, TgdMouseStatusChangedEvent, TgdPaintCellEvent,
        TgdPrintCellEvent, TgdPrintGridEvent, TgdPrintRowEvent, TgdResizedEvent, TgdRowChangedEvent,
        TgdRowEditingEvent, TgdRowLoadedEvent, TgdRowMovedEvent, TgdSelectChangedEvent, TgdShowEditorEvent,
        TgdSpinButtonEvent, TgdSpinIncrementEvent, TgdSpinRepeatEvent, TgdTopLeftChangedEvent,
        TgdUndoCellEditEvent, TgdUndoRowEditEvent>();
    RegisterClasses({TgdGrid::StaticClass(), TPopupMenu::StaticClass(), TgdDateTimeDefComponent::StaticClass(),
                     TgdCustomGridReport::StaticClass(), TSweepMasks::StaticClass(), TSweepPictures::StaticClass()});
}

// The form a grid is put on, with one component of each kind a grid refers to.
inline std::unique_ptr<plat::test::TSweepForm> NewGridSweepForm()
{
    PublishGridHandlers();
    auto form = std::make_unique<plat::test::TSweepForm>(nullptr);
    form->SetName("Sweep");
    form->SetBounds(0, 0, 800, 600);
    (new TPopupMenu(form.get()))->SetName("Menu1");
    (new TgdDateTimeDefComponent(form.get()))->SetName("Dates1");
    (new TgdCustomGridReport(form.get()))->SetName("Report1");
    (new TSweepMasks(form.get()))->SetName("Masks1");
    (new TSweepPictures(form.get()))->SetName("Pictures1");
    return form;
}

// The grid's settings that depend on others, and the values its setters refuse.
inline void GridSettings(plat::test::PropertySweep& s)
{
    // Reading it gives the grid's version; what is written is ignored. An action governs the
    // grid's enabled state, hint and visibility and is streamed on its own.
    s.Skip("Version").Skip("Action").Value("CheckBoxValues", "Yes|No");
    // Limits the grid's size stays within.
    s.Value("Constraints.MinWidth", "10").Value("Constraints.MinHeight", "10");
    s.Value("Constraints.MaxWidth", "2000").Value("Constraints.MaxHeight", "2000");
}

// A combo's list is streamed with itself as the root: the form's handlers stay with the form.
// Its font starts as its owner's, and a stream holds the differences from a plain font.
inline void ListSettings(plat::test::PropertySweep& s)
{
    GridSettings(s);
    s.SkipEvents().Skip("Font").Skip("HeadingFont");
}

inline void ColSettings(plat::test::PropertySweep& s) { s.Value("CheckBoxValues", "On|Off"); }

// Sets every property of object (named path in the problems) with the settings given, and
// adds what could not be set to problems.
inline void SweepObject(TComponent* form, TPersistent* object, const String& path,
                        void (*settings)(plat::test::PropertySweep&), std::vector<String>& problems)
{
    plat::test::PropertySweep sweep(form);
    if (settings)
        settings(sweep);
    sweep.SetEvery(object, path);
    problems.insert(problems.end(), sweep.Problems().begin(), sweep.Problems().end());
}

} // namespace gctest
