// Tree view: nodes with text and a data pointer under one another, expanded and collapsed
// by their buttons or the keyboard, one selected node, drawn in the classic look with a
// vertical scroll by the wheel and the keys.
#pragma once

#include "platform/core/Lists.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TTreeNodes;
class TTreeView;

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
    TTreeNodes* GetOwner() const { return owner_; }

private:
    friend class TTreeNodes;
    TTreeNodes* owner_;
    TTreeNode* parent_;
    String text_;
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
    Integer RowHeight() const;

    TTVChangedEvent OnChange;
    TTVChangedEvent OnExpanded;
    TTVChangedEvent OnCollapsed;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    // The shown nodes, top to bottom.
    std::vector<TTreeNode*> Shown() const;
    void NodeRemoved(TTreeNode* Node);
    void NodeExpanded(TTreeNode* Node, bool Expanded);
    void ScrollInView(TTreeNode* Node);
    void ClampTop();

    std::unique_ptr<TTreeNodes> items_;
    TTreeNode* selected_ = nullptr;
    Integer topIndex_ = 0;
    Integer indent_ = 19;
    bool hideSelection_ = true;
};
