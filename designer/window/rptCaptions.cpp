/*
 * Pairs string numbers with setter functions: Bind runs a setter once and stores it, Apply runs
 * them all again, so whatever a setter captures must still exist then.
 */
#include "designer/window/rptCaptions.h"

#include "report/rptResources.h"

#include <algorithm>

void TrptCaptions::Bind(Integer Id, std::function<void(const String&)> Set)
{
    Set(GetResourceString(Id));
    bindings_.push_back({Id, std::move(Set)});
}

void TrptCaptions::Apply() const
{
    std::vector<const Binding*> ordered;
    for (const Binding& b : bindings_) ordered.push_back(&b);
    // Stable, so setters sharing a number run in the order they were bound.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Binding* a, const Binding* b) { return a->Id < b->Id; });
    for (const Binding* b : ordered) b->Set(GetResourceString(b->Id));
}
