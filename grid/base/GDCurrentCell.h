// The grid's current cell as the in-place editor sees it: the value buffered for it, its
// text selection, its clipboard operations, and the picture options of a picture being
// edited. The grid moves the current cell; this object answers and edits.
#pragma once

#include "grid/base/GDPropIds.h"
#include "grid/base/GridHost.h"

#include <memory>

class TgdCurrentCell : public TObject {
    TALO_CLASS(TgdCurrentCell, TObject)

public:
    explicit TgdCurrentCell(GridHost* grid);
    // The buffered value goes (and an owned picture with it).
    ~TgdCurrentCell() override;

    GridHost* GetGrid() const { return grid_; }
    // The current cell's data column and row; -1 without a current cell.
    Integer GetDataCol() const;
    Integer GetDataRow() const;

    // When nothing is buffered for the current cell, puts its stored value into the
    // editor (with the editor's may-modify check held).
    virtual void LoadValue();
    virtual TgdControlType GetControlType();
    virtual Variant GetValue();
    virtual Integer GetTextHeight();
    virtual Integer GetTextLines();
    // Sets the value as if typed: False (nothing changed) unless the grid can edit the
    // cell and the value fits its control type.
    virtual bool SetValue(const Variant& value, bool startEdit, bool redraw);
    // In gmEditInsert with nothing selected, moves to column dataCol of the insert row.
    virtual void MoveToInsertRow(Integer dataCol);
    virtual void Redraw();

    // A copy of the buffered value, whatever cell it belongs to; no loading.
    Variant GetBufferedValue() const;
    // Only with a current cell; ownsObject: the value holds a picture this object frees.
    void SetBufferedValue(const Variant& value, bool ownsObject);
    void ClearBufferedValue();
    // The buffered value stays, now for another row of its column (the record it belongs
    // to moved to that row).
    void MoveBufferedValue(Integer dataRow);
    bool HasBufferedValue(Integer dataCol, Integer dataRow) const;
    bool IsValueEmpty() const;

    void SelectAll();
    Integer GetSelStart();
    void SetSelStart(Integer value);
    Integer GetSelLength();
    void SetSelLength(Integer value);
    // The editor reports its selection (in characters).
    void EditorSelectionChanged(Integer start, Integer length);
    bool CopyToClipboard();
    bool EditorCut(bool flag);
    bool CutToClipboard();
    bool EditorPaste(bool flag);
    bool PasteFromClipboard();
    // Whether the text fits the current column's MaxLength in place of the selection
    // (double-byte characters count as one).
    bool PasteFits(const String& text);
    bool IsAllSelected();

    // The cell's setting, or this object's own option where the cell has none.
    bool GetStretchPicture();
    bool GetShrinkPicture();
    bool GetCenterPicture();
    bool GetKeepAspectRatio();
    void SetPictureOptions(bool stretch, bool shrink, bool center, bool keepAspectRatio,
                           TColor transparentColor);
    TColor GetTransparentColor() const { return transparentColor_; }

private:
    bool Option(TgdDrawOption cellOption, bool own) const;
    void ResetPictureOptions();

    GridHost* grid_;
    std::unique_ptr<Variant> value_;
    bool ownsObject_ = false;
    Integer bufferedCol_ = -1, bufferedRow_ = -1;
    Integer selStart_ = 0, selLength_ = 0;
    bool stretchPicture_ = true, shrinkPicture_ = true;
    TColor transparentColor_ = gdNoColor;
    bool centerPicture_ = true, keepAspectRatio_ = false;
};
