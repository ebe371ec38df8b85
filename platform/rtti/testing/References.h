// References between components, swept as tables: a holder points at a component it does
// not own (a data source, a popup menu, an image list, a focus control ...). The component
// pointed at goes while the holder points at it, in every way it can go; the holder must
// let go of it and then paint, stream and work without it, never reading freed memory
// (the tests run under the address sanitizer).
//
//     plat::test::CheckReferencesLetGo(form, {
//         {"PopupMenu", [](TComponent* o) { return new TPopupMenu(o); },
//          [&](TComponent* t) { edit->SetPopupMenu(static_cast<TPopupMenu*>(t)); },
//          [&]() -> TComponent* { return edit->GetPopupMenu(); }},
//     }, plat::test::RepaintAllWindows);
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Component.h"

#include <functional>
#include <utility>
#include <vector>

namespace plat::test {

// How the component pointed at goes.
enum class Going {
    BySelf,        // owned by the holder's root, beside the holder, and freed by itself
    WithOwner,     // owned by a component of its own, which is freed
    Unowned,       // without an owner, freed by itself
    Custom,        // as the reference's own `go` says (a reload, an undo ...)
};

const char* GoingName(Going way);

struct Reference {
    using Make = std::function<TComponent*(TComponent* owner)>;
    using Link = std::function<void(TComponent* target)>;
    using Linked = std::function<TComponent*()>;

    Reference(String name, Make make, Link link, Linked linked, std::function<void()> afterwards = {})
        : name(std::move(name)), make(std::move(make)), link(std::move(link)), linked(std::move(linked)),
          afterwards(std::move(afterwards))
    {
    }
    // Sweeps only these ways.
    Reference& Ways(std::vector<Going> only)
    {
        ways = std::move(only);
        return *this;
    }
    // Sweeps also the program's own way: `goes` makes the target as the program does, links
    // it and makes it go (a report loaded again, an insertion undone).
    Reference& AlsoGoing(std::function<void()> goes)
    {
        go = std::move(goes);
        ways.push_back(Going::Custom);
        return *this;
    }

    String name;
    // Makes the component pointed at with the given owner (nullptr: none).
    Make make;
    // Points the holder at it.
    Link link;
    // What the holder points at now (nullptr: nothing), found without touching it.
    Linked linked;
    // Checks what the holder did beyond letting go (a column unbound, an event fired) and
    // uses it; may be empty.
    std::function<void()> afterwards;
    std::vector<Going> ways = {Going::BySelf, Going::WithOwner, Going::Unowned};
    std::function<void()> go;
};

// For each reference and each of its ways: makes the target, links it and checks the
// link; makes it go; checks that the holder let go of it; redraws (the test robot's
// RepaintAllWindows for holders on the screen, nothing by default); writes `root` (the
// holder's form or owner) to a component stream; runs `afterwards`. Failures name the
// reference and the way.
void CheckReferencesLetGo(TComponent* root, const std::vector<Reference>& references,
                          const std::function<void()>& redraw = {});

} // namespace plat::test
