/*
 * Keeps users and the shared components they refer to in step, so that either side can be
 * destroyed first. Mask and picture links hold one reference, which the component sets and clears
 * itself while adding or removing the link. Date/time links are recorded on both sides: the
 * component counts the uses of each link, and the link lists each component once. RemoveLink and
 * the component's destructor clear both records together.
 */
#include "grid/base/GDDefLinks.h"

#include "grid/base/GDDateTimeControl.h"

#include <algorithm>

// ---- edit masks ----------------------------------------------------------------------------------

TgdMaskLink::~TgdMaskLink()
{
    SetMaskDefs(nullptr);
}

void TgdMaskLink::SetMaskDefs(TgdMaskDefsComponent* defs)
{
    if (defs == maskDefs_)
        return;
    if (maskDefs_)
        maskDefs_->RemoveLink(this);
    // maskDefs_ is not assigned here; it changes only if the component binds the link in these
    // calls.
    if (defs)
        defs->AddLink(this);
}

TgdMaskDefinition* TgdMaskLink::FindMask(const String& name) const
{
    if (name.empty() || !maskDefs_)
        return nullptr;
    return maskDefs_->FindMask(name);
}

// ---- picture lists -------------------------------------------------------------------------------

TgdImageLink::~TgdImageLink()
{
    SetImageList(nullptr);
}

void TgdImageLink::SetImageList(TgdImageListComponent* list)
{
    if (list == imageList_)
        return;
    if (imageList_)
        imageList_->RemoveLink(this);
    if (list)
        list->AddLink(this);
}

// ---- date/time definitions -----------------------------------------------------------------------

TgdDateTimeLink::~TgdDateTimeLink()
{
    // A component outliving its user must not call it back.
    std::vector<TgdDateTimeDefComponent*> defs;
    // Emptied first because RemoveLink erases from linkedTo_, which would upset a loop running
    // over it.
    defs.swap(linkedTo_);
    for (TgdDateTimeDefComponent* def : defs)
        def->RemoveLink(this, true);
}

void TgdDateTimeLink::LinkTo(TgdDateTimeDefComponent* def)
{
    if (!def)
        return;
    // Uses are counted in the component, so two LinkTo calls give a count of 2 but one entry in
    // linkedTo_, and it takes two UnlinkFrom calls to leave.
    def->AddLink(this);
    if (std::find(linkedTo_.begin(), linkedTo_.end(), def) == linkedTo_.end())
        linkedTo_.push_back(def);
}

void TgdDateTimeLink::UnlinkFrom(TgdDateTimeDefComponent* def)
{
    if (!def)
        return;
    def->RemoveLink(this, false);
}

Integer TgdDateTimeDefComponent::IndexOf(const TgdDateTimeLink* link) const
{
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].link == link)
            return Integer(i);
    return -1;
}

void TgdDateTimeDefComponent::AddLink(TgdDateTimeLink* link)
{
    Integer i = IndexOf(link);
    if (i >= 0)
        ++links_[size_t(i)].uses;
    else
        links_.push_back({link, 1});
}

void TgdDateTimeDefComponent::RemoveLink(TgdDateTimeLink* link, bool all)
{
    Integer i = IndexOf(link);
    if (i < 0)
        return;
    Entry& e = links_[size_t(i)];
    // A count of 2 drops to 1 and the link stays; at 0, or with all, both sides forget each other.
    if (--e.uses <= 0 || all) {
        links_.erase(links_.begin() + i);
        auto& defs = link->linkedTo_;
        defs.erase(std::remove(defs.begin(), defs.end(), this), defs.end());
    }
}

TgdDateTimeDefComponent::~TgdDateTimeDefComponent()
{
    // The links may unlink themselves while they are told; each is told once.
    std::vector<Entry> links;
    // With links_ already empty, a RemoveLink call made from a callback finds nothing and returns.
    links.swap(links_);
    // Every back reference is removed before the first callback, so a link no longer lists this
    // component when it is told.
    for (const Entry& e : links) {
        auto& defs = e.link->linkedTo_;
        defs.erase(std::remove(defs.begin(), defs.end(), this), defs.end());
    }
    for (const Entry& e : links)
        e.link->DateTimeDefReleased(this);
}

void TgdDateTimeDefComponent::Changed()
{
    // A copy is walked so that callbacks can add or remove links without upsetting the loop; a
    // link added meanwhile is not told of this change.
    std::vector<Entry> links = links_;
    for (const Entry& e : links)
        e.link->DateTimeDefChanged(this);
}

void TgdDateTimeDefComponent::SetKind(TgdDateTimeKind value)
{
    if (value == kind_)
        return;
    kind_ = value;
    Changed();
}

void TgdDateTimeDefComponent::SetCaption(const String& value)
{
    if (value == caption_)
        return;
    caption_ = value;
    Changed();
}

TClass TgdDateTimeDefComponent::GetControlClass() const { return TgdDateTimeControl::StaticClass(); }

void RegisterDateTimeDefProperties()
{
    // The default given for Kind equals the initial kind_, and the two have to change together.
    plat::Published<TgdDateTimeDefComponent>()
        .Property("Caption", &TgdDateTimeDefComponent::GetCaption, &TgdDateTimeDefComponent::SetCaption)
        .Property("Kind", &TgdDateTimeDefComponent::GetKind, &TgdDateTimeDefComponent::SetKind)
        .Default(dtkDate);
}
