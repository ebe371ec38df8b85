// Cell buttons and the grid's definition links. A cell can show a button at its right
// edge: the combo arrow, a plain ("detail") button, vertical or horizontal spin arrows or
// a date/time button. The button objects hold what the grid needs to lay out and draw
// them (bitmap, face size, transparent colour); the grid creates one per button type and
// shares it between cells, and a column may own a plain button with a bitmap of its own.
// The grid's links to the mask, picture and date/time definition components pass the
// components' notifications on to the grid.
#pragma once

#include "grid/base/GDDefLinks.h"
#include "platform/gfx/Colors.h"

#include <memory>

class TBitmap;

// What cell buttons and definition links ask of the grid they serve (the grid control
// implements it).
class TgdLinkedGrid {
public:
    // Pixels of the raised edge around a button face.
    virtual Integer GetButtonEdgeWidth() const = 0;
    // The picture list changed or went away: the grid repaints.
    virtual void ImageLinkChanged() = 0;
    virtual void ImageLinkReleased() = 0;
    // A date/time definition goes away: the grid, its columns, rows and cells drop it.
    virtual void DateTimeDefRemoved(TgdDateTimeDefComponent* def) = 0;
    // A date/time definition's settings changed.
    virtual void DateTimeDefReplaced(TgdDateTimeDefComponent* /*def*/) {}

protected:
    ~TgdLinkedGrid() = default;
};

// The combo arrow and the detail glyph every grid shares (loaded at the grid library's
// start-up from "GDARROWCOMBO" and "GDBUTDETAIL").
TBitmap* GridArrowBitmap();
TBitmap* GridDetailBitmap();
void LoadButtonBitmaps();
void FreeButtonBitmaps();

class TgdCustomButton : public TObject {
    TALO_CLASS(TgdCustomButton, TObject)

public:
    // Stores the values as given; a bitmap is copied and the copy owned.
    TgdCustomButton(TgdLinkedGrid* grid, Integer height, Integer width, TColor transparentColor,
                    TBitmap* bitmap);
    ~TgdCustomButton() override;

    virtual TBitmap* GetBitmap() const { return bitmap_.get(); }
    virtual Integer GetHeight() const { return height_; }
    virtual Integer GetWidth() const { return width_; }
    virtual TColor GetTransparentColor() const { return transparentColor_; }
    // Takes a copy, or none for nullptr or a bitmap the button shares.
    virtual void SetBitmap(TBitmap* bitmap);
    virtual void SetHeight(Integer value) { height_ = value; }
    virtual void SetWidth(Integer value) { width_ = value; }
    virtual void SetTransparentColor(TColor value) { transparentColor_ = value; }
    // The face with the edges on both sides.
    virtual Integer GetTotalWidth() const;
    virtual Integer GetTotalHeight() const;
    virtual bool IsDefaultBitmap() const { return true; }

    TgdLinkedGrid* GetGrid() const { return grid_; }
    // The bitmap the button owns (nullptr when it draws a shared one or none).
    TBitmap* GetOwnBitmap() const { return bitmap_.get(); }

protected:
    // A bitmap the button shows without copying it.
    virtual bool IsSharedBitmap(const TBitmap* /*bitmap*/) const { return false; }

private:
    TgdLinkedGrid* grid_;
    std::unique_ptr<TBitmap> bitmap_;
    Integer height_, width_;
    TColor transparentColor_;
};

// A button that shows a glyph all grids share unless it was given a bitmap of its own.
class TgdGlyphButton : public TgdCustomButton {
    TALO_CLASS(TgdGlyphButton, TgdCustomButton)

public:
    // The own bitmap, else the shared glyph.
    TBitmap* GetBitmap() const override;
    bool IsDefaultBitmap() const override { return GetBitmap() == Glyph(); }

protected:
    TgdGlyphButton(TgdLinkedGrid* grid, Integer height, Integer width, TColor transparentColor)
        : TgdCustomButton(grid, height, width, transparentColor, nullptr)
    {
    }
    // The shared glyph the button shows while it owns no bitmap.
    virtual TBitmap* Glyph() const = 0;
    bool IsSharedBitmap(const TBitmap* bitmap) const override { return bitmap == Glyph(); }
};

// The combo arrow, or a bitmap of its own.
class TgdComboButton : public TgdGlyphButton {
    TALO_CLASS(TgdComboButton, TgdGlyphButton)

public:
    TgdComboButton(TgdLinkedGrid* grid, Integer height, Integer width, TColor transparentColor,
                   TBitmap* bitmap);

protected:
    TBitmap* Glyph() const override { return GridArrowBitmap(); }
};

// The detail button, or a bitmap of its own (a column's own button).
class TgdNormalButton : public TgdGlyphButton {
    TALO_CLASS(TgdNormalButton, TgdGlyphButton)

public:
    TgdNormalButton(TgdLinkedGrid* grid, Integer height, Integer width, TColor transparentColor,
                    TBitmap* bitmap);

protected:
    TBitmap* Glyph() const override { return GridDetailBitmap(); }
};

// Made with the detail bitmap it has the pop-up look; with the arrow or a bitmap of its
// own the drop-down look.
class TgdDateTimeButton : public TgdGlyphButton {
    TALO_CLASS(TgdDateTimeButton, TgdGlyphButton)

public:
    TgdDateTimeButton(TgdLinkedGrid* grid, Integer height, Integer width, TColor transparentColor,
                      TBitmap* bitmap);
    bool IsPopup() const { return popup_; }

protected:
    TBitmap* Glyph() const override { return popup_ ? GridDetailBitmap() : GridArrowBitmap(); }
    // Both shared glyphs.
    bool IsSharedBitmap(const TBitmap* bitmap) const override;

private:
    bool popup_ = false;
};

// Two arrows above each other, each Height high with one pixel between them.
class TgdVertSpinButton : public TgdCustomButton {
    TALO_CLASS(TgdVertSpinButton, TgdCustomButton)

public:
    using TgdCustomButton::TgdCustomButton;
    Integer GetTotalHeight() const override { return 2 * GetHeight() + 1; }
};

// Two arrows side by side, each Width wide with one pixel between them.
class TgdHorzSpinButton : public TgdCustomButton {
    TALO_CLASS(TgdHorzSpinButton, TgdCustomButton)

public:
    using TgdCustomButton::TgdCustomButton;
    Integer GetTotalWidth() const override { return 2 * GetWidth() + 1; }
};

// ---- the grid's links ------------------------------------------------------------------------------

class TgdGridMaskLink : public TgdMaskLink {
    TALO_CLASS(TgdGridMaskLink, TgdMaskLink)

public:
    explicit TgdGridMaskLink(TgdLinkedGrid* grid) : grid_(grid) {}
    TgdLinkedGrid* GetGrid() const { return grid_; }

private:
    TgdLinkedGrid* grid_;
};

// Repaints the grid when the picture list changes or goes away.
class TgdGridImageLink : public TgdImageLink {
    TALO_CLASS(TgdGridImageLink, TgdImageLink)

public:
    explicit TgdGridImageLink(TgdLinkedGrid* grid) : grid_(grid) {}
    TgdLinkedGrid* GetGrid() const { return grid_; }
    void ImageListReleased() override { grid_->ImageLinkReleased(); }
    void ImageListChanged() override { grid_->ImageLinkChanged(); }

private:
    TgdLinkedGrid* grid_;
};

// Clears a date/time definition that goes away from the grid.
class TgdGridDateTimeLink : public TgdDateTimeLink {
    TALO_CLASS(TgdGridDateTimeLink, TgdDateTimeLink)

public:
    explicit TgdGridDateTimeLink(TgdLinkedGrid* grid) : grid_(grid) {}
    TgdLinkedGrid* GetGrid() const { return grid_; }
    void DateTimeDefReleased(TgdDateTimeDefComponent* def) override { grid_->DateTimeDefRemoved(def); }
    // A control showing the definition's old settings takes the new ones when it opens next.
    void DateTimeDefChanged(TgdDateTimeDefComponent* def) override { grid_->DateTimeDefReplaced(def); }

private:
    TgdLinkedGrid* grid_;
};
