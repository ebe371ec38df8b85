/*
 * Lets scripts make, fill, draw and drag image lists by calling the platform's own list classes.
 * The registration at the end ties script names, with their argument counts, to the handlers above
 * it. When a script uses a name, its handler finds the native object through List or DragList,
 * converts the arguments by position and leaves any answer in v. Nothing is kept between calls
 * outside the native objects. Required stands for an object that must be given, while ObjectArgAs
 * can hand on a null pointer.
 */
#include "interp/units/ControlsImageLists.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageList.h"

namespace pasunit {
namespace {

// ---- TCustomImageList ----

TCustomImageList& List(const TPasInterpreterArgs& a) { return Self<TCustomImageList>(a); }

// The two integers go to the constructor in the order the script gave them. No owner is passed
// here.
void CreateSize(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(new TCustomImageList(IntArg(a, 0), IntArg(a, 1)));
}
void Add(Variant& v, TPasInterpreterArgs& a)
{
    // The image must be there, since Required yields a reference; the mask in the next line is a
    // plain pointer and is passed on even when it is null.
    TBitmap& image = Required<TBitmap>(a, 0);
    v = List(a).Add(&image, ObjectArgAs<TBitmap>(a, 1));
}
void AddIcon(Variant& v, TPasInterpreterArgs& a) { v = List(a).AddIcon(&Required<TIcon>(a, 0)); }
void AddImages(Variant&, TPasInterpreterArgs& a) { List(a).AddImages(&Required<TCustomImageList>(a, 0)); }
void AddMasked(Variant& v, TPasInterpreterArgs& a)
{
    // As a statement of its own, this conversion comes before that of the colour. With both
    // arguments wrong, the image is the one refused.
    TBitmap& image = Required<TBitmap>(a, 0);
    v = List(a).AddMasked(&image, TColor(IntArg(a, 1)));
}
void Clear(Variant&, TPasInterpreterArgs& a) { List(a).Clear(); }
void Delete(Variant&, TPasInterpreterArgs& a) { List(a).Delete(IntArg(a, 0)); }
// Scripts draw images enabled.
void Draw(Variant&, TPasInterpreterArgs& a)
{
    TCanvas& canvas = Required<TCanvas>(a, 0);
    List(a).Draw(&canvas, IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), true);
}
void DrawOverlay(Variant&, TPasInterpreterArgs& a)
{
    // As in Draw, the last native parameter is fixed at true, so a script gives five arguments and
    // the list receives six.
    TCanvas& canvas = Required<TCanvas>(a, 0);
    List(a).DrawOverlay(&canvas, IntArg(a, 1), IntArg(a, 2), IntArg(a, 3), TOverlay(IntArg(a, 4)), true);
}
void FileLoad(Variant& v, TPasInterpreterArgs& a)
{
    const TResType type = EnumArg<TResType>(a, 0);
    v = List(a).FileLoad(type, TextArg(a, 1), TColor(IntArg(a, 2)));
}
void GetBitmap(Variant&, TPasInterpreterArgs& a)
{
    // The script passes a bitmap it already has, at position 1 behind the index. The result goes
    // into that object, so v stays unset and there is no new object to free.
    TBitmap& image = Required<TBitmap>(a, 1);
    List(a).GetBitmap(IntArg(a, 0), &image);
}
void GetHotSpot(Variant& v, TPasInterpreterArgs& a) { v = PointValue(List(a).GetHotSpot()); }
void GetIcon(Variant&, TPasInterpreterArgs& a)
{
    TIcon& image = Required<TIcon>(a, 1);
    List(a).GetIcon(IntArg(a, 0), &image);
}
void GetImageBitmap(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(List(a).GetImageBitmap()); }
void GetMaskBitmap(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(List(a).GetMaskBitmap()); }
// Strips of another size than the list's are not loaded: ResourceLoad and FileLoad load
// the strips a script needs.
void GetResource(Variant&, TPasInterpreterArgs&) { NotImplemented("TCustomImageList.GetResource"); }
// The name is registered with its six arguments, so a script's call arrives here and is refused
// under the full member name.
void GetInstRes(Variant&, TPasInterpreterArgs&) { NotImplemented("TCustomImageList.GetInstRes"); }
void HandleAllocated(Variant& v, TPasInterpreterArgs& a) { v = List(a).HandleAllocated(); }
void Insert(Variant&, TPasInterpreterArgs& a)
{
    // Position first, then the image, then the mask, which may be null as in Add.
    TBitmap& image = Required<TBitmap>(a, 1);
    List(a).Insert(IntArg(a, 0), &image, ObjectArgAs<TBitmap>(a, 2));
}
void InsertIcon(Variant&, TPasInterpreterArgs& a)
{
    TIcon& image = Required<TIcon>(a, 1);
    List(a).InsertIcon(IntArg(a, 0), &image);
}
void InsertMasked(Variant&, TPasInterpreterArgs& a)
{
    TBitmap& image = Required<TBitmap>(a, 1);
    List(a).InsertMasked(IntArg(a, 0), &image, TColor(IntArg(a, 2)));
}
void Move(Variant&, TPasInterpreterArgs& a) { List(a).Move(IntArg(a, 0), IntArg(a, 1)); }
void Overlay(Variant& v, TPasInterpreterArgs& a) { v = List(a).Overlay(IntArg(a, 0), TOverlay(IntArg(a, 1))); }
// The list receives the address of the script's own link, so UnRegisterChanges has to be given the
// same object to undo this.
void RegisterChanges(Variant&, TPasInterpreterArgs& a) { List(a).RegisterChanges(&Required<TChangeLink>(a, 0)); }
void UnRegisterChanges(Variant&, TPasInterpreterArgs& a) { List(a).UnRegisterChanges(&Required<TChangeLink>(a, 0)); }
void ResourceLoad(Variant& v, TPasInterpreterArgs& a)
{
    const TResType type = EnumArg<TResType>(a, 0);
    v = List(a).ResourceLoad(type, TextArg(a, 1), TColor(IntArg(a, 2)));
}
// The program's own embedded pictures are the only module's resources here.
void ResInstLoad(Variant& v, TPasInterpreterArgs& a)
{
    IntArg(a, 0);   // the instance: converted as an integer, then not used (no modules here)
    // Behind the instance come the arguments of ResourceLoad, each one place further on: the kind
    // at 1, the name at 2 and the mask colour at 3.
    const TResType type = EnumArg<TResType>(a, 1);
    v = List(a).ResourceLoad(type, TextArg(a, 2), TColor(IntArg(a, 3)));
}
void Replace(Variant&, TPasInterpreterArgs& a)
{
    TBitmap& image = Required<TBitmap>(a, 1);
    List(a).Replace(IntArg(a, 0), &image, ObjectArgAs<TBitmap>(a, 2));
}
void ReplaceIcon(Variant&, TPasInterpreterArgs& a)
{
    TIcon& image = Required<TIcon>(a, 1);
    List(a).ReplaceIcon(IntArg(a, 0), &image);
}
void ReplaceMasked(Variant&, TPasInterpreterArgs& a)
{
    TBitmap& image = Required<TBitmap>(a, 1);
    List(a).ReplaceMasked(IntArg(a, 0), &image, TColor(IntArg(a, 2)));
}
void Count(Variant& v, TPasInterpreterArgs& a) { v = List(a).GetCount(); }
void GetHandle(Variant& v, TPasInterpreterArgs& a) { v = HandleToScript(List(a).GetHandle()); }
// A number that names no handle is refused as the platform refuses a handle of no list.
void SetHandle(const Variant& v, TPasInterpreterArgs& a)
{
    List(a).SetHandle(LiveHandleOfValue<HIMAGELIST, EInvalidOperation>(v, "Invalid image list"));
}

// ---- TDragImageList ----

TDragImageList& DragList(const TPasInterpreterArgs& a) { return Self<TDragImageList>(a); }

void HideDragImage(Variant&, TPasInterpreterArgs& a) { DragList(a).HideDragImage(); }
void ShowDragImage(Variant&, TPasInterpreterArgs& a) { DragList(a).ShowDragImage(); }
void DragUnlock(Variant&, TPasInterpreterArgs& a) { DragList(a).DragUnlock(); }
void SetDragImage(Variant& v, TPasInterpreterArgs& a)
{
    v = DragList(a).SetDragImage(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2));
}
void GetDragCursor(Variant& v, TPasInterpreterArgs& a) { v = DragList(a).GetDragCursor(); }
// Cursor numbers are signed 16-bit values. The cast keeps the low 16 bits, so a script's 65535
// arrives as -1, just as -1 itself does.
void SetDragCursor(const Variant& v, TPasInterpreterArgs& a) { DragList(a).SetDragCursor(SmallInt(v.AsInteger())); }
void Dragging(Variant& v, TPasInterpreterArgs& a) { v = DragList(a).GetDragging(); }
void BeginDrag(Variant& v, TPasInterpreterArgs& a)
{
    v = DragList(a).BeginDrag(WindowArg(a, 0), IntArg(a, 1), IntArg(a, 2));
}
void DragLock(Variant& v, TPasInterpreterArgs& a)
{
    v = DragList(a).DragLock(WindowArg(a, 0), IntArg(a, 1), IntArg(a, 2));
}
void DragMove(Variant& v, TPasInterpreterArgs& a) { v = DragList(a).DragMove(IntArg(a, 0), IntArg(a, 1)); }
void EndDrag(Variant& v, TPasInterpreterArgs& a) { v = DragList(a).EndDrag(); }

} // namespace

// The number after a handler is its argument count and must be one more than the highest position
// the handler reads: DrawOverlay reads 0 to 4 and is registered with 5.
void RegisterControlsImageLists(TUnitRegistrar& R)
{
    // The lr names carry literal numbers, 0 to 5 in this order, while the others take the native
    // constants. Scripts see the numbers, so an lr name must keep its own.
    R.Constants({
        {"dsFocus", plat::dsFocus}, {"dsSelected", plat::dsSelected}, {"dsNormal", plat::dsNormal}, {"dsTransparent", plat::dsTransparent},
        {"itImage", itImage}, {"itMask", itMask}, {"rtBitmap", rtBitmap}, {"rtCursor", rtCursor},
        {"rtIcon", rtIcon}, {"lrDefaultColor", 0}, {"lrDefaultSize", 1}, {"lrFromFile", 2},
        {"lrMap3DColors", 3}, {"lrTransparent", 4}, {"lrMonoChrome", 5},
    });

    const TClass list = TCustomImageList::StaticClass();
    R.Class(list, "TCustomImageList");
    R.Get(list, "Create", &CreateOwned<TCustomImageList>, 1);
    R.Get(list, "CreateSize", &CreateSize, 2);
    R.Get(list, "Assign", &PersistentAssign, 1);
    R.Get(list, "Add", &Add, 2);
    R.Get(list, "AddIcon", &AddIcon, 1);
    R.Get(list, "AddImages", &AddImages, 1);
    R.Get(list, "AddMasked", &AddMasked, 2);
    R.Get(list, "Clear", &Clear);
    R.Get(list, "Delete", &Delete, 1);
    R.Get(list, "Draw", &Draw, 4);
    R.Get(list, "DrawOverlay", &DrawOverlay, 5);
    R.Get(list, "FileLoad", &FileLoad, 3);
    R.Get(list, "GetBitmap", &GetBitmap, 2);
    R.Get(list, "GetHotSpot", &GetHotSpot);
    R.Get(list, "GetIcon", &GetIcon, 2);
    R.Get(list, "GetImageBitmap", &GetImageBitmap);
    R.Get(list, "GetMaskBitmap", &GetMaskBitmap);
    R.Get(list, "GetResource", &GetResource, 5);
    R.Get(list, "GetInstRes", &GetInstRes, 6);
    R.Get(list, "HandleAllocated", &HandleAllocated);
    R.Get(list, "Insert", &Insert, 3);
    R.Get(list, "InsertIcon", &InsertIcon, 2);
    R.Get(list, "InsertMasked", &InsertMasked, 3);
    R.Get(list, "Move", &Move, 2);
    R.Get(list, "Overlay", &Overlay, 2);
    R.Get(list, "RegisterChanges", &RegisterChanges, 1);
    R.Get(list, "ResourceLoad", &ResourceLoad, 3);
    R.Get(list, "ResInstLoad", &ResInstLoad, 4);
    R.Get(list, "Replace", &Replace, 3);
    R.Get(list, "ReplaceIcon", &ReplaceIcon, 2);
    R.Get(list, "ReplaceMasked", &ReplaceMasked, 3);
    R.Get(list, "UnRegisterChanges", &UnRegisterChanges, 1);
    // Registered with Get alone, so Count has no setter; Handle below has both directions.
    R.Get(list, "Count", &Count);
    R.Property(list, "Handle", &GetHandle, &SetHandle);

    // The drag members serve every drag image list; scripts do not name the class.
    const TClass drag = TDragImageList::StaticClass();
    R.Get(drag, "HideDragImage", &HideDragImage);
    R.Get(drag, "ShowDragImage", &ShowDragImage);
    R.Get(drag, "DragUnlock", &DragUnlock);
    R.Get(drag, "SetDragImage", &SetDragImage, 3);
    R.Property(drag, "DragCursor", &GetDragCursor, &SetDragCursor);
    R.Get(drag, "Dragging", &Dragging);
    R.Get(drag, "BeginDrag", &BeginDrag, 3);
    R.Get(drag, "DragLock", &DragLock, 3);
    R.Get(drag, "DragMove", &DragMove, 2);
    R.Get(drag, "EndDrag", &EndDrag);

    // No member is registered for this class here, so whatever a script calls on such a list has
    // to come from the classes it descends from.
    R.Class(TImageList::StaticClass(), "TImageList");
}

} // namespace pasunit
