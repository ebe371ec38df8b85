#include "designer/surface/rptPictureNumbers.h"

#include "report/rptPictureView.h"

namespace {

// The tree is walked as it stands: the list of all descendants a report object keeps
// would be made only to be looked through once.
void AddPicturesBelow(TrptComponent* Component, std::vector<TrptPictureView*>& Pictures)
{
    for (Integer i = 0; i < Component->ChildCount(); ++i) {
        TrptComponent* child = Component->Child(i);
        // The class metadata answers at once where dynamic_cast walks the deep class tree
        // of every object that is not a picture.
        if (child->InheritsFrom(TrptPictureView::StaticClass()))
            Pictures.push_back(static_cast<TrptPictureView*>(child));
        AddPicturesBelow(child, Pictures);
    }
}

} // namespace

std::vector<TrptPictureView*> rptPicturesBelow(TrptComponent* Component)
{
    std::vector<TrptPictureView*> pictures;
    AddPicturesBelow(Component, pictures);
    return pictures;
}
