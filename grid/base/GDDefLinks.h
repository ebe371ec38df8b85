// Shared definitions a grid takes from separate components on its form: named edit
// masks, named pictures and date/time drop-down definitions. The components are
// abstract: a program supplies its own, and until it does no mask, picture list or
// date/time definition exists. Each user (a grid or an editor) refers to a component
// through a link object that the component knows, so that it can tell its users when
// its contents change or when it goes away.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/TypInfo.h"

#include <vector>

// The error a grid raises for a value its edit mask refuses.
TALO_EXCEPTION(EgdMaskError, Exception, "");

class TgdMaskDefsComponent;
class TgdImageListComponent;
class TBitmap;
class Variant;
class TgdDateTimeDefComponent;

// ---- edit masks ----------------------------------------------------------------------------------

// One named mask as a mask definitions component hands it out (the component keeps it).
class TgdMaskDefinition {
public:
    virtual ~TgdMaskDefinition() = default;
    // Bit 0: check each insertion while typing (the edit box); bit 1: check the whole
    // value when a cell edit ends (the grid).
    virtual Integer CheckModes() = 0;
    // Bit 0 is passed to Validate for an insertion, bit 1 at the end of an edit.
    virtual Integer Options() = 0;
    // Whether text with addText inserted at the 1-based position is acceptable; the mask
    // may rewrite addText. While typing final is false; at the end of an edit addText is
    // empty, final true and position the text length + 1.
    virtual bool Validate(const String& text, String& addText, Integer option, bool final,
                          Integer position) = 0;
};

// A user's reference to a mask definitions component.
class TgdMaskLink : public TPersistent {
    TALO_CLASS(TgdMaskLink, TPersistent)
    friend class TgdMaskDefsComponent;

public:
    TgdMaskLink() = default;
    // Unlinks from the component.
    ~TgdMaskLink() override;

    TgdMaskDefsComponent* GetMaskDefs() const { return maskDefs_; }
    // Nothing when it is the linked component; otherwise the old component's RemoveLink,
    // then the new one's AddLink (which set the reference).
    void SetMaskDefs(TgdMaskDefsComponent* defs);
    // Nullptr for an empty name or without a component.
    TgdMaskDefinition* FindMask(const String& name) const;

    // The component is going away; its definitions changed.
    virtual void MaskDefsReleased() {}
    virtual void MaskDefsChanged() {}

private:
    TgdMaskDefsComponent* maskDefs_ = nullptr;
};

class TgdMaskDefsComponent : public TComponent {
    TALO_CLASS(TgdMaskDefsComponent, TComponent)

public:
    using TComponent::TComponent;
    // Implementations keep their links, set or clear each link's reference through
    // BindLink and tell the links through MaskDefsReleased and MaskDefsChanged.
    virtual void RemoveLink(TgdMaskLink* link) = 0;
    virtual void AddLink(TgdMaskLink* link) = 0;
    virtual TgdMaskDefinition* FindMask(const String& name) = 0;

protected:
    // Points the link at this component (bound) or at nothing.
    void BindLink(TgdMaskLink* link, bool bound) { link->maskDefs_ = bound ? this : nullptr; }
};

// ---- picture lists -------------------------------------------------------------------------------

// A user's reference to a picture list component.
class TgdImageLink : public TPersistent {
    TALO_CLASS(TgdImageLink, TPersistent)
    friend class TgdImageListComponent;

public:
    TgdImageLink() = default;
    ~TgdImageLink() override;

    TgdImageListComponent* GetImageList() const { return imageList_; }
    // The same protocol as TgdMaskLink::SetMaskDefs.
    void SetImageList(TgdImageListComponent* list);

    virtual void ImageListReleased() {}
    virtual void ImageListChanged() {}

private:
    TgdImageListComponent* imageList_ = nullptr;
};

// One picture of a picture list as the list hands it out (the list keeps it).
struct TgdImageItem {
    String Name;
    // The qualifying name: a picture is shown as "Group.Name" when it is not empty.
    String Group;
    Integer Index = -1;
    TBitmap* Bitmap = nullptr;
    // The colour drawn transparently; the "no colour" value 0x1FFFFFFF when none.
    Integer TransparentColor = 0x1FFFFFFF;
};

class TgdImageListComponent : public TComponent {
    TALO_CLASS(TgdImageListComponent, TComponent)

public:
    using TComponent::TComponent;
    // As for mask definitions: implementations keep their links and bind them.
    virtual void AddLink(TgdImageLink* link) = 0;
    virtual void RemoveLink(TgdImageLink* link) = 0;
    // The picture of a key number or of a name ("Group.Name" or the bare name); nullptr
    // when the list has none.
    virtual const TgdImageItem* GetImage(const Variant& key) = 0;
    // The list's name, stored with picture references.
    virtual String GetListName() = 0;
    // The key of the picture at a 0-based index; negative when none.
    virtual Integer KeyOfIndex(Integer index) = 0;
    virtual bool Exists(const Variant& key) = 0;
    // The index of a picture name; negative when none.
    virtual Integer IndexOfName(const String& name) = 0;
    // The key after (before) a key; negative when none.
    virtual Integer NextKey(Integer key) = 0;
    virtual Integer PriorKey(Integer key) = 0;

protected:
    void BindLink(TgdImageLink* link, bool bound) { link->imageList_ = bound ? this : nullptr; }
};

// ---- date/time definitions -----------------------------------------------------------------------

// A user's counted registration with date/time definition components.
class TgdDateTimeLink : public TPersistent {
    TALO_CLASS(TgdDateTimeLink, TPersistent)
    friend class TgdDateTimeDefComponent;

public:
    TgdDateTimeLink() = default;
    // Leaves every component it is still registered with.
    ~TgdDateTimeLink() override;

    // One more or one less use of the component (nullptr ignored).
    void LinkTo(TgdDateTimeDefComponent* def);
    void UnlinkFrom(TgdDateTimeDefComponent* def);

    // The component is going away; its settings changed.
    virtual void DateTimeDefReleased(TgdDateTimeDefComponent* /*def*/) {}
    virtual void DateTimeDefChanged(TgdDateTimeDefComponent* /*def*/) {}

private:
    std::vector<TgdDateTimeDefComponent*> linkedTo_;
};

// What a date/time drop-down edits: a date, a time of day or both.
TALO_ENUM(TgdDateTimeKind, dtkDate, dtkTime, dtkDateTime);

// A date/time drop-down definition: what its control edits, the caption of its pop-up
// window and the class of the control that edits it, with the registry of the links
// using it (a use count per link).
class TgdDateTimeDefComponent : public TComponent {
    TALO_CLASS(TgdDateTimeDefComponent, TComponent)

public:
    using TCreateArg = TComponent;
    using TComponent::TComponent;
    // Tells every link, in the order they came, that the component goes away.
    ~TgdDateTimeDefComponent() override;

    TgdDateTimeKind GetKind() const { return kind_; }
    // A change is told to every link.
    void SetKind(TgdDateTimeKind value);
    String GetCaption() const { return caption_; }
    void SetCaption(const String& value);
    // The class of the control a grid creates to edit the definition's values: a
    // TgdDateTimeControl or a class derived from it.
    virtual TClass GetControlClass() const;

    // A listed link counts one more use; a new one is appended with one.
    void AddLink(TgdDateTimeLink* link);
    // One use less; the link leaves with its last use, or at once with all.
    void RemoveLink(TgdDateTimeLink* link, bool all);
    Integer LinkCount() const { return Integer(links_.size()); }
    TgdDateTimeLink* GetLink(Integer index) const { return links_[size_t(index)].link; }
    Integer GetLinkUses(Integer index) const { return links_[size_t(index)].uses; }

private:
    struct Entry {
        TgdDateTimeLink* link;
        Integer uses;
    };
    Integer IndexOf(const TgdDateTimeLink* link) const;
    void Changed();
    std::vector<Entry> links_;
    TgdDateTimeKind kind_ = dtkDate;
    String caption_;
};

// Publishes the definition's settings (run at start-up).
void RegisterDateTimeDefProperties();
