// Tree view: nodes with text, pictures and a data pointer under one another, expanded and
// collapsed by their buttons, a double click or the keyboard, one selected node, drawn in
// the classic look with a vertical scroll by the wheel and the keys. A tree that is not
// read-only lets the user edit a node's text in place.
#pragma once

#include "platform/core/Lists.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TCustomImageList;
class TCustomEdit;
class TTreeNodes;
class TTreeView;
class TTreeEditBox;

class TTreeNode {
public:
    TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent, const String& AText, Pointer AData);
    ~TTreeNode();

    const String& GetText() const { return text_; }
    void SetText(const String& Value);
    Pointer Data = nullptr;
    TTreeNode* GetParent() const { return parent_; }
    Integer GetLevel() const;
    Integer GetCount() const { return Integer(children_.size()); }
    TTreeNode* GetItem(Integer Index) const { return children_[size_t(Index)].get(); }
    bool GetHasChildren() const { return !children_.empty(); }
    // The node's place among its parent's children.
    Integer GetIndex() const;
    bool GetExpanded() const { return expanded_; }
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool GetSelected() const;
    // Every ancestor expanded.
    bool IsVisible() const;
    // The node's place among all nodes of the tree in list order (each node followed by
    // its children, collapsed or not), as TTreeNodes::GetItem counts them.
    Integer GetAbsoluteIndex() const;
    // Pictures from the tree's image lists, -1 for none: ImageIndex normally,
    // SelectedIndex while the node is selected; StateIndex from the state images in front
    // of them (0 is none as well).
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value);
    Integer GetSelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(Integer Value);
    Integer GetStateIndex() const { return stateIndex_; }
    void SetStateIndex(Integer Value);
    TTreeNodes* GetOwner() const { return owner_; }
    // Opens the edit box over the node's text (false when the tree is read-only or
    // OnEditing refuses); EndEdit closes it, keeping the text unless Cancel.
    bool EditText();
    void EndEdit(bool Cancel);

private:
    friend class TTreeNodes;
    TTreeNodes* owner_;
    TTreeNode* parent_;
    String text_;
    Integer imageIndex_ = -1;
    Integer selectedIndex_ = -1;
    Integer stateIndex_ = -1;
    bool expanded_ = false;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

// The nodes of a tree view: the top level in order, each node's children under it.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* AOwner) : owner_(AOwner) {}

    // A new last node beside Sibling (at the top level without one).
    TTreeNode* Add(TTreeNode* Sibling, const String& S);
    TTreeNode* AddObject(TTreeNode* Sibling, const String& S, Pointer Data);
    // A new last child of Parent (a top-level node without one).
    TTreeNode* AddChild(TTreeNode* Parent, const String& S);
    TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, Pointer Data);
    void Delete(TTreeNode* Node);
    void Clear();
    // Every node, in the order the tree lists them (each followed by its children).
    Integer GetCount() const;
    TTreeNode* GetItem(Integer Index) const;
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    // Changes between these repaint once, at the end.
    void BeginUpdate();
    void EndUpdate();
    TTreeView* GetOwner() const { return owner_; }

private:
    friend class TTreeNode;
    friend class TTreeView;
    void Changed();
    TTreeNode* Insert(TTreeNode* Parent, const String& S, Pointer Data);
    TTreeView* owner_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    Integer updating_ = 0;
};

using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVEditingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEvent<void(TObject* Sender, TTreeNode* Node, String& S)>;

TALO_ENUM(TCustomDrawStateItem, cdsSelected, cdsFocused);
using TCustomDrawState = Set<TCustomDrawStateItem>;
// Called before a node is drawn, with the tree's canvas set up for it: the handler may
// change the canvas's font and brush, or clear DefaultDraw to leave the node out.
using TTVCustomDrawItemEvent =
    TEvent<void(TTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;

class TTreeView : public TCustomControl {
    TALO_CLASS(TTreeView, TCustomControl)
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    TTreeNodes* GetItems() const { return items_.get(); }
    TTreeNode* GetSelected() const { return selected_; }
    void SetSelected(TTreeNode* Value);
    // The first node shown at the top; setting it scrolls the tree.
    TTreeNode* GetTopItem() const;
    void SetTopItem(TTreeNode* Value);
    void FullExpand();
    void FullCollapse();
    // The node whose row holds the client point (nil below the last row).
    TTreeNode* GetNodeAt(Integer X, Integer Y) const;
    // The row rectangle of a shown node (empty for a hidden one).
    TRect NodeRect(TTreeNode* Node) const;

    // Keeps the selection drawn when the tree has no focus.
    bool GetHideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    Integer GetIndent() const { return indent_; }
    void SetIndent(Integer Value);
    // Whether the top-level nodes have buttons and an indent of their own; without, they
    // stand at the left edge and open by a double click or the keys.
    bool GetShowRoot() const { return showRoot_; }
    void SetShowRoot(bool Value);
    Integer RowHeight() const;
    // The left edge of a node's button column; its pictures and text follow it.
    Integer ButtonLeft(TTreeNode* Node) const;

    // The pictures the nodes' ImageIndex and SelectedIndex, and their StateIndex, name.
    TCustomImageList* GetImages() const { return images_; }
    void SetImages(TCustomImageList* Value);
    TCustomImageList* GetStateImages() const { return stateImages_; }
    void SetStateImages(TCustomImageList* Value);

    // With DragMode dmAutomatic a press on a node selects it as always, and dragging it
    // on past the drag threshold starts a drag from the tree.
    void WndProc(TMessage& Message) override;

    // In-place editing: with ReadOnly false (it is true by default), Enter or F2 on the
    // selected node, or TTreeNode::EditText, opens an edit box over the node's text.
    // Enter keeps the text and so does the focus leaving the box (a click elsewhere); Esc
    // drops it. OnEditing may refuse before the box opens; OnEdited gets the new text and
    // may change it (the old text refuses the change) before the node takes it. A node
    // removed while edited ends the edit without a word.
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    bool IsEditing() const { return editing_ != nullptr; }
    TTreeNode* GetEditingNode() const { return editing_; }
    // The edit box of the node being edited (nil while none is).
    TCustomEdit* GetEditControl() const;

    TTVChangedEvent OnChange;
    // Before a node opens, by the user or by the program; the handler may fill the node
    // with children, or refuse.
    TTVExpandingEvent OnExpanding;
    TTVChangedEvent OnExpanded;
    TTVChangedEvent OnCollapsed;
    TTVCustomDrawItemEvent OnCustomDrawItem;
    TTVEditingEvent OnEditing;
    TTVEditedEvent OnEdited;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    friend class TTreeEditBox;
    // The shown nodes, top to bottom.
    std::vector<TTreeNode*> Shown() const;
    void NodeRemoved(TTreeNode* Node);
    bool CanExpand(TTreeNode* Node);
    // What a press does to the tree itself: focus, then the node's button or selection.
    void Press(TMouseButton Button, bool Double, Integer X, Integer Y);
    void NodeExpanded(TTreeNode* Node, bool Expanded);
    bool HasButton(TTreeNode* Node) const;
    // Whether the client X falls on the node's button.
    bool OnButton(TTreeNode* Node, Integer X) const;
    void ScrollInView(TTreeNode* Node);
    void ClampTop();
    // Where a node's text starts, after its button column and pictures.
    Integer TextLeft(TTreeNode* Node) const;
    bool StartEdit(TTreeNode* Node);
    void FinishEdit(bool Cancel);

    std::unique_ptr<TTreeNodes> items_;
    TTreeNode* selected_ = nullptr;
    Integer topIndex_ = 0;
    Integer indent_ = 19;
    bool hideSelection_ = true;
    bool showRoot_ = true;
    TCustomImageList* images_ = nullptr;
    TCustomImageList* stateImages_ = nullptr;
    bool readOnly_ = true;
    TTreeNode* editing_ = nullptr;
    // The node whose OnEdited runs (cleared when the handler removes it).
    TTreeNode* edited_ = nullptr;
    TTreeEditBox* editBox_ = nullptr;
};
