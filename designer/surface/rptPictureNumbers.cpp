#include "designer/surface/rptPictureNumbers.h"

#include "report/rptPictureView.h"

namespace {

// The tree is walked as it stands: the list of all descendants a report object keeps
// would be made for every snapshot only to be looked through once.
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

TrptPictureNumbersScope::TrptPictureNumbersScope(std::vector<TrptPictureView*> Pictures)
    : pictures_(std::move(Pictures))
{
    for (TrptPictureView* picture : pictures_) {
        saved_.push_back({picture->PictureStored, picture->ImageIndexStored});
        picture->PictureStored = false;
        picture->ImageIndexStored = true;
    }
}

TrptPictureNumbersScope::~TrptPictureNumbersScope()
{
    for (size_t i = 0; i < pictures_.size(); ++i) {
        pictures_[i]->PictureStored = saved_[i].first;
        pictures_[i]->ImageIndexStored = saved_[i].second;
    }
}
