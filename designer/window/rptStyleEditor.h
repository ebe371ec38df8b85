// The "Style Editor" dialog: the report's named styles in a tree, renamed in place, each
// with its fill colour, font and frame chosen by the buttons beside the tree and shown on
// a sample text. It works on a copy of the styles that reaches the report only with OK.
#pragma once

#include "designer/window/rptStyleList.h"
#include "platform/ui/Forms.h"

class TButton;
class TPaintBox;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TrptDesignerForm;
class TrptReport;
class TrptStyleItem;

class TrptStyleEditorForm : public TForm {
    TALO_CLASS(TrptStyleEditorForm, TForm)
public:
    TrptStyleEditorForm(TComponent* AOwner, TrptReport* Report);

    TToolBar* ToolBar;
    TToolButton* AddB;
    TToolButton* DeleteB;
    TToolButton* EditB;
    TToolButton* LoadB;
    TToolButton* SaveB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TTreeView* StylesTV;
    TButton* ColorB;
    TButton* FontB;
    TButton* FrameB;
    TPaintBox* PaintBox;

    // The working copy of the styles.
    TrptStyleListEdit& Edit() { return edit_; }
    // The style of the selected node (nil when none is selected).
    TrptStyleItem* Selected() const;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    // Fills the tree from the working copy and selects the node at Index (the last one
    // when Index is past the end).
    void BuildTree(Integer Index);
    void UpdateControls();
    void TreeChange(TObject* Sender, TTreeNode* Node);
    void TreeEdited(TObject* Sender, TTreeNode* Node, String& S);
    void AddClick(TObject* Sender);
    void DeleteClick(TObject* Sender);
    void EditClick(TObject* Sender);
    void LoadClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void OkClick(TObject* Sender);
    void CancelClick(TObject* Sender);
    void ColorClick(TObject* Sender);
    void FontClick(TObject* Sender);
    void FrameClick(TObject* Sender);
    void PaintBoxPaint(TObject* Sender);

    TrptStyleListEdit edit_;
};

// The designer's Styles command: the style editor on the report's styles, unless the
// designer component forbids changing the report's options; after OK the report's text
// objects take the new styles, the style list of the text tool bar follows, and the
// report is modified.
void rptStylesCommand(TrptDesignerForm* Designer);
