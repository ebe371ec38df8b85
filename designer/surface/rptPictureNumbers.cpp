#include "designer/surface/rptPictureNumbers.h"

#include "report/rptPictureView.h"

namespace {

// The tree is walked as it stands: the list of all descendants a report object keeps
// would be made only to be looked through once. Siblings are mostly of one class, so the
// last class found not to be a picture's is remembered (the class metadata answers without
// dynamic_cast's walk of the deep class tree, but still walks the class's ancestors).
void AddPicturesBelow(TrptComponent* Component, std::vector<TrptPictureView*>& Pictures, TClass& NotPicture)
{
    const Integer count = Component->ChildCount();
    for (Integer i = 0; i < count; ++i) {
        TrptComponent* child = Component->Child(i);
        const TClass cls = child->ClassType();
        if (cls != NotPicture) {
            if (cls->InheritsFrom(TrptPictureView::StaticClass()))
                Pictures.push_back(static_cast<TrptPictureView*>(child));
            else
                NotPicture = cls;
        }
        AddPicturesBelow(child, Pictures, NotPicture);
    }
}

} // namespace

std::vector<TrptPictureView*> rptPicturesBelow(TrptComponent* Component)
{
    std::vector<TrptPictureView*> pictures;
    TClass notPicture = nullptr;
    AddPicturesBelow(Component, pictures, notPicture);
    return pictures;
}
