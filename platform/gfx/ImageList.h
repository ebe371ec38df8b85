// Image lists: pictures of one size kept by index, drawn transparent, blended or greyed
// (the framework's etched look for disabled items), with change links for the controls
// that show them.
#pragma once

#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"

// In the platform's namespace: the grid's draw states have the value name dsSelected too.
namespace plat {
TALO_ENUM(TDrawingStyle, dsFocus, dsSelected, dsNormal, dsTransparent);
} // namespace plat
using plat::TDrawingStyle;
TALO_ENUM(TImageType, itImage, itMask);
TALO_ENUM(TResType, rtBitmap, rtCursor, rtIcon);

class TCustomImageList;
class TFiler;
struct HWND__;
using HWND = HWND__*;

// An image list as a handle names it.
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// The number an image is registered under as an overlay (0 .. 14).
using TOverlay = Byte;
constexpr TOverlay MaxOverlay = 14;

// Tells a control that the image list it shows has changed.
class TChangeLink : public TObject {
    TALO_CLASS(TChangeLink, TObject)
public:
    TChangeLink() = default;
    ~TChangeLink() override;
    TCustomImageList* GetSender() const { return sender_; }
    void SetSender(TCustomImageList* Value) { sender_ = Value; }
    virtual void Change();
    TNotifyEvent OnChange;

private:
    TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
    TALO_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    // An image list of the given image size.
    TCustomImageList(Integer AWidth, Integer AHeight, TComponent* AOwner = nullptr);
    ~TCustomImageList() override;
    void Assign(TPersistent* Source) override;

    Integer GetWidth() const { return width_; }
    // Changing the size empties the list.
    void SetWidth(Integer Value);
    Integer GetHeight() const { return height_; }
    void SetHeight(Integer Value);
    Integer GetCount() const { return Integer(images_.size()); }
    Integer GetAllocBy() const { return allocBy_; }
    void SetAllocBy(Integer Value) { allocBy_ = Value; }
    // clNone: transparent pixels show what is below; another colour fills them.
    TColor GetBkColor() const { return bkColor_; }
    void SetBkColor(TColor Value);
    // The colour dsFocus (25 %) and dsSelected (50 %) blend in; clNone: no blending,
    // clDefault: the highlight colour.
    TColor GetBlendColor() const { return blendColor_; }
    void SetBlendColor(TColor Value);
    TDrawingStyle GetDrawingStyle() const { return drawingStyle_; }
    void SetDrawingStyle(TDrawingStyle Value);
    TImageType GetImageType() const { return imageType_; }
    void SetImageType(TImageType Value);
    // Without masks every image is drawn opaque.
    bool GetMasked() const { return masked_; }
    void SetMasked(bool Value);
    bool GetShareImages() const { return shareImages_; }
    void SetShareImages(bool Value) { shareImages_ = Value; }
    bool HandleAllocated() const { return true; }
    // The handle naming the list (valid while the list lives).
    HIMAGELIST GetHandle() const;
    // Takes the size and images of the list a handle names (0 empties this one);
    // EInvalidOperation "Invalid image list" for a handle that names no list.
    void SetHandle(HIMAGELIST Value);
    // Every image side by side in one bitmap, and the masks the same way (white where
    // transparent); both owned by the list and remade after changes.
    HBITMAP GetImageBitmap();
    HBITMAP GetMaskBitmap();

    // A wider image adds one image per Width columns; the mask (white = transparent)
    // may be null. Return the index of the first image added.
    Integer Add(TBitmap* Image, TBitmap* Mask);
    Integer AddIcon(TIcon* Image);
    // MaskColor clDefault takes the bottom-left pixel of the image.
    Integer AddMasked(TBitmap* Image, TColor MaskColor);
    void AddImages(TCustomImageList* Value);
    void Insert(Integer Index, TBitmap* Image, TBitmap* Mask);
    void InsertIcon(Integer Index, TIcon* Image);
    void InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor);
    void Replace(Integer Index, TBitmap* Image, TBitmap* Mask);
    void ReplaceIcon(Integer Index, TIcon* Image);
    void ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor);
    // Index -1 deletes every image. EInvalidOperation for other bad indexes.
    void Delete(Integer Index);
    void Move(Integer CurIndex, Integer NewIndex);
    void Clear();

    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled = true);
    void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
              TImageType AImageType, bool Enabled = true);
    // Registers image ImageIndex as overlay number AOverlay; false for an index outside
    // the list or a number above MaxOverlay.
    bool Overlay(Integer ImageIndex, TOverlay AOverlay);
    // Draws the image, then the image registered as overlay AOverlay on top of it (only
    // the image when none is, or when that image has since left the list).
    void DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay AOverlay,
                     bool Enabled = true);
    void DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay AOverlay,
                     TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled = true);
    // The image on a bitmap of the list's size (transparent pixels in BkColor, or in
    // white when BkColor is clNone); the mask bitmap: white where transparent.
    void GetBitmap(Integer Index, TBitmap* Image);
    void GetMaskBitmap(Integer Index, TBitmap* Mask);
    void GetIcon(Integer Index, TIcon* Image);

    // Loads a strip of images (BMP or PNG) embedded in the program, or from a file,
    // replacing the list; false when there is no such picture.
    bool ResourceLoad(TResType ResType, const String& Name, TColor MaskColor);
    bool FileLoad(TResType ResType, const String& FileName, TColor MaskColor);

    // The point of an image that sits under the mouse while it is dragged: (0, 0) here;
    // drag image lists answer the hot spot of their drag image.
    virtual TPoint GetHotSpot() const { return {}; }

    void RegisterChanges(TChangeLink* Value);
    void UnRegisterChanges(TChangeLink* Value);
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    // The images travel in component streams as the binary property "Bitmap".
    void DefineProperties(TFiler* Filer) override;

private:
    void FreeStrips();
    using Image = std::vector<uint32_t>;   // 0xAARRGGBB, alpha 0 where transparent
    std::vector<Image> Split(TBitmap* image, TBitmap* mask, bool byColor, TColor maskColor) const;
    Image FromIcon(TIcon* icon) const;
    void CheckIndex(Integer Index, bool allowEnd = false) const;
    // The pixels drawn for an image in a style: blended, on the background colour.
    Image Compose(const Image& img, TDrawingStyle style, TImageType type) const;
    void LoadData(TResType ResType, const std::vector<Byte>& Data, TColor MaskColor);
    // Keeps overlays on their images when Delta images are inserted (positive) or
    // deleted (negative) at From.
    void MoveOverlays(Integer From, Integer Delta);
    // The streamed form: a header (signature, count, size, overlays) and the images as
    // one 32-bit BMP strip (alpha 0 where transparent) followed by the 1-bit mask strip.
    std::vector<Byte> WriteImages();
    void ReadImages(const std::vector<Byte>& Data);

    Integer width_ = 16, height_ = 16;
    Integer allocBy_ = 4;
    TColor bkColor_ = clNone;
    TColor blendColor_ = clNone;
    TDrawingStyle drawingStyle_ = plat::dsNormal;
    TImageType imageType_ = itImage;
    bool masked_ = true;
    bool shareImages_ = false;
    Integer updateCount_ = 0;
    bool changedWhileUpdating_ = false;
    std::vector<Image> images_;
    std::vector<Integer> overlays_ = std::vector<Integer>(MaxOverlay + 1, -1);   // image index per overlay
    std::vector<TChangeLink*> links_;
    HBITMAP imageStrip_ = nullptr;
    HBITMAP maskStrip_ = nullptr;
};

// An image list whose image can follow the mouse in a drag. The drag image is kept as
// state only (the image and hot spot chosen, the window it is locked to, where it is
// and whether it shows); it is not drawn on screen. Capturing the mouse for the drag is
// the caller's part.
class TDragImageList : public TCustomImageList {
    TALO_CLASS(TDragImageList, TCustomImageList)
public:
    using TCustomImageList::TCustomImageList;

    // Chooses the dragged image and its hot spot; false for an index outside the list.
    bool SetDragImage(Integer Index, Integer HotSpotX, Integer HotSpotY);
    TPoint GetHotSpot() const override { return hotSpot_; }
    // Starts a drag over Window at (X, Y) in its coordinates: the image is locked to the
    // window and shows. False while a drag is on, or when the list has no drag image.
    bool BeginDrag(HWND Window, Integer X, Integer Y);
    // Locks the image of a drag that is on to another window (at XPos, YPos); false when
    // no drag is on or the image is locked to that window already.
    bool DragLock(HWND Window, Integer XPos, Integer YPos);
    // Lets go of the window: the image no longer shows until it is locked again.
    void DragUnlock();
    // Moves the image; false when no drag is on.
    bool DragMove(Integer X, Integer Y);
    // Ends the drag; false when none was on.
    bool EndDrag();
    // Shows or hides the image of a locked drag.
    void ShowDragImage();
    void HideDragImage();
    bool GetDragging() const { return dragging_; }
    // The cursor number shown while dragging (crNone, -1, by default).
    SmallInt GetDragCursor() const { return dragCursor_; }
    void SetDragCursor(SmallInt Value) { dragCursor_ = Value; }
    HWND GetDragWindow() const { return dragWindow_; }
    TPoint GetDragPosition() const { return dragPos_; }
    bool GetDragImageVisible() const { return dragging_ && dragWindow_ && shown_; }

private:
    Integer dragIndex_ = 0;
    TPoint hotSpot_;
    bool dragging_ = false;
    bool shown_ = false;
    HWND dragWindow_ = nullptr;
    TPoint dragPos_;
    SmallInt dragCursor_ = -1;
};

class TImageList : public TDragImageList {
    TALO_CLASS(TImageList, TDragImageList)
public:
    using TDragImageList::TDragImageList;
};
