/*
 * Implements the grid's columns, the list that owns them and the collection through which they are
 * saved and loaded. A column's index in the list is its data column, while displayCol_ is its
 * place on the screen; moving a column changes the latter, and GetDataCol translates back through
 * the grid. Setters store a value and then tell the grid what it affects: a heading cell, the
 * whole column or also the open editor. On loading, a collection item finds its column by number
 * or by field name and falls back to a column of a scratch grid, so the streamed properties have
 * an object to go to.
 */
#include "grid/base/GDColumns.h"

#include "grid/base/GDDropDown.h"
#include "grid/base/GDSelection.h"
#include "grid/base/GDVisibleItems.h"
#include "grid/base/Grids_gd.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"

#include <algorithm>

#include <cstring>

// ---- property-id sets and the grid's range check ---------------------------------------

String PropIdSetToBytes(TgdPropIdSet set)
{
    // Writes the set as five bytes, lowest bits first: mask bit 10 becomes 0x04 in byte 1. Bits
    // from 40 up would be lost.
    String bytes(5, '\0');
    for (Integer i = 0; i < 5; ++i)
        bytes[size_t(i)] = char((set.Mask() >> (8 * i)) & 0xFF);
    return bytes;
}

TgdPropIdSet PropIdSetFromBytes(const String& bytes)
{
    // Short input leaves the upper bits clear and bytes after the fifth are ignored. The cast to
    // Byte matters: a signed char of 0x80 or more would otherwise fill the bits above it with
    // ones.
    uint64_t mask = 0;
    for (size_t i = 0; i < bytes.size() && i < 5; ++i)
        mask |= uint64_t(Byte(bytes[i])) << (8 * i);
    // The intersection drops bits that stand for no known property.
    return TgdPropIdSet::FromMask(mask) * AllPropIds();
}

void RegisterPropertyEnumTypes()
{
    RegisterEnumType<TgdHorzAlignment>("TgdHorzAlignment",
                                       {"htaLeft", "htaRight", "htaCenter", "htaDefault"});
    RegisterEnumType<TgdVertAlignment>("TgdVertAlignment",
                                       {"vtaTop", "vtaBottom", "vtaCenter", "vtaDefault"});
    RegisterEnumType<TgdWordWrap>("TgdWordWrap", {"wwOn", "wwOff", "wwDefault"});
}

// Both limits belong to the range. Depending on GetRangeErrors a bad index is reported as an error
// or just answered with false, so callers must handle false as well.
bool GridHost::CheckIndexRange(TgdIndexKind kind, Integer index, Integer maximum, Integer minimum)
{
    if (index >= minimum && index <= maximum)
        return true;
    if (GetRangeErrors())
        GridError(Format(kind == ikRow ? "Row index %d out of range" : "Column index %d out of range",
                         {index}));
    return false;
}

// ---- TgdCol -------------------------------------------------------------------------

TgdCol::TgdCol(GridHost* grid) : grid_(grid) {}

// Uses the grid several times, so the grid must still be working when its columns are deleted.
TgdCol::~TgdCol()
{
    combo_.Free();
    if (dateTimeDef_)
        grid_->UnlinkDateTimeDef(dateTimeDef_);
    grid_->ResetCombo(false);
    grid_->ClearDateTimeDropDown();
}

Integer TgdCol::GetDataCol() const { return grid_->DataColAt(displayCol_); }

bool TgdCol::IsCurrent() const { return displayCol_ == grid_->GetCurrentDisplayCol(); }

void TgdCol::PropChanged()
{
    // The editor is reset just when the grid's answer is true and this is the current column;
    // other columns have no open editor to refresh.
    if (grid_->ColPropChanged(displayCol_) && IsCurrent())
        grid_->ResetEditor(false);
}

// Writers that repaint the column and refresh the editor of the current column.
#define TALO_COL_WRITER(Setter, Type, field, ...)                                          \
    void TgdCol::Setter(Type value)                                                        \
    {                                                                                      \
        if (field == value)                                                                \
            return;                                                                        \
        field = value;                                                                     \
        __VA_ARGS__;                                                                       \
    }

// The notification follows what the property affects. Colour, vertical alignment and word wrap
// also show in the editor and go through PropChanged, picture options concern the column's cells,
// and heading properties repaint the one cell in row 0.
TALO_COL_WRITER(SetColor, TColor, color_, PropChanged())
TALO_COL_WRITER(SetVertAlignment, TgdVertAlignment, vertAlignment_, PropChanged())
TALO_COL_WRITER(SetWordWrap, TgdWordWrap, wordWrap_, PropChanged())
TALO_COL_WRITER(SetCenterPicture, TgdDrawOption, centerPicture_, grid_->ColPropChanged(displayCol_))
TALO_COL_WRITER(SetShrinkPicture, TgdDrawOption, shrinkPicture_, grid_->ColPropChanged(displayCol_))
TALO_COL_WRITER(SetStretchPicture, TgdDrawOption, stretchPicture_, grid_->ColPropChanged(displayCol_))
TALO_COL_WRITER(SetKeepAspectRatio, TgdDrawOption, keepAspectRatio_, grid_->ColPropChanged(displayCol_))
TALO_COL_WRITER(SetHeadingButton, TgdColHeadingButton, headingButton_, grid_->InvalidateCell(displayCol_, 0))
TALO_COL_WRITER(SetHeadingVertAlignment, TgdVertAlignment, headingVertAlignment_, grid_->InvalidateCell(displayCol_, 0))
TALO_COL_WRITER(SetHeadingWordWrap, TgdWordWrap, headingWordWrap_, grid_->InvalidateCell(displayCol_, 0))
TALO_COL_WRITER(SetHeadingColor, TColor, headingColor_, grid_->InvalidateCell(displayCol_, 0))
TALO_COL_WRITER(SetSortPicture, TgdSortPicture, sortPicture_, grid_->InvalidateCell(displayCol_, 0))

#undef TALO_COL_WRITER

void TgdCol::SetAllowGrayed(bool value)
{
    if (allowGrayed_ == value)
        return;
    allowGrayed_ = value;
    grid_->InvalidateCol(displayCol_);
    if (IsCurrent())
        grid_->ResetEditor(false);
}

void TgdCol::SetIs3D(bool value)
{
    if (is3D_ == value)
        return;
    is3D_ = value;
    grid_->InvalidateCol(displayCol_);
    if (IsCurrent())
        grid_->ResetEditor(false);
}

void TgdCol::SetHorzAlignment(TgdHorzAlignment value)
{
    // HorzAlignment and the Alignment and Align pair write to the same alignment_ object, which
    // reports whether anything changed.
    if (alignment_.SetHorz(value))
        PropChanged();
}

void TgdCol::SetAlignment(TAlignment value)
{
    if (alignment_.SetAlignment(value))
        PropChanged();
}

void TgdCol::SetAlign(bool value)
{
    if (alignment_.SetAlign(value))
        PropChanged();
}

void TgdCol::SetHeadingHorzAlignment(TgdHorzAlignment value)
{
    if (headingAlignment_.SetHorz(value))
        grid_->InvalidateCell(displayCol_, 0);
}

// The fallback isn't stored: while the heading text is empty, the heading follows later changes of
// the field name.
String TgdCol::GetHeading() const { return heading_text_.empty() ? fieldName_ : heading_text_; }

void TgdCol::SetHeading(String value)
{
    // Takes the accelerator marks out of the text and notes the position in accelPos_, so
    // heading_text_ holds the text without them.
    StripAccelChars(value, accelPos_);
    heading_text_ = value;
    grid_->InvalidateCell(displayCol_, 0);
}

void TgdCol::SetMaskName(String value)
{
    if (maskName_ == value)
        return;
    maskName_ = value;
    // The mask concerns the editor alone, so nothing is repainted.
    if (IsCurrent())
        grid_->UpdateEditorMask();
}

void TgdCol::SetMaxLength(Integer value)
{
    // Negative lengths become 0 before the comparison, so setting -5 on a column that has 0
    // changes nothing.
    if (value < 0)
        value = 0;
    if (maxLength_ == value)
        return;
    maxLength_ = value;
    grid_->ColMaxLengthChanged(displayCol_, value);
}

void TgdCol::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    grid_->InvalidateCol(displayCol_);
    Integer current = grid_->GetCurrentDisplayCol();
    // Also done when there is no current column: in a grid that skips read-only cells, this change
    // may give the cursor a column to stand on again.
    if (current == displayCol_ || current <= 0)
        grid_->ValidateCurrentCol(current, true, grid_->SkipsReadOnlyCells());
}

void TgdCol::SetControlType(TgdControlType value)
{
    if (controlType_ == value)
        return;
    // The focus is hidden while the old control type still applies and shown again once the new
    // one is in place. The type therefore has to change between the two calls.
    bool current = IsCurrent();
    if (current)
        grid_->HideFocus(false);
    controlType_ = value;
    grid_->InvalidateCol(displayCol_);
    if (current) {
        grid_->ResetEditor(false);
        grid_->ShowFocus(false);
    }
    grid_->CheckStoredData(GetDataCol(), 0);
}

void TgdCol::SetButtonType(TgdButtonType value)
{
    // Columns of a combo's own grid keep their button type; the call is ignored there.
    if (grid_->IsComboGrid() || buttonType_ == value)
        return;
    buttonType_ = value;
    if (value == btCombo)
        grid_->PrepareComboGrid();
    grid_->InvalidateCol(displayCol_);
    if (IsCurrent()) {
        grid_->ResetEditor(false);
        if (value == btDateTimeDropDown || value == btDateTimePopup)
            grid_->ClearDateTimeDropDown();
    }
}

void TgdCol::SetButton(TBitmap* bitmap, TColor transparentColor, Integer height, Integer width)
{
    // The old button goes first, together with its bitmap, so the bitmap passed in must not be the
    // one this column's button owns. With nullptr the column is left without a button of its own.
    ownButton_.reset();
    if (bitmap)
        ownButton_ = std::make_unique<TgdNormalButton>(grid_, height, width, transparentColor, bitmap);
    if (grid_->ColPropChanged(displayCol_) && IsCurrent())
        grid_->ResetEditor(false);
}

void TgdCol::SetCheckBoxValues(String value)
{
    if (checkBoxValues_ == value)
        return;
    // Checked before the value is stored, so an error raised by GridError leaves the old texts in
    // place.
    if (!CheckBoxValuesValid(value))
        grid_->GridError("Invalid CheckBoxValues. CheckBoxValues have the format "
                         "'Checked|Unchecked|Grayed'. The Grayed value is optional");
    checkBoxValues_ = value;
    if (IsCurrent()) {
        grid_->UpdateCheckBoxValues();
        grid_->InvalidateCol(displayCol_);
    }
}

// Takes the field by reference and does the whole exchange. The grid hears of the change while the
// field still holds the old definition, which may be nullptr; then the old link is undone, the
// field set and the new link made. A definition in use has one link per field, which the column's
// destructor also gives back.
void ReplaceDateTimeDef(GridHost* grid, TgdDateTimeDefComponent*& field,
                        TgdDateTimeDefComponent* value, bool current)
{
    if (field == value)
        return;
    TgdDateTimeDefComponent* old = field;
    if (current)
        grid->ClearDateTimeDropDown();
    else
        grid->DateTimeDefReplaced(old);
    if (old)
        grid->UnlinkDateTimeDef(old);
    field = value;
    if (value)
        grid->LinkDateTimeDef(value);
}

void TgdCol::SetDateTimeDef(TgdDateTimeDefComponent* value)
{
    ReplaceDateTimeDef(grid_, dateTimeDef_, value, IsCurrent());
}

// ---- combo ----

TgdDropDownStyle TgdCol::GetDropDownStyle() const { return combo_.GetStyle(); }

void TgdCol::SetDropDownStyle(TgdDropDownStyle value)
{
    if (combo_.SetStyle(value) && IsCurrent())
        grid_->ResetEditor(false);
}

void TgdCol::SetParentCombo(bool value)
{
    if (combo_.GetParent() == value)
        return;
    combo_.SetParent(value);
    // A column that uses the parent's combo keeps none of its own. Turning the option off creates
    // nothing yet; that is left to CreateCombo.
    if (value)
        FreeCombo();
}

// Can be called again: Create reports whether a combo was newly made, and just then the drop-down
// column is fitted to this column's width. Otherwise the existing combo is returned.
TgdCombo* TgdCol::CreateCombo()
{
    if (combo_.Create(grid_)) {
        combo_.Own()->GetGrid()->FitDropDownColWidth(width_);
        if (IsCurrent())
            grid_->ResetCombo(false);
    }
    return combo_.Own();
}

void TgdCol::FreeCombo()
{
    if (!combo_.Own())
        return;
    // The editor lets go of the combo first and the grid is told while the combo still exists; it
    // is deleted last. Another order would leave them with a pointer to a deleted object.
    if (IsCurrent())
        grid_->ResetEditor(false);
    grid_->ComboChanged(combo_.Own(), true);
    combo_.Free();
}

void TgdCol::SetCombo(TgdCombo* value)
{
    AssignLevelCombo(
        grid_, combo_.Own(), value, IsCurrent(), [this] { return CreateCombo(); }, [this] { FreeCombo(); });
}

// ---- old streams ----

void DefineLegacyAlignment(TFiler* filer, const String& prefix, TgdLevelAlignment& alignment,
                           std::function<void()> changed)
{
    // These properties have no writer, so they are read from old streams and not written again.
    // With the prefix "Heading" the names are HeadingAlignment and HeadingAlign. The reader
    // functions keep a reference to alignment, which must outlive the filer's use of them.
    filer->DefineProperty(
        prefix + "Alignment",
        [&alignment, changed](TReader* r) {
            if (alignment.SetAlignment(ReadAlignmentIdent(*r)))
                changed();
        },
        nullptr, false);
    filer->DefineProperty(
        prefix + "Align",
        [&alignment, changed](TReader* r) {
            if (alignment.SetAlign(r->ReadBoolean()))
                changed();
        },
        nullptr, false);
}

void TgdCol::DefineProperties(TFiler* filer)
{
    TPersistent::DefineProperties(filer);
    DefineLegacyAlignment(filer, "", alignment_, [this] { PropChanged(); });
    DefineLegacyAlignment(filer, "Heading", headingAlignment_,
                          [this] { grid_->InvalidateCell(displayCol_, 0); });
    // The combo is written when the column owns one and its button type is btCombo. On reading,
    // CreateCombo supplies the object to read into.
    DefineComboProperty(
        filer, combo_.Own() && buttonType_ == btCombo, [this] { return combo_.Own(); },
        [this] { return CreateCombo(); });
}

// ---- width, visibility, position ----

void TgdCol::SetWidth(Integer value)
{
    // The width set here is also the one ResetProps returns to. SetCurrentWidth on its own changes
    // the present width and leaves the design width alone.
    designWidth_ = value;
    SetCurrentWidth(value);
}

void TgdCol::SetCurrentWidth(Integer value)
{
    if (width_ == value)
        return;
    Integer old = width_;
    width_ = value;
    WidthChanged(old);
    grid_->ResetEditor(false);
}

// Compares with the width the caller passes, since width_ already holds the new one.
// SetCurrentWidth and Assign both rely on this.
void TgdCol::WidthChanged(Integer oldWidth)
{
    if (width_ == oldWidth)
        return;
    // A hidden column keeps its width in width_ while the grid has 0 for it; SetVisible hands the
    // kept width back.
    if (visible_)
        grid_->ChangeColWidth(displayCol_, width_);
    else if (grid_->GetColWidths(displayCol_) != 0)
        grid_->ChangeColWidth(displayCol_, 0);
    grid_->DoColResizedNotify(GetDataCol());
    // Column 0 is the row bar, whose width the grid also keeps separately.
    if (displayCol_ == 0 && !grid_->IsRowBarWidthFixed())
        grid_->SetRowBarWidth(width_);
}

void TgdCol::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    // An edit in the current column has to end first. If that is refused, the column stays as it
    // is.
    if (IsCurrent() && !grid_->CheckEndEdit(0, grid_->GetCurrentDataRow(), false))
        return;
    visible_ = value;
    // Column 0 isn't entered in the list of visible columns.
    if (displayCol_ > 0) {
        if (value)
            grid_->GetVisibleCols().Add(displayCol_);
        else
            grid_->GetVisibleCols().Remove(displayCol_);
    }
    if (value) {
        grid_->ChangeColWidth(displayCol_, width_);
        grid_->CheckTopLeft(false);
        // With no current column so far, the column just shown may become it.
        if (grid_->GetCurrentDisplayCol() <= 0)
            grid_->ValidateCurrentCol(0, true, grid_->SkipsReadOnlyCells());
    } else {
        grid_->ChangeColWidth(displayCol_, 0);
        if (displayCol_ > 0) {
            // A hidden column must be neither selected nor current, so the selection is taken off
            // and the cursor looks for another column before the scroll position is checked.
            if (grid_->GetColSelection().IsSelected(displayCol_))
                grid_->DeselectCols(displayCol_, displayCol_);
            if (IsCurrent())
                grid_->ValidateCurrentCol(displayCol_, true, grid_->SkipsReadOnlyCells());
            if (displayCol_ >= grid_->GetLeftCol()) {
                grid_->SetDrawLock(false);
                try {
                    grid_->CheckTopLeft(true);
                } catch (...) {
                    // Puts the draw lock back to true before the exception goes on, as the normal
                    // path does after the check.
                    grid_->SetDrawLock(true);
                    throw;
                }
                grid_->SetDrawLock(true);
            }
        }
        grid_->RangeColHidden(displayCol_);
    }
    grid_->UpdateScrollBars();
    grid_->ResetEditor(false);
    grid_->FireSelectionChanged(false);
    grid_->UpdateGridStatus();
}

void TgdCol::SetDisplayCol(Integer value)
{
    // Position 0 belongs to the row bar and can't be a target, nor can a place beyond the last
    // column.
    if (value == displayCol_ || value <= 0 || value > grid_->GetCols())
        return;
    // Kept because displayCol_ follows the move. Display order, visible columns, widths, selection
    // and whatever follows the column are held separately, so they must all make the same move
    // from old to value; leaving one out would give it to the wrong column.
    Integer old = displayCol_;
    grid_->MoveColDisplay(old, value);
    grid_->MoveVisibleCol(old, value);
    grid_->MoveColWidth(old, value);
    grid_->MoveColSelection(old, value);
    grid_->FollowColMove(old, value);
    grid_->DoColMoved(value, 1, false);
    auto inView = [this](Integer c) {
        return c < grid_->GetFixedCols() || (c >= grid_->GetLeftCol() && c <= grid_->GetLastVisibleCol());
    };
    if (inView(old) || inView(value))
        grid_->InvalidateGrid();
    grid_->UpdateScrollBars();
    grid_->CheckTopLeft(false);
    grid_->ResetEditor(false);
}

bool TgdCol::GetSelected() const { return grid_->GetColSelection().IsSelected(displayCol_); }

void TgdCol::SetSelected(bool value)
{
    if (GetSelected() != value)
        grid_->SetColsSelected(displayCol_, displayCol_, value);
}

// ---- fonts ----

TFont* TgdCol::GetFont()
{
    return font_.Read(grid_->GetFont(), keepFont_, grid_->IsSavingLayout(), grid_->IsLoadingLayout());
}

TFont* TgdCol::GetHeadingFont()
{
    return heading_.Read(grid_->GetHeadingFont(), keepFont_, grid_->IsSavingLayout(),
                         grid_->IsLoadingLayout());
}

void TgdCol::SetFont(TFont* value)
{
    if (font_.Set(value))
        PropChanged();
}

void TgdCol::SetHeadingFont(TFont* value)
{
    if (heading_.Set(value))
        grid_->CellPropChanged(displayCol_, 0);
}

void TgdCol::SetParentFont(bool value)
{
    // Repaints just when the parent font is switched on; switching it off causes no repaint here.
    if (font_.SetParent(value, grid_->GetFont(), keepFont_) && value)
        PropChanged();
}

void TgdCol::SetHeadingParentFont(bool value)
{
    if (heading_.SetParent(value, grid_->GetHeadingFont(), keepFont_) && value)
        grid_->CellPropChanged(displayCol_, 0);
}

void TgdCol::FontChanged()
{
    PropChanged();
    grid_->CellFontsChanged();
}

void TgdCol::HeadingFontChanged() { grid_->CellPropChanged(displayCol_, 0); }

void TgdCol::SetKeepFont(bool value)
{
    if (keepFont_ == value)
        return;
    keepFont_ = value;
    // The grid lists such columns by data column, so the entry stays right when the column moves
    // on the screen.
    TgdIntegerList& keeping = grid_->GetFontKeepingCols();
    Integer dataCol = GetDataCol();
    if (value) {
        if (keeping.IndexOf(dataCol) < 0)
            keeping.Add(dataCol);
        return;
    }
    keeping.Remove(dataCol);
    // Fonts are dropped just where the column follows the parent font; a font set for the column
    // itself stays.
    if (font_.GetParent())
        font_.Drop();
    if (heading_.GetParent())
        heading_.Drop();
}

void TgdCol::UpdateParentFont() { font_.UpdateParent(grid_->GetFont()); }

void TgdCol::UpdateHeadingParentFont() { heading_.UpdateParent(grid_->GetHeadingFont()); }

// ---- texts, defaults, reset and copy ----

Integer TgdCol::GetMaxTextWidth()
{
    // Rows count from 1, so the heading is left out, and hidden rows are skipped. Without visible
    // rows the result is 0. The texts are measured anew on each call, which takes time in long
    // grids.
    Integer widest = 0;
    Integer dataCol = GetDataCol();
    for (Integer row = 1; row <= grid_->GetRows(); ++row)
        if (grid_->GetRowVisible(row))
            widest = IntMax(widest, grid_->GetCellTextWidth(dataCol, row));
    return widest;
}

String TgdCol::GetAttrName() const
{
    // The field name goes before the heading. "Unit Price" becomes "Unit_Price"; characters other
    // than spaces stay.
    String name = fieldName_.empty() ? heading_text_ : fieldName_;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

bool TgdCol::IsDefault()
{
    // CreateColCollection leaves out columns for which this is true. A new stored property
    // therefore has to be tested here too, or a column that differs in it alone would not be
    // saved. A moved column isn't default, since its data and display columns differ. The fonts
    // are tested through Own, without asking GetFont for one.
    return GetDataCol() == displayCol_ && color_ == gdNoColor && !font_.Own() && font_.GetParent() &&
           heading_text_.empty() && controlType_ == ctDefault && !readOnly_ && visible_ && !is3D_ &&
           alignment_.IsDefault() && vertAlignment_ == vtaDefault && wordWrap_ == wwDefault && buttonType_ == btDefault &&
           combo_.IsDefault() && headingButton_ == cbGrid &&
           headingAlignment_.IsDefault() && headingVertAlignment_ == vtaDefault &&
           headingWordWrap_ == wwDefault && headingColor_ == gdNoColor && !heading_.Own() &&
           heading_.GetParent() && sortPicture_ == spNone && spinOptions_ == AllSpinOptions() &&
           spinIncrement_ == 1.0 && !allowGrayed_ && maxLength_ == 0 && maskName_.empty() &&
           fieldName_.empty() && !keepFont_ && !font_.IsLocked() && !heading_.IsLocked() &&
           width_ == grid_->GetDefaultColWidth() &&
           stretchPicture_ == dopDefault && shrinkPicture_ == dopDefault &&
           centerPicture_ == dopDefault && keepAspectRatio_ == dopDefault && !dateTimeDef_ &&
           checkBoxValues_.empty() && !printTotals_;
}

// Works mostly through the setters, so the grid is told of each change as if it were made singly.
// The spin options, the increment, data_ and object_ are written directly.
void TgdCol::ResetProps(TgdPropIdSet ids)
{
    // This id covers the heading colour as well, whereas piFont resets the cell font alone.
    if (ids.Contains(piColor)) {
        SetColor(gdNoColor);
        SetHeadingColor(gdNoColor);
    }
    if (ids.Contains(piFont)) SetFont(nullptr);
    if (ids.Contains(piIs3D)) SetIs3D(false);
    if (ids.Contains(piVisible)) SetVisible(true);
    // Returns to the width last given to SetWidth, not to the grid's default.
    if (ids.Contains(piWidth)) SetCurrentWidth(designWidth_);
    // The home position of a column is the one equal to its data column.
    if (ids.Contains(piPosition)) SetDisplayCol(GetDataCol());
    if (ids.Contains(piAlign)) SetAlign(false);
    if (ids.Contains(piAlignment)) SetAlignment(taLeftJustify);
    if (ids.Contains(piHorzAlignment)) SetHorzAlignment(htaDefault);
    if (ids.Contains(piVertAlignment)) SetVertAlignment(vtaDefault);
    if (ids.Contains(piSortPicture)) SetSortPicture(spNone);
    if (ids.Contains(piHeadingButton)) SetHeadingButton(cbGrid);
    if (ids.Contains(piMaxLength)) SetMaxLength(0);
    if (ids.Contains(piReadOnly)) SetReadOnly(false);
    if (ids.Contains(piWordWrap)) SetWordWrap(wwDefault);
    if (ids.Contains(piMaskName)) SetMaskName(String());
    if (ids.Contains(piButtonType)) SetButtonType(btDefault);
    // The control type and drop-down style have ids of their own and are reset by them.
    if (ids.Contains(piControlType)) SetControlType(ctDefault);
    if (ids.Contains(piDropDownStyle)) SetDropDownStyle(ddDropDown);
    if (ids.Contains(piCombo)) FreeCombo();
    if (ids.Contains(piParentCombo)) SetParentCombo(true);
    if (ids.Contains(piPictureOptions)) {
        SetStretchPicture(dopDefault);
        SetShrinkPicture(dopDefault);
        SetCenterPicture(dopDefault);
        SetKeepAspectRatio(dopDefault);
    }
    if (ids.Contains(piSpinOptions)) spinOptions_ = AllSpinOptions();
    if (ids.Contains(piSpinIncrement)) spinIncrement_ = 1.0;
    if (ids.Contains(piDateTimeDef)) SetDateTimeDef(nullptr);
    if (ids.Contains(piSelected)) SetSelected(false);
    if (ids.Contains(piData)) data_ = 0;
    if (ids.Contains(piObject)) object_ = nullptr;
}

// Plain settings are copied field by field without telling the grid. Button type, date/time
// definition, combo and button go through their setters, because these manage links and owned
// objects. Position, data_ and object_ aren't copied.
void TgdCol::CopyProperties(TgdCol* other)
{
    color_ = other->color_;
    alignment_ = other->alignment_;
    vertAlignment_ = other->vertAlignment_;
    wordWrap_ = other->wordWrap_;
    heading_text_ = other->heading_text_;
    accelPos_ = other->accelPos_;
    controlType_ = other->controlType_;
    width_ = other->width_;
    // The design width comes from the other column's present width, so a later width reset returns
    // to what was copied.
    designWidth_ = other->width_;
    visible_ = other->visible_;
    readOnly_ = other->readOnly_;
    is3D_ = other->is3D_;
    allowGrayed_ = other->allowGrayed_;
    headingButton_ = other->headingButton_;
    headingAlignment_ = other->headingAlignment_;
    headingVertAlignment_ = other->headingVertAlignment_;
    headingWordWrap_ = other->headingWordWrap_;
    headingColor_ = other->headingColor_;
    sortPicture_ = other->sortPicture_;
    maxLength_ = other->maxLength_;
    fieldName_ = other->fieldName_;
    maskName_ = other->maskName_;
    keepFont_ = other->keepFont_;
    combo_.CopySettings(other->combo_);
    stretchPicture_ = other->stretchPicture_;
    shrinkPicture_ = other->shrinkPicture_;
    centerPicture_ = other->centerPicture_;
    keepAspectRatio_ = other->keepAspectRatio_;
    spinOptions_ = other->spinOptions_;
    spinIncrement_ = other->spinIncrement_;
    checkBoxValues_ = other->checkBoxValues_;
    printTotals_ = other->printTotals_;
    SetButtonType(other->buttonType_);
    SetDateTimeDef(other->dateTimeDef_);
    SetCombo(other->combo_.Own());
    // SetButton makes a new button with its own copy of the bitmap, so the two columns don't share
    // one.
    if (TgdNormalButton* button = other->ownButton_.get())
        SetButton(button->GetOwnBitmap(), button->GetTransparentColor(), button->GetHeight(),
                  button->GetWidth());
    else
        ownButton_.reset();
    font_.CopyFrom(other->font_, grid_->GetFont());
    heading_.CopyFrom(other->heading_, grid_->GetHeadingFont());
}

void TgdCol::CopyFrom(TgdCol* other)
{
    // Grid and position come first, since the setters called by CopyProperties already use both.
    grid_ = other->grid_;
    displayCol_ = other->displayCol_;
    CopyProperties(other);
}

void TgdCol::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TgdCol*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // CopyProperties overwrites width_ silently, so the old value is kept for the notice
    // afterwards. Going from 64 to 100, WidthChanged(64) gives the grid 100, or 0 for a hidden
    // column.
    Integer old = width_;
    CopyProperties(other);
    WidthChanged(old);
}

// ---- TgdGridCols ----------------------------------------------------------------------

TgdGridCols::TgdGridCols(Integer count, GridHost* grid) : grid_(grid) { Resize(count); }

TgdGridCols::~TgdGridCols()
{
    for (TgdCol* col : cols_)
        delete col;
}

TgdCol* TgdGridCols::CreateCol() { return new TgdCol(grid_); }

// The list owns its columns. Surplus ones are deleted before the vector shrinks, as their pointers
// would be lost after it.
void TgdGridCols::Resize(Integer count)
{
    Integer old = GetCount();
    for (Integer i = count; i < old; ++i)
        delete cols_[size_t(i)];
    cols_.resize(size_t(IntMax(count, 0)), nullptr);
    for (Integer i = old; i < count; ++i) {
        TgdCol* col = CreateCol();
        // A new column starts at the display position equal to its index. Its width is read from
        // the grid and set directly, so no notice goes back. Creation numbers count on and aren't
        // reused after columns are deleted.
        col->displayCol_ = i;
        col->width_ = col->designWidth_ = grid_->GetColWidths(i);
        col->creationNumber_ = ++created_;
        cols_[size_t(i)] = col;
    }
}

void TgdGridCols::UpdateCount() { Resize(grid_->GetColCount()); }

TgdCol* TgdGridCols::GetCol(const Variant& index)
{
    // A string is taken as a field name even if it holds digits: "3" looks for a field called 3,
    // not for column 3.
    if (VarIsStr(index))
        return FindFieldName(index.AsString());
    return GetCol(index.AsInteger());
}

TgdCol* TgdGridCols::GetCol(Integer index)
{
    // Index 0, the row bar, is allowed. If the grid doesn't raise an error for a bad index, the
    // result is nullptr.
    if (!grid_->CheckIndexRange(ikCol, index, GetCount() - 1, 0))
        return nullptr;
    return cols_[size_t(index)];
}

TgdCol* TgdGridCols::FindFieldName(const String& name) const
{
    // Starts after column 0, ignores case and takes the first match in data order. An empty name
    // finds the first column without a field name.
    for (Integer i = 1; i < GetCount(); ++i)
        if (SameText(cols_[size_t(i)]->fieldName_, name))
            return cols_[size_t(i)];
    return nullptr;
}

void TgdGridCols::MoveEntries(Integer from, Integer to, Integer n)
{
    if (n <= 0 || from == to)
        return;
    // The pointers are copied out first, so the two ranges may overlap: moving three entries from
    // 2 to 3 fills 3 to 5 and leaves slot 2 null. Columns standing in the target slots are
    // overwritten without being deleted, so the caller must have dealt with them, and the null
    // slots have to be filled before the list is searched.
    std::vector<TgdCol*> moved(cols_.begin() + from, cols_.begin() + from + n);
    for (Integer i = 0; i < n; ++i)
        cols_[size_t(from + i)] = nullptr;
    for (Integer i = 0; i < n; ++i)
        cols_[size_t(to + i)] = moved[size_t(i)];
}

void TgdGridCols::MoveEntry(Integer from, Integer to)
{
    // Moves one entry and closes the gap: from 2 to 5, the entries 3, 4 and 5 go down by one; from
    // 5 to 2, the entries 2, 3 and 4 go up by one.
    if (from < to)
        std::rotate(cols_.begin() + from, cols_.begin() + from + 1, cols_.begin() + to + 1);
    else if (from > to)
        std::rotate(cols_.begin() + to, cols_.begin() + from, cols_.begin() + from + 1);
}

// ---- column collections ---------------------------------------------------------------

TgdColCollection::TgdColCollection(GridHost* grid) : TgdPropCollection(grid, TgdColItem::StaticClass()) {}

// Clears the items while scratch_ still exists, because an item's col_ may point into that grid.
TgdColCollection::~TgdColCollection() { Clear(); }

// The scratch grid is made on first need and kept. Items without a column share its column 1, so
// what is read for one may be overwritten by the next.
TgdCol* TgdColCollection::ScratchCol()
{
    if (!scratch_)
        scratch_.reset(GetGrid()->CreateScratchGrid());
    return scratch_->GetGridCols().GetCol(1);
}

Integer TgdColCollection::GetDataColLimit() const
{
    // The upper bound holds with or without a limit of the collection's own.
    return dataColLimit_ ? Min(*dataColLimit_, MaxExtentCount - 2) : MaxExtentCount - 2;
}

TgdColCollection* TgdColItem::Owner() const { return static_cast<TgdColCollection*>(GetCollection()); }

void TgdColItem::SetDataCol(Integer value)
{
    dataCol_ = value;
    // May give nullptr for a number outside the present grid; GetCol then falls back to the
    // scratch column.
    if (Owner()->GetMatchByDataCol())
        col_ = Owner()->GetGrid()->GetGridCols().GetCol(value);
}

void TgdColItem::SetFieldName(String value)
{
    fieldName_ = value;
    TgdColCollection* owner = Owner();
    // Matching by number was already settled in SetDataCol, so the name is just stored. Otherwise
    // dataCol_ must have been set before, because it says which map entry to write.
    if (owner->GetMatchByDataCol())
        return;
    GridHost* grid = owner->GetGrid();
    // The map entry of a data column below 1 would lie before the list; one beyond the
    // columns the saved grid had comes from a damaged file and would grow the map to it.
    if (!grid->CheckIndexRange(ikCol, dataCol_, owner->GetDataColLimit(), 1))
        return;
    TgdCol* found = grid->GetGridCols().FindFieldName(value);
    TgdIntegerList& map = grid->NeedColumnMap();
    // Entry n - 1 of the map belongs to saved column n. If the saved column 4 is now column 2,
    // entry 3 becomes 2; a name that isn't found gets 0.
    if (map.GetCount() < dataCol_)
        map.SetCount(dataCol_);
    if (found) {
        // Reset before the item's own properties arrive, so that settings the stream doesn't
        // mention don't survive from the present column.
        found->ResetProps(grid->GetLoadPropIds());
        map.SetItem(dataCol_ - 1, found->GetDataCol());
        col_ = found;
    } else {
        map.SetItem(dataCol_ - 1, 0);
        col_ = owner->ScratchCol();
    }
}

TgdCol* TgdColItem::GetCol() { return col_ ? col_ : Owner()->ScratchCol(); }

void TgdColItem::SetCol(TgdCol* value) { GetCol()->Assign(value); }

TgdColCollection* GridHost::CreateColCollection(bool withItems)
{
    // The unique_ptr frees the collection if filling it throws; after release the caller owns it.
    auto collection = std::make_unique<TgdColCollection>(this);
    for (Integer display = 1; withItems && display <= GetCols(); ++display) {
        Integer dataCol = DataColAt(display);
        TgdCol* col = GetGridCols().GetCol(dataCol);
        // Default columns are left out, so the item count can be smaller than the number of
        // columns.
        if (col->IsDefault())
            continue;
        auto* item = static_cast<TgdColItem*>(collection->Add());
        // The number goes in before the name, since SetFieldName reads it.
        item->SetDataCol(dataCol);
        item->SetFieldName(col->GetFieldName());
    }
    return collection.release();
}

void RegisterColumnProperties()
{
    RegisterPropertyEnumTypes();
    PTypeInfo color = plat::ColorTypeInfo();
    // The defaults and Stored conditions decide what is left out of a stream, and reading goes
    // through the setters named here. A new property should have matching handling in IsDefault,
    // ResetProps and CopyProperties.
    plat::Published<TgdCol>()
        .Property("AllowGrayed", &TgdCol::GetAllowGrayed, &TgdCol::SetAllowGrayed).Default(false)
        .Property("ButtonType", &TgdCol::GetButtonType, &TgdCol::SetButtonType).Default(btDefault)
        .Property("CheckBoxValues", &TgdCol::GetCheckBoxValues, &TgdCol::SetCheckBoxValues)
        .Property("DateTimeDef", &TgdCol::GetDateTimeDef, &TgdCol::SetDateTimeDef)
        .Property("CenterPicture", &TgdCol::GetCenterPicture, &TgdCol::SetCenterPicture).Default(dopDefault)
        .Property("Color", &TgdCol::GetColor, &TgdCol::SetColor).OfType(color).Default(gdNoColor)
        .Property("ControlType", &TgdCol::GetControlType, &TgdCol::SetControlType).Default(ctDefault)
        .Property("DisplayCol", &TgdCol::GetDisplayCol, &TgdCol::SetDisplayCol)
            .Stored([](TgdCol* c) { return c->IsDisplayColStored(); })
        .Property("DropDownStyle", &TgdCol::GetDropDownStyle, &TgdCol::SetDropDownStyle).Default(ddDropDown)
        .Property("FieldName", &TgdCol::GetFieldName, &TgdCol::SetFieldName)
        .Property("Font", &TgdCol::GetFont, &TgdCol::SetFont)
        .Property("Heading", &TgdCol::GetHeading, &TgdCol::SetHeading)
            .Stored([](TgdCol* c) { return c->IsHeadingStored(); })
        .Property("HeadingButton", &TgdCol::GetHeadingButton, &TgdCol::SetHeadingButton).Default(cbGrid)
        .Property("HeadingFont", &TgdCol::GetHeadingFont, &TgdCol::SetHeadingFont)
        .Property("HeadingHorzAlignment", &TgdCol::GetHeadingHorzAlignment, &TgdCol::SetHeadingHorzAlignment)
            .Default(htaDefault)
        .Property("HeadingParentFont", &TgdCol::GetHeadingParentFont, &TgdCol::SetHeadingParentFont).Default(true)
        .Property("HeadingVertAlignment", &TgdCol::GetHeadingVertAlignment, &TgdCol::SetHeadingVertAlignment)
            .Default(vtaDefault)
        .Property("HeadingWordWrap", &TgdCol::GetHeadingWordWrap, &TgdCol::SetHeadingWordWrap).Default(wwDefault)
        .Property("HeadingColor", &TgdCol::GetHeadingColor, &TgdCol::SetHeadingColor).OfType(color)
            .Default(gdNoColor)
        .Property("Is3D", &TgdCol::GetIs3D, &TgdCol::SetIs3D).Default(false)
        .Property("KeepAspectRatio", &TgdCol::GetKeepAspectRatio, &TgdCol::SetKeepAspectRatio).Default(dopDefault)
        .Property("MaskName", &TgdCol::GetMaskName, &TgdCol::SetMaskName)
        .Property("MaxLength", &TgdCol::GetMaxLength, &TgdCol::SetMaxLength).Default(0)
        .Property("ParentCombo", &TgdCol::GetParentCombo, &TgdCol::SetParentCombo).Default(true)
        .Property("ParentFont", &TgdCol::GetParentFont, &TgdCol::SetParentFont).Default(true)
        .Property("ReadOnly", &TgdCol::GetReadOnly, &TgdCol::SetReadOnly).Default(false)
        .Property("ShrinkPicture", &TgdCol::GetShrinkPicture, &TgdCol::SetShrinkPicture).Default(dopDefault)
        .Property("SortPicture", &TgdCol::GetSortPicture, &TgdCol::SetSortPicture).Default(spNone)
        .Property("SpinIncrement", &TgdCol::GetSpinIncrement, &TgdCol::SetSpinIncrement)
            .Stored([](TgdCol* c) { return c->GetSpinIncrement() != 1.0; })
        .Property("SpinOptions", &TgdCol::GetSpinOptions, &TgdCol::SetSpinOptions).Default(AllSpinOptions())
        .Property("StretchPicture", &TgdCol::GetStretchPicture, &TgdCol::SetStretchPicture).Default(dopDefault)
        .Property("HorzAlignment", &TgdCol::GetHorzAlignment, &TgdCol::SetHorzAlignment).Default(htaDefault)
        .Property("VertAlignment", &TgdCol::GetVertAlignment, &TgdCol::SetVertAlignment).Default(vtaDefault)
        .Property("Visible", &TgdCol::GetVisible, &TgdCol::SetVisible).Default(true)
        .Property("Width", &TgdCol::GetWidth, &TgdCol::SetWidth).Default(64)
        .Property("WordWrap", &TgdCol::GetWordWrap, &TgdCol::SetWordWrap).Default(wwDefault)
        .Property("PrintTotals", &TgdCol::GetPrintTotals, &TgdCol::SetPrintTotals).Default(false);
    // The order matters: DataCol and FieldName determine which column the item stands for, and Col
    // then assigns to that column. With Col in front, its values would go to the scratch column.
    plat::Published<TgdColItem>()
        .Property("DataCol", &TgdColItem::GetDataCol, &TgdColItem::SetDataCol)
        .Property("FieldName", &TgdColItem::GetFieldName, &TgdColItem::SetFieldName)
        .Property("Col", &TgdColItem::GetCol, &TgdColItem::SetCol);
}
