// The captions of a list view's items, in order.
#pragma once

#include "platform/stdctrls/ComCtrlsListView.h"

#include <vector>

inline std::vector<String> ListViewCaptions(TListView* List)
{
    std::vector<String> captions;
    for (Integer i = 0; i < List->GetItems()->GetCount(); ++i) captions.push_back(List->GetItems()->GetItem(i)->GetCaption());
    return captions;
}
