#include "designer/surface/rptPictureNumbers.h"

#include "platform/core/Lists.h"
#include "report/rptPictureView.h"

std::vector<TrptPictureView*> rptPicturesBelow(TrptComponent* Component)
{
    std::vector<TrptPictureView*> pictures;
    TList* all = Component->GetAllObjects();
    // The class metadata answers at once where dynamic_cast walks the deep class tree of
    // every object that is not a picture.
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* object = static_cast<TObject*>(all->Get(i)); object->InheritsFrom(TrptPictureView::StaticClass()))
            pictures.push_back(static_cast<TrptPictureView*>(object));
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
