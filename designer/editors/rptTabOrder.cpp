/*
 * Reorders the windowed controls of one container in step with the container's own object list.
 * The constructor records the full list for Restore and picks out the windowed controls; MoveUp
 * and MoveDown check the ends and hand over to Exchange, which swaps in both lists and then
 * renumbers.
 */
#include "designer/editors/rptTabOrder.h"

#include "platform/core/Lists.h"
#include "report/rptComponent.h"
#include "report/rptDialog.h"

TrptTabOrder::TrptTabOrder(TrptComponent* Container) : container_(Container)
{
    TList* objects = container_->GetObjects();
    for (Integer i = 0; i < objects->Count(); ++i) {
        auto* object = static_cast<TrptComponent*>(objects->Get(i));
        saved_.push_back(object);
        auto* control = dynamic_cast<TrptDialogControl*>(object);
        // A null GetControl() fails the cast too, so Renumber may use these controls without
        // checking again.
        if (control && dynamic_cast<TWinControl*>(control->GetControl())) controls_.push_back(object);
    }
}

String TrptTabOrder::Caption(TrptComponent* Control)
{
    return Control->GetName() + ": " + Control->TypeCaption();
}

bool TrptTabOrder::MoveUp(Integer Index)
{
    return Index > 0 && Exchange(Index, Index - 1);
}

bool TrptTabOrder::MoveDown(Integer Index)
{
    return Index + 1 < Integer(controls_.size()) && Exchange(Index, Index + 1);
}

bool TrptTabOrder::Exchange(Integer Index, Integer Other)
{
    // MoveDown(-1) passes its own test when controls exist, so a missing selection is stopped
    // here.
    if (Index < 0 || Index >= Integer(controls_.size())) return false;
    TList* objects = container_->GetObjects();
    // Positions differ between the lists: with a label before two edits, controls 0 and 1 are
    // objects 1 and 2.
    objects->Exchange(objects->IndexOf(controls_[size_t(Index)]), objects->IndexOf(controls_[size_t(Other)]));
    std::swap(controls_[size_t(Index)], controls_[size_t(Other)]);
    Renumber();
    return true;
}

void TrptTabOrder::Renumber()
{
    // Out of the way first, so that no two controls ask for the same position.
    for (Integer pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < controls_.size(); ++i) {
            auto* window = static_cast<TWinControl*>(static_cast<TrptDialogControl*>(controls_[i])->GetControl());
            // Three controls get 1000, 1001, 1002, then 0, 1, 2.
            window->SetTabOrder(TTabOrder((pass == 0 ? 1000 : 0) + Integer(i)));
        }
}

void TrptTabOrder::Restore()
{
    TList* objects = container_->GetObjects();
    for (size_t i = 0; i < saved_.size() && Integer(i) < objects->Count(); ++i) objects->Put(Integer(i), saved_[i]);
}
