/*
 * Holds two glyph bitmaps shared by the whole program, and the grid buttons that show them. A
 * button stores a private copy of a custom bitmap but nothing for a shared one, and a glyph button
 * without a copy falls back to Glyph(). Shared glyphs are recognised by address, so they must be
 * loaded before a button is given one.
 */
#include "grid/base/GDButtons.h"

#include "grid/base/GDCommon.h"
#include "platform/gfx/Bitmap.h"

namespace {

TBitmap* arrowBitmap = nullptr;
TBitmap* detailBitmap = nullptr;

} // namespace

TBitmap* GridArrowBitmap()
{
    return arrowBitmap;
}

TBitmap* GridDetailBitmap()
{
    return detailBitmap;
}

void LoadButtonBitmaps()
{
    // Loading again replaces both bitmaps, so pointers fetched earlier from the getters must not
    // be kept across this call.
    FreeButtonBitmaps();
    arrowBitmap = new TBitmap();
    arrowBitmap->LoadFromResourceName("GDARROWCOMBO");
    detailBitmap = new TBitmap();
    detailBitmap->LoadFromResourceName("GDBUTDETAIL");
}

void FreeButtonBitmaps()
{
    FreeObjectAndNil(arrowBitmap);
    FreeObjectAndNil(detailBitmap);
}

// ---- the base button -------------------------------------------------------------------------------

TgdCustomButton::TgdCustomButton(TgdLinkedGrid* grid, Integer height, Integer width,
                                 TColor transparentColor, TBitmap* bitmap)
    : grid_(grid), height_(height), width_(width), transparentColor_(transparentColor)
{
    // Subclasses share some bitmaps; they take theirs once they are constructed.
    TgdCustomButton::SetBitmap(bitmap);
}

TgdCustomButton::~TgdCustomButton() = default;

void TgdCustomButton::SetBitmap(TBitmap* bitmap)
{
    // Given its own copy back, the button keeps it and the pointer stays valid; null goes on and
    // clears the copy.
    if (bitmap && bitmap == bitmap_.get())
        return;
    // The copy is finished before the old one is replaced, so an exception in Assign leaves the
    // button unchanged. The caller keeps its bitmap.
    std::unique_ptr<TBitmap> copy;
    if (bitmap && !IsSharedBitmap(bitmap)) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(bitmap);
    }
    bitmap_ = std::move(copy);
}

Integer TgdCustomButton::GetTotalWidth() const
{
    // The edge counts on both sides: width 16 with edge 2 gives 20.
    return GetWidth() + 2 * grid_->GetButtonEdgeWidth();
}

Integer TgdCustomButton::GetTotalHeight() const
{
    return GetHeight() + 2 * grid_->GetButtonEdgeWidth();
}

// ---- combo, detail and date/time buttons -----------------------------------------------------------

TBitmap* TgdGlyphButton::GetBitmap() const
{
    TBitmap* own = GetOwnBitmap();
    return own ? own : Glyph();
}

TgdComboButton::TgdComboButton(TgdLinkedGrid* grid, Integer height, Integer width,
                               TColor transparentColor, TBitmap* bitmap)
    : TgdGlyphButton(grid, height, width, transparentColor)
{
    SetBitmap(bitmap);
}

TgdNormalButton::TgdNormalButton(TgdLinkedGrid* grid, Integer height, Integer width,
                                 TColor transparentColor, TBitmap* bitmap)
    : TgdGlyphButton(grid, height, width, transparentColor)
{
    SetBitmap(bitmap);
}

TgdDateTimeButton::TgdDateTimeButton(TgdLinkedGrid* grid, Integer height, Integer width,
                                     TColor transparentColor, TBitmap* bitmap)
    : TgdGlyphButton(grid, height, width, transparentColor),
      popup_(bitmap && bitmap == GridDetailBitmap())
{
    // popup_ is settled from the caller's pointer beforehand, because a shared glyph leaves no
    // trace in bitmap_.
    SetBitmap(bitmap);
}

bool TgdDateTimeButton::IsSharedBitmap(const TBitmap* bitmap) const
{
    return bitmap == GridArrowBitmap() || bitmap == GridDetailBitmap();
}
