/*
 * Stores a grid's values as rows of typed cells and saves and loads them as a binary stream.
 * Picture cells hold only a handle; the bitmap lives in one shared registry that counts its uses
 * and frees it with the last one. Values enter through SetValue, which grows the row table and the
 * row as needed, and ClearCell hands a picture's use back, so rows must be cleared before their
 * slots are dropped. Data rows start at 1; row 0 holds the copy made by SaveRow until RestoreRow
 * puts it back. Loading fills a second store and swaps the rows in at the end, so a failed load
 * leaves the old values in place.
 */
#include "grid/base/GDStorage.h"

#include "grid/base/GDBitmapIO.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"

#include <cstring>
#include <memory>

// ---- shared bitmaps ----------------------------------------------------------------

TgdBitmapElement::~TgdBitmapElement()
{
    // SaveToStream builds a set of its own over pictures that belong to the cells. Elements of
    // such a set must not own their bitmap, or saving would free it; NewSharedBitmap is what turns
    // ownership on.
    if (OwnsBitmap)
        delete Bitmap;
}

// The key is the bitmap's address as a one-entry list. The object is not touched, so the order
// among elements follows addresses and means nothing beyond one run.
TgdKeyList TgdBitmapElement::KeyOf(const TObject* bitmap)
{
    return {Variant(Int64(reinterpret_cast<intptr_t>(bitmap)))};
}

// The cast is unchecked: a set with these elements must hold no other element type. Comparing by
// the other's key keeps insertion and lookup in the same order.
Byte TgdBitmapElement::CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const
{
    return CompareKey(set, KeyOf(static_cast<const TgdBitmapElement*>(other)->Bitmap));
}

Byte TgdBitmapElement::CompareKey(const TgdCustomSet*, const TgdKeyList& key) const
{
    Int64 probe = key[0].AsInt64();
    Int64 mine = Int64(reinterpret_cast<intptr_t>(Bitmap));
    return probe < mine ? gdLess : probe > mine ? gdGreater : gdEqual;
}

TgdBitmapElement* TgdBitmapSet::FindElement(const TObject* bitmap) const
{
    return static_cast<TgdBitmapElement*>(Find(TgdBitmapElement::KeyOf(bitmap)));
}

// SaveToStream relies on getting the same element back for a repeated bitmap, since its stream
// number is kept there.
TgdBitmapElement* TgdBitmapSet::FindOrAdd(TObject* bitmap)
{
    if (TgdBitmapElement* e = FindElement(bitmap))
        return e;
    auto* e = new TgdBitmapElement(bitmap);
    AddElement(e);
    return e;
}

// Takes back one use. At zero the element is removed and disposed, and an owned bitmap goes with
// it, so the caller's pointer may be dangling afterwards.
void TgdBitmapSet::ReleaseElement(const TObject* bitmap)
{
    TgdBitmapElement* e = FindElement(bitmap);
    if (!e)
        return;
    if (--e->RefCount <= 0)
        Remove(TgdBitmapElement::KeyOf(bitmap));
}

namespace {

// Returns a reference to the static pointer, so NewSharedBitmap can fill it on first need and
// FreeSharedBitmaps can reset it.
TgdBitmapSet*& Registry()
{
    static TgdBitmapSet* registry = nullptr;
    return registry;
}

} // namespace

TgdBitmapSet* SharedBitmaps()
{
    return Registry();
}

// Resetting the pointer makes later UpdateBitmapRef calls do nothing and lets NewSharedBitmap
// start a new registry.
void FreeSharedBitmaps()
{
    TgdBitmapSet*& r = Registry();
    delete r;
    r = nullptr;
}

// The caller has to count its use with UpdateBitmapRef, directly or by storing the bitmap in a
// cell; ReadData does both.
TgdBitmapElement* NewSharedBitmap()
{
    TgdBitmapSet*& r = Registry();
    if (!r)
        r = new TgdBitmapSet();
    // The smart pointer frees the bitmap should creating the element throw. It lets go only once
    // the element is marked as owner, so the bitmap has one owner at each step.
    std::unique_ptr<TObject> bitmap(plat::NewGridBitmap());
    auto* e = new TgdBitmapElement(bitmap.get());
    e->OwnsBitmap = true;
    bitmap.release();
    r->AddElement(e);
    return e;
}

// A bitmap that is not in the registry is ignored in both directions: a cell may show one, but its
// lifetime stays with whoever made it.
void UpdateBitmapRef(const TObject* bitmap, bool release)
{
    TgdBitmapSet* r = Registry();
    if (!r || !bitmap)
        return;
    if (release) {
        r->ReleaseElement(bitmap);
    } else if (TgdBitmapElement* e = r->FindElement(bitmap)) {
        ++e->RefCount;
    }
}

// ---- the store ---------------------------------------------------------------------

Tgd2DStorage::Tgd2DStorage(Integer colGrowth, Integer rowGrowth)
    : ColGrowth(colGrowth), RowGrowth(rowGrowth)
{
}

// Goes through the rows instead of leaving them to the vector, because the registry's counts must
// fall for each picture cell.
Tgd2DStorage::~Tgd2DStorage()
{
    DeleteRowsFrom(0, true);
}

// Count is the part of the row in use, the capacity is what is allocated. They differ after
// DeleteCols, which may keep vacated cells as a reserve.
Integer Tgd2DStorage::GetCellCount(Integer row) const
{
    return row >= 0 && row < GetRowCapacity() ? rows_[size_t(row)].Count : 0;
}

Integer Tgd2DStorage::GetCellCapacity(Integer row) const
{
    return row >= 0 && row < GetRowCapacity() ? Integer(rows_[size_t(row)].Cells.size()) : 0;
}

// Columns are 1-based and rows 0-based, hence the col - 1. The pointer is good only until the row
// or the row table is resized.
const Tgd2DStorage::Cell* Tgd2DStorage::Find(Integer col, Integer row) const
{
    if (row < 0 || row >= GetRowCapacity() || col < 1 || col > rows_[size_t(row)].Count)
        return nullptr;
    return &rows_[size_t(row)].Cells[size_t(col - 1)];
}

TObject* Tgd2DStorage::BitmapOf(const Cell& c)
{
    return c.Type == gdvtPicture ? ObjectOf(c.Picture) : nullptr;
}

// A picture cell whose handle yields no object counts as empty. Readers and SaveToStream ask here
// instead of reading Type, so they do not handle a picture without a bitmap.
Byte Tgd2DStorage::TypeOf(const Cell& c)
{
    return c.Type == gdvtPicture && !BitmapOf(c) ? Byte(gdvtEmpty) : c.Type;
}

Variant Tgd2DStorage::GetValue(Integer col, Integer row) const
{
    const Cell* c = Find(col, row);
    if (!c)
        return Unassigned();
    switch (TypeOf(*c)) {
    case gdvtText: case gdvtPictureRef: return Variant(c->Text);
    case gdvtInteger: return Variant(c->Int);
    // The variant carries the object's handle, the form SetValue expects back, so copying a cell
    // shares the bitmap and does not duplicate it.
    case gdvtPicture: return VarFromObject(BitmapOf(*c));
    case gdvtNull: return Null();
    default: return Unassigned();
    }
}

Byte Tgd2DStorage::GetValueType(Integer col, Integer row) const
{
    const Cell* c = Find(col, row);
    return c ? TypeOf(*c) : Byte(gdvtEmpty);
}

void Tgd2DStorage::ClearCell(Integer col, Integer row)
{
    if (row < 0 || row >= GetRowCapacity() || col < 1 ||
        col > Integer(rows_[size_t(row)].Cells.size()))
        return;
    Cell& c = At(col, row);
    // The bitmap has to be read before the reset wipes the handle, and is released after it, so
    // the cell no longer refers to a bitmap that may just have been freed.
    TObject* bitmap = BitmapOf(c);
    c = Cell();
    if (bitmap)
        UpdateBitmapRef(bitmap, true);
}

void Tgd2DStorage::CheckIndex(Integer col, Integer row) const
{
    if (row < 0 || row > RowLimit || col < 1 || col > ColLimit)
        throw ERangeError(Format("Cell (%d, %d) lies outside the grid's value store", {col, row}));
}

void Tgd2DStorage::EnsureRow(Integer row)
{
    if (row <= GetRowCapacity() - 1)
        return;
    // Small rows get the initial block, later ones ten slots of headroom. With RowGrowth 20, row 7
    // gives 21 slots (0..20) and row 21 gives 31. The cap is RowLimit + 1 because row 0 needs a
    // slot too.
    Int64 n = row < Int64(RowGrowth) + 1 ? Int64(RowGrowth) + 1 : Int64(row) + 10;
    SetRowCapacity(Integer(Min<Int64>(n, Int64(RowLimit) + 1)));
}

void Tgd2DStorage::EnsureCol(Integer col, Integer row)
{
    Row& r = rows_[size_t(row)];
    if (r.Count >= col)
        return;
    if (Integer(r.Cells.size()) < col) {
        // With ColGrowth 8, column 3 allocates 8 cells and column 8 allocates 18. SetCellCapacity
        // then sets Count to the full new size, so the fresh cells count as present but empty.
        Int64 n = col < ColGrowth ? Int64(ColGrowth) : Int64(col) + 10;
        SetCellCapacity(row, Integer(Min<Int64>(n, Int64(ColLimit) + 10)));
    } else {
        r.Count = col;
    }
}

void Tgd2DStorage::SetRowCapacity(Integer n)
{
    n = Max(n, 0);
    // Rows about to be cut off give back their pictures first; the resize alone would leave the
    // registry's counts too high.
    for (Integer r = n; r < GetRowCapacity(); ++r)
        ClearRow(r, 0);
    rows_.resize(size_t(n));
}

// Count ends equal to n on each path, even when the capacity stays the same. When shrinking, the
// cells beyond n are cleared before they are cut off, to release their pictures.
void Tgd2DStorage::SetCellCapacity(Integer row, Integer n)
{
    Row& r = rows_[size_t(row)];
    Integer cap = Integer(r.Cells.size());
    n = Max(n, 0);
    if (cap < n) {
        r.Cells.resize(size_t(n));
        r.Count = n;
    } else if (n == cap) {
        r.Count = n;
    } else {
        for (Integer c = n + 1; c <= r.Count; ++c)
            ClearCell(c, row);
        r.Cells.resize(size_t(n));
        r.Cells.shrink_to_fit();
        r.Count = n;
    }
}

// Storing the bitmap already there changes nothing; releasing it first could drop its last use and
// free it. Otherwise the old picture is released and the new one counted. The caller sets the
// cell's type.
void Tgd2DStorage::StoreBitmap(Integer col, Integer row, TObject* bitmap, Byte oldType)
{
    Cell& c = At(col, row);
    if (oldType == gdvtPicture && BitmapOf(c) == bitmap)
        return;
    if (oldType == gdvtPicture)
        ClearCell(col, row);
    Cell& fresh = At(col, row);
    fresh.Picture = HandleOf(bitmap);
    UpdateBitmapRef(bitmap, false);
}

void Tgd2DStorage::SetValue(Integer col, Integer row, Byte type, const Variant& value)
{
    // Writing an empty value where nothing is stored ends before the index check, so it neither
    // grows the store nor raises, even outside the limits.
    Byte old = GetValueType(col, row);
    if (VarIsEmpty(value) && old == gdvtEmpty)
        return;
    CheckIndex(col, row);
    TObject* bitmap = nullptr;
    if (type == gdvtPicture && !VarIsEmpty(value)) {
        // The handle is checked before any growth or clearing, so a bad one raises with the store
        // unchanged. Handle 0 passes as "no picture" and clears the cell further down.
        Integer handle = value.AsInteger();
        bitmap = ObjectOf(Cardinal(handle));
        if (handle != 0 && !plat::IsGridBitmap(bitmap))
            throw EConvertError(Format("%d is no bitmap of a picture cell", {handle}));
    }
    EnsureRow(row);
    EnsureCol(col, row);
    if (VarIsEmpty(value) || type == gdvtEmpty || (type == gdvtPicture && !bitmap)) {
        ClearCell(col, row);
        return;
    }
    switch (type) {
    case gdvtText:
    case gdvtPictureRef: {
        // Converted before the old content is cleared, so a failing conversion leaves the cell's
        // value as it was. The integer case keeps the same order.
        String text = VarToStr(value);
        if (old != gdvtEmpty && old != gdvtText && old != gdvtPictureRef)
            ClearCell(col, row);
        At(col, row).Text = std::move(text);
        break;
    }
    case gdvtInteger: {
        Integer v = value.AsInteger();
        if (old != gdvtEmpty && old != gdvtInteger)
            ClearCell(col, row);
        At(col, row).Int = v;
        break;
    }
    case gdvtPicture:
        if (old != gdvtEmpty && old != gdvtPicture) {
            ClearCell(col, row);
            // ClearCell has already emptied the cell, so StoreBitmap must not look for a picture
            // to compare or release.
            old = gdvtEmpty;
        }
        StoreBitmap(col, row, bitmap, old);
        break;
    case gdvtNull:
        ClearCell(col, row);
        break;
    default:
        throw EConvertError(Format("Unknown cell value type %d", {Integer(type)}));
    }
    // Set last, once the content is in place. ClearCell resets the type, so the null case gets its
    // mark here as well.
    At(col, row).Type = type;
}

// Counts a row as used when it has cells allocated, even if all are empty, and never reports row
// 0. Callers therefore also check LastUsedCol.
Integer Tgd2DStorage::LastUsedRow() const
{
    for (Integer r = GetRowCapacity() - 1; r >= 1; --r)
        if (!rows_[size_t(r)].Cells.empty())
            return r;
    return 0;
}

Integer Tgd2DStorage::LastUsedCol(Integer row) const
{
    if (row < 0 || row >= GetRowCapacity())
        return 0;
    const Row& r = rows_[size_t(row)];
    Integer c = r.Count;
    while (c > 0 && TypeOf(r.Cells[size_t(c - 1)]) == gdvtEmpty)
        --c;
    return c;
}

// A row without cells returns at once, so a positive newSize allocates nothing for it. A negative
// newSize empties the cells but keeps them allocated.
void Tgd2DStorage::ClearRow(Integer row, Integer newSize)
{
    if (row < 0 || row >= GetRowCapacity() || rows_[size_t(row)].Cells.empty())
        return;
    for (Integer c = 1; c <= rows_[size_t(row)].Count; ++c)
        ClearCell(c, row);
    if (newSize >= 0)
        SetCellCapacity(row, newSize);
}

// Empties the column without shifting the ones to its right. Row 0 is left alone.
void Tgd2DStorage::ClearCol(Integer col)
{
    for (Integer r = 1; r < GetRowCapacity(); ++r)
        if (rows_[size_t(r)].Count >= col)
            ClearCell(col, r);
}

void Tgd2DStorage::DeleteRowsFrom(Integer first, bool shrink)
{
    // Starting at the first data row means everything, so the saved row goes too.
    if (first == 1)
        first = 0;
    first = Max(first, 0);
    for (Integer r = first; r < GetRowCapacity(); ++r)
        ClearRow(r, 0);
    // For first = 5 the table keeps six slots, 0..5, with row 5 empty; for 0 it is dropped
    // entirely.
    if (shrink && first < GetRowCapacity())
        SetRowCapacity(first == 0 ? 0 : first + 1);
}

void Tgd2DStorage::DeleteCols(Integer first, Integer last)
{
    if (last < first)
        return;
    first = Max(first, 1);
    for (Integer row = 0; row < GetRowCapacity(); ++row) {
        Row& r = rows_[size_t(row)];
        if (r.Count < first)
            continue;
        Integer to = Min(last, r.Count);
        for (Integer c = first; c <= to; ++c)
            ClearCell(c, row);
        Integer removed = to - first + 1;
        r.Cells.erase(r.Cells.begin() + (first - 1), r.Cells.begin() + to);
        Integer count = r.Count - removed;
        // The allocated size before the erase. With 10 cells all in use, deleting columns 3..4
        // leaves Count 8 and a reserve of 2, so 10 cells stay. Deleting 1..9 leaves Count 1 and a
        // gap of 9, so the row shrinks to one cell. A row left with no columns frees its cells,
        // and LastUsedRow stops counting it.
        Integer cap = Integer(r.Cells.size()) + removed;
        if (cap - count < 8 && count != 0) {
            r.Cells.resize(size_t(cap));   // the vacated cells come back empty
        } else {
            r.Cells.resize(size_t(count));
            r.Cells.shrink_to_fit();
        }
        r.Count = count;
    }
}

void Tgd2DStorage::DeleteRows(Integer first, Integer last)
{
    if (last < first || first > GetRowCapacity() - 1)
        return;
    first = Max(first, 0);
    last = Min(last, GetRowCapacity() - 1);
    // Erasing only moves the later rows up; the pictures of the deleted ones have to be released
    // beforehand.
    for (Integer r = last; r >= first; --r)
        ClearRow(r, 0);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
}

// The target must already exist, as the table is not grown for it. A source that is missing or has
// no cells empties the target.
void Tgd2DStorage::CopyRow(Integer from, Integer to)
{
    if (GetRowCapacity() == 0 || to > GetRowCapacity() - 1 || to < 0)
        return;
    if (from < 0 || from >= GetRowCapacity() || rows_[size_t(from)].Cells.empty()) {
        ClearRow(to, 0);
        return;
    }
    Integer count = rows_[size_t(from)].Count;
    for (Integer c = 1; c <= count; ++c)
        SetValue(c, to, GetValueType(c, from), GetValue(c, from));
    // A longer target would otherwise keep its old tail: copying 5 columns over 8 clears columns
    // 6..8.
    for (Integer c = count + 1; c <= GetCellCount(to); ++c)
        ClearCell(c, to);
}

void Tgd2DStorage::SaveRow(Integer row)
{
    CopyRow(row, 0);
}

void Tgd2DStorage::ClearSavedRow()
{
    ClearRow(0, 0);
}

// Needs a SaveRow before it: with nothing saved, row 0 has no cells and CopyRow empties the
// target. The saved copy is used up.
void Tgd2DStorage::RestoreRow(Integer row)
{
    CopyRow(0, row);
    ClearSavedRow();
}

void Tgd2DStorage::Assign(const Tgd2DStorage* source)
{
    if (!source || source == this)
        return;
    Integer n = source->LastUsedRow();
    if (n > 0) {
        // Rows past the source's last one are emptied, then the table is sized once for all rows
        // to come. Row 0 is untouched here, while an empty source drops it with the rest.
        DeleteRowsFrom(n + 1, false);
        SetRowCapacity(Max(RowGrowth + 1, n + 1));
    } else {
        DeleteRowsFrom(0, true);
    }
    for (Integer r = 1; r <= n; ++r) {
        Integer k = source->LastUsedCol(r);
        ClearRow(r, k > 0 ? Max(k, ColGrowth) : 0);
        // Runs from the last column down so that the first SetValue allocates the whole row. With
        // k = 12 and ColGrowth 8 it makes 22 cells at once, and the other columns fit.
        for (Integer c = k; c >= 1; --c)
            SetValue(c, r, source->GetValueType(c, r), source->GetValue(c, r));
    }
}

// ---- the "Data" stream -------------------------------------------------------------

namespace {

// A BMP file of size 54: file and info header of a 0 x 0 picture (an empty bitmap).
constexpr Integer kEmptyBmpSize = 54;

// Lowest byte first, whatever the machine's own order: 54 becomes 54, 0, 0, 0.
void PutInt32(std::vector<Byte>& out, Int64 v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(Byte(u >> (8 * i)));
}

// The parts add up to kEmptyBmpSize: 2 letters, six integers (24), planes and bit depth (4) and
// six zero integers (24) make 54.
std::vector<Byte> EmptyBmp()
{
    std::vector<Byte> b = {'B', 'M'};
    PutInt32(b, kEmptyBmpSize);
    PutInt32(b, 0);                 // reserved
    PutInt32(b, kEmptyBmpSize);     // offset of the (absent) pixels
    PutInt32(b, 40);                // info header size
    PutInt32(b, 0);                 // width
    PutInt32(b, 0);                 // height
    b.push_back(1), b.push_back(0); // planes
    b.push_back(24), b.push_back(0);
    for (int i = 0; i < 6; ++i)
        PutInt32(b, 0);
    return b;
}

Integer GetInt32(const Byte* p)
{
    return Integer(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

void WriteInt32(TStream* s, Integer v)
{
    Byte b[4] = {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(uint32_t(v) >> 24)};
    s->WriteBuffer(b, 4);
}

Integer ReadInt32(TStream* s)
{
    Byte b[4];
    s->ReadBuffer(b, 4);
    return GetInt32(b);
}

} // namespace

// Each row is written as its number, its cell count and the cells, a type byte followed by any
// content. A row number of 0 ends the rows; then come the picture count and the BMP files in
// number order.
void Tgd2DStorage::SaveToStream(TStream* stream) const
{
    TgdBitmapSet numbers;   // stream numbers of the pictures, by bitmap
    std::vector<TObject*> pictures;
    const Integer lastRow = LastUsedRow();
    for (Integer r = 1; r <= lastRow; ++r) {
        Integer k = LastUsedCol(r);
        if (k <= 0)
            continue;
        WriteInt32(stream, r);
        WriteInt32(stream, k);
        for (Integer c = 1; c <= k; ++c) {
            const Cell& cell = rows_[size_t(r)].Cells[size_t(c - 1)];
            const Byte type = TypeOf(cell);
            stream->WriteBuffer(&type, 1);
            switch (type) {
            case gdvtText:
            case gdvtPictureRef:
                WriteInt32(stream, Integer(cell.Text.size()));
                if (!cell.Text.empty())
                    stream->WriteBuffer(cell.Text.data(), cell.Text.size());
                break;
            case gdvtInteger:
                WriteInt32(stream, cell.Int);
                break;
            case gdvtPicture: {
                TObject* bitmap = BitmapOf(cell);
                TgdBitmapElement* e = numbers.FindOrAdd(bitmap);
                // Numbers start at 1 in order of first use, so 0 marks a picture not seen yet.
                // Cells showing A, B, A write 1, 2, 1, and two files follow.
                if (e->StreamIndex == 0) {
                    pictures.push_back(bitmap);
                    e->StreamIndex = Integer(pictures.size());
                }
                WriteInt32(stream, e->StreamIndex);
                break;
            }
            default:
                break;
            }
        }
    }
    WriteInt32(stream, 0);
    WriteInt32(stream, Integer(pictures.size()));
    for (TObject* bitmap : pictures) {
        std::vector<Byte> bmp =
            plat::GridBitmapEmpty(bitmap) ? EmptyBmp() : plat::SaveGridBitmap(bitmap);
        stream->WriteBuffer(bmp.data(), bmp.size());
    }
}

void Tgd2DStorage::LoadFromStream(TStream* stream, const TgdIntegerList* columnMap)
{
    // Read into a fresh store and take it only when the whole stream was good.
    Tgd2DStorage fresh(ColGrowth, RowGrowth);
    fresh.RowLimit = RowLimit;
    fresh.ColLimit = ColLimit;
    if (columnMap) {
        // Columns outside the map must survive the load, so the new store starts as a copy with
        // just the mapped columns emptied. The copy shares the pictures and counts its own uses.
        fresh.Assign(this);
        for (Integer i = 0; i < columnMap->GetCount(); ++i)
            if (columnMap->GetItem(i) > 0)
                fresh.ClearCol(columnMap->GetItem(i));
    }
    fresh.ReadData(stream, columnMap);
    // The old rows leave with the local store, whose destructor releases their pictures.
    std::swap(rows_, fresh.rows_);
    // A column map replaces columns of the data rows only: the saved row of a row edit
    // (row 0, which Assign does not copy) stays with the store.
    if (columnMap && !fresh.rows_.empty()) {
        if (rows_.empty())
            rows_.resize(1);
        std::swap(rows_[0], fresh.rows_[0]);
    }
}

void Tgd2DStorage::ReadData(TStream* stream, const TgdIntegerList* columnMap)
{
    Int64 size = stream->GetSize();
    auto remaining = [&] { return size - stream->GetPosition(); };
    // The bitmaps of the picture numbers, made when a kept cell first uses them. The
    // loader counts one use of each until it is done: a stream may name a cell twice,
    // and the picture that loses its only cell must stay alive for the cells that use
    // it later and for its pixel data. A picture no cell keeps goes with that use.
    struct Slots {
        std::vector<TObject*> bitmaps;
        ~Slots()
        {
            for (TObject* b : bitmaps)
                UpdateBitmapRef(b, true);
        }
    } held;
    std::vector<TObject*>& slots = held.bitmaps;
    Integer highest = 0;
    for (Integer row = ReadInt32(stream); row != 0; row = ReadInt32(stream)) {
        if (row > RowLimit)
            throw EgdDataFormatError(
                Format("Grid data names row %d; the grid holds %d rows", {row, RowLimit}));
        Integer count = ReadInt32(stream);
        // Each cell takes at least its type byte, so a count above the bytes left is wrong before
        // a single cell is read.
        if (count < 0 || count > remaining())
            throw EgdDataFormatError(Format("Grid data row %d has a bad cell count %d", {row, count}));
        for (Integer p = 1; p <= count; ++p) {
            // Cell p goes to the map's entry p, and past the map's end to column p. With the map
            // {2, 0}, cell 1 goes to column 2, cell 2 is dropped and cell 3 goes to column 3.
            Integer col = columnMap && columnMap->GetCount() >= p ? columnMap->GetItem(p - 1) : p;
            // Dropped cells, and the cells of a negative row number, are still read in full so
            // that the stream stays in step.
            bool keep = col > 0 && row > 0;
            if (keep && col > ColLimit)
                throw EgdDataFormatError(
                    Format("Grid data names column %d; the grid holds %d columns", {col, ColLimit}));
            Byte type;
            stream->ReadBuffer(&type, 1);
            switch (type) {
            case gdvtEmpty:
                break;
            case gdvtText:
            case gdvtPictureRef: {
                Integer len = ReadInt32(stream);
                // Checked before the string is made, so a damaged length cannot ask for more
                // memory than the stream has bytes.
                if (len < 0 || len > remaining())
                    throw EgdDataFormatError(
                        Format("Grid data cell (%d, %d) has a bad text length %d", {p, row, len}));
                String text(size_t(len), '\0');
                if (len > 0)
                    stream->ReadBuffer(text.data(), len);
                if (keep)
                    SetValue(col, row, type, Variant(text));
                break;
            }
            case gdvtInteger: {
                Integer v = ReadInt32(stream);
                if (keep)
                    SetValue(col, row, type, Variant(v));
                break;
            }
            case gdvtPicture: {
                Integer n = ReadInt32(stream);
                // Every picture follows as a BMP file of at least kEmptyBmpSize bytes.
                if (n < 1 || Int64(n) > remaining() / kEmptyBmpSize)
                    throw EgdDataFormatError(
                        Format("Grid data cell (%d, %d) has a bad picture number %d", {p, row, n}));
                // Counts dropped cells too, so the picture count below must cover each number the
                // cells named.
                highest = Max(highest, n);
                if (keep) {
                    if (Integer(slots.size()) < n)
                        slots.resize(size_t(n), nullptr);
                    if (!slots[size_t(n - 1)]) {
                        slots[size_t(n - 1)] = NewSharedBitmap()->Bitmap;
                        UpdateBitmapRef(slots[size_t(n - 1)], false);
                    }
                    SetValue(col, row, type, VarFromObject(slots[size_t(n - 1)]));
                }
                break;
            }
            case gdvtNull:
                if (keep)
                    SetValue(col, row, type, Null());
                break;
            default:
                throw EgdDataFormatError(
                    Format("Grid data cell (%d, %d) has the unknown type %d", {p, row, Integer(type)}));
            }
        }
    }
    Integer pictureCount = ReadInt32(stream);
    if (pictureCount < highest || Int64(pictureCount) > remaining() / kEmptyBmpSize)
        throw EgdDataFormatError(Format("Grid data has a bad picture count %d", {pictureCount}));
    for (Integer i = 1; i <= pictureCount; ++i) {
        std::vector<Byte> bmp(14);
        stream->ReadBuffer(bmp.data(), 14);
        // The file's own size field tells how far it reaches. The minimum of 54 also guarantees
        // that the width at offset 18 and the height at 22 can be read.
        Integer fileSize = GetInt32(bmp.data() + 2);
        if (bmp[0] != 'B' || bmp[1] != 'M' || fileSize < kEmptyBmpSize ||
            fileSize - 14 > remaining())
            throw EgdDataFormatError(Format("Grid data picture %d is no BMP file", {i}));
        bmp.resize(size_t(fileSize));
        stream->ReadBuffer(bmp.data() + 14, fileSize - 14);
        // Null when only dropped cells named the picture, or when no cell did.
        TObject* target = i <= Integer(slots.size()) ? slots[size_t(i - 1)] : nullptr;
        bool empty = GetInt32(bmp.data() + 18) == 0 || GetInt32(bmp.data() + 22) == 0;
        // The bytes are already consumed, and the target stays the blank bitmap NewSharedBitmap
        // made.
        if (empty)
            continue;
        if (target) {
            plat::LoadGridBitmap(target, bmp);
        } else {
            // A picture no kept cell uses: checked and dropped.
            std::unique_ptr<TObject> scratch(plat::NewGridBitmap());
            plat::LoadGridBitmap(scratch.get(), bmp);
        }
    }
}
