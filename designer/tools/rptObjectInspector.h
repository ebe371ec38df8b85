// The object inspector: the designer's tool window listing the properties and events of
// the selected objects as name and value, with the value edited in place, chosen from a
// drop-down list or set through the editor's dialog, object and set values opened into
// sub-rows, a description of the selected property below, and a list of the page's
// objects to pick one from at the top. Values are read and written by the rows' property
// editors; the inspector lays the rows out, paints them and routes the user's input.
#pragma once

#include "designer/tools/rptInspectorRows.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <memory>
#include <vector>

class TBitmap;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TPopupMenu;
class TSpeedButton;
class TSplitter;
class TTabControl;
class TrptCustomDesigner;
class TrptPopupForm;

// The panel holding the rows: the paint box covers it, so it paints and erases nothing.
class TInspPanel : public TPanel {
    TALO_CLASS(TInspPanel, TPanel)
public:
    explicit TInspPanel(TComponent* AOwner) : TPanel(AOwner) {}
    void Dispatch(TMessage& Message) override;

protected:
    void Paint() override {}
};

class TrptObjectInspector : public TForm {
    TALO_CLASS(TrptObjectInspector, TForm)
public:
    // The owner must be a designer window.
    explicit TrptObjectInspector(TComponent* AOwner);
    ~TrptObjectInspector() override;

    // Inspects the list itself (the designer's selection), not a copy.
    void Inspect(TList* Objects);
    // Inspects the same list again after changes made elsewhere.
    void UpdateProperties();
    // The objects offered in the object list (the designer's objects of the page).
    void SetObjects(TList* List);
    // While locked no rows are painted, no controls placed and nothing is written when
    // the window loses the focus.
    void Lock() { locked_ = true; }
    void Unlock() { locked_ = false; }
    bool GetLocked() const { return locked_; }
    // The description panel's height, held within the inspector (a damaged setting would
    // otherwise push the other controls out of any size).
    Integer GetHintPanelHeight() const;
    void SetHintPanelHeight(Integer Value);
    // The boundary between the name and the value column, within the inspector.
    Integer GetSplitterPos() const { return splitterPos_; }
    void SetSplitterPos(Integer Value);
    // The background of the object list and of the rows.
    void SetToolsColor(TColor Value);
    // The selected row (-1 none); selecting another writes a changed text first.
    Integer GetItemIndex() const { return rows_.GetItemIndex(); }
    void SetItemIndex(Integer Value);

    const TrptInspectorRows& GetRows() const { return rows_; }
    Integer GetRowHeight() const { return rowHeight_; }
    // The list of the open drop-down, nil when none is open.
    TListBox* GetPopupList() const;
    // Writes a value typed but not yet entered (as when the window loses the focus).
    void CommitEdit();

    // After every value written to the objects.
    TNotifyEvent OnModify;
    // After the user picked an object in the object list.
    TNotifyEvent OnSelectionChanged;

    TComboBox* ObjectsCB = nullptr;
    TTabControl* TabControl = nullptr;
    TPanel* BackPanel = nullptr;
    TScrollBox* Box = nullptr;
    TInspPanel* RowPanel = nullptr;
    TPaintBox* PB = nullptr;
    TEdit* Edit1 = nullptr;
    TPanel* EditPanel = nullptr;
    TSpeedButton* EditBtn = nullptr;
    TPanel* ComboPanel = nullptr;
    TSpeedButton* ComboBtn = nullptr;
    TSplitter* Splitter1 = nullptr;
    TScrollBox* HintPanel = nullptr;
    TLabel* PropL = nullptr;
    TLabel* DescrL = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    THintWindow* HintWindow = nullptr;

protected:
    void Deactivate() override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TrptCustomDesigner* Designer() const { return designer_; }
    void Layout();
    void SelectRow(Integer Value, bool Remember);
    void PlaceControls();
    void PaintRows(TObject* Sender);
    void DrawRow(TCanvas* Canvas, Integer Row);
    // Writes Text to a row: on success the object list and OnModify follow, on a refusal
    // the error is shown and the value comes back into the editor.
    void CommitText(Integer Row, const String& Text);
    void AfterModify();
    void RunDialog();
    void OpenDropDown();
    void PickFromList(TObject* Sender);
    String ObjectText(TObject* Object) const;
    void SelectInCombo(TObject* Object);
    void HideHint();

    void TabChange(TObject* Sender);
    void ObjectsCBClick(TObject* Sender);
    void ObjectsCBDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Edit1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void Edit1DblClick(TObject* Sender);
    void Edit1Exit(TObject* Sender);
    void PBMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PBMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void PBMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PBDblClick(TObject* Sender);
    void PBMouseLeave(TObject* Sender);
    void FormMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
    void EditBtnClick(TObject* Sender);
    void ComboBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void ComboBtnClick(TObject* Sender);
    void CutClick(TObject* Sender);
    void CopyClick(TObject* Sender);
    void PasteClick(TObject* Sender);

    TrptCustomDesigner* designer_;
    TrptInspectorRows rows_;
    std::unique_ptr<TBitmap> bitmap_;
    bool toggledOnMouseDown_ = false;
    bool locked_ = false;
    bool draggingSplitter_ = false;
    bool popupJustClosed_ = false;
    bool updatingCombo_ = false;
    bool placingControls_ = false;
    Integer rowHeight_ = 0;
    Integer splitterPos_ = 0;
    Cardinal lastRowClickTick_ = 0;
    TrptPopupForm* popupForm_ = nullptr;
    TListBox* popupList_ = nullptr;
    // The components whose rows are shown, watched for their deletion; set when one of
    // them went while shown.
    std::vector<TComponent*> inspected_;
    bool inspectedGone_ = false;
};
