// Cells as they are drawn: the effective attributes resolved from the cell, row, column
// and grid levels, the draw record with its rectangles, the painters of data cells by
// control type, heading cells and the row bar's looks, cell buttons, and the focus mark.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDGLib.h"
#include "grid/base/GDPicture.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"

namespace {

// A level's value, or nothing while it holds its "no value" sentinel.
template <class T>
bool Given(T value, T sentinel)
{
    // TALO_RESOLVE uses this to tell whether a level speaks for the cell or the next one has to be
    // asked.
    return value != sentinel;
}

bool DrawOptionValue(TgdDrawOption option, bool gridValue)
{
    // Any option other than dopOn and dopOff leaves the decision to the grid's own setting.
    return option == dopOn ? true : option == dopOff ? false : gridValue;
}

} // namespace

// ---- the levels of a cell ----------------------------------------------------------------------------

namespace {

// The cell level is an element of settings; the row level is read through the grid's
// per-row accessors, so that a grid keying its rows another way answers for them.
struct Levels {
    // Null when the cell has no settings of its own.
    TgdCustomPropElement* cell = nullptr;
    // Tells only that the row has settings; the values are read through the grid by data row
    // number.
    bool row = false;
    // Null when the data column is out of range. Column 0 counts as in range here, so code that
    // wants a data column's settings must test for it.
    TgdCol* col = nullptr;
    // Whether the column is asked before the row when the cell itself gives nothing.
    bool colFirst = true;
};

} // namespace

// Declares a local variable called lv, which TALO_RESOLVE and CELL_VALUE use by that name. It can
// therefore stand only once in a scope and has to come before them.
#define TALO_LEVELS(grid, dataCol, dataRow)                                                           \
    Levels lv;                                                                                      \
    lv.cell = (grid)->CellLevelAt(dataCol, dataRow);                                                \
    lv.row = dataRow >= 1 && dataRow <= (grid)->GetRows() && (grid)->HasRowLevel(dataRow);          \
    lv.col = dataCol >= 0 && dataCol <= (grid)->GetCols() ? (grid)->GetGridCols().GetCol(dataCol) : nullptr; \
    lv.colFirst = (grid)->GetDrawOverlap() == doDrawColOnTop

// The first level (cell, then column and row in DrawOverlap order) whose value is given.
#define TALO_RESOLVE(result, sentinel, cellExpr, colExpr, rowExpr)                                   \
    do {                                                                                            \
        if (lv.cell && Given(result = (cellExpr), sentinel))                                        \
            break;                                                                                  \
        if (lv.colFirst) {                                                                          \
            if (lv.col && Given(result = (colExpr), sentinel))                                      \
                break;                                                                              \
            if (lv.row && Given(result = (rowExpr), sentinel))                                      \
                break;                                                                              \
        } else {                                                                                    \
            if (lv.row && Given(result = (rowExpr), sentinel))                                      \
                break;                                                                              \
            if (lv.col && Given(result = (colExpr), sentinel))                                      \
                break;                                                                              \
        }                                                                                           \
        result = sentinel;                                                                          \
    } while (false)

// Reads through lv.cell without testing it, so it may be used only after lv.cell was found not
// null. In TALO_RESOLVE that test stands in front of the cell expression.
#define CELL_VALUE(id, Type) Type(lv.cell->GetValue(id, 0).AsInteger())

TColor TgdBaseGrid::ColorAt(Integer dataCol, Integer dataRow, bool is3D)
{
    TALO_LEVELS(this, dataCol, dataRow);
    // Headings and the row bar do not go through the cell and row levels. A column's heading
    // colour counts for data columns only, and the grid's heading colour fills in for the rest.
    if (dataCol < 1 || dataRow < 1) {
        TColor heading = dataCol > 0 && lv.col ? lv.col->GetHeadingColor() : gdNoColor;
        return heading != gdNoColor ? heading : headingColor_;
    }
    TColor color;
    // Take a cell without a colour, in a red column and a blue row: with doDrawColOnTop the column
    // is asked first and the cell is red, otherwise it is blue. The expression for a level is
    // evaluated only when that level exists.
    TALO_RESOLVE(color, gdNoColor, CELL_VALUE(piColor, TColor), lv.col->GetColor(), GetRowColor(dataRow));
    if (color != gdNoColor)
        return color;
    color = GetColor();
    // The button face replaces only a missing or clWindow colour of the grid itself. A colour
    // given by the cell, column or row was returned above and holds in 3D cells too.
    if ((color == gdNoColor || color == clWindow) && is3D)
        return clBtnFace;
    return color;
}

TFont* TgdBaseGrid::FontAt(Integer dataCol, Integer dataRow)
{
    TALO_LEVELS(this, dataCol, dataRow);
    if (dataCol < 1 || dataRow < 1)
        return HeadingFontAt(dataCol);
    // Both tests are needed: a cell may refuse the parent font and still have no font object, and
    // then the lower levels decide.
    if (lv.cell && !lv.cell->GetParentFont() && lv.cell->GetOwnFont())
        return lv.cell->GetOwnFont();
    TFont* colFont = lv.col && !lv.col->GetParentFont() ? lv.col->GetFont() : nullptr;
    TFont* rowFont = lv.row && !GetRowParentFont(dataRow) ? GetRowFont(dataRow) : nullptr;
    // Null stands for a level that gives no font, so swapping the two pointers is enough to follow
    // the draw order. The grid's font is the last resort, so the result is null only if that is.
    TFont* first = lv.colFirst ? colFont : rowFont;
    TFont* second = lv.colFirst ? rowFont : colFont;
    return first ? first : second ? second : GetFont();
}

TFont* TgdBaseGrid::HeadingFontAt(Integer dataCol)
{
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    TFont* own = col && !col->GetHeadingParentFont() ? col->GetHeadingFont() : nullptr;
    // A column that refuses the parent heading font but has none of its own still gets the grid's
    // heading font.
    return own ? own : headingFont_.get();
}

TgdWordWrap TgdBaseGrid::WordWrapAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataRow < 1)
        return HeadingWordWrapAt(dataCol);
    TALO_LEVELS(this, dataCol, dataRow);
    TgdWordWrap wrap;
    TALO_RESOLVE(wrap, wwDefault, CELL_VALUE(piWordWrap, TgdWordWrap), lv.col->GetWordWrap(), GetRowWordWrap(dataRow));
    // wwDefault from the levels means that none of them decided, and the grid's setting is used as
    // it is.
    return wrap != wwDefault ? wrap : wordWrap_;
}

TgdWordWrap TgdBaseGrid::HeadingWordWrapAt(Integer dataCol)
{
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    if (col && col->GetHeadingWordWrap() != wwDefault)
        return col->GetHeadingWordWrap();
    return headingWordWrap_;
}

TgdHorzAlignment TgdBaseGrid::HorzAlignmentAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataRow < 1)
        return HeadingHorzAlignmentAt(dataCol);
    TALO_LEVELS(this, dataCol, dataRow);
    TgdHorzAlignment align;
    // The column is asked for its own alignment here. What it would report from elsewhere must not
    // hide a setting of the row, so it is left for the steps below.
    TALO_RESOLVE(align, htaDefault, CELL_VALUE(piHorzAlignment, TgdHorzAlignment), lv.col->GetOwnHorzAlignment(),
                 GetRowHorzAlignment(dataRow));
    if (align != htaDefault)
        return align;
    // An alignment the column takes from elsewhere (a data column's field) comes last.
    if (lv.col && lv.col->GetHorzAlignment() != htaDefault)
        return lv.col->GetHorzAlignment();
    // The older TAlignment value counts when nothing else was given: taRightJustify becomes
    // htaRight and taCenter becomes htaCenter. Left is not translated, so the grid's alignment
    // still applies then.
    if (lv.col && lv.col->GetAlignment() == taRightJustify)
        return htaRight;
    if (lv.col && lv.col->GetAlignment() == taCenter)
        return htaCenter;
    return horzAlignment_ != htaDefault ? horzAlignment_ : htaLeft;
}

TgdHorzAlignment TgdBaseGrid::HeadingHorzAlignmentAt(Integer dataCol)
{
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    if (col && col->GetHeadingHorzAlignment() != htaDefault)
        return col->GetHeadingHorzAlignment();
    // The order for headings is the column's heading, the grid's headings, the grid's cells and
    // finally left. A grid set to centre its cells thus centres its headings too, unless told
    // otherwise.
    if (headingHorzAlignment_ != htaDefault)
        return headingHorzAlignment_;
    return horzAlignment_ != htaDefault ? horzAlignment_ : htaLeft;
}

TAlignment TgdBaseGrid::AlignmentAt(Integer dataCol, Integer dataRow)
{
    return HorzAlignmentToAlignment(HorzAlignmentAt(dataCol, dataRow));
}

TgdVertAlignment TgdBaseGrid::VertAlignmentAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataRow < 1)
        return HeadingVertAlignmentAt(dataCol);
    TALO_LEVELS(this, dataCol, dataRow);
    TgdVertAlignment align;
    TALO_RESOLVE(align, vtaDefault, CELL_VALUE(piVertAlignment, TgdVertAlignment), lv.col->GetVertAlignment(),
                 GetRowVertAlignment(dataRow));
    if (align != vtaDefault)
        return align;
    return vertAlignment_ != vtaDefault ? vertAlignment_ : vtaTop;
}

TgdVertAlignment TgdBaseGrid::HeadingVertAlignmentAt(Integer dataCol)
{
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    if (col && col->GetHeadingVertAlignment() != vtaDefault)
        return col->GetHeadingVertAlignment();
    // Falls back in the same order as the horizontal alignment, ending with the top.
    if (headingVertAlignment_ != vtaDefault)
        return headingVertAlignment_;
    return vertAlignment_ != vtaDefault ? vertAlignment_ : vtaTop;
}

bool TgdBaseGrid::Is3DAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataRow < 1)
        return heading3D_;
    TALO_LEVELS(this, dataCol, dataRow);
    // Here the levels are combined and not ranked: one of them asking for 3D is enough, and none
    // can switch off what another one switched on. DrawOverlap therefore plays no part.
    return is3D_ || (lv.col && lv.col->GetIs3D()) || (lv.row && GetRowIs3D(dataRow)) ||
           (lv.cell && lv.cell->GetValue(piIs3D, 0).AsBoolean());
}

TgdControlType TgdBaseGrid::ControlTypeAt(Integer dataCol, Integer dataRow)
{
    // ctNone is the answer outside the data cells. Inside them a cell for which no level names a
    // type is a text cell.
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return ctNone;
    TALO_LEVELS(this, dataCol, dataRow);
    TgdControlType type;
    TALO_RESOLVE(type, ctDefault, CELL_VALUE(piControlType, TgdControlType), lv.col->GetControlType(),
                 GetRowControlType(dataRow));
    return type != ctDefault ? type : ctText;
}

TgdButtonType TgdBaseGrid::ButtonTypeAt(Integer dataCol, Integer dataRow, TgdDropDownStyle& style)
{
    // Set before the first return, because callers pass an uninitialised variable and read it even
    // when there is no button.
    style = ddDropDown;
    // A read-only cell has no button unless readOnlyButton_ allows it. The answer can therefore
    // change with the read-only state although the button settings stay the same.
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows() ||
        (!readOnlyButton_ && IsCellReadOnly(dataCol, dataRow)))
        return btNone;
    TALO_LEVELS(this, dataCol, dataRow);
    // Type and style are taken from the same level. A cell that names a button type brings its own
    // drop-down style, even if the column or row has set another one.
    if (lv.cell && CELL_VALUE(piButtonType, TgdButtonType) != btDefault) {
        style = lv.cell->GetDropDownStyle();
        return CELL_VALUE(piButtonType, TgdButtonType);
    }
    auto fromCol = [&] {
        if (!lv.col || lv.col->GetButtonType() == btDefault)
            return false;
        style = lv.col->GetDropDownStyle();
        return true;
    };
    auto fromRow = [&] {
        if (!lv.row || GetRowButtonType(dataRow) == btDefault)
            return false;
        style = GetRowDropDownStyle(dataRow);
        return true;
    };
    // The first call asks the level on top and the second the level below it. Each lambda writes
    // style only when its level really names a button, so a level that gives nothing leaves it
    // untouched.
    if (lv.colFirst ? fromCol() : fromRow())
        return lv.colFirst ? lv.col->GetButtonType() : GetRowButtonType(dataRow);
    if (lv.colFirst ? fromRow() : fromCol())
        return lv.colFirst ? GetRowButtonType(dataRow) : lv.col->GetButtonType();
    return btNone;
}

TgdButtonType TgdBaseGrid::ButtonTypeOnlyAt(Integer dataCol, Integer dataRow)
{
    TgdDropDownStyle style;
    return ButtonTypeAt(dataCol, dataRow, style);
}

TgdDropDownStyle TgdBaseGrid::DropDownStyleAt(Integer dataCol, Integer dataRow)
{
    TgdDropDownStyle style;
    // Called for the style alone; for cells without a button this is ddDropDown.
    ButtonTypeAt(dataCol, dataRow, style);
    return style;
}

bool TgdBaseGrid::ListOnlyAt(Integer dataCol, Integer dataRow)
{
    TgdDropDownStyle style;
    TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
    return IsListOnlyDropDown(type, style);
}

bool TgdBaseGrid::TakesTypedTextAt(Integer dataCol, Integer dataRow)
{
    TgdDropDownStyle style = ddDropDown;
    TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
    if (IsListOnlyDropDown(type, style))
        return false;
    // Typing into a spin button cell needs spoKeyEdit among its options. Other cells that get this
    // far take typed text.
    return (type != btVertSpin && type != btHorzSpin) || SpinOptionsAt(dataCol, dataRow).Contains(spoKeyEdit);
}

namespace {

bool IsSpin(TgdButtonType type) { return type == btVertSpin || type == btHorzSpin; }

} // namespace

TgdSpinOptions TgdBaseGrid::SpinOptionsAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return {};
    TALO_LEVELS(this, dataCol, dataRow);
    // Options come from a level whose button is a spin button, so other buttons are passed over.
    // With a combo button on the column and a spin button on the row, the row's options are
    // returned even when the column is on top.
    if (lv.cell && IsSpin(CELL_VALUE(piButtonType, TgdButtonType)))
        return TgdSpinOptions::FromMask(uint64_t(lv.cell->GetValue(piSpinOptions, 0).AsInteger()));
    bool row = lv.row && IsSpin(GetRowButtonType(dataRow));
    TgdCol* col = lv.col && IsSpin(lv.col->GetButtonType()) ? lv.col : nullptr;
    // The column answers if it is on top or the row has no spin button; otherwise the row does.
    // SpinIncrementAt chooses its level in the same way, and the two should be kept alike.
    if (col && (lv.colFirst || !row))
        return col->GetSpinOptions();
    return row ? GetRowSpinOptions(dataRow) : TgdSpinOptions{};
}

Double TgdBaseGrid::SpinIncrementAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return 0;
    TALO_LEVELS(this, dataCol, dataRow);
    if (lv.cell && IsSpin(CELL_VALUE(piButtonType, TgdButtonType)))
        return lv.cell->GetValue(piSpinIncrement, 0).AsDouble();
    bool row = lv.row && IsSpin(GetRowButtonType(dataRow));
    TgdCol* col = lv.col && IsSpin(lv.col->GetButtonType()) ? lv.col : nullptr;
    if (col && (lv.colFirst || !row))
        return col->GetSpinIncrement();
    // The increment is 0 when neither the cell, the column nor the row has a spin button.
    return row ? GetRowSpinIncrement(dataRow) : 0;
}

String TgdBaseGrid::CheckBoxValuesAt(Integer dataCol, Integer)
{
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    // This test comes before the column's own values are looked at, so a column that cannot be
    // edited gives neither its values nor the grid's.
    if (col && !col->CanEdit())
        return String();
    if (col && !col->GetCheckBoxValues().empty())
        return col->GetCheckBoxValues();
    return checkBoxValues_;
}

String TgdBaseGrid::MaskNameAt(Integer dataCol, Integer dataRow)
{
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRows())
        return String();
    TALO_LEVELS(this, dataCol, dataRow);
    String name;
    TALO_RESOLVE(name, String(), lv.cell->GetValue(piMaskName, 0).AsString(), lv.col->GetMaskName(),
                 GetRowMaskName(dataRow));
    return name;
}

#define TALO_PICTURE_AT(Name, sub)                                                                     \
    TgdDrawOption TgdBaseGrid::Name##At(Integer dataCol, Integer dataRow)                             \
    {                                                                                               \
        TALO_LEVELS(this, dataCol, dataRow);                                                        \
        TgdDrawOption option;                                                                       \
        TALO_RESOLVE(option, dopDefault, TgdDrawOption(lv.cell->GetValue(piPictureOptions, sub).AsInteger()), \
                     lv.col->Get##Name(), GetRow##Name(dataRow));                                     \
        return option;                                                                              \
    }
// These four methods differ in the accessor they use and in the index, 1 to 4, under which the
// cell keeps the option in piPictureOptions. They may return dopDefault, in which case the caller
// brings in the grid's setting through DrawOptionValue.
TALO_PICTURE_AT(StretchPicture, 1)
TALO_PICTURE_AT(ShrinkPicture, 2)
TALO_PICTURE_AT(CenterPicture, 3)
TALO_PICTURE_AT(KeepAspectRatio, 4)
#undef TALO_PICTURE_AT

bool TgdBaseGrid::IsCellReadOnly(Integer dataCol, Integer dataRow)
{
    // Outside the cells there is nothing to refuse.
    if (dataCol < 1 || dataCol > GetCols() || dataRow < 1 || dataRow > GetRowCount() - 1)
        return false;
    // While the grid is being designed with a store, its cells can be changed whatever their
    // read-only settings say, hidden ones included.
    if (IsDesigning() && store_)
        return false;
    // Hidden rows and columns are refused before the cell's own setting is asked, so roOff on a
    // cell does not open it while it is hidden.
    if (!RowVisibleAt(dataRow))
        return true;
    TgdCol* col = dataCol >= 1 && dataCol <= GetCols() ? gridCols_->GetCol(dataCol) : nullptr;
    if (col && !col->GetVisible())
        return true;
    TgdReadOnly own = CellReadOnlyAt(dataCol, dataRow);
    // The cell overrides both its column and its row in either direction: roOff makes it editable
    // in a read-only column. Without such a setting, one read-only level is enough.
    if (own != roDefault)
        return own == roOn;
    return (col && col->GetReadOnly()) || RowReadOnlyAt(dataRow);
}

#undef CELL_VALUE
#undef TALO_RESOLVE
#undef TALO_LEVELS

Integer DataRowNumber(const Variant& dataRow, Integer rowCount)
{
    // Booleans are ordinal too, but are refused so that true is not taken for a row number.
    if (!VarIsOrdinal(dataRow) || dataRow.Type() == varBoolean)
        return 0;
    Integer row = dataRow.AsInteger();
    // 0 means that there is no such row. The count includes the heading row, so with a rowCount of
    // 11 the value 10 passes and 11 gives 0.
    return row >= 1 && row < rowCount ? row : 0;
}

TgdControlType TgdBaseGrid::GetCellControlType(Integer dataCol, const Variant& dataRow)
{
    Integer row = DataRowNumber(dataRow, GetRowCount());
    return dataCol >= 1 && dataCol <= GetCols() && row > 0 ? ControlTypeAt(dataCol, row) : ctNone;
}

bool TgdBaseGrid::GetCurrentCellSelected() { return IsCellSelected(curCol_, curRow_); }

TgdControlType TgdBaseGrid::GetCurrentControlType()
{
    return HasCurrentCell() ? ControlTypeAt(GetCurrentDataCol(), GetCurrentDataRow()) : ctNone;
}

String TgdBaseGrid::GetCurrentMaskName()
{
    return HasCurrentCell() ? MaskNameAt(GetCurrentDataCol(), GetCurrentDataRow()) : String();
}

// No test for a current cell is needed here, because IsCellReadOnly answers false for positions
// outside the cells.
bool TgdBaseGrid::GetCurrentCellReadOnly() { return IsCellReadOnly(GetCurrentDataCol(), GetCurrentDataRow()); }

String TgdBaseGrid::GetCurrentCheckBoxValues() { return CheckBoxValuesAt(GetCurrentDataCol(), GetCurrentDataRow()); }

// ---- the draw record -----------------------------------------------------------------------------------

TgdCustomButton* TgdBaseGrid::GetButtonObject(Integer displayCol, TgdButtonType type)
{
    // Makes a button object the first time it is asked for and keeps it in the given member. Cells
    // with the same type of button share that object, so nothing about a single cell may be stored
    // in it.
    auto need = [this](std::unique_ptr<TgdCustomButton>& button, auto make) {
        if (!button)
            button.reset(make());
        return button.get();
    };
    switch (type) {
    case btCombo:
        return need(comboButton_, [this] {
            return new TgdComboButton(this, defaultButtonHeight_, defaultButtonWidth_, gdNoColor, nullptr);
        });
    case btNormal: {
        TgdCol* col = ColAt(displayCol);
        // A column's own button replaces the shared one, for btNormal only.
        if (col && col->GetOwnButton())
            return col->GetOwnButton();
        return need(normalButton_, [this] {
            return new TgdNormalButton(this, defaultButtonHeight_, defaultButtonWidth_, gdNoColor, nullptr);
        });
    }
    case btVertSpin:
        return need(vertSpinButton_, [this] {
            return new TgdVertSpinButton(this, spinButtonHeight_, spinButtonWidth_, gdNoColor, nullptr);
        });
    case btHorzSpin:
        return need(horzSpinButton_, [this] {
            // The halves lie side by side: the two sizes the other way round.
            return new TgdHorzSpinButton(this, spinButtonWidth_, spinButtonHeight_, gdNoColor, nullptr);
        });
    case btDateTimeDropDown:
        return need(dateTimeButton_, [this] {
            return new TgdDateTimeButton(this, defaultButtonHeight_, defaultButtonWidth_, gdNoColor,
                                         GridArrowBitmap());
        });
    // Same class as the drop-down button above but with another picture, and so kept in a member
    // of its own.
    case btDateTimePopup:
        return need(dateTimePopupButton_, [this] {
            return new TgdDateTimeButton(this, defaultButtonHeight_, defaultButtonWidth_, gdNoColor,
                                         GridDetailBitmap());
        });
    // Types without an object give null, and callers have to test for it before asking the button
    // for its size or picture.
    default:
        return nullptr;
    }
}

bool TgdBaseGrid::HeadingIsButton(Integer displayCol)
{
    TgdCol* col = ColAt(displayCol);
    // cbGrid on the column means that the grid's headingButton_ decides; any other value settles
    // it for this column alone.
    return col && (col->GetHeadingButton() == cbButton ||
                   (col->GetHeadingButton() == cbGrid && headingButton_ == hbButton));
}

bool TgdBaseGrid::HeadingIsCell(Integer displayCol)
{
    TgdCol* col = ColAt(displayCol);
    return col && (col->GetHeadingButton() == cbCell || (col->GetHeadingButton() == cbGrid && headingButton_ == hbCell));
}

// The data position is found first, since the attribute methods work with data columns and rows.
// Then come the look, the rectangles and the layout of content and button. Without withAttributes
// the colours, fonts and alignments stay unset and no draw information is asked for, which suits
// callers that need just the geometry.
void TgdBaseGrid::BuildDrawRecord(Integer displayCol, Integer displayRow, TgdCellDrawRecord& cell,
                                  bool withAttributes)
{
    cell = TgdCellDrawRecord();
    cell.DisplayCol = displayCol;
    cell.DisplayRow = displayRow;
    cell.DataCol = DataColAt(displayCol);
    cell.DataRow = DataRowAt(displayRow);
    cell.Is3D = Is3DAt(cell.DataCol, cell.DataRow);
    cell.ControlType = ControlTypeAt(cell.DataCol, cell.DataRow);
    if (withAttributes)
        ResolveCellLook(cell);
    cell.CellRect = CellBounds(displayCol, displayRow);
    // A cell with no visible area still gets its button type, but the method ends before
    // OfferDrawInfo, so no handler runs for it here.
    if (IsRectEmpty(cell.CellRect)) {
        cell.ContentRect = cell.ButtonRect = cell.FullRect = cell.CellRect;
        cell.ButtonType = ButtonTypeAt(cell.DataCol, cell.DataRow, cell.DropDownStyle);
        cell.HasButton = cell.ButtonType != btNone;
        return;
    }
    if (withAttributes)
        OfferDrawInfo(cell);
    // FullRect keeps the bounds as CellBounds gave them, while CellRect is cut down to the area
    // inside the grid lines.
    cell.FullRect = cell.CellRect;
    // The column width includes its line. A column 65 wide at Left 100 with a line of 1 gives a
    // Right of 164.
    cell.CellRect.Right = cell.CellRect.Left + GetColWidths(displayCol) - vertLineWidth_;
    cell.CellRect.Bottom = cell.CellRect.Top + GetRowHeights(displayRow) - horzLineWidth_;
    cell.ContentRect = cell.CellRect;
    LayoutDrawRecord(cell);
}

void TgdBaseGrid::ResolveCellLook(TgdCellDrawRecord& cell)
{
    cell.HorzAlignment = HorzAlignmentAt(cell.DataCol, cell.DataRow);
    cell.VertAlignment = VertAlignmentAt(cell.DataCol, cell.DataRow);
    // The colour depends on Is3D, so that field must be up to date before this method is called.
    cell.Color = ColorAt(cell.DataCol, cell.DataRow, cell.Is3D);
    cell.Font = FontAt(cell.DataCol, cell.DataRow);
    cell.WordWrap = WordWrapAt(cell.DataCol, cell.DataRow);
    // Marks that no transparent colour was chosen yet; PaintPictureCell looks for one if the draw
    // information leaves it like this.
    cell.TransparentColor = gdTransparentNotGiven;
}

void TgdBaseGrid::OfferDrawInfo(TgdCellDrawRecord& cell)
{
    // Only data cells are offered to a handler, never headings or the row bar.
    if (cell.DataCol > 0 && cell.DataRow > 0 && cell.DataRow <= GetRows() && HasGetDrawInfo())
        ApplyDrawInfo(cell);
}

void TgdBaseGrid::ApplyDrawInfo(TgdCellDrawRecord& cell)
{
    // The handler gets a copy of the font, so changing its size or colour does not alter the font
    // object that the cell, column, row or grid keeps.
    workFont_->Assign(cell.Font ? cell.Font : GetFont());
    TgdDrawInfo info;
    info.Font = workFont_.get();
    info.Color = cell.Color;
    info.WordWrap = cell.WordWrap;
    info.TransparentColor = cell.TransparentColor;
    info.VertAlignment = cell.VertAlignment;
    info.HorzAlignment = cell.HorzAlignment;
    DoGetDrawInfo(cell.DataCol, cell.DataRow, info);
    // Read back from info, because the handler may have put another font object in place of the
    // work copy.
    cell.Font = info.Font;
    cell.Color = info.Color;
    // A handler may reset the horizontal alignment to htaDefault, which the text drawing should
    // not be given, so it becomes left. The other values are taken as they come.
    cell.HorzAlignment = info.HorzAlignment == htaDefault ? htaLeft : info.HorzAlignment;
    cell.VertAlignment = info.VertAlignment;
    cell.WordWrap = info.WordWrap;
    cell.TransparentColor = info.TransparentColor;
}

void TgdBaseGrid::LayoutDrawRecord(TgdCellDrawRecord& cell)
{
    // The content and button areas are worked out afresh from CellRect, which lets PaintDataCell
    // call this again for a data cell whose Is3D has changed.
    cell.ContentRect = cell.CellRect;
    cell.HasButton = false;
    cell.ButtonRect = {0, 0, 0, 0};
    // Without a grid line to separate the cells, a 3D cell leaves its last pixel column or row
    // free.
    if (cell.Is3D) {
        if (vertLineWidth_ == 0)
            --cell.ContentRect.Right;
        if (horzLineWidth_ == 0)
            --cell.ContentRect.Bottom;
    }
    if (cell.DataRow == 0 && cell.DisplayCol >= 1) {
        // A heading without grid lines gives up a pixel of its own as a border. For a 3D heading
        // the content has already lost that pixel above, so it is taken from ContentRect only in
        // the other case.
        if (vertLineWidth_ == 0) {
            --cell.CellRect.Right;
            if (!cell.Is3D)
                --cell.ContentRect.Right;
        }
        if (horzLineWidth_ == 0) {
            --cell.CellRect.Bottom;
            if (!cell.Is3D)
                --cell.ContentRect.Bottom;
        }
        // A heading cell held down like a button shows its caption one pixel right and down.
        if (pressedHeadingDown_ && !pressedHeadingButton_ && pressedHeading_ == cell.DataCol) {
            OffsetRect(cell.ContentRect, 1, 1);
            // The caption was moved down by one, so its lower end is held inside the cell.
            cell.ContentRect.Bottom = IntMin(cell.ContentRect.Bottom, cell.CellRect.Bottom);
        }
        --cell.ContentRect.Right;
        TgdCol* col = ColAt(cell.DisplayCol);
        // A heading shown as a plain cell needs a button area only while it has a sort picture; a
        // heading button has one in any case.
        cell.HasButton = HeadingIsButton(cell.DisplayCol) ||
                         (HeadingIsCell(cell.DisplayCol) && col && col->GetSortPicture() != spNone);
        if (!cell.HasButton)
            return;
        Integer left, width;
        // With right-aligned text the button area goes to the left end, and the caption gives way
        // by 12 pixels.
        if (HeadingHorzAlignmentAt(cell.DataCol) == htaRight) {
            left = cell.CellRect.Left;
            width = IntMin(cell.CellRect.Width(), 14);
            cell.ContentRect.Left += 12;
        } else {
            // In a heading from 100 to 180 without 3D and with lines of 1, ContentRect.Right is
            // now 179, so the area starts at 166 and is 14 wide. In one from 100 to 110 the first
            // term wins: it starts at 103 and is 7 wide.
            left = IntMax(cell.CellRect.Left + 3, cell.ContentRect.Right - 13);
            width = cell.CellRect.Right - left;
        }
        // The area ends with the first heading line's height, even if the heading cell is taller.
        Integer bottom = IntMin(cell.CellRect.Bottom + 1, cell.CellRect.Top + headingHeight_ - 1);
        // Held down, the heading's button area is a pixel wider and lower, so that the
        // picture moved a pixel right and down keeps its size.
        if (pressedHeadingDown_ && pressedHeading_ == cell.DataCol) {
            ++width;
            ++bottom;
        }
        cell.ButtonRect = {left, cell.CellRect.Top + 1, left + width, bottom + 1};
        return;
    }
    if (cell.DataCol < 1 || cell.DataRow < 1)
        return;
    cell.ButtonType = ButtonTypeAt(cell.DataCol, cell.DataRow, cell.DropDownStyle);
    cell.HasButton = cell.ButtonType != btNone;
    TgdCustomButton* button = cell.HasButton ? GetButtonObject(cell.DisplayCol, cell.ButtonType) : nullptr;
    // HasButton stays true here although ButtonRect is empty; the painters therefore test both.
    if (!button)
        return;
    Integer w = button->GetTotalWidth();
    Integer oldRight = cell.ContentRect.Right;
    cell.ContentRect.Right -= w;
    // With content from 100 to 200 and a button 17 wide, the content ends at 183 and the button
    // covers 183 to 200. With content from 100 to 110 the button is cut to 103 to 110 and the
    // content gets a negative width, which is why the painters check the width before drawing.
    cell.ButtonRect = {IntMax(cell.ContentRect.Left + 3, oldRight - w), cell.CellRect.Top, cell.ContentRect.Right + w,
                       cell.CellRect.Bottom};
}

void TgdBaseGrid::PaintDataCell(TgdCellDrawRecord& cell, bool editorShown)
{
    cell.EditorShown = editorShown;
    // The look is resolved again now that the value is loaded: what a handler set while
    // it loaded (on the cell, its row or column, or through the draw information) shows
    // in this paint. An owner-draw handler's brush and font stay the cell's look.
    const bool was3D = cell.Is3D;
    cell.Is3D = Is3DAt(cell.DataCol, cell.DataRow);
    ResolveCellLook(cell);
    OfferDrawInfo(cell);
    // This comes after the draw information, so the brush and font of an owner-draw handler win
    // over it.
    if (canvasLookHeld_) {
        cell.Font = canvasLookFont_.get();
        cell.Color = canvasLookColor_;
    }
    // The editing colours apply to the current text cell while its editor is shown, and they
    // override what was set so far.
    if (editorShown && IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && cell.ControlType == ctText) {
        if (editColor_ != gdNoColor)
            cell.Color = editColor_;
        if (editFontColor_ != gdNoColor) {
            // The colour is set on the work font, so the cell's own font object keeps its colour.
            workFont_->Assign(cell.Font ? cell.Font : GetFont());
            workFont_->SetColor(editFontColor_);
            cell.Font = workFont_.get();
        }
    }
    // The editor is handed the final look, after the editing colours, so that it matches the cell
    // painted around it.
    if (editorShown && HasGetDrawInfo() && IsCurrentCell(cell.DisplayCol, cell.DisplayRow)) {
        TgdDrawInfo info;
        info.Font = cell.Font;
        info.Color = cell.Color;
        info.WordWrap = cell.WordWrap;
        info.VertAlignment = cell.VertAlignment;
        info.HorzAlignment = cell.HorzAlignment;
        ApplyEditorDrawInfo(info);
    }
    // The borders of content and button depend on Is3D, so a change made while the value was
    // loading needs a new layout.
    if (was3D != cell.Is3D)
        LayoutDrawRecord(cell);
}

// ---- data cells ---------------------------------------------------------------------------------------

bool TgdBaseGrid::UsesSelectionColor()
{
    // A drop-down grid with the default selection type follows its owner, which may in turn ask an
    // owner of its own.
    if (TgdBaseGrid* owner = GetOwnerBaseGrid(); owner && selectionType_ == sltDefault)
        return owner->UsesSelectionColor();
    return selectionType_ == sltColor && selectionColor_ != gdNoColor;
}

Integer TgdBaseGrid::GetCellDrawState(Integer displayCol, Integer displayRow)
{
    // The result is a set of bits: the current cell, a fixed cell and a selected cell can be
    // reported together.
    Integer state = 0;
    if (IsCurrentCell(displayCol, displayRow))
        state |= gdsCurrent;
    if (displayCol < GetFixedCols() || displayRow < GetFixedRows())
        state |= gdsFixed;
    bool selected;
    // For the one cell at repaintCol_ and repaintRow_ the stored selection is overruled by
    // repaintSelected_. Elsewhere the row bar shows the row selection, the heading the column
    // selection, and a data cell any of these, or the range while selectionKind_ is 3.
    if (displayCol == repaintCol_ && displayRow == repaintRow_)
        selected = repaintSelected_;
    else if (displayCol < 1)
        selected = rowSelection_.IsSelected(displayRow);
    else if (displayRow < 1)
        selected = colSelection_.IsSelected(displayCol);
    else
        selected = rowSelection_.IsSelected(displayRow) || colSelection_.IsSelected(displayCol) ||
                   (selectionKind_ == 3 && CoordInRect({displayCol, displayRow}, selectedRange_));
    if (selected)
        state |= gdsSelected;
    return state;
}

void TgdBaseGrid::ApplyCellBrush(TgdCellDrawRecord& cell, bool selected)
{
    TCanvas* canvas = GetCanvas();
    // The font goes onto the canvas first, since setting it later would undo the selection or
    // focus font colour put on the canvas font below.
    canvas->SetFont(cell.Font ? cell.Font : GetFont());
    TColor color = cell.Color;
    // The selection colour goes before the focus colour. A selected cell that does not use the
    // selection colour can still take the focus colours if the mark shows on it.
    if (selected && UsesSelectionColor()) {
        color = selectionColor_;
        if (selectionFontColor_ != gdNoColor)
            canvas->GetFont()->SetColor(selectionFontColor_);
    } else if (ShowsFocusMark(cell.DisplayCol, cell.DisplayRow, true)) {
        if (focusColor_ != gdNoColor)
            color = focusColor_;
        if (focusFontColor_ != gdNoColor)
            canvas->GetFont()->SetColor(focusFontColor_);
    }
    canvas->GetBrush()->SetColor(color);
}

// Takes a value to its cell: it is caught for a pending load, offered to the editor, or painted by
// control type. PaintLoadedCell calls it with the value read, and PaintEmptyValue with the grayed
// state of a check cell.
void TgdBaseGrid::DrawCellValue(Integer dataCol, Integer dataRow, const Variant& value, TgdCellDrawRecord& cell,
                                bool selected)
{
    // While a load is armed for just this cell, the value is handed to the waiting loader and
    // nothing is painted.
    if (loadingArmed_ && loadingCol_ == dataCol && loadingRow_ == dataRow) {
        *loadingValue_ = value;
        return;
    }
    TgdCol* col = ColAt(cell.DisplayCol);
    if (!col || !col->GetVisible() || !RowVisibleAt(dataRow))
        return;
    // The editor takes the new value before the cell is painted, so that an editor which draws the
    // cell itself shows it at once.
    if (!selected)
        TakeValueIntoEditor(dataCol, dataRow, value, cell);
    if (!IsRectEmpty(cell.CellRect)) {
        PaintDataCell(cell, EditorDrawsCell(cell));
        switch (cell.ControlType) {
        case ctText: PaintTextCell(cell, value, selected); break;
        case ctCheck: PaintCheckCell(cell, value, selected); break;
        case ctPicture: PaintPictureCell(cell, value, selected); break;
        default: PaintBlankCell(cell, selected); break;
        }
    }
    // Set even when the cell has no visible area, which tells PaintLoadedCell that the value was
    // dealt with and no blank cell is needed.
    lastPainted_ = {cell.DisplayCol, cell.DisplayRow};
}

void TgdBaseGrid::TakeValueIntoEditor(Integer dataCol, Integer dataRow, const Variant& value,
                                      const TgdCellDrawRecord& cell)
{
    TgdCol* col = ColAt(cell.DisplayCol);
    // Only the visible current cell in edit mode has an editor to update, and a picture's value is
    // not passed to it here.
    if (!col || !col->GetVisible() || !RowVisibleAt(dataRow) || !EditModeActive() ||
        !IsCurrentCell(cell.DisplayCol, cell.DisplayRow) || cell.ControlType == ctPicture)
        return;
    if (currentCell_->HasBufferedValue(dataCol, dataRow)) {
        // An unchanged value is not set again, which would disturb the editor for nothing on each
        // repaint.
        if (!VariantsEqual(value, currentCell_->GetBufferedValue()))
            SetEditorValue(value, false, false);
    } else if ((EditorDrawsCell(cell) || EditorOutOfSight(cell)) && ShownValueDiffers(value)) {
        // The editor holds the cell's loaded value, shown or waiting out of sight for the cell
        // to come back: a new one is loaded into it (and kept for the cell when nothing stores it).
        SetModifyCheckLock(false);
        // Whether SetEditorValue succeeds or throws, SetModifyCheckLock(true) follows, so the two
        // lock calls stay paired.
        try {
            SetEditorValue(value, false, false);
        } catch (...) {
            SetModifyCheckLock(true);
            throw;
        }
        SetModifyCheckLock(true);
    }
}

bool TgdBaseGrid::EditorOutOfSight(const TgdCellDrawRecord& cell)
{
    // True when the current editor fits the cell's type and the cell is being edited, but the
    // editor is hidden because the cell is not in view.
    return !editorShown_ && currentEditor_ && currentEditor_ == GetGridControl(cell.ControlType) &&
           !IsCellInView(cell.DisplayCol, cell.DisplayRow) && IsCellEditing();
}

bool TgdBaseGrid::ShownValueDiffers(const Variant& value)
{
    Variant shown = currentEditor_->GetValue();
    // The edit control is compared by its text: the number 5 equals a shown "5", and a null value
    // equals empty text. Other editors are compared by value. currentEditor_ is used without a
    // test, so the caller must have made sure that there is one.
    if (currentEditor_ == editControl_)
        return VarToStr(shown) != (VarIsNull(value) ? String() : VarToStr(value));
    return !VariantsEqual(value, shown);
}

void TgdBaseGrid::PaintLoadedCell(TgdCellDrawRecord& cell, bool selected)
{
    // Serves as a marker for "nothing painted yet". Reading the value can itself lead to the cell
    // being painted, and DrawCellValue and FinishDataCell then replace the marker.
    lastPainted_ = {-1, -1};
    Variant value;
    ReadCellValue(cell.DataCol, cell.DataRow, value);
    RestoreCanvasHandle();
    // An empty variant means that no value was delivered. Null is a value and is passed on; a text
    // cell then shows empty text.
    if (!VarIsEmpty(value))
        DrawCellValue(cell.DataCol, cell.DataRow, value, cell, selected);
    // The marker is still there, so neither the reading nor DrawCellValue dealt with the cell, and
    // it is painted without a value. Otherwise it would keep its old pixels.
    if (lastPainted_.X == -1)
        PaintEmptyValue(cell, selected);
    lastPainted_ = {-1, -1};
}

void TgdBaseGrid::PaintEmptyValue(TgdCellDrawRecord& cell, bool selected)
{
    // A check cell without a value shows the grayed state; every other cell is blank.
    if (cell.ControlType == ctCheck) {
        SetModifyCheckLock(false);
        try {
            // Going through DrawCellValue instead of painting directly means that the check editor
            // also receives the grayed state, 2.
            DrawCellValue(cell.DataCol, cell.DataRow, Variant(Integer(2)), cell, selected);
        } catch (...) {
            SetModifyCheckLock(true);
            throw;
        }
        SetModifyCheckLock(true);
        return;
    }
    // The cell counts as having no editor here, so the editing colours are not applied.
    PaintDataCell(cell, false);
    PaintBlankCell(cell, selected);
}

void TgdBaseGrid::PaintBlankCell(TgdCellDrawRecord& cell, bool selected)
{
    // If painting is not possible now, the cell is marked for a later paint. The text, check and
    // picture painters do the same.
    if (!CanDraw()) {
        InvalidateCell(cell.DisplayCol, cell.DisplayRow);
        return;
    }
    if (IsRectEmpty(cell.CellRect))
        return;
    ApplyCellBrush(cell, selected);
    GetCanvas()->FillRect(cell.ContentRect);
    if (cell.Is3D) {
        // DrawEdge takes a pointer to the rectangle, so it is given a copy and the record stays as
        // it is.
        RECT r = cell.ContentRect;
        DrawEdge(GetCanvas()->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    }
    FinishDataCell(cell, selected, true);
}

void TgdBaseGrid::PaintTextCell(TgdCellDrawRecord& cell, const Variant& value, bool selected)
{
    if (!CanDraw()) {
        InvalidateCell(cell.DisplayCol, cell.DisplayRow);
        return;
    }
    TCanvas* canvas = GetCanvas();
    ApplyCellBrush(cell, selected);
    const TRect& c = cell.ContentRect;
    Integer lineHeight = GetRowHeights(cell.DisplayRow) - horzLineWidth_;
    // Text begins 3 pixels into the cell, so a content width of 3 or less leaves no room for it
    // and just the background is filled.
    if (c.Width() > 3) {
        canvas->FillRect(c);
        if (cell.EditorShown) {
            // An editor that is shown draws the cell's content itself, from the same 3 pixel inset
            // as the plain text, so the text does not jump when editing begins.
            currentEditor_->PaintCell(canvas, lineHeight, c, c.Left + 3, c.Top, GridHasFocus());
        } else {
            String text = VarIsNull(value) ? String() : VarToStr(value);
            DrawCellText(canvas, text, lineHeight, 0, cell.WordWrap != wwOff, cell.VertAlignment,
                         cell.HorzAlignment, c.Top, c.Left + 3, c);
        }
        if (cell.Is3D) {
            RECT r = c;
            DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        }
    } else if (c.Width() > 0) {
        // With content from 100 to 102 this fills 100 to 102, and from 100 to 103 the full 3
        // pixels. In a 3D cell the fill also covers the horizontal line below.
        canvas->FillRect({c.Left, c.Top, IntMin(c.Left + 3, c.Right), c.Bottom + (cell.Is3D ? horzLineWidth_ : 0)});
        if (cell.Is3D && !cell.EditorShown) {
            RECT r = c;
            DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        }
    }
    // List box mode draws no buttons in text cells, and a read-only cell draws one only when
    // alwaysDetectButton_ is set. The area reserved for the button is still filled, since
    // FinishDataCell does that in either case.
    bool drawButton = gridMode_ != gmListBox &&
                      (!IsCellReadOnly(cell.DataCol, cell.DataRow) || alwaysDetectButton_);
    FinishDataCell(cell, selected, drawButton);
}

void TgdBaseGrid::PaintCheckCell(TgdCellDrawRecord& cell, const Variant& value, bool selected)
{
    if (!CanDraw()) {
        InvalidateCell(cell.DisplayCol, cell.DisplayRow);
        return;
    }
    TCanvas* canvas = GetCanvas();
    ApplyCellBrush(cell, selected);
    // Check cells show alternating rows whatever their colour, unless they are selected.
    if (!selected)
        canvas->GetBrush()->SetColor(cell.DataRow % 2 == 0 ? TColor(0xFFFFFF) : TColor(0xE3E3E3));
    else if (!UsesSelectionColor())
        canvas->GetBrush()->SetColor(cell.Color);
    // PaintButtonArea repeats the row colours chosen above for the button's part of the cell, so a
    // change to one of them has to be made in both places.
    const TRect& c = cell.ContentRect;
    if (c.Width() > 3) {
        if (cell.EditorShown) {
            checkControl_->PaintCell(canvas, GetRowHeights(cell.DisplayRow) - horzLineWidth_, c, c.Left, c.Top,
                                     GridHasFocus() || alwaysShowFocus_);
        } else {
            canvas->FillRect(c);
            // The column's or the grid's pair of values decides which state a stored value stands
            // for.
            Integer state = VariantToCheckState(value, CheckBoxValuesAt(cell.DataCol, cell.DataRow));
            TRect source;
            DWORD rop = SRCCOPY;
            TBitmap* strip = checkControl_->GetCheckBitmap(state, false, source, rop);
            // The box is centred in what remains after the 3 pixel inset. With a width of 43 and a
            // box of 13 it starts 3 + (40 - 13) / 2 = 16 pixels in. In a narrower cell it stays at
            // the inset.
            Integer left = IntMax(c.Left + 3 + (c.Width() - 3 - source.Width()) / 2, c.Left + 3);
            Integer top = IntMax(c.Top + (c.Height() - source.Height()) / 2 + (cell.Is3D ? 1 : 0), c.Top);
            TRect dest{left, top, left + source.Width(), top + source.Height()};
            TRect shown;
            // The box never starts left of or above the content, so clipping can cut it only at
            // the right and bottom.
            if (strip && IntersectRect(shown, dest, c)) {
                TRect from{source.Left + shown.Left - dest.Left, source.Top + shown.Top - dest.Top, 0, 0};
                from.Right = from.Left + shown.Width();
                from.Bottom = from.Top + shown.Height();
                // The copy mode depends on the box picture and is set back afterwards, because
                // later copies on this canvas expect SRCCOPY.
                canvas->SetCopyMode(TCopyMode(rop));
                canvas->CopyRect(shown, strip->GetCanvas(), from);
                canvas->SetCopyMode(SRCCOPY);
            }
        }
        if (cell.Is3D) {
            RECT r = c;
            DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        }
    }
    FinishDataCell(cell, selected, true);
}

void TgdBaseGrid::PaintPictureCell(TgdCellDrawRecord& cell, const Variant& value, bool selected)
{
    // A text value is looked up as the name of a picture, and any other value is turned into a
    // bitmap. If neither yields one, the cell is painted blank.
    TBitmap* bitmap = VarIsStr(value) ? FindPicture(value) : VariantToBitmap(value);
    if (!bitmap) {
        PaintBlankCell(cell, selected);
        return;
    }
    if (!CanDraw()) {
        InvalidateCell(cell.DisplayCol, cell.DisplayRow);
        return;
    }
    TCanvas* canvas = GetCanvas();
    const TRect& c = cell.ContentRect;
    if (c.Width() > 3) {
        canvas->GetBrush()->SetColor(cell.Is3D ? clBtnFace : cell.Color);
        // A value still waiting in the current cell is drawn with the options held there. Other
        // cells use their resolved options, with the grid's settings behind them.
        bool buffered = currentCell_->HasBufferedValue(cell.DataCol, cell.DataRow);
        bool stretch = buffered ? currentCell_->GetStretchPicture()
                                : DrawOptionValue(StretchPictureAt(cell.DataCol, cell.DataRow), stretchPicture_);
        bool shrink = buffered ? currentCell_->GetShrinkPicture()
                               : DrawOptionValue(ShrinkPictureAt(cell.DataCol, cell.DataRow), shrinkPicture_);
        bool center = buffered ? currentCell_->GetCenterPicture()
                               : DrawOptionValue(CenterPictureAt(cell.DataCol, cell.DataRow), centerPicture_);
        bool keep = buffered ? currentCell_->GetKeepAspectRatio()
                             : DrawOptionValue(KeepAspectRatioAt(cell.DataCol, cell.DataRow), keepAspectRatio_);
        TColor transparent = cell.TransparentColor;
        // The draw information has the first word on the transparent colour. After it come the
        // colour of the image list entry and the bitmap's own, and last the current cell's for a
        // waiting value or the grid's.
        if (transparent == gdTransparentNotGiven) {
            const TgdImageItem* item = VarIsStr(value) && GetImageList() ? GetImageList()->GetImage(value) : nullptr;
            if (item && item->TransparentColor != gdNoColor) {
                transparent = item->TransparentColor;
            } else if (bitmap->GetTransparent()) {
                // A transparent bitmap brings its own colour, which the grid takes on.
                transparentColor_ = bitmap->GetTransparentColor();
                transparent = transparentColor_;
            } else {
                transparent = buffered ? currentCell_->GetTransparentColor() : transparentColor_;
            }
        }
        DrawFittedPicture(canvas, c, bitmap, keep, shrink, stretch, center, transparent);
        // A picture would cover a coloured background, so selection and focus are mixed into the
        // finished picture instead of being set through the brush.
        if (selected && UsesSelectionColor())
            ShadePicture(c, selectionColor_, c.Left);
        else if (!selected && ShowsFocusMark(cell.DisplayCol, cell.DisplayRow, true) && focusColor_ != gdNoColor)
            ShadePicture(c, focusColor_, c.Left);
        if (cell.Is3D) {
            RECT r = c;
            DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        }
    }
    FinishDataCell(cell, selected, true);
}

void TgdBaseGrid::ShadePicture(const TRect& rect, TColor color, Integer patternLeft)
{
    // The checkerboard blacks out every other pixel and keeps the picture's between them;
    // the colour is then mixed in over the whole area, so the black pixels take the colour
    // and the picture's pixels are XORed with it.
    HDC dc = GetCanvas()->GetHandle();
    // The origin is rounded down to a multiple of 8, so 117 becomes 112. PaintButtonArea passes
    // the content's left edge for its own rectangle too, so the checkerboard runs on from the
    // picture into the button area without a break.
    Integer origin = patternLeft - patternLeft % 8;
    POINT old;
    // Windows applies a new brush origin to the next brush selected, so it has to be set before
    // blt selects one.
    SetBrushOrgEx(dc, origin, rect.Top - rect.Top % 8, &old);
    // Takes over the brush it is given. The former brush is selected back before the deletion,
    // since a brush must not be deleted while it is selected into a device context.
    auto blt = [&](HBRUSH brush, DWORD rop) {
        HGDIOBJ before = SelectObject(dc, brush);
        PatBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), rop);
        SelectObject(dc, before);
        DeleteObject(brush);
    };
    // The pattern has to go first: it makes the black pixels that the inverting step below turns
    // into the pure colour.
    blt(CreatePatternBrush(CheckerBitmap()->GetHandle()), gdAndPattern);
    blt(CreateSolidBrush(ColorToRGB(color)), PATINVERT);
    SetBrushOrgEx(dc, old.X, old.Y, nullptr);
    // The brush was changed on the device context behind the canvas, so the canvas is refreshed
    // before it draws again.
    GetCanvas()->Refresh();
}

void TgdBaseGrid::PaintButtonArea(TgdCellDrawRecord& cell, bool selected)
{
    if (!cell.HasButton || IsRectEmpty(cell.ButtonRect))
        return;
    TCanvas* canvas = GetCanvas();
    // The area beside a picture gets the same background and shading as the picture's part, so the
    // cell looks like one piece.
    if (cell.ControlType == ctPicture) {
        canvas->GetBrush()->SetColor(cell.Is3D ? clBtnFace : cell.Color);
        canvas->FillRect(cell.ButtonRect);
        if (selected && UsesSelectionColor())
            ShadePicture(cell.ButtonRect, selectionColor_, cell.ContentRect.Left);
        else if (!selected && ShowsFocusMark(cell.DisplayCol, cell.DisplayRow, true) && focusColor_ != gdNoColor)
            ShadePicture(cell.ButtonRect, focusColor_, cell.ContentRect.Left);
    } else {
        // ApplyCellBrush brings the selection or focus colour; the alternating row colour then
        // replaces it in a check cell that is not selected.
        ApplyCellBrush(cell, selected);
        if (cell.ControlType == ctCheck && !selected)
            canvas->GetBrush()->SetColor(cell.DataRow % 2 == 0 ? TColor(0xFFFFFF) : TColor(0xE3E3E3));
        canvas->FillRect(cell.ButtonRect);
    }
    // A text cell whose editor is shown gets no top edge over the button area.
    if (cell.Is3D && !(cell.EditorShown && cell.ControlType == ctText)) {
        RECT r = cell.ButtonRect;
        DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_TOP);
    }
}

void TgdBaseGrid::FinishDataCell(TgdCellDrawRecord& cell, bool selected, bool drawButton)
{
    // The background has to come before the focus border and the button, which are drawn over it.
    // The button is last, so it covers the part of the border that runs through it.
    PaintButtonArea(cell, selected);
    if (ShowsFocusMark(cell.DisplayCol, cell.DisplayRow, true))
        DrawFocusBorder(cell);
    if (drawButton)
        PaintCellButton(cell, selected);
    lastPainted_ = {cell.DisplayCol, cell.DisplayRow};
}

// ---- cell buttons ------------------------------------------------------------------------------------------

TColor TgdBaseGrid::ButtonFaceColor(const TgdCellDrawRecord& cell)
{
    if (inactiveButtonState_ == ibsBackGround)
        return clBtnFace;
    // gdNoColor tells the callers that the button has no face of its own. That is so for cells
    // that are not being edited or are read-only, unless the button state asks for the face
    // everywhere.
    bool active = IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && EditModeActive() &&
                  !IsCellReadOnly(cell.DataCol, cell.DataRow);
    return active ? clBtnFace : gdNoColor;
}

void TgdBaseGrid::PaintCellButton(TgdCellDrawRecord& cell, bool selected)
{
    if (!cell.HasButton || IsRectEmpty(cell.ButtonRect))
        return;
    TgdCustomButton* button = GetButtonObject(cell.DisplayCol, cell.ButtonType);
    if (!button)
        return;
    // The two halves of a spin button have their own faces and glyphs and share nothing with the
    // steps below.
    if (cell.ButtonType == btVertSpin || cell.ButtonType == btHorzSpin) {
        DrawSpinButton(cell, button);
        return;
    }
    // Without a face colour the button stands on the cell's own background.
    TColor face = ButtonFaceColor(cell);
    if (face == gdNoColor) {
        // The brush is set just to learn the background colour, with selection and focus taken
        // into account, and that colour becomes the face.
        ApplyCellBrush(cell, selected);
        face = GetCanvas()->GetBrush()->GetColor();
    }
    TRect area = DrawButtonFace(cell, button, face);
    if (!IsRectEmpty(area))
        DrawButtonGlyph(cell, button, area);
}

TRect TgdBaseGrid::DrawButtonFace(TgdCellDrawRecord& cell, TgdCustomButton* button, TColor face)
{
    TCanvas* canvas = GetCanvas();
    TRect r = cell.ButtonRect;
    // A flat button under the pointer stands out as a raised one and a button held down
    // is sunken, both in the button face colour.
    bool pressed = IsPressedButtonCell(cell.DisplayCol, cell.DisplayRow);
    bool hot = IsHoverCell(cell.DisplayCol, cell.DisplayRow);
    // A pressed button or one under the pointer is raised in any style. Otherwise flat buttons are
    // not, and the rest need either the background state or the current cell in edit mode.
    bool raised = (!flatButtons_ && (inactiveButtonState_ == ibsBackGround ||
                                     (IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && EditModeActive()))) ||
                  hot || pressed;
    if (pressed || hot)
        face = clBtnFace;
    if (pressed || hot || !flatButtons_) {
        // One pixel stays free at the left for the silver line drawn at r.Left - 1. At the top a
        // pixel is given up only when there is no grid line: a line width of 1 adds 0, a width of
        // 0 adds 1.
        r.Left += 1;
        r.Top += 1 - horzLineWidth_;
    } else {
        Integer edge = buttonEdgeWidth_;
        r.Right -= edge;
        r.Top += edge;
        // A flat face keeps to the right end of the area and is not wider than the button and its
        // edge.
        r.Left = IntMax(r.Left, r.Right - button->GetWidth() - edge);
    }
    // In a tall row the button keeps its own height and stays at the top of the cell.
    r.Bottom = IntMin(r.Bottom, r.Top + button->GetTotalHeight());
    if (IsRectEmpty(r))
        return r;
    canvas->GetBrush()->SetColor(face);
    canvas->FillRect(r);
    if (raised) {
        canvas->GetPen()->SetColor(clSilver);
        canvas->MoveTo(r.Left - 1, r.Top);
        canvas->LineTo(r.Left - 1, r.Bottom);
        // Without a grid line above, the silver line has to be continued along the top, in the
        // pixel that was left free there.
        if (horzLineWidth_ == 0) {
            canvas->MoveTo(r.Left - 1, r.Top - 1);
            canvas->LineTo(r.Right, r.Top - 1);
        }
        // The right and bottom edges only where the face is not cut short by the cell.
        UINT far = (r.Width() >= button->GetWidth() ? UINT(BF_RIGHT) : 0u) |
                   (r.Height() >= button->GetHeight() ? UINT(BF_BOTTOM) : 0u);
        RECT edge = r;
        DrawEdge(canvas->GetHandle(), &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        if (far != 0) {
            // The rectangle is set again for the second call, so that it starts from the full face
            // whatever the first call did to it.
            edge = r;
            DrawEdge(canvas->GetHandle(), &edge, pressed ? BDR_SUNKENINNER : BDR_RAISED, far);
        }
    } else if (cell.Is3D && !(ShowsFocusMark(cell.DisplayCol, cell.DisplayRow, true) && focusBorder_ != fbSingle)) {
        // The focus mark of the current cell, but for a single frame, keeps the face flat.
        RECT edge = r;
        DrawEdge(canvas->GetHandle(), &edge, BDR_RAISEDINNER, BF_TOP);
    }
    return r;
}

void TgdBaseGrid::DrawButtonGlyph(TgdCellDrawRecord& cell, TgdCustomButton* button, const TRect& face)
{
    TBitmap* glyph = button->GetBitmap();
    bool active = IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && EditModeActive();
    // With ibsNone the glyph appears only in the current cell while it is in edit mode; the face
    // has been drawn by then in any case.
    if (!glyph || glyph->GetWidth() <= 0 || (inactiveButtonState_ == ibsNone && !active))
        return;
    // Centred in the face; in a cell too narrow for the whole button the face starts three
    // pixels into the cell, and the glyph stays clear of the face's edge.
    Integer gw = glyph->GetWidth(), gh = IntMin(glyph->GetHeight(), button->GetHeight());
    Integer left = IntMax(face.Left + IntMax((face.Width() - gw) / 2, 0), cell.ContentRect.Left + buttonEdgeWidth_ + 3);
    // The offset can be negative. In a face 10 high a glyph of 14 starts 2 pixels above it, and
    // the clipping below then shows 10 rows of the glyph from its row 2 on.
    Integer top = face.Top + (face.Height() - gh) / 2;
    // A button held down shows its glyph a pixel right and down, one pixel shorter.
    if (IsPressedButtonCell(cell.DisplayCol, cell.DisplayRow)) {
        ++left;
        ++top;
        gh = IntMax(gh - 1, 0);
    }
    TRect dest{left, top, left + gw, top + gh};
    TRect shown;
    if (!IntersectRect(shown, dest, face))
        return;
    // The glyph is read from the point where its visible part begins, so clipping cuts it off and
    // does not squeeze or shift it.
    TRect source{shown.Left - dest.Left, shown.Top - dest.Top, 0, 0};
    source.Right = source.Left + shown.Width();
    source.Bottom = source.Top + shown.Height();
    TCanvas* canvas = GetCanvas();
    if (button->GetTransparentColor() != gdNoColor) {
        canvas->BrushCopy(shown, glyph, source, button->GetTransparentColor());
    } else {
        // MERGECOPY combines the glyph with the current brush by AND: white parts take the face
        // colour that DrawButtonFace left in the brush, and black parts stay black. No other brush
        // may be set in between.
        canvas->SetCopyMode(MERGECOPY);
        canvas->CopyRect(shown, glyph->GetCanvas(), source);
        canvas->SetCopyMode(SRCCOPY);
    }
}

void TgdBaseGrid::SpinButtonParts(const TgdCellDrawRecord& cell, TgdCustomButton* button, TRect parts[2])
{
    const TRect& face = cell.ButtonRect;
    if (cell.ButtonType == btVertSpin) {
        // The halves lie at the top of the area, each at most half the button's height. An area 21
        // high with a button of 16 gives 8 and 8. An area 4 high gives 3 for the upper half and
        // cuts the lower one to the single pixel that is left.
        Integer h = IntMin(IntMax(3, face.Height() / 2), button->GetTotalHeight() / 2);
        parts[0] = {face.Left, face.Top, face.Right, face.Top + h};
        parts[1] = {face.Left, face.Top + h, face.Right, IntMin(face.Top + 2 * h, face.Bottom)};
    } else {
        // The halves are laid out from the right edge: with an area 40 wide and a button of 30,
        // each is 15 wide and the left 10 pixels stay free.
        Integer w = IntMin(IntMax(3, face.Width() / 2), button->GetTotalWidth() / 2);
        parts[1] = {face.Right - w, face.Top, face.Right, face.Bottom};
        parts[0] = {face.Right - 2 * w, face.Top, face.Right - w, face.Bottom};
    }
}

void TgdBaseGrid::DrawSpinButton(TgdCellDrawRecord& cell, TgdCustomButton* button)
{
    TCanvas* canvas = GetCanvas();
    bool vertical = cell.ButtonType == btVertSpin;
    bool active = IsCurrentCell(cell.DisplayCol, cell.DisplayRow) && EditModeActive();
    TRect parts[2];
    SpinButtonParts(cell, button, parts);
    // In the same order as the parts: index 0 is the upper or left half, index 1 the lower or
    // right one.
    const char* glyphs[2] = {vertical ? "GDSPINUP" : "GDSPINLEFT", vertical ? "GDSPINDOWN" : "GDSPINRIGHT"};
    TColor color = ButtonFaceColor(cell);
    // sbtUp means the upper half of a vertical button but the right half of a horizontal one. Held
    // down, it therefore stands for index 0 in the first case and index 1 in the second, and any
    // other part for the opposite index.
    for (Integer i = 0; i < 2; ++i) {
        TRect part = parts[i];
        if (IsRectEmpty(part))
            continue;
        // The half held down is sunken.
        bool pressed = IsPressedButtonCell(cell.DisplayCol, cell.DisplayRow) &&
                       i == ((buttonDownPart_ == sbtUp) == vertical ? 0 : 1);
        // A half with no face colour stays on the background already painted, except while it is
        // held down.
        if (color != gdNoColor || pressed) {
            canvas->GetBrush()->SetColor(pressed ? clBtnFace : color);
            canvas->FillRect(part);
            RECT edge = part;
            DrawEdge(canvas->GetHandle(), &edge, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        TBitmap* glyph = GridGlyph(glyphs[i]);
        if (!glyph || (inactiveButtonState_ == ibsNone && !active))
            continue;
        // The half held down shows its glyph a pixel right and down.
        Integer gw = IntMin(glyph->GetWidth(), IntMax(part.Width() - 3, 2));
        // The glyph leaves 3 pixels of the half free but keeps at least 2 of its own: in a half 8
        // high, a glyph of 7 is cut to 5 and starts 1 pixel down.
        Integer gh = IntMin(glyph->GetHeight(), IntMax(part.Height() - 3, 2));
        Integer left = part.Left + (part.Width() - gw) / 2, top = part.Top + (part.Height() - gh) / 2;
        if (pressed) {
            ++left;
            ++top;
        }
        canvas->SetCopyMode(MERGECOPY);
        canvas->CopyRect({left, top, left + gw, top + gh}, glyph->GetCanvas(), {0, 0, gw, gh});
        canvas->SetCopyMode(SRCCOPY);
    }
}

// ---- heading cells and the row bar -------------------------------------------------------------------------

TBitmap* TgdBaseGrid::GetSortPicture(TgdSortPicture picture)
{
    switch (picture) {
    case spUp: return GridGlyph("GDSORTUP");
    case spDown: return GridGlyph("GDSORTDOWN");
    case spBullet: return GridGlyph("GDSORTBULLET");
    // Null for spNone as well, so the caller draws no picture.
    default: return nullptr;
    }
}

bool TgdBaseGrid::HeadingHasContent(Integer displayCol)
{
    TgdCol* col = ColAt(displayCol);
    if (!col || !col->GetVisible())
        return false;
    // A heading without a caption still counts if it acts as a button or cell or has a sort
    // picture. Where none of this holds, the plain background is enough.
    return !col->GetHeading().empty() || HeadingIsCell(displayCol) || HeadingIsButton(displayCol) ||
           col->GetSortPicture() != spNone;
}

void TgdBaseGrid::PaintHeadingCell(Integer displayCol)
{
    if (!HeadingHasContent(displayCol))
        return;
    TgdCellDrawRecord cell;
    BuildDrawRecord(displayCol, 0, cell, true);
    PaintHeadingCell(cell);
}

void TgdBaseGrid::PaintHeadingCell(TgdCellDrawRecord& cell)
{
    // Tested here too, because PaintCellWithCanvas comes straight to this method. It also makes
    // sure that ColAt gives a column for the caption below.
    if (!HeadingHasContent(cell.DisplayCol))
        return;
    Integer accel = 0;
    // The accelerator marks are taken out of the caption, and accel carries what was found on to
    // the text drawing.
    String caption = StripAccelChars(ColAt(cell.DisplayCol)->GetHeading(), accel);
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(cell.Color);
    canvas->SetFont(cell.Font ? cell.Font : headingFont_.get());
    if (cell.ContentRect.Width() >= 3 && !caption.empty())
        DrawCellText(canvas, caption, headingHeight_, accel, cell.WordWrap != wwOff, cell.VertAlignment,
                     cell.HorzAlignment, cell.ContentRect.Top, cell.ContentRect.Left + 3, cell.ContentRect);
    // A heading cell held down keeps the sunken edge its background was given.
    bool pressed = pressedHeadingDown_ && !pressedHeadingButton_ && pressedHeading_ == cell.DataCol;
    if (cell.Is3D && !pressed) {
        RECT r = cell.CellRect;
        DrawEdge(canvas->GetHandle(), &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    }
    // Painted last, so that the button and sort picture lie over the heading's background and
    // edges.
    PaintHeadingButton(cell);
}

// Paints a cell with the brush and font that stand on the canvas at the time of the call instead
// of its resolved look.
void TgdBaseGrid::PaintCellWithCanvas(TgdCellDrawRecord& cell, bool selected)
{
    TCanvas* canvas = GetCanvas();
    if (!canvasLookFont_)
        canvasLookFont_ = std::make_unique<TFont>();
    // A copy is needed because the painters put other fonts on the same canvas before the cell is
    // finished.
    canvasLookFont_->Assign(canvas->GetFont());
    canvasLookColor_ = canvas->GetBrush()->GetColor();
    // PaintDataCell resolves the look again and would lose the fields set below; while this flag
    // is held it puts the canvas font and colour back.
    TgdFlagScope held(canvasLookHeld_);
    cell.Font = canvasLookFont_.get();
    cell.Color = canvasLookColor_;
    // Headings take Font and Color straight from the record and do not pass through PaintDataCell.
    if (cell.DisplayRow < 1)
        PaintHeadingCell(cell);
    else if (cell.ControlType == ctNone)
        PaintEmptyValue(cell, selected);
    else
        PaintLoadedCell(cell, selected);
}

void TgdBaseGrid::PaintHeadingButton(TgdCellDrawRecord& cell)
{
    if (!cell.HasButton || IsRectEmpty(cell.ButtonRect))
        return;
    TgdCol* col = ColAt(cell.DisplayCol);
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(ColorAt(cell.DataCol, 0, false));
    // Right-aligned headings have their button area at the left end, which turns round the fill's
    // offset here and the side of the separator at the end.
    bool right = HeadingHorzAlignmentAt(cell.DataCol) == htaRight;
    const TRect& b = cell.ButtonRect;
    bool button = HeadingIsButton(cell.DisplayCol);
    if (button)
        canvas->FillRect({b.Left - 1 + (right ? 2 : 0), b.Top, IntMin(b.Right + 1, cell.CellRect.Right), b.Bottom - 1});
    // A sort picture is drawn on black, which is left out. The heading held down moves its
    // picture a pixel right and down.
    bool pressed = pressedHeadingDown_ && pressedHeading_ == cell.DataCol;
    Integer p = pressed ? 1 : 0;
    if (TBitmap* picture = col ? GetSortPicture(col->GetSortPicture()) : nullptr) {
        // The picture is at most 11 by 13 pixels and shrinks with the area. For an area 14 wide, w
        // is the smaller of 12 and 11; held down it is the smaller of 11 and 11, so it keeps its
        // size.
        Integer w = IntMin(b.Width() - p - 2, 11), h = IntMin(13 - p, b.Height() - p - 1);
        Integer left = b.Left + p + 2 - (right && col->GetSortPicture() != spBullet ? 1 : 0);
        if (w > 0 && h > 0)
            canvas->BrushCopy({left, b.Top + p, left + w, b.Top + p + h}, picture, {0, 0, w, h}, clBlack);
    }
    // A heading shown as a cell ends here: it has a sort picture but no button edges.
    if (!button)
        return;
    // The raised edges of the button, at most 14 pixels long; while it is held down it is
    // sunken: black along the top and left with the shadow inside.
    Integer bottom = IntMin(b.Bottom - 1, b.Top + 14);
    Integer rightEdge = IntMin(b.Right, b.Left + 14);
    if (pressed) {
        // The line runs up the left side and then along the top. LineTo leaves out its end point,
        // so each corner is drawn by the line that starts there.
        canvas->GetPen()->SetColor(clBlack);
        canvas->MoveTo(b.Left, bottom - 1);
        canvas->LineTo(b.Left, b.Top);
        canvas->LineTo(rightEdge, b.Top);
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->MoveTo(b.Left + 1, bottom - 1);
        canvas->LineTo(b.Left + 1, b.Top + 1);
        canvas->LineTo(rightEdge, b.Top + 1);
    } else {
        canvas->GetPen()->SetColor(clBtnHighlight);
        canvas->MoveTo(b.Left, bottom - 1);
        canvas->LineTo(b.Left, b.Top);
        canvas->LineTo(rightEdge, b.Top);
        canvas->GetPen()->SetColor(clBtnShadow);
        canvas->MoveTo(b.Left, bottom - 1);
        canvas->LineTo(rightEdge, bottom - 1);
    }
    canvas->GetPen()->SetColor(clBtnFace);
    // The separator lies on the side facing the caption: right of the button when the caption is
    // right-aligned, otherwise left of it.
    Integer separator = right ? b.Right - 1 : b.Left - 1;
    canvas->MoveTo(separator, b.Top);
    canvas->LineTo(separator, bottom);
}

void TgdBaseGrid::PaintFixedCellBackground(const TRect& rect, Integer displayCol)
{
    TCanvas* canvas = GetCanvas();
    // Position 0 has no data column behind it and takes the grid's heading colour directly.
    TColor color = displayCol >= 1 ? ColorAt(DataColAt(displayCol), 0, false) : headingColor_;
    canvas->GetBrush()->SetColor(color);
    // The last pixel column and row are left out, so the lines there are not painted over.
    TRect inner{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    canvas->FillRect(inner);
    // A heading cell held down (the pointer still on it) looks pushed in.
    bool pressed = displayCol >= 1 && pressedHeadingDown_ && !pressedHeadingButton_ &&
                   pressedHeading_ == DataColAt(displayCol);
    // A heading held down gets its sunken edge even when headings are not 3D.
    if (pressed || heading3D_) {
        RECT r = inner;
        DrawEdge(canvas->GetHandle(), &r, pressed ? BDR_SUNKENINNER : BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    }
}

void TgdBaseGrid::PaintSelectedRowBarCell(const TRect& rect)
{
    TCanvas* canvas = GetCanvas();
    COLORREF rgb = ColorToRGB(headingColor_);
    // The heading colour is inverted bit by bit, so 0xC0C0C0 turns into 0x3F3F3F. System colours
    // have to be turned into real ones by ColorToRGB first, as the XOR would make no sense on
    // their codes.
    canvas->GetBrush()->SetColor(TColor(rgb ^ 0xFFFFFF));
    TRect inner{rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1};
    canvas->FillRect(inner);
    if (heading3D_) {
        RECT r = inner;
        DrawEdge(canvas->GetHandle(), &r, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
    }
}

// ---- the focus mark ---------------------------------------------------------------------------------------------

bool TgdBaseGrid::HasFocusMark()
{
    // Any one of border, background colour or font colour is enough to mark the current cell.
    return focusBorder_ != fbNone || focusColor_ != gdNoColor || focusFontColor_ != gdNoColor;
}

// ShowsFocusMark relies on this as well, so selecting cells, rows or columns takes the mark away.
bool TgdBaseGrid::EditorAllowed() { return HasFocusMark() && gridMode_ != gmListBox && selectionKind_ == 0; }

// Decides for painting and invalidating alike whether the mark belongs on a cell. The cheap tests
// come first; the rest settle whether an editor already shows where the focus is.
bool TgdBaseGrid::ShowsFocusMark(Integer displayCol, Integer displayRow, bool checkFocus)
{
    if (!IsCurrentCell(displayCol, displayRow) || displayCol < 1 || displayRow < 1 ||
        displayCol >= GetColCount() || displayRow >= GetRowCount())
        return false;
    if (focusDrawLock_ > 0 || !EditorAllowed())
        return false;
    if (checkFocus && !(GridHasFocus() || alwaysShowFocus_))
        return false;
    Integer dataCol = DataColAt(displayCol), dataRow = DataRowAt(displayRow);
    bool readOnly = IsCellReadOnly(dataCol, dataRow);
    // Without an active editor, or in a read-only cell, nothing else would show the current cell,
    // so the mark is needed.
    if (!editorActive_ || readOnly)
        return true;
    TgdControlType type = ControlTypeAt(dataCol, dataRow);
    bool editable = (gridMode_ == gmEdit || gridMode_ == gmEditInsert) && selectionKind_ == 0;
    // Text and check cells that can be edited show the focus through their editor, so a mark as
    // well would be doubled.
    if ((type == ctText || type == ctCheck) && editable)
        return false;
    if (IsDesigning())
        return true;
    TgdCustomGridControl* editor = GetGridControl(type);
    // What is left, such as picture cells, shows the mark until editing begins or the control
    // becomes visible.
    return !IsCellEditing() && !(editor && editor->GetVisible());
}

bool TgdBaseGrid::FocusFrameRect(Integer displayCol, Integer displayRow, TRect& frame)
{
    TRect full = CellBounds(displayCol, displayRow);
    // A cell without a visible area leaves frame unwritten, so callers must look at the result
    // before using it.
    if (IsRectEmpty(full))
        return false;
    // The frame covers the lines on every side: the cell's own and the neighbours'.
    frame = {full.Left - 1, full.Top - 1, full.Right, full.Bottom};
    return true;
}

void TgdBaseGrid::DrawFocusBorder(const TgdCellDrawRecord& cell)
{
    TCanvas* canvas = GetCanvas();
    HDC dc = canvas->GetHandle();
    // Both flags describe the border drawn last. They are cleared for every style, and just the
    // single and double frames set them again.
    focusOnFixedBottom_ = focusOnFixedRight_ = false;
    TColor border = focusBorderColor_ != gdNoColor ? focusBorderColor_ : clWindowText;
    switch (focusBorder_) {
    case fbNone:
        return;
    case fbDot: {
        // The dots use the focus colours only when both are given; otherwise both come from the
        // grid, so the two sources are never mixed.
        bool given = focusColor_ != gdNoColor && focusFontColor_ != gdNoColor;
        SetBkColor(dc, ColorToRGB(given ? focusColor_ : GetColor()));
        SetTextColor(dc, ColorToRGB(given ? focusFontColor_ : GetFont()->GetColor()));
        RECT r = cell.CellRect;
        DrawFocusRect(dc, &r);
        return;
    }
    case fbDash: {
        canvas->GetPen()->SetStyle(psDash);
        canvas->GetPen()->SetMode(pmCopy);
        canvas->GetPen()->SetColor(border);
        // Rectangle fills its inside with the brush, so the brush is cleared to keep the cell's
        // content. It has to be solid again afterwards for the fills that follow.
        canvas->GetBrush()->SetStyle(bsClear);
        const TRect& c = cell.CellRect;
        canvas->Rectangle(c.Left + 1, c.Top, c.Right - 1, c.Bottom - 1);
        canvas->GetBrush()->SetStyle(bsSolid);
        canvas->GetPen()->SetStyle(psSolid);
        return;
    }
    case fbSingle:
    case fbDouble: {
        TRect frame;
        if (!FocusFrameRect(cell.DisplayCol, cell.DisplayRow, frame))
            return;
        canvas->GetBrush()->SetColor(border);
        canvas->FrameRect(frame);
        // The frame covers the lines around the cell, the fixed area's edge among them.
        focusOnFixedBottom_ = frame.Top < fixedHeight_ && frame.Bottom >= fixedHeight_;
        // With a fixed width of 30, a frame from 29 to 95 covers pixel 29, the last one of the
        // fixed area, and sets the flag. One starting at 30 or later does not.
        focusOnFixedRight_ = frame.Left < fixedWidth_ && frame.Right >= fixedWidth_;
        if (focusBorder_ == fbDouble)
            canvas->FrameRect({frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1});
        return;
    }
    }
}

// Repairs the edge of the fixed area where a focus frame was drawn over it. With vert it is the
// bottom edge, otherwise the right one.
void TgdBaseGrid::RepaintFocusEdge(bool vert)
{
    bool& touched = vert ? focusOnFixedBottom_ : focusOnFixedRight_;
    Integer edge = vert ? fixedHeight_ : fixedWidth_;
    if (!touched || edge <= 0 || !HandleAllocated())
        return;
    // A strip one pixel thick along the whole window: for a fixed height of 21 it covers the row
    // at 20.
    RECT line = vert ? RECT{0, edge - 1, GetClientWidth(), edge} : RECT{edge - 1, 0, edge, GetClientHeight()};
    InvalidateRect(GetHandle(), &line, false);
    Update();
    // Cleared once the edge is repainted, so further calls do nothing until a frame touches it
    // again.
    touched = false;
}

void TgdBaseGrid::InvalidateFocusRect(Integer displayCol, Integer displayRow, bool force)
{
    if (IsUpdating() || !HandleAllocated())
        return;
    // Single and double frames lie partly outside the cell, on the neighbours' lines, so
    // invalidating the cell alone would leave remains of them. The other styles stay inside it
    // unless force asks for the larger area.
    if (force || focusBorder_ == fbSingle || focusBorder_ == fbDouble) {
        TRect frame;
        if (FocusFrameRect(displayCol, displayRow, frame)) {
            // The frame starts a pixel before the cell and would begin at -1 for a cell at the
            // window's edge.
            frame.Left = IntMax(frame.Left, 0);
            frame.Top = IntMax(frame.Top, 0);
            InvalidateRect(GetHandle(), &frame, false);
        }
        return;
    }
    InvalidateCell(displayCol, displayRow);
}

void TgdBaseGrid::HideFocus(bool updateNow)
{
    if (!ShowsFocusMark(curCol_, curRow_, true))
        return;
    // The area is invalidated and updated inside this scope, so that the paint run by Update finds
    // the mark held back. The scope ends with the method, so a paint that comes later is not
    // covered by it.
    TgdFocusLockScope lock(this);
    InvalidateFocusRect(curCol_, curRow_, false);
    if (updateNow && CanDraw())
        Update();
}

void TgdBaseGrid::ShowFocus(bool updateNow)
{
    // Nothing is invalidated when the mark would not show anyway, for example while the grid lacks
    // the focus and alwaysShowFocus_ is off.
    if (!ShowsFocusMark(curCol_, curRow_, true))
        return;
    InvalidateFocusRect(curCol_, curRow_, false);
    if (updateNow && CanDraw())
        Update();
}

void TgdBaseGrid::RefreshFocusColors(bool force) { InvalidateFocusRect(curCol_, curRow_, force); }

void TgdBaseGrid::UpdateWithoutFocus(bool suppress)
{
    if (!suppress) {
        Update();
        return;
    }
    // The scope must enclose Update, which paints before it returns; the mark may show again in
    // paints after that.
    TgdFocusLockScope lock(this);
    Update();
}
