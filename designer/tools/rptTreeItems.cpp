/*
 * Builds trees of plain nodes in memory and copies them into a tree view by recursion, each parent
 * before its children.
 */
#include "designer/tools/rptTreeItems.h"

#include "platform/stdctrls/ComCtrlsTree.h"

TrptTreeItem& TrptTreeItem::Add(const String& AText, Integer AImageIndex, TObject* AObject)
{
    // The reference points into the vector, so it holds only until the next Add to the same
    // parent.
    TrptTreeItem& item = Children.emplace_back();
    item.Text = AText;
    item.ImageIndex = AImageIndex;
    item.Object = AObject;
    return item;
}

TTreeNode* AddTreeItem(TTreeNodes* Nodes, TTreeNode* Parent, const TrptTreeItem& Item)
{
    TTreeNode* node = Nodes->AddChildObject(Parent, Item.Text, Item.Object);
    node->SetImageIndex(Item.ImageIndex);
    node->SetSelectedIndex(Item.ImageIndex);
    node->SetStateIndex(Item.ImageIndex);
    for (const TrptTreeItem& child : Item.Children) AddTreeItem(Nodes, node, child);
    if (Item.Expanded) node->Expand(false);
    return node;
}
