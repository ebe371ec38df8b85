// The report object tree. Every object of a report is a TrptComponent: it has a parent
// and an ordered list of children (the tree), bounds in report units (pixels at 96 per
// inch) with design-time restrictions, a font that can follow its parent's, names unique
// within the report, and copying and streaming through the report XML serializer. The
// platform owner of every object is the report that contains it; the tree is kept apart
// in Parent and Objects. TrptReportComponent is the base of everything that takes part in
// output.
#pragma once

#include "platform/core/Lists.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"
#include "report/rptUtils.h"

#include <vector>

class TCanvas;
class TStream;
class TWideStrings;
class TrptDataSet;
class TrptPage;
class TrptReport;
class TrptXMLItem;
class TrptXMLSerializer;

TALO_ENUM(TrptRestriction, rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit);
using TrptRestrictions = Set<TrptRestriction>;
TALO_ENUM(TrptObjectStyleItem, osContainer, osOutput, osFullText);
using TrptObjectStyle = Set<TrptObjectStyleItem>;
// Placement of a view inside its container (AlignChildren).
TALO_ENUM(TrptAlign, baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient);

// Obj as a T when its class is T or derives from T, nullptr otherwise. The class metadata
// answers in a few steps where dynamic_cast walks the type tree: the engine and the
// serializer ask this for every object they go over.
template <class T>
T* rptObjectAs(TObject* Obj)
{
    return Obj && Obj->InheritsFrom(T::StaticClass()) ? static_cast<T*>(Obj) : nullptr;
}

// Two report coordinates are equal when they differ by at most 0.0001.
bool rptDiffers(Extended A, Extended B);
// Rounded to 8 decimals (ties to even), as page sizes are stored.
Extended rptRound8(Extended Value);

// Where an object stood when the designer began to scale a group of selected objects:
// its absolute left and top, its width and height.
struct TrptStartBounds {
    Extended AbsLeft = 0;
    Extended AbsTop = 0;
    Extended Width = 0;
    Extended Height = 0;
};

class TrptComponent : public TComponent {
    TALO_CLASS(TrptComponent, TComponent)
public:
    // An owner that is a report object makes this object its child and the platform
    // owner the report containing it; any other owner owns the object directly.
    explicit TrptComponent(TComponent* AOwner);
    ~TrptComponent() override;

    // From another report object: its properties (not its name, not its children); this
    // object loses its own children. Anything else is ignored.
    void Assign(TPersistent* Source) override;
    // Names are unique in the report, ignoring case; a change of case alone is ignored.
    void SetName(const String& NewName) override;

    TrptComponent* GetParent() const { return parent_; }
    // Moves the object to the end of AParent's children (nullptr: out of the tree) and
    // takes the parent's font when ParentFont is set.
    virtual void SetParent(TrptComponent* AParent);
    TList* GetObjects() const { return &objects_; }
    Integer ChildCount() const { return objects_.Count(); }
    TrptComponent* Child(Integer Index) const;
    // Every descendant in pre-order (each child followed by its descendants); the list is
    // this object's cache and changes with the next call.
    TList* GetAllObjects();
    // The nearest page / report among this object and its ancestors.
    TrptPage* GetPage();
    TrptReport* GetReport();

    Extended GetLeft() const { return left_; }
    Extended GetTop() const { return top_; }
    Extended GetWidth() const { return width_; }
    Extended GetHeight() const { return height_; }
    // In the designer rfDontMove keeps Left and Top, rfDontSize Width and Height.
    virtual void SetLeft(Extended Value);
    virtual void SetTop(Extended Value);
    virtual void SetWidth(Extended Value);
    virtual void SetHeight(Extended Value);
    void SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight);
    Extended GetAbsLeft() const;
    Extended GetAbsTop() const;

    TFont* GetFont() const { return &font_; }
    // Copies the font; the object no longer follows its parent's.
    virtual void SetFont(TFont* Value);
    bool GetParentFont() const { return parentFont_; }
    virtual void SetParentFont(bool Value);
    bool GetVisible() const { return visible_; }
    virtual void SetVisible(bool Value) { visible_ = Value; }
    TrptRestrictions GetRestrictions() const { return restrictions_; }
    void SetRestrictions(TrptRestrictions Value) { restrictions_ = Value; }
    Integer GetGroupIndex() const { return groupIndex_; }
    void SetGroupIndex(Integer Value) { groupIndex_ = Value; }
    // The stem of generated names: NameStem when set, else the class name without its
    // first "Trpt" and its first NameStemSuffix ("View").
    String GetNameStem() const;

    // The first descendant named AName (ignoring case); never this object itself.
    // While a read into the report goes on (LoadFromStream), the report answers from an
    // index of its descendants' names: a read names every object it makes, and each new
    // name is looked up in the whole report.
    TrptComponent* FindObject(const String& AName);
    // Names the object NameStem + the smallest number no object of its report has.
    void CreateUniqueName();
    bool IsAncestor() const;
    bool IsReading() const;
    // The dataset a DataSetName writer binds to: by name among the report's allowed
    // datasets, or (the default) in the global dataset list, skipping datasets of other
    // reports; nil for an empty name; DataSet for a name no dataset has, and outside a
    // report.
    TrptDataSet* FindDataSet(TrptDataSet* DataSet, const String& Name);
    // Makes this object a copy of Source with its descendants.
    void AssignAll(TrptComponent* Source, bool Copying = false);

    virtual String TypeCaption();

    // ---- what the designer calls ----
    // A new object of ObjectClass (a report object class) on AParent, as the designer
    // inserts it: Designing is set before its constructor runs, so every writer called
    // while it is built sees it; then the palette entry's Flags choose the variant
    // (ApplyDesignerFlags). An object that fails to apply its flags is freed again.
    static TrptComponent* CreateForDesigner(TClass ObjectClass, TrptComponent* AParent, Word Flags);
    // The objects a container object offers to the design surface's hit test and rubber
    // band (osContainer in ObjectStyle); the base: its own children.
    virtual TList* GetContainerObjects() { return GetObjects(); }
    // A container takes a newly inserted object; true when it did. The base: false.
    virtual bool ContainerAdd(TrptComponent* /*Object*/) { return false; }
    // A press on a container at client pixel (X, Y) of the design surface (Sender); true
    // when the container handles it itself. The base: false.
    virtual bool ContainerMouseDown(TObject* /*Sender*/, Integer /*X*/, Integer /*Y*/) { return false; }
    // Every hover over and drag of a container, and the release that ends the drag. The
    // base does nothing.
    virtual void ContainerMouseMove(TObject* /*Sender*/, Integer /*X*/, Integer /*Y*/) {}
    virtual void ContainerMouseUp(TObject* /*Sender*/, Integer /*X*/, Integer /*Y*/) {}
    // Called on each object pasted from the designer's clipboard once it is on the page.
    // The base does nothing.
    virtual void AfterPaste() {}
    // Called on every object as the report prepares its script for a run, and on every
    // database dataset before the designer opens on the report. The base does nothing.
    virtual void BeforeStart() {}
    // Called by the engine with each data band it has output, on every object of its
    // notify list. The base does nothing.
    virtual void OnNotify(TrptComponent* /*Sender*/) {}

    // Aligns the child views by their Align values (views answer GetAlignment).
    virtual void AlignChildren();
    // Frees the children, except those of an inherited form (csAncestor), which are
    // kept and cleared.
    virtual void Clear();
    // Reads report XML into this object (cleared first); the report collects the
    // messages of the read in its ErrorLog.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream, bool SaveChildren = true, bool WithDefaults = false,
                              bool Copying = false);
    // The object tree alone to and from an element tree held in memory: what the two above
    // write and read (string values as UTF-8), with no document text written and parsed.
    // A report's own file handling (compression, encryption, its password and the settings
    // a file cannot change) is not part of it.
    void SaveToItem(TrptXMLItem* Item, bool SaveChildren, bool WithDefaults, bool Copying);
    void LoadFromItem(TrptXMLItem* Item);

    // What differs from Ref (an object of the same class) as attribute text; prepared
    // pages store output objects this way.
    virtual String WriteChangedAttributes(TrptComponent* Ref);
    String WriteGeometryDiff(TrptComponent* Ref);
    // The complete attribute text, followed by the geometry difference to Ref when given.
    String WriteFullText(TrptComponent* Ref);

    // Text objects answer their lines, which report files carry as the Text attribute;
    // other objects answer nullptr.
    virtual TWideStrings* TextLines() { return nullptr; }
    // Views answer true and their Align value; other objects take no part in alignment.
    virtual bool GetAlignment(TrptAlign& /*Align*/) const { return false; }

    bool Designing = false;
    bool LoadingAttributes = false;
    // Set while the object is drawn on a printer canvas.
    bool Printing = false;
    bool Writing = false;
    bool FromAncestor = false;
    TrptObjectStyle ObjectStyle{osOutput};
    String NameStem;
    // The bounds the engine saves while it prepares a report (SaveBounds).
    TrptFloatRect DesignBounds;
    // The designer's record of where the object stood when a group scaling began.
    TrptStartBounds StartBounds;
    // The alias under which prepared pages know the object's source copy, and the link
    // between an object of the report and that copy (both ways, during a run).
    String OutputAlias;
    TrptComponent* TwinObject = nullptr;
    // For an object moved into a vertical band: the horizontal band it came from, whose
    // rows receive its copies.
    TrptComponent* HostBand = nullptr;

protected:
    friend class TrptXMLSerializer;
    // The font changed: the object no longer follows its parent, and the children that
    // follow this one take the new font.
    virtual void FontChanged(TObject* Sender);
    // The word that generated names leave out of the class name after "Trpt".
    virtual const char* NameStemSuffix() const { return "View"; }
    // The flags of the palette entry an object is inserted from (CreateForDesigner); the
    // base has no variants.
    virtual void ApplyDesignerFlags(Word /*Flags*/) {}
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    // Forgets a host band that is freed.
    void Notification(TComponent* AComponent, TOperation Operation) override;
    TComponent* GetChildOwner() override { return this; }
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return parent_; }
    void SetParentComponent(TComponent* Value) override;

    // On a report: how many Clear calls are freeing objects of its tree.
    Integer freeingObjects_ = 0;

private:
    struct NameIndex;
    class ReadScope;
    // Clears the object and reads into it from Item or the serializer's stream (nil Item).
    void ReadWith(TrptXMLSerializer& Serializer, TrptXMLItem* Item);
    // The views aligned to the left, the right or the width, each against its neighbour.
    void AlignSideBySide();
    void CollectAll(TList* list) const;
    // This object and its descendants enter (Add) or leave the name index of every
    // object from Above up that keeps one.
    void IndexNamesAbove(TrptComponent* Above, bool Add);

    TrptComponent* parent_ = nullptr;
    int8_t isReport_ = -1;   // whether this object is a report, once an object below asked
    std::unique_ptr<NameIndex> nameIndex_;   // the descendants by name, during a read only
    mutable TList objects_;   // the children; GetObjects hands them out from a const object
    std::unique_ptr<TList> allObjects_;
    mutable TFont font_;   // GetFont hands it out from a const object
    Extended left_ = 0;
    Extended top_ = 0;
    Extended width_ = 0;
    Extended height_ = 0;
    bool parentFont_ = true;
    bool visible_ = true;
    TrptRestrictions restrictions_;
    Integer groupIndex_ = 0;
};

// The type of the script event properties of one kind (TrptNotifyEvent, TrptMouseEvent
// ...): a string type, as the properties hold the name of a script procedure; its name
// tells the designer which parameter list a handler of the event has. One per name.
PTypeInfo rptEventType(const char* TypeName);

// The font attributes in which Font differs from RefFont (Font.Name, Font.Size,
// Font.Color, Font.Style as a bit sum, Font.Charset).
String WriteFontDiff(TFont* Font, TFont* RefFont);

class TrptReportComponent : public TrptComponent {
    TALO_CLASS(TrptReportComponent, TrptComponent)
public:
    explicit TrptReportComponent(TComponent* AOwner) : TrptComponent(AOwner) {}

    // Draws the object; classes that draw nothing raise the abstract-method error.
    virtual void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                      Extended OffsetY);
    // DesignBounds := the bounds, and back (through the bounds writers).
    virtual void SaveBounds();
    // Fetches what the object shows for the record being output (the base: nothing).
    virtual void GetData() {}
    virtual void RestoreBounds();
    // The text the object shows, for searching and exporting (the base: empty).
    virtual String GetOutputText() { return String(); }
    // (AbsLeft, AbsTop, AbsLeft + Width, AbsTop + Height).
    virtual TrptFloatRect GetAbsBounds();

    const String& GetDescription() const { return description_; }
    void SetDescription(const String& Value) { description_ = Value; }

    // Names of the script procedures the report runs for the object (empty: none).
    String OnAfterData;
    String OnAfterPrint;
    String OnBeforePrint;
    String OnPreviewClick;
    String OnPreviewDblClick;

    // Run-time state of the engine: the objects directly below this one (or, for a band,
    // its objects with nothing above them) that move down when it grows, and how much it
    // grew while its band was prepared.
    std::vector<TrptReportComponent*> ShiftDependents;
    Extended StretchDelta = 0;

private:
    String description_;
};

// The link of an object to a report dataset, by the dataset itself (DataSet) or by its
// UserName (DataSetName). The owner is told when the dataset goes and forwards the
// notice to Removed.
class TrptDataSetLink {
public:
    explicit TrptDataSetLink(TrptComponent* Owner) : owner_(Owner) {}

    TrptDataSet* Get() const { return dataSet_; }
    // Also takes the dataset's UserName as the name.
    void Set(TrptDataSet* Value);
    // The dataset's UserName while one is bound, else the name given.
    String GetName() const;
    // Binds the dataset of that name as the owner's FindDataSet finds it.
    void SetName(const String& Value);
    void Removed(TComponent* Component);

private:
    TrptComponent* owner_;
    TrptDataSet* dataSet_ = nullptr;
    String name_;
};

// Publishes the members of the tree's classes (start-up of the library).
void PublishComponentTree();
