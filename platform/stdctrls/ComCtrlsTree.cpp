/*
 * Keeps a tree of text nodes and shows it as a scrolling list with in-place editing. Each node is
 * owned by its parent's children_ or by roots_, and node setters report to TTreeNodes::Changed,
 * which clamps the scroll position and repaints unless an update is running. The view stores no
 * list of rows: Shown builds it anew from the expanded nodes, and topIndex_ counts in it, so
 * painting, hit testing and keys agree on the order. Expanding, removing and editing go through
 * the view, which keeps selected_, editing_ and edited_ from pointing at nodes that are gone.
 */
#include "platform/stdctrls/ComCtrlsTree.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// ---- TTreeNode -----------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner, TTreeNode* AParent, const String& AText, Pointer AData)
    : Data(AData), owner_(AOwner), parent_(AParent), text_(AText)
{
}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const String& Value)
{
    if (text_ == Value) return;
    text_ = Value;
    owner_->Changed();
}

Integer TTreeNode::GetLevel() const
{
    // A root node has level 0.
    Integer level = 0;
    for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

Integer TTreeNode::GetIndex() const
{
    const auto& list = parent_ ? parent_->children_ : owner_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return Integer(i);
    return -1;
}

void TTreeNode::SetImageIndex(Integer Value)
{
    if (imageIndex_ == Value) return;
    imageIndex_ = Value;
    owner_->Changed();
}

void TTreeNode::SetSelectedIndex(Integer Value)
{
    if (selectedIndex_ == Value) return;
    selectedIndex_ = Value;
    owner_->Changed();
}

void TTreeNode::SetStateIndex(Integer Value)
{
    if (stateIndex_ == Value) return;
    stateIndex_ = Value;
    owner_->Changed();
}

namespace {

// The node and all nodes under it.
Integer SubtreeSize(const TTreeNode* Node)
{
    Integer size = 1;
    for (Integer i = 0; i < Node->GetCount(); ++i) size += SubtreeSize(Node->GetItem(i));
    return size;
}

} // namespace

// The place in the list of all nodes, collapsed branches included, matching TTreeNodes::GetItem.
// At each level it adds the subtrees of the earlier siblings, then one for the parent. With roots
// A (children A1, A2) and B (child B1), B1 gets 0 + 1 for B + 3 for A's subtree = 4.
Integer TTreeNode::GetAbsoluteIndex() const
{
    Integer index = 0;
    for (const TTreeNode* n = this; n; n = n->parent_) {
        const auto& list = n->parent_ ? n->parent_->children_ : owner_->roots_;
        for (const auto& sibling : list) {
            if (sibling.get() == n) break;
            index += SubtreeSize(sibling.get());
        }
        if (n->parent_) ++index;   // the parent comes before its children
    }
    return index;
}

void TTreeNode::SetExpanded(bool Value)
{
    if (expanded_ == Value) return;
    // Only opening can be refused; closing is never asked about.
    if (Value && !owner_->owner_->CanExpand(this)) return;
    // Set before NodeExpanded runs, because that uses IsVisible to find out whether the selection
    // has just been hidden.
    expanded_ = Value;
    owner_->owner_->NodeExpanded(this, Value);
}

void TTreeNode::Expand(bool Recurse)
{
    if (GetHasChildren()) SetExpanded(true);
    // The children are visited even when this node refused to open, so a branch can be open inside
    // a closed one.
    if (Recurse)
        for (auto& c : children_) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse)
{
    SetExpanded(false);
    if (Recurse)
        for (auto& c : children_) c->Collapse(true);
}

bool TTreeNode::GetSelected() const { return owner_->owner_->GetSelected() == this; }

bool TTreeNode::EditText() { return owner_->owner_->StartEdit(this); }

void TTreeNode::EndEdit(bool Cancel)
{
    // Does nothing when another node, or none, is being edited.
    if (owner_->owner_->GetEditingNode() == this) owner_->owner_->FinishEdit(Cancel);
}

// Tells whether all parents are open. The node may still be scrolled out of the window.
bool TTreeNode::IsVisible() const
{
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (!p->expanded_) return false;
    return true;
}

// ---- TTreeNodes ----------------------------------------------------------------------------

TTreeNode* TTreeNodes::Insert(TTreeNode* Parent, const String& S, Pointer Data)
{
    // All ways of adding end here. The new node goes last in its parent's list, or last among the
    // roots when Parent is null.
    auto node = std::make_unique<TTreeNode>(this, Parent, S, Data);
    TTreeNode* result = node.get();
    (Parent ? Parent->children_ : roots_).push_back(std::move(node));
    Changed();
    return result;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, Pointer Data)
{
    // Sibling only selects the list: the new node goes to the end of it, not next to Sibling. A
    // null Sibling adds a root.
    return Insert(Sibling ? Sibling->parent_ : nullptr, S, Data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, Pointer Data)
{
    return Insert(Parent, S, Data);
}

void TTreeNodes::Delete(TTreeNode* Node)
{
    if (!Node) return;
    // Must come before the erase: it follows parent links from the selected and edited nodes,
    // which may lie in the branch about to be destroyed.
    owner_->NodeRemoved(Node);
    auto& list = Node->parent_ ? Node->parent_->children_ : roots_;
    // Destroys the node with its whole subtree, so pointers to any of them end here.
    list.erase(list.begin() + Node->GetIndex());
    Changed();
}

void TTreeNodes::Clear()
{
    if (roots_.empty()) return;
    owner_->NodeRemoved(nullptr);
    // NodeRemoved with null only ends an edit and leaves the selection alone, so it is cleared
    // here, without OnChange.
    owner_->selected_ = nullptr;
    owner_->topIndex_ = 0;
    roots_.clear();
    Changed();
}

namespace {

// The node and its children in list order; with ShownOnly, children only of expanded nodes.
void Walk(TTreeNode* Node, std::vector<TTreeNode*>& Out, bool ShownOnly)
{
    // A node comes before its children, which gives the top to bottom order of the rows.
    Out.push_back(Node);
    if (ShownOnly && !Node->GetExpanded()) return;
    for (Integer i = 0; i < Node->GetCount(); ++i) Walk(Node->GetItem(i), Out, ShownOnly);
}

std::vector<TTreeNode*> List(const std::vector<std::unique_ptr<TTreeNode>>& Roots, bool ShownOnly)
{
    std::vector<TTreeNode*> out;
    for (const auto& n : Roots) Walk(n.get(), out, ShownOnly);
    return out;
}

} // namespace

// Builds the full list for one number, and GetItem does the same for one node, so a loop over both
// grows with the square of the tree's size.
Integer TTreeNodes::GetCount() const { return Integer(List(roots_, false).size()); }

TTreeNode* TTreeNodes::GetItem(Integer Index) const
{
    std::vector<TTreeNode*> all = List(roots_, false);
    return Index >= 0 && Index < Integer(all.size()) ? all[size_t(Index)] : nullptr;
}

void TTreeNodes::BeginUpdate() { ++updating_; }

void TTreeNodes::EndUpdate()
{
    // Updates nest, and only the outermost end reports the change. An EndUpdate without a begin is
    // ignored.
    if (updating_ > 0 && --updating_ == 0) Changed();
}

void TTreeNodes::Changed()
{
    if (updating_ > 0) return;
    // Nodes may have gone or been hidden, leaving topIndex_ beyond the last possible position.
    owner_->ClampTop();
    owner_->Invalidate();
}

// ---- the in-place edit box ------------------------------------------------------------------

// The box over the text of the node being edited: Enter keeps the text, Esc drops it,
// and the focus leaving it keeps it too.
class TTreeEditBox : public TEdit {
    TALO_CLASS(TTreeEditBox, TEdit)
public:
    explicit TTreeEditBox(TTreeView* Tree) : TEdit(Tree), tree_(Tree)
    {
        // The tree is both owner and parent, so the box is freed with it. It stays hidden until
        // StartEdit shows it.
        SetVisible(false);
        SetParent(Tree);
    }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override
    {
        if ((Key == VK_RETURN || Key == VK_ESCAPE) && tree_->IsEditing()) {
            const bool cancel = Key == VK_ESCAPE;
            // Zeroed before the edit ends, so the key counts as used; which key it was has to be
            // read first.
            Key = 0;
            tree_->FinishEdit(cancel);
            return;
        }
        TEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char& Key) override
    {
        // The characters of Enter and Esc would only beep.
        if (Key == '\r' || Key == 27) Key = 0;
        TEdit::KeyPress(Key);
    }
    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_GETDLGCODE:
            TEdit::Dispatch(Message);
            // Without this a dialog would take Enter and Esc for its default and cancel buttons
            // before the box sees them.
            Message.Result |= DLGC_WANTALLKEYS;
            return;
        case CM_EXIT:
            TEdit::Dispatch(Message);
            // FinishEdit also hides the box, which can bring this message while it is still at
            // work; it has cleared editing_ by then, so the edit does not end twice.
            if (tree_->IsEditing()) tree_->FinishEdit(false);
            return;
        default:
            TEdit::Dispatch(Message);
        }
    }

private:
    TTreeView* tree_;
};

// ---- TTreeView -----------------------------------------------------------------------------

TTreeView::TTreeView(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TTreeNodes>(this))
{
    SetBounds(0, 0, 121, 97);
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
}

TTreeView::~TTreeView()
{
    // The edit box goes with the tree's components: it must not report back.
    editing_ = nullptr;
    edited_ = nullptr;
}

std::vector<TTreeNode*> TTreeView::Shown() const { return List(items_->roots_, true); }

// The tallest of 16 pixels, the text with 2 to spare, and the two image lists. It leaves the
// tree's font selected in the canvas.
Integer TTreeView::RowHeight() const
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    Integer h = std::max<Integer>(16, c->TextHeight("Wg") + 2);
    for (TCustomImageList* list : {images_, stateImages_})
        if (list) h = std::max(h, list->GetHeight());
    return h;
}

// With the root level not shown everything moves one indent to the left. At an indent of 19 a root
// then starts at -17, outside the window, and its children at 2.
Integer TTreeView::ButtonLeft(TTreeNode* Node) const
{
    return 2 + (Node->GetLevel() - (showRoot_ ? 0 : 1)) * indent_;
}

bool TTreeView::HasButton(TTreeNode* Node) const
{
    // Roots have no button when the root level is not shown; they can still be opened by double
    // click or key.
    return Node->GetHasChildren() && (showRoot_ || Node->GetParent());
}

bool TTreeView::OnButton(TTreeNode* Node, Integer X) const
{
    const Integer left = ButtonLeft(Node);
    return HasButton(Node) && X >= left && X < left + 18;
}

// Empty for a node inside a closed branch. For a node scrolled out of view the rectangle lies
// outside the client area. With topIndex_ 3 and rows of 16, the node at place 5 spans 34 to 50.
TRect TTreeView::NodeRect(TTreeNode* Node) const
{
    std::vector<TTreeNode*> shown = Shown();
    auto at = std::find(shown.begin(), shown.end(), Node);
    if (at == shown.end()) return TRect{};
    Integer row = Integer(at - shown.begin()) - topIndex_;
    Integer h = RowHeight();
    TRect client = const_cast<TTreeView*>(this)->GetClientRect();
    return Rect(2, 2 + row * h, client.Right - 2, 2 + (row + 1) * h);
}

TTreeNode* TTreeView::GetNodeAt(Integer, Integer Y) const
{
    // Division rounds towards zero, so without this test a point just above the first row would
    // count as being on it.
    if (Y < 2) return nullptr;
    std::vector<TTreeNode*> shown = Shown();
    Integer row = (Y - 2) / RowHeight() + topIndex_;
    return row < Integer(shown.size()) ? shown[size_t(row)] : nullptr;
}

void TTreeView::SetSelected(TTreeNode* Value)
{
    if (selected_ == Value) return;
    selected_ = Value;
    if (Value) {
        // Each parent may refuse to open through OnExpanding; the node is then selected but not
        // shown, and ScrollInView leaves the position as it is.
        for (TTreeNode* p = Value->GetParent(); p; p = p->GetParent()) p->SetExpanded(true);
        ScrollInView(Value);
    }
    Invalidate();
    // Comes last, so the handler finds the selection, the open parents and the scroll position
    // settled.
    if (OnChange) OnChange(this, Value);
}

TTreeNode* TTreeView::GetTopItem() const
{
    std::vector<TTreeNode*> shown = Shown();
    return topIndex_ < Integer(shown.size()) ? shown[size_t(topIndex_)] : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* Value)
{
    std::vector<TTreeNode*> shown = Shown();
    auto at = std::find(shown.begin(), shown.end(), Value);
    if (at == shown.end()) return;
    topIndex_ = Integer(at - shown.begin());
    // Near the end of the list this moves the position back up, so Value is then visible but not
    // the first row.
    ClampTop();
    Invalidate();
}

void TTreeView::ClampTop()
{
    // The rows that fit whole between the 2 pixel margins: a height of 100 with rows of 16 gives
    // 6. Ten shown nodes then allow positions 0 to 4, and fewer than six only 0. At least one row
    // is assumed however small the window is.
    Integer rows = std::max<Integer>(1, (GetClientHeight() - 4) / RowHeight());
    Integer count = Integer(Shown().size());
    topIndex_ = std::max<Integer>(0, std::min(topIndex_, count - rows));
}

// Moves the position just far enough: with 6 rows from 0, showing row 8 makes row 3 the first. It
// does not repaint; the callers do.
void TTreeView::ScrollInView(TTreeNode* Node)
{
    std::vector<TTreeNode*> shown = Shown();
    auto at = std::find(shown.begin(), shown.end(), Node);
    if (at == shown.end()) return;
    Integer row = Integer(at - shown.begin());
    Integer rows = std::max<Integer>(1, (GetClientHeight() - 4) / RowHeight());
    if (row < topIndex_) topIndex_ = row;
    if (row >= topIndex_ + rows) topIndex_ = row - rows + 1;
}

void TTreeView::FullExpand()
{
    // Holds back the repaint that each node would ask for. The expanding events still run for each
    // one.
    items_->BeginUpdate();
    for (auto& n : items_->roots_) n->Expand(true);
    items_->EndUpdate();
}

void TTreeView::FullCollapse()
{
    items_->BeginUpdate();
    for (auto& n : items_->roots_) n->Collapse(true);
    items_->EndUpdate();
}

bool TTreeView::CanExpand(TTreeNode* Node)
{
    bool allow = true;
    if (OnExpanding) OnExpanding(this, Node, allow);
    return allow;
}

void TTreeView::NodeExpanded(TTreeNode* Node, bool Expanded)
{
    // A selection inside a collapsed branch moves up to the collapsed node.
    if (!Expanded && selected_ && !selected_->IsVisible()) SetSelected(Node);
    // Rows have come or gone, so the position is clamped and the tree repainted before the events
    // tell the program.
    items_->Changed();
    if (Expanded && OnExpanded) OnExpanded(this, Node);
    if (!Expanded && OnCollapsed) OnCollapsed(this, Node);
}

void TTreeView::NodeRemoved(TTreeNode* Node)
{
    // Nil: every node goes.
    auto under = [Node](TTreeNode* n) {
        for (TTreeNode* p = n; p; p = p->GetParent())
            if (!Node || p == Node) return true;
        return false;
    };
    // Set while OnEdited runs. Clearing it tells FinishEdit that the handler has removed the node
    // it was about to change.
    if (edited_ && under(edited_)) edited_ = nullptr;
    if (editing_ && under(editing_)) {
        // Cleared before the box is hidden, so that the focus leaving the box does not store text
        // in a node being removed.
        editing_ = nullptr;
        const bool focused = editBox_->Focused();
        editBox_->Hide();
        if (focused && CanFocus()) SetFocus();
    }
    // When every node goes, Clear resets the selection itself.
    if (!Node) return;
    // The selection may be anywhere inside the removed branch, so its parents are searched for
    // Node. No OnChange follows.
    for (TTreeNode* p = selected_; p; p = p->GetParent())
        if (p == Node) {
            selected_ = nullptr;
            break;
        }
}

void TTreeView::SetHideSelection(bool Value)
{
    hideSelection_ = Value;
    Invalidate();
}

void TTreeView::SetIndent(Integer Value)
{
    indent_ = std::max<Integer>(0, Value);
    Invalidate();
}

void TTreeView::SetShowRoot(bool Value)
{
    if (showRoot_ == Value) return;
    showRoot_ = Value;
    Invalidate();
}

void TTreeView::SetImages(TCustomImageList* Value)
{
    if (images_ == Value) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = Value;
    if (Value) Value->FreeNotification(this);
    // The image height is part of RowHeight, so a repaint alone is not enough: the number of rows
    // that fit may change.
    items_->Changed();
}

void TTreeView::SetStateImages(TCustomImageList* Value)
{
    if (stateImages_ == Value) return;
    if (stateImages_) stateImages_->RemoveFreeNotification(this);
    stateImages_ = Value;
    if (Value) Value->FreeNotification(this);
    items_->Changed();
}

void TTreeView::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // One list may serve as both, so the two pointers are checked separately.
    if (AComponent == images_) images_ = nullptr;
    if (AComponent == stateImages_) stateImages_ = nullptr;
}

// Where the text starts, after the button column of 18 pixels and the images. Paint and StartEdit
// both use it, so the box lies over the text. A root with a button and images 16 wide gets 2 + 18
// + 17 = 37. State index 0 or below means no state image and takes no room.
Integer TTreeView::TextLeft(TTreeNode* Node) const
{
    Integer left = std::max<Integer>(2, ButtonLeft(Node) + 18);
    if (stateImages_ && Node->GetStateIndex() > 0) left += stateImages_->GetWidth();
    if (images_) left += images_->GetWidth() + 1;
    return left;
}

void TTreeView::SetReadOnly(bool Value)
{
    // An edit in progress is dropped, not stored.
    if (Value && editing_) FinishEdit(true);
    readOnly_ = Value;
}

// The box is kept for the next edit, so outside an edit it exists but is not handed out.
TCustomEdit* TTreeView::GetEditControl() const { return editing_ ? editBox_ : nullptr; }

bool TTreeView::StartEdit(TTreeNode* Node)
{
    if (readOnly_ || !Node) return false;
    // An edit already running ends first and keeps its text, before OnEditing is asked about the
    // new node.
    if (editing_) FinishEdit(false);
    bool allow = true;
    if (OnEditing) OnEditing(this, Node, allow);
    if (!allow) return false;
    if (GetSelected() != Node) SetSelected(Node);
    // SetSelected is skipped for a node that is already selected, and its parents may have been
    // closed, so they are opened here in any case.
    for (TTreeNode* p = Node->GetParent(); p; p = p->GetParent()) p->SetExpanded(true);
    ScrollInView(Node);
    Invalidate();
    if (!editBox_) editBox_ = new TTreeEditBox(this);
    editBox_->SetFont(GetFont());
    // Taken after opening and scrolling, since both change the row the node is on.
    const TRect row = NodeRect(Node);
    const Integer left = TextLeft(Node);
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    const Integer width = std::max<Integer>(c->TextWidth(Node->GetText()) + 24, 64);
    // The box has 24 pixels to spare for typing, stops 2 short of the client's right edge, and is
    // at least 16 wide. With left 37 and text of 50 it would end at 111; in a client of 100 it
    // ends at 98.
    const Integer right = std::max<Integer>(left + 16, std::min<Integer>(left + width, GetClientWidth() - 2));
    editBox_->SetBounds(left, row.Top, right - left, row.Bottom - row.Top + 2);
    editBox_->SetText(Node->GetText());
    // Set before the box is shown and takes the focus, because its key and exit handling act only
    // during an edit.
    editing_ = Node;
    editBox_->Show();
    if (editBox_->CanFocus()) editBox_->SetFocus();
    editBox_->SelectAll();
    return true;
}

void TTreeView::FinishEdit(bool Cancel)
{
    TTreeNode* node = editing_;
    if (!node) return;
    // Cleared first: hiding the box or moving the focus can call this method again, and that call
    // then returns at once.
    editing_ = nullptr;
    String text = editBox_->GetText();
    // Asked before hiding, which takes the focus away. If the user has already moved to another
    // control, the focus stays there.
    const bool focused = editBox_->Focused();
    editBox_->Hide();
    if (focused && CanFocus()) SetFocus();
    if (Cancel) return;
    // Remembers the node while the handler runs, since the handler may delete it; NodeRemoved then
    // sets edited_ to null. The node keeps its old text until the handler returns.
    edited_ = node;
    if (OnEdited) OnEdited(this, node, text);
    if (edited_) edited_->SetText(text);
    edited_ = nullptr;
}

void TTreeView::Paint()
{
    TCanvas* c = GetCanvas();
    TRect client = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(client);
    RECT edge = client;
    DrawEdge(c->GetHandle(), &edge, EDGE_SUNKEN, BF_RECT);
    std::vector<TTreeNode*> shown = Shown();
    Integer h = RowHeight();
    bool focused = Focused();
    for (Integer i = topIndex_; i < Integer(shown.size()); ++i) {
        TTreeNode* node = shown[size_t(i)];
        Integer top = 2 + (i - topIndex_) * h;
        // Rows below the window are not drawn; one that is partly visible still is.
        if (top >= client.Bottom - 2) break;
        Integer x = ButtonLeft(node);
        Integer mid = top + h / 2;
        // The button of a node with children: a boxed plus or minus.
        if (HasButton(node)) {
            // A box of 9 by 9 pixels with its centre on mid. The strokes are 5 long, and the
            // upright one, drawn only on a closed node, makes the minus a plus.
            TRect box = Rect(x + 4, mid - 4, x + 13, mid + 5);
            c->GetBrush()->SetColor(GetColor());
            c->GetPen()->SetColor(clGrayText);
            c->Rectangle(box);
            c->GetPen()->SetColor(clWindowText);
            c->MoveTo(box.Left + 2, mid);
            c->LineTo(box.Right - 2, mid);
            if (!node->GetExpanded()) {
                c->MoveTo(box.Left + 4, mid - 2);
                c->LineTo(box.Left + 4, mid + 3);
            }
        }
        Integer left = std::max<Integer>(2, x + 18);
        if (stateImages_ && node->GetStateIndex() > 0) {
            stateImages_->Draw(c, left, mid - stateImages_->GetHeight() / 2, node->GetStateIndex());
            left += stateImages_->GetWidth();
        }
        const bool selected = node == selected_;
        if (images_) {
            const Integer image = selected ? node->GetSelectedIndex() : node->GetImageIndex();
            // A negative index draws nothing, but TextLeft still reserves the column, so the texts
            // stay in line.
            if (image >= 0) images_->Draw(c, left, mid - images_->GetHeight() / 2, image);
        }
        left = TextLeft(node);
        // Without the focus the selection is shown in the button colour, or not at all with
        // hideSelection_.
        bool mark = selected && (focused || !hideSelection_);
        c->SetFont(GetFont());
        c->GetBrush()->SetColor(mark ? (focused ? clHighlight : clBtnFace) : GetColor());
        c->GetFont()->SetColor(mark && focused ? clHighlightText : clWindowText);
        // Font and colours are set before the handler, so changes it makes to the canvas apply to
        // the text drawn below. Refusing the default drawing drops only the text and focus frame;
        // button and images are already painted.
        if (OnCustomDrawItem) {
            TCustomDrawState state;
            if (selected) state += cdsSelected;
            if (selected && focused) state += cdsFocused;
            bool defaultDraw = true;
            OnCustomDrawItem(this, node, state, defaultDraw);
            if (!defaultDraw) continue;
        }
        Integer w = c->TextWidth(node->GetText()) + 4;
        TRect textRect = Rect(left, top, left + w, top + h);
        c->TextRect(textRect, left + 2, top + (h - c->TextHeight("Wg")) / 2, node->GetText());
        if (selected && focused) c->DrawFocusRect(textRect);
    }
}

void TTreeView::Press(TMouseButton Button, bool Double, Integer X, Integer Y)
{
    // Focus moves first, since leaving the edit box ends the edit and its handlers may change the
    // tree; the node is looked up only afterwards.
    if (CanFocus() && !Focused()) SetFocus();
    TTreeNode* node = GetNodeAt(X, Y);
    if (!node) return;
    // A press on the button opens or closes the node and leaves the selection as it is.
    if (OnButton(node, X)) {
        node->SetExpanded(!node->GetExpanded());
        return;
    }
    SetSelected(node);
    // A double click on a node opens or closes it.
    if (Button == mbLeft && Double && node->GetHasChildren()) node->SetExpanded(!node->GetExpanded());
}

void TTreeView::WndProc(TMessage& Message)
{
    const bool press = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    if (!press || GetDragMode() != dmAutomatic || GetDragKind() != dkDrag) {
        TCustomControl::WndProc(Message);
        return;
    }
    // The press does what it does without automatic dragging (the framework's automatic
    // mode would swallow it); one on a node, beside its button, then arms the drag.
    controlState_ += csLButtonDown;
    Dispatch(Message);
    const Integer x = GET_X_LPARAM(Message.LParam);
    // Looked up after the press has been handled, which may have scrolled the tree or opened and
    // closed nodes.
    TTreeNode* node = GetNodeAt(x, GET_Y_LPARAM(Message.LParam));
    if (node && !OnButton(node, x)) BeginDrag(false);
}

void TTreeView::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    std::vector<TTreeNode*> shown = Shown();
    if (shown.empty()) return;
    auto at = std::find(shown.begin(), shown.end(), selected_);
    // Without a visible selection the row is -1, so Down goes to the first node.
    Integer row = at == shown.end() ? -1 : Integer(at - shown.begin());
    Integer rows = std::max<Integer>(1, (GetClientHeight() - 4) / RowHeight());
    Integer last = Integer(shown.size()) - 1;
    // Steps past either end stop at the first or last row.
    auto go = [&](Integer r) { SetSelected(shown[size_t(std::clamp<Integer>(r, 0, last))]); };
    switch (Key) {
    case VK_RETURN:
    case VK_F2:
        // Leaves Key as it is, so an Enter or F2 that starts no edit is not marked as used.
        if (readOnly_ || !selected_ || !Shift.Empty()) return;
        StartEdit(selected_);
        break;
    case VK_UP: go(row - 1); break;
    case VK_DOWN: go(row + 1); break;
    case VK_PRIOR: go(row - rows); break;
    case VK_NEXT: go(row + rows); break;
    case VK_HOME: go(0); break;
    case VK_END: go(last); break;
    case VK_RIGHT:
    case VK_ADD:
        // Right opens a closed node; on an open one it moves to the next row, its first child. The
        // plus key only opens.
        if (selected_ && selected_->GetHasChildren() && !selected_->GetExpanded())
            selected_->SetExpanded(true);
        else if (Key == VK_RIGHT && selected_ && selected_->GetHasChildren())
            go(row + 1);
        break;
    case VK_LEFT:
    case VK_SUBTRACT:
        // The mirror of Right: an open node closes, otherwise Left goes to the parent. The minus
        // key only closes.
        if (selected_ && selected_->GetExpanded())
            selected_->SetExpanded(false);
        else if (Key == VK_LEFT && selected_ && selected_->GetParent())
            SetSelected(selected_->GetParent());
        break;
    default: return;
    }
    // Marks the key as used, even if the selection was already at the end and nothing moved.
    Key = 0;
}

bool TTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // Three rows for each message, whatever the size of WheelDelta; a positive delta scrolls
    // towards the start. ClampTop then corrects a position that has gone too far.
    topIndex_ += WheelDelta > 0 ? -3 : 3;
    ClampTop();
    Invalidate();
    return true;
}

void TTreeView::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // A press focuses the tree and selects, opens or closes its node before the mouse
    // and click events run, so their handlers see the outcome (and may move the focus).
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        Press(Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK ? mbLeft : mbRight,
              Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK, GET_X_LPARAM(Message.LParam),
              GET_Y_LPARAM(Message.LParam));
        TCustomControl::Dispatch(Message);
        return;
    case WM_GETDLGCODE:
        // An editable tree takes Enter to start editing.
        Message.Result = readOnly_ ? DLGC_WANTARROWS : DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return;
    case CM_ENTER:
    case CM_EXIT:
        TCustomControl::Dispatch(Message);
        // The colours and frame of the selected node depend on the focus.
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}
