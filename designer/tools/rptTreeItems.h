// The contents of the designer's trees (data tree, report tree) as plain nodes, built
// without any window and shown by copying them into a tree view.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TObject;
class TTreeNode;
class TTreeNodes;

// One node: its text, its picture (the same as picture, selected picture and state
// picture; -1 for none), what it stands for, whether it starts open, and its children.
struct TrptTreeItem {
    String Text;
    Integer ImageIndex = -1;
    TObject* Object = nullptr;
    bool Expanded = false;
    std::vector<TrptTreeItem> Children;

    // Appends a child and answers it.
    TrptTreeItem& Add(const String& AText, Integer AImageIndex, TObject* AObject = nullptr);
};

// Adds the item with everything below it under Parent (nil: at the top level); the
// object travels as the node's data. Expanded items are opened once their children are
// in. Answers the new node.
TTreeNode* AddTreeItem(TTreeNodes* Nodes, TTreeNode* Parent, const TrptTreeItem& Item);
