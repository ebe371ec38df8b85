/*
 * Lets the user edit a report's named styles in a modal window, working on a copy held in edit_.
 * The tree nodes point straight at that copy's items, so each button handler finds its style
 * through Selected, changes it and repaints the sample. Adding, deleting and loading change the
 * list itself and therefore end in BuildTree, which refills the tree and refreshes the buttons.
 * The report's own styles are replaced only when OkClick commits the copy; rptStylesCommand then
 * applies them to the report's objects and updates the designer.
 */
#include "designer/window/rptStyleEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/surface/rptSelectors.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/Exceptions.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesignerImages.h"
#include "report/rptFrame.h"
#include "report/rptHelp.h"
#include "report/rptMemoView.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <memory>

namespace {

enum : Integer { StyleEditorDeleteImage = 88, StyleEditorAddImage = 89, StyleEditorRenameImage = 68 };

// The outline of the sample box.
constexpr TColor kStyleSampleFrame = TColor(8421504);

TToolButton* StyleEditorButton(TrptStyleEditorForm* Form, TToolBar* Bar, Integer Image, Integer HintId,
                               const String& Caption, void (TrptStyleEditorForm::*Click)(TObject*))
{
    TToolButton* button = rptToolButton(Form, Bar, Image, HintId);
    button->SetCaption(Caption);
    button->OnClick = TNotifyEvent(Form, Click);
    return button;
}

void StyleEditorSeparator(TForm* Form, TToolBar* Bar)
{
    auto* separator = new TToolButton(Form);
    separator->SetParent(Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
}

String StyleFileFilter() { return GetResources()->Get("dsStyleFile") + " (*.rs3)|*.rs3"; }

} // namespace

TrptStyleEditorForm::TrptStyleEditorForm(TComponent* AOwner, TrptReport* Report) : TForm(AOwner), edit_(Report)
{
    rptSetupEditorDialog(this, 400, 232, 5100);
    // Lets the form's KeyDown see F2 while the tree or a button has the focus.
    SetKeyPreview(true);

    ToolBar = rptEditorToolBar(this, this);
    AddB = StyleEditorButton(this, ToolBar, StyleEditorAddImage, 5104, "Add", &TrptStyleEditorForm::AddClick);
    DeleteB = StyleEditorButton(this, ToolBar, StyleEditorDeleteImage, 5105, "Delete", &TrptStyleEditorForm::DeleteClick);
    EditB = StyleEditorButton(this, ToolBar, StyleEditorRenameImage, 5106, "Edit", &TrptStyleEditorForm::EditClick);
    StyleEditorSeparator(this, ToolBar);
    LoadB = StyleEditorButton(this, ToolBar, rptLoadImage, 5107, "Load", &TrptStyleEditorForm::LoadClick);
    SaveB = StyleEditorButton(this, ToolBar, 2, 5108, "Save", &TrptStyleEditorForm::SaveClick);
    StyleEditorSeparator(this, ToolBar);
    CancelB = StyleEditorButton(this, ToolBar, rptCancelImage, 2, "Cancel", &TrptStyleEditorForm::CancelClick);
    OkB = StyleEditorButton(this, ToolBar, rptOkImage, 1, "OK", &TrptStyleEditorForm::OkClick);

    const Integer top = ToolBar->GetHeight() + 8;
    // The tree ends at 8 + 152 = 160. The three buttons start at 170, 243 and 316, each 70 wide
    // with a gap of 3, so the last ends at 386, level with the sample box (170 + 216). Change
    // these numbers together.
    StylesTV = rptPlace<TTreeView>(this, this, 8, top, 152, 190);
    StylesTV->SetShowRoot(false);
    StylesTV->SetHideSelection(false);
    StylesTV->SetReadOnly(false);
    StylesTV->OnChange = TTVChangedEvent(this, &TrptStyleEditorForm::TreeChange);
    StylesTV->OnEdited = TTVEditedEvent(this, &TrptStyleEditorForm::TreeEdited);

    auto button = [this, top](Integer Left, Integer Id, void (TrptStyleEditorForm::*Click)(TObject*)) {
        auto* b = rptPlace<TButton>(this, this, Left, top, 70, 25);
        b->SetCaption(GetResourceString(Id));
        b->OnClick = TNotifyEvent(this, Click);
        return b;
    };
    ColorB = button(170, 5101, &TrptStyleEditorForm::ColorClick);
    FontB = button(243, 5102, &TrptStyleEditorForm::FontClick);
    FrameB = button(316, 5103, &TrptStyleEditorForm::FrameClick);
    PaintBox = rptPlace<TPaintBox>(this, this, 170, top + 40, 216, 78);
    PaintBox->OnPaint = TNotifyEvent(this, &TrptStyleEditorForm::PaintBoxPaint);

    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
    // Comes last because it ends in UpdateControls, which uses the tool buttons, the side buttons
    // and the paint box; all must exist by then.
    BuildTree(0);
}

TrptStyleItem* TrptStyleEditorForm::Selected() const
{
    TTreeNode* node = StylesTV->GetSelected();
    return node ? static_cast<TrptStyleItem*>(node->Data) : nullptr;
}

// Each node's Data is a plain pointer into the working copy, so the tree must be rebuilt after any
// change that adds, removes or replaces items, before Selected is used again.
void TrptStyleEditorForm::BuildTree(Integer Index)
{
    TTreeNodes* items = StylesTV->GetItems();
    items->BeginUpdate();
    items->Clear();
    TrptStyles& styles = edit_.Styles();
    for (Integer i = 0; i < styles.GetCount(); ++i)
        items->AddObject(nullptr, styles.GetItems(i)->GetName(), styles.GetItems(i));
    items->EndUpdate();
    // With three styles, an Index of 5 becomes 2. With an empty list, 0 becomes -1, so nothing is
    // selected and UpdateControls disables the buttons that need a style.
    if (Index >= items->GetCount()) Index = items->GetCount() - 1;
    if (Index >= 0) StylesTV->SetSelected(items->GetItem(Index));
    UpdateControls();
}

void TrptStyleEditorForm::UpdateControls()
{
    const bool selected = Selected() != nullptr;
    for (TButton* b : {ColorB, FontB, FrameB}) b->SetEnabled(selected);
    DeleteB->SetEnabled(selected);
    EditB->SetEnabled(selected);
    PaintBox->Invalidate();
}

void TrptStyleEditorForm::TreeChange(TObject*, TTreeNode*) { UpdateControls(); }

// S comes in as the typed text and goes out as the text the node will show. It is read back from
// the style on both paths, so the tree matches the working copy: a name with outer spaces shows
// trimmed, and a blank or refused one returns to the old name.
void TrptStyleEditorForm::TreeEdited(TObject*, TTreeNode* Node, String& S)
{
    auto* style = static_cast<TrptStyleItem*>(Node->Data);
    try {
        edit_.Rename(style->GetIndex(), S);
    } catch (const Exception& e) {
        S = style->GetName();
        ShowErrorMessage(e.Message());
        return;
    }
    S = style->GetName();
}

void TrptStyleEditorForm::KeyDown(Word& Key, TShiftState Shift)
{
    // While a name is edited in place, its box has the keys.
    if (!StylesTV->IsEditing() && Shift.Empty()) {
        switch (Key) {
        case VK_F2:
            // Zeroing the key marks it as handled, and the return keeps it from the inherited
            // handler. F2 with Shift, Ctrl or Alt does not get here.
            Key = 0;
            EditClick(nullptr);
            return;
        default: break;
        }
    }
    TForm::KeyDown(Key, Shift);
}

void TrptStyleEditorForm::AddClick(TObject*)
{
    // Add returns the new style's index, so the rebuilt tree selects it and its generated name can
    // be overtyped at once.
    BuildTree(edit_.Add());
    if (TTreeNode* node = StylesTV->GetSelected()) node->EditText();
}

void TrptStyleEditorForm::DeleteClick(TObject*)
{
    // Delete returns the index to select next: the style that moved into the gap, the new last
    // one, or -1 when none is left.
    if (TrptStyleItem* style = Selected()) BuildTree(edit_.Delete(style->GetIndex()));
}

void TrptStyleEditorForm::EditClick(TObject*)
{
    if (TTreeNode* node = StylesTV->GetSelected()) node->EditText();
}

void TrptStyleEditorForm::LoadClick(TObject*)
{
    TOpenDialog dialog(this);
    if (TrptDesigner* component = CurrentDesigner()) dialog.SetInitialDir(component->GetOpenDir());
    dialog.SetFilter(StyleFileFilter());
    if (!dialog.Execute()) return;
    try {
        edit_.LoadFromFile(dialog.GetFileName());
    } catch (const Exception& e) {
        ShowErrorMessage(e.Message());
    }
    // Runs after a failed load too, which is harmless because the working copy is then unchanged.
    // After a successful one the nodes must be rebuilt, since they still point at the items from
    // before the load.
    BuildTree(0);
}

void TrptStyleEditorForm::SaveClick(TObject*)
{
    TSaveDialog dialog(this);
    if (TrptDesigner* component = CurrentDesigner()) dialog.SetInitialDir(component->GetSaveDir());
    dialog.SetFilter(StyleFileFilter());
    if (!dialog.Execute()) return;
    try {
        // Writes the working copy, so edits not yet confirmed with OK are in the file while the
        // report stays as it was.
        edit_.SaveToFile(dialog.GetFileName());
    } catch (const Exception& e) {
        ShowErrorMessage(e.Message());
    }
}

void TrptStyleEditorForm::OkClick(TObject*)
{
    // Closes an open name box and keeps its text (false means not cancelled). This must precede
    // Commit, or the name being typed would miss the copy sent to the report.
    if (StylesTV->IsEditing()) StylesTV->GetEditingNode()->EndEdit(false);
    edit_.Commit();
    SetModalResult(mrOk);
}

// Nothing needs undoing, because the edits live in edit_ and go away with the form.
void TrptStyleEditorForm::CancelClick(TObject*) { SetModalResult(mrCancel); }

void TrptStyleEditorForm::ColorClick(TObject*)
{
    TrptStyleItem* style = Selected();
    if (!style) return;
    auto* selector = new TrptColorSelector(ColorB);
    // The starting colour is set before the handler is attached, so setting it cannot write back
    // to the style. Later picks go to the style that was selected when the button was pressed.
    selector->SetColor(TColor(style->GetColor()));
    selector->OnColorChanged = TNotifyEvent([this, style](TObject* Picker) {
        style->SetColor(Integer(static_cast<TrptColorSelector*>(Picker)->GetColor()));
        PaintBox->Invalidate();
    });
}

void TrptStyleEditorForm::FontClick(TObject*)
{
    TrptStyleItem* style = Selected();
    if (!style) return;
    TFontDialog dialog(this);
    dialog.SetFont(style->GetFont());
    // Makes the dialog refuse a font name that is not installed.
    dialog.SetOptions(dialog.GetOptions() + fdForceFontExist);
    if (dialog.Execute()) style->SetFont(dialog.GetFont());
    PaintBox->Invalidate();
}

void TrptStyleEditorForm::FrameClick(TObject*)
{
    TrptStyleItem* style = Selected();
    if (!style) return;
    TrptFrameEditorForm dialog(GetOwner() ? GetOwner() : this);
    // The dialog edits its own frame, filled from the style here and copied back only on OK, so
    // cancelling leaves the style alone.
    dialog.GetFrame()->Assign(style->GetFrame());
    if (dialog.ShowModal() == mrOk) style->SetFrame(dialog.GetFrame());
    PaintBox->Invalidate();
}

void TrptStyleEditorForm::PaintBoxPaint(TObject*)
{
    TCanvas* canvas = PaintBox->GetCanvas();
    const TRect box = Rect(0, 0, PaintBox->GetWidth(), PaintBox->GetHeight());
    canvas->GetBrush()->SetColor(clWindow);
    canvas->GetPen()->SetColor(kStyleSampleFrame);
    canvas->GetPen()->SetWidth(1);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->Rectangle(box);
    TrptStyleItem* style = Selected();
    if (!style) return;
    // A temporary text object draws the sample, so the style shows as the report's own drawing
    // code renders it. It is built afresh at each paint and freed on return.
    std::unique_ptr<TrptMemoView> sample(new TrptMemoView(nullptr));
    sample->ApplyStyle(style);
    sample->SetAnsiText(GetResources()->Get("dsStyleSample"));
    sample->SetGapX(20);
    sample->SetGapY(10);
    // One line: measured and drawn text may differ by a fraction of a pixel.
    sample->SetWordWrap(false);
    sample->SetWidth(sample->CalcWidth());
    sample->SetHeight(sample->CalcHeight());
    // Centres the sample in the box: in a width of 216, a sample 100 wide starts at (216 - 100) /
    // 2 = 58. One wider than the box gets a negative start and overhangs both sides equally.
    sample->SetLeft((box.Right - sample->GetWidth()) / 2);
    sample->SetTop((box.Bottom - sample->GetHeight()) / 2);
    sample->Draw(canvas, 1, 1, 0, 0);
}

// ---- the designer's command -------------------------------------------------------------

void rptStylesCommand(TrptDesignerForm* Designer)
{
    if (!rptDesignerAllows(drDontChangeReportOptions)) return;
    TrptReport* report = Designer->GetReport();
    TrptStyleEditorForm editor(Designer, report);
    if (editor.ShowModal() != mrOk) return;
    // The objects take the styles before the change is recorded, so the undo snapshot
    // holds them as they now look.
    report->GetStyles()->Apply();
    Designer->GetToolBars()->ReloadStyles(report);
    Designer->SetModified(true);
    Designer->UpdatePage();
}
