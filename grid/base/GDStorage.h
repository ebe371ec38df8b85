// The cell value store of a plain grid: a sparse two-dimensional table indexed by data
// column (from 1) and data row (row 0 is the scratch row of a row edit), which also
// reads and writes the grid's binary "Data" property. Pictures in cells are bitmaps
// shared between cells through a reference-counted registry.
#pragma once

#include "grid/base/GDSetLib.h"
#include "platform/core/Exceptions.h"

#include <vector>

class TStream;
class TBitmap;

// A "Data" stream that is damaged or asks for more than the grid can hold.
TALO_EXCEPTION(EgdDataFormatError, EReadError, "Invalid grid data");

// Value type codes of a cell (also the codes of the "Data" stream).
enum : Byte {
    gdvtEmpty = 0,
    gdvtText = 1,
    gdvtInteger = 2,
    gdvtPicture = 3,       // a bitmap, counted in the shared registry when it is there
    gdvtPictureRef = 4,    // EncodePictureRef text
    gdvtNull = 5,
};

// A bitmap in a registry of shared bitmaps, keyed by the bitmap object.
class TgdBitmapElement : public TgdSetElement {
    TALO_CLASS(TgdBitmapElement, TgdSetElement)

public:
    explicit TgdBitmapElement(TObject* bitmap = nullptr) : Bitmap(bitmap) {}
    // Frees the bitmap when OwnsBitmap.
    ~TgdBitmapElement() override;
    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override;
    Byte CompareKey(const TgdCustomSet* set, const TgdKeyList& key) const override;
    static TgdKeyList KeyOf(const TObject* bitmap);

    TObject* Bitmap;
    Integer RefCount = 0;
    Integer StreamIndex = 0;   // used while a stream is written
    bool OwnsBitmap = false;
};

class TgdBitmapSet : public TgdObjectSet {
    TALO_CLASS(TgdBitmapSet, TgdObjectSet)

public:
    TgdBitmapElement* FindElement(const TObject* bitmap) const;
    void AddElement(TgdBitmapElement* element) { Add(element); }
    // The element of the bitmap, added (count 0, not owning) when missing.
    TgdBitmapElement* FindOrAdd(TObject* bitmap);
    // One use less; the element (and an owned bitmap) goes with the last use.
    void ReleaseElement(const TObject* bitmap);
};

// The program's registry of shared bitmaps; nullptr until first used.
TgdBitmapSet* SharedBitmaps();
// Frees the registry and the bitmaps it owns (the grid library's shut-down).
void FreeSharedBitmaps();
// A new empty bitmap owned by the registry, with no use yet.
TgdBitmapElement* NewSharedBitmap();
// Counts one more use of a registry bitmap, or one less with release. Bitmaps that are
// not in the registry are left alone.
void UpdateBitmapRef(const TObject* bitmap, bool release);

class Tgd2DStorage : public TObject {
    TALO_CLASS(Tgd2DStorage, TObject)

public:
    // Indexes beyond these bounds are refused (the grid sets them to its counts).
    static constexpr Integer DefaultRowLimit = 1 << 20;
    static constexpr Integer DefaultColLimit = 1 << 16;

    Tgd2DStorage(Integer colGrowth = 0, Integer rowGrowth = 0);
    ~Tgd2DStorage() override;

    // Copy of the source's rows 1.. (row 0 is not copied); nullptr does nothing.
    virtual void Assign(const Tgd2DStorage* source);
    // Copies the row into the scratch row 0.
    virtual void SaveRow(Integer row);
    virtual void ClearSavedRow();
    // Removes the columns from every row, moving later cells left.
    virtual void DeleteCols(Integer first, Integer last);
    // Removes the rows, moving later rows up.
    virtual void DeleteRows(Integer first, Integer last);
    // Unassigned outside the store; texts as strings, integers and pictures (the
    // bitmap's handle) as integers, Null as Null.
    virtual Variant GetValue(Integer col, Integer row) const;
    virtual Byte GetValueType(Integer col, Integer row) const;
    // Reads the "Data" form. With a column map (entry p - 1 is the column of stored
    // position p) the mapped columns are replaced, otherwise the whole store. A damaged
    // stream raises and leaves the store as it was.
    virtual void LoadFromStream(TStream* stream, const TgdIntegerList* columnMap = nullptr);
    // Copies row 0 back into the row and empties row 0.
    virtual void RestoreRow(Integer row);
    virtual void SaveToStream(TStream* stream) const;
    // Stores a value with its type code. Unassigned (or type 0) empties the cell.
    virtual void SetValue(Integer col, Integer row, Byte type, const Variant& value);

    // The highest row 1.. whose cells exist; 0 when none.
    Integer LastUsedRow() const;
    // The last non-empty cell of the row; 0 for rows beyond the store.
    Integer LastUsedCol(Integer row) const;
    void ClearCell(Integer col, Integer row);
    // Clears every cell of the row and, when newSize >= 0, resizes its cells.
    void ClearRow(Integer row, Integer newSize);
    void ClearCol(Integer col);
    // Clears rows first.. (1 counts as 0); with shrink the row table is cut.
    void DeleteRowsFrom(Integer first, bool shrink);
    void SetRowCapacity(Integer n);
    void SetCellCapacity(Integer row, Integer n);

    Integer GetRowCapacity() const { return Integer(rows_.size()); }
    Integer GetCellCount(Integer row) const;
    Integer GetCellCapacity(Integer row) const;

    Integer ColGrowth;
    Integer RowGrowth;
    Integer RowLimit = DefaultRowLimit;
    Integer ColLimit = DefaultColLimit;

protected:
    void EnsureRow(Integer row);
    void EnsureCol(Integer col, Integer row);
    void CopyRow(Integer from, Integer to);
    void StoreBitmap(Integer col, Integer row, TObject* bitmap, Byte oldType);

private:
    // A picture cell holds its bitmap by handle: a bitmap the program frees while a
    // cell shows it leaves the cell empty, not pointing at freed memory.
    struct Cell {
        Byte Type = gdvtEmpty;
        Integer Int = 0;
        Cardinal Picture = 0;
        String Text;
    };
    struct Row {
        std::vector<Cell> Cells;   // size = the row's capacity
        Integer Count = 0;
    };
    Cell& At(Integer col, Integer row) { return rows_[size_t(row)].Cells[size_t(col - 1)]; }
    const Cell* Find(Integer col, Integer row) const;
    // The cell's type; a picture whose bitmap is gone counts as empty.
    static Byte TypeOf(const Cell& c);
    static TObject* BitmapOf(const Cell& c);
    void CheckIndex(Integer col, Integer row) const;
    void ReadData(TStream* stream, const TgdIntegerList* columnMap);

    std::vector<Row> rows_;
};

// The bitmap a picture cell value (an object handle) names; nullptr for none.
TBitmap* VariantToBitmap(const Variant& value);
Variant BitmapToVariant(const TBitmap* bitmap);
