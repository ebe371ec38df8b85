// The tab order of the controls of one container on a dialog page: the order of the
// container's object list. The windowed dialog controls are listed and moved among each
// other; other objects keep their places. Moving renumbers the controls' tab positions.
#pragma once

#include "platform/core/Types.h"

#include <vector>

class TrptComponent;

class TrptTabOrder {
public:
    // Keeps the container's order as it is now.
    explicit TrptTabOrder(TrptComponent* Container);

    // The listed controls in their order.
    const std::vector<TrptComponent*>& Controls() const { return controls_; }
    // "Name: type" of a listed control.
    static String Caption(TrptComponent* Control);

    // Exchanges the control at Index with the one above or below it, in the list and in
    // the container's objects; false (and nothing done) at the ends.
    bool MoveUp(Integer Index);
    bool MoveDown(Integer Index);
    // Puts the container's objects back into the order they had at the start.
    void Restore();

private:
    bool Exchange(Integer Index, Integer Other);
    void Renumber();

    TrptComponent* container_;
    std::vector<TrptComponent*> saved_;
    std::vector<TrptComponent*> controls_;
};
