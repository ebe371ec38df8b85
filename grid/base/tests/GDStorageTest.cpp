/*
 * Exercises a two-dimensional cell store through its public calls: typed values, growth, deletion,
 * the saved row, picture use counts and the binary stream form. Cells are addressed column first,
 * then row, both from 1; row 0 is the scratch row that SaveRow fills and that RestoreRow and
 * ClearSavedRow leave empty. The stream tests pass stores through Written and Load and compare
 * them with hex fixtures, as bytes or cell by cell. Picture lifetime is followed through RefCount
 * and through handles, because a handle can still be looked up once its bitmap is gone, while the
 * pointer can no longer be used.
 */
#include "GDStorageHelpers.h"

#include "grid/base/GDBitmapIO.h"
#include "grid/base/GDStorage.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <memory>

using gdtest::HexFixture;

namespace {

// Copies the stream from its first byte, whatever position saving has left, and returns a copy
// because the stream and its memory end with this function.
std::vector<Byte> Written(const Tgd2DStorage& store)
{
    TMemoryStream s;
    store.SaveToStream(&s);
    auto* p = static_cast<const Byte*>(s.Memory());
    return std::vector<Byte>(p, p + s.GetSize());
}

// Exceptions from the load pass straight through, which the tests of damaged streams depend on. A
// null map loads the columns as they are numbered in the stream.
void Load(Tgd2DStorage& store, const std::vector<Byte>& bytes, const TgdIntegerList* map = nullptr)
{
    TMemoryStream s;
    // An empty vector may have a null data pointer, so nothing is written and the store meets a
    // stream of length zero.
    if (!bytes.empty())
        s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    // Writing leaves the position at the end; without the rewind every load would find no bytes to
    // read.
    s.SetPosition(0);
    store.LoadFromStream(&s, map);
}

// Goes through String so that the cell gets a string value, whatever Variant would make of a bare
// char pointer.
Variant Text(const char* s)
{
    return Variant(String(s));
}

// The shared registry element of the bitmap in a picture cell.
TgdBitmapElement* ElementOf(const Tgd2DStorage& store, Integer col, Integer row)
{
    // The cell must hold a picture. The result is borrowed from the registry and is of no use
    // after the last cell showing the bitmap is cleared.
    TObject* bitmap = VarToObject(store.GetValue(col, row));
    return SharedBitmaps() ? SharedBitmaps()->FindElement(bitmap) : nullptr;
}

TEST(GDStorageValues, SetValueTable)
{
    Tgd2DStorage store;
    store.SetValue(3, 5, gdvtEmpty, Unassigned());
    EXPECT_EQ(store.GetRowCapacity(), 0);   // nothing allocated

    // The same cell is overwritten with one type after another; each write must replace both the
    // value and the type.
    store.SetValue(1, 1, gdvtText, Text("abc"));
    EXPECT_EQ(store.GetValueType(1, 1), gdvtText);
    store.SetValue(1, 1, gdvtInteger, Variant(7));
    EXPECT_EQ(store.GetValueType(1, 1), gdvtInteger);
    EXPECT_EQ(store.GetValue(1, 1).AsInteger(), 7);
    // The type asked for decides the form kept: the integer 12 stored as text reads back as "12".
    store.SetValue(1, 1, gdvtText, Variant(12));
    EXPECT_EQ(store.GetValue(1, 1).AsString(), "12");
    store.SetValue(1, 1, gdvtNull, Null());
    EXPECT_TRUE(VarIsNull(store.GetValue(1, 1)));
    // An unassigned value wins over the type: the cell becomes empty, not a text cell with an
    // empty string.
    store.SetValue(1, 1, gdvtText, Unassigned());
    EXPECT_EQ(store.GetValueType(1, 1), gdvtEmpty);
    EXPECT_TRUE(VarIsEmpty(store.GetValue(1, 1)));
    // Reading far outside the allocated cells gives an empty value and raises nothing, unlike
    // writing out of range below.
    EXPECT_TRUE(VarIsEmpty(store.GetValue(40, 40)));

    // One bitmap replaced by another releases one use of the first.
    TgdBitmapElement* a = NewSharedBitmap();
    TgdBitmapElement* b = NewSharedBitmap();
    // Taken while the bitmap lives, so that its end can be checked later without touching the
    // pointer.
    Cardinal aHandle = HandleOf(a->Bitmap);
    store.SetValue(1, 1, gdvtPicture, VarFromObject(a->Bitmap));
    store.SetValue(1, 2, gdvtPicture, VarFromObject(a->Bitmap));
    store.SetValue(1, 2, gdvtPicture, VarFromObject(a->Bitmap));   // the same: no change
    EXPECT_EQ(a->RefCount, 2);
    // The uses of the first bitmap go 1, 2, 2 in the writes above, then to 1 here and to 0 when
    // text replaces the second cell.
    store.SetValue(1, 1, gdvtPicture, VarFromObject(b->Bitmap));
    EXPECT_EQ(a->RefCount, 1);
    EXPECT_EQ(b->RefCount, 1);
    store.SetValue(1, 2, gdvtText, Text("no picture"));
    EXPECT_EQ(ObjectOf(aHandle), nullptr);   // freed with its last use
    store.ClearCell(1, 1);

    // Column 0 is refused although row 0 exists as scratch row, and RowLimit itself is the last
    // row allowed, so one more is the first to raise.
    EXPECT_THROW(store.SetValue(0, 1, gdvtText, Text("x")), ERangeError);
    EXPECT_THROW(store.SetValue(1, store.RowLimit + 1, gdvtText, Text("x")), ERangeError);
    // A number that stands for no object cannot become a picture; the write raises a conversion
    // error.
    EXPECT_THROW(store.SetValue(1, 1, gdvtPicture, Variant(123456789)), EConvertError);
}

TEST(GDStorageValues, GrowthHints)
{
    // The first argument is the column growth hint, the second the row growth hint.
    Tgd2DStorage store(6, 20);
    store.SetValue(2, 1, gdvtInteger, Variant(1));
    // The extra one is for row 0: a hint of 20 gives the rows 0 to 20.
    EXPECT_EQ(store.GetRowCapacity(), 21);      // RowGrowth + 1
    EXPECT_EQ(store.GetCellCapacity(1), 6);     // ColGrowth
    // Column 9 no longer fits in 6 cells, so the row grows to 9 + 10 = 19; below, row 30 does not
    // fit in 21 and gives 30 + 10 = 40.
    store.SetValue(9, 1, gdvtInteger, Variant(1));
    EXPECT_EQ(store.GetCellCapacity(1), 19);    // col + 10
    store.SetValue(1, 30, gdvtInteger, Variant(1));
    EXPECT_EQ(store.GetRowCapacity(), 40);      // row + 10
    // With a capacity of 40 the last row is 39, so this asks for the first row outside and must
    // get 0, not a read past the end.
    EXPECT_EQ(store.LastUsedCol(store.GetRowCapacity()), 0);
    EXPECT_EQ(store.LastUsedRow(), 30);
    EXPECT_EQ(store.LastUsedCol(1), 9);
}

TEST(GDStorageValues, DeletingColumnsAndRows)
{
    // A row of 5 cells (grown to the column hint 5).
    Tgd2DStorage store(5, 0);
    for (Integer c = 1; c <= 5; ++c)
        store.SetValue(c, 1, gdvtInteger, Variant(c));
    ASSERT_EQ(store.GetCellCount(1), 5);
    // Both ends are included: columns 2 and 3 go, and the old columns 4 and 5 move down to 2 and
    // 3.
    store.DeleteCols(2, 3);
    EXPECT_EQ(store.GetCellCount(1), 3);
    EXPECT_EQ(store.GetCellCapacity(1), 5);   // 2 spare cells: the capacity is kept
    EXPECT_EQ(store.GetValue(1, 1).AsInteger(), 1);
    EXPECT_EQ(store.GetValue(2, 1).AsInteger(), 4);
    EXPECT_EQ(store.GetValue(3, 1).AsInteger(), 5);
    EXPECT_EQ(store.GetValueType(4, 1), gdvtEmpty);
    store.DeleteCols(5, 2);                   // last before first: nothing
    EXPECT_EQ(store.GetCellCount(1), 3);

    Tgd2DStorage wide(20, 0);
    // Writing column 12 creates all 20 cells of the hint, so deleting ten columns leaves a count
    // of 10, not 2. The value moves from column 12 to 12 - 10 = 2.
    wide.SetValue(12, 1, gdvtInteger, Variant(12));
    wide.DeleteCols(2, 11);
    EXPECT_EQ(wide.GetCellCount(1), 10);
    EXPECT_EQ(wide.GetCellCapacity(1), 10);   // 10 spare cells: cut to the count
    EXPECT_EQ(wide.GetValue(2, 1).AsInteger(), 12);

    Tgd2DStorage rows;
    for (Integer r = 1; r <= 4; ++r)
        rows.SetValue(1, r, gdvtInteger, Variant(r * 10));
    // Read from the store, not written as a number, so that the check holds for any default row
    // hint.
    Integer capacity = rows.GetRowCapacity();
    // Unlike the cells of a row above, the rows give up their capacity even for a small deletion:
    // two rows less, and the old row 4 becomes row 2.
    rows.DeleteRows(2, 3);
    EXPECT_EQ(rows.GetRowCapacity(), capacity - 2);
    EXPECT_EQ(rows.GetValue(1, 1).AsInteger(), 10);
    EXPECT_EQ(rows.GetValue(1, 2).AsInteger(), 40);
    EXPECT_EQ(rows.LastUsedRow(), 2);
    // None of these rows was ever written, so the capacity must stay as the first deletion left
    // it.
    rows.DeleteRows(50, 60);
    EXPECT_EQ(rows.GetRowCapacity(), capacity - 2);
}

TEST(GDStorageValues, SavedRowAndAssign)
{
    Tgd2DStorage store;
    store.SetValue(1, 2, gdvtText, Text("A"));
    store.SetValue(2, 2, gdvtInteger, Variant(5));
    // The row is copied, not moved: row 2 stays in place and can be edited while row 0 keeps the
    // old values.
    store.SaveRow(2);
    store.SetValue(1, 2, gdvtText, Text("B"));
    store.SetValue(3, 2, gdvtInteger, Variant(9));
    // The whole row is replaced, so column 3, first written after the save, becomes empty again.
    // The scratch row is empty afterwards.
    store.RestoreRow(2);
    EXPECT_EQ(store.GetValue(1, 2).AsString(), "A");
    EXPECT_EQ(store.GetValue(2, 2).AsInteger(), 5);
    EXPECT_EQ(store.GetValueType(3, 2), gdvtEmpty);
    EXPECT_EQ(store.LastUsedCol(0), 0);

    store.SaveRow(2);
    store.SetValue(1, 2, gdvtText, Text("C"));
    // Dropping the saved row accepts the edit: "C" stays and there is nothing left to restore.
    store.ClearSavedRow();
    EXPECT_EQ(store.GetValue(1, 2).AsString(), "C");
    EXPECT_EQ(store.LastUsedCol(0), 0);

    // Assign copies the data rows but not the scratch row.
    store.SaveRow(2);
    Tgd2DStorage copy(0, 5);
    // Row 9 makes the target larger than the source, which shows that Assign discards old cells
    // and old capacity.
    copy.SetValue(4, 9, gdvtText, Text("old"));
    copy.Assign(&store);
    EXPECT_EQ(copy.GetValue(1, 2).AsString(), "C");
    EXPECT_EQ(copy.LastUsedCol(0), 0);
    EXPECT_EQ(copy.LastUsedRow(), 2);
    // The row hint of 5 that the copy was made with gives 5 + 1 = 6 again, row 0 included.
    EXPECT_EQ(copy.GetRowCapacity(), 6);
    // Assigning null leaves the contents alone; it does not clear them.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.LastUsedRow(), 2);
}

TEST(GDStorageValues, SharedBitmapCounts)
{
    TgdBitmapElement* e = NewSharedBitmap();
    TObject* bitmap = e->Bitmap;
    Cardinal handle = HandleOf(bitmap);
    auto store = std::make_unique<Tgd2DStorage>();
    store->SetValue(1, 1, gdvtPicture, VarFromObject(bitmap));
    EXPECT_EQ(e->RefCount, 1);
    // The scratch row counts as a use of its own, so the bitmap would outlive the clearing of cell
    // (1, 1) during an edit.
    store->SaveRow(1);
    EXPECT_EQ(e->RefCount, 2);
    store->ClearSavedRow();
    EXPECT_EQ(e->RefCount, 1);
    {
        // The copy shares the bitmap and adds one use; the end of the block must give that use
        // back.
        Tgd2DStorage copy;
        copy.Assign(store.get());
        EXPECT_EQ(e->RefCount, 2);
    }
    EXPECT_EQ(e->RefCount, 1);
    store->SetValue(2, 1, gdvtPicture, VarFromObject(bitmap));
    // Two cells use the bitmap here; one use goes with column 1 and the other moves from column 2
    // into its place.
    store->DeleteCols(1, 1);
    EXPECT_EQ(e->RefCount, 1);
    store.reset();   // the store's destruction lets go of the last use
    EXPECT_EQ(ObjectOf(handle), nullptr);

    // A bitmap of the grid's own (not in the registry) is never freed by the store.
    TObject* own = gdtest::NewCountingBitmap();
    // Counted after the bitmap is made, so an equal count later means that neither replacing,
    // clearing nor destroying the store freed it.
    int live = gdtest::LiveCountingBitmaps();
    {
        Tgd2DStorage other;
        other.SetValue(1, 1, gdvtPicture, VarFromObject(own));
        other.SetValue(1, 2, gdvtPicture, VarFromObject(own));
        other.ClearCell(1, 1);
    }
    EXPECT_EQ(gdtest::LiveCountingBitmaps(), live);
    // The test owns this bitmap and must free it itself, after the store is gone.
    delete own;
}

// A bitmap of the grid's own that the program frees while cells show it: every cell that
// showed it reads empty from then on, and writing, copying and clearing the store never
// touch the freed bitmap.
TEST(GDStorageValues, CellsLetGoOfAFreedBitmap)
{
    std::unique_ptr<TObject> red(gdtest::NewFilledBitmap(1, 1, 24, 0x0000FF));
    Tgd2DStorage store;
    store.SetValue(1, 1, gdvtText, Text("AB"));
    store.SetValue(2, 1, gdvtInteger, Variant(7));
    store.SetValue(3, 1, gdvtPicture, VarFromObject(red.get()));
    store.SetValue(2, 3, gdvtPicture, VarFromObject(red.get()));
    // Puts a third reference to the bitmap into row 0, so the scratch row has to let go of it as
    // well.
    store.SaveRow(1);
    red.reset();

    for (Integer row : {0, 1}) {
        EXPECT_EQ(store.GetValueType(3, row), gdvtEmpty) << row;
        EXPECT_TRUE(VarIsEmpty(store.GetValue(3, row))) << row;
        // The lost picture no longer counts as used: the last used column falls from 3 to 2, and
        // row 3, which had nothing else, falls to 0.
        EXPECT_EQ(store.LastUsedCol(row), 2) << row;
    }
    EXPECT_EQ(store.LastUsedCol(3), 0);
    // Written as if the picture cells had been cleared.
    Tgd2DStorage cleared;
    cleared.SetValue(1, 1, gdvtText, Text("AB"));
    cleared.SetValue(2, 1, gdvtInteger, Variant(7));
    EXPECT_EQ(Written(store), Written(cleared));

    Tgd2DStorage copy;
    copy.Assign(&store);
    EXPECT_EQ(copy.GetValueType(3, 1), gdvtEmpty);
    // The saved row lost its picture too, so restoring it cannot bring the freed bitmap back.
    store.RestoreRow(1);
    EXPECT_EQ(store.GetValueType(3, 1), gdvtEmpty);
    store.SetValue(2, 3, gdvtInteger, Variant(5));   // the old picture needs no release
    EXPECT_EQ(store.GetValue(2, 3).AsInteger(), 5);
}

TEST(GDStorageData, WritesTheFixturesByteForByte)
{
    Tgd2DStorage empty;
    EXPECT_EQ(Written(empty), HexFixture("data-empty.hex"));

    Tgd2DStorage mixed;
    // Declared after the store and so destroyed before it; the store then holds a cell whose
    // bitmap is already freed, as in the test above. The green bitmap below is in the same
    // position.
    std::unique_ptr<TObject> red(gdtest::NewFilledBitmap(1, 1, 24, 0x0000FF));
    mixed.SetValue(1, 1, gdvtText, Text("AB"));
    mixed.SetValue(2, 1, gdvtInteger, Variant(7));
    mixed.SetValue(2, 3, gdvtPicture, VarFromObject(red.get()));
    EXPECT_EQ(Written(mixed), HexFixture("data-mixed.hex"));

    Tgd2DStorage shared;
    std::unique_ptr<TObject> green(gdtest::NewFilledBitmap(1, 1, 24, 0x00FF00));
    shared.SetValue(1, 1, gdvtPicture, VarFromObject(green.get()));
    shared.SetValue(2, 1, gdvtPicture, VarFromObject(green.get()));
    EXPECT_EQ(Written(shared), HexFixture("data-shared-pic.hex"));

    // Empties one cell by an unassigned value and one by ClearCell; both must leave the bytes of
    // the fixture.
    Tgd2DStorage trailing;
    trailing.SetValue(1, 1, gdvtText, Text("x"));
    trailing.SetValue(3, 1, gdvtText, Text("gone"));
    trailing.SetValue(3, 1, gdvtText, Unassigned());
    trailing.SetValue(2, 2, gdvtInteger, Variant(1));
    trailing.ClearCell(2, 2);
    EXPECT_EQ(Written(trailing), HexFixture("data-trailing-empty.hex"));

    Tgd2DStorage null;
    // Null is a value and is stored, unlike an empty cell; ReadsTheFixtures gets it back as Null.
    null.SetValue(1, 2, gdvtNull, Null());
    EXPECT_EQ(Written(null), HexFixture("data-null.hex"));
}

TEST(GDStorageData, ReadsTheFixtures)
{
    Tgd2DStorage store;
    // Lies outside the cells of the fixture, so only a load that drops the old contents makes it
    // empty.
    store.SetValue(5, 5, gdvtText, Text("replaced"));
    Load(store, HexFixture("data-mixed.hex"));
    EXPECT_EQ(store.GetValueType(5, 5), gdvtEmpty);
    EXPECT_EQ(store.GetValue(1, 1).AsString(), "AB");
    EXPECT_EQ(store.GetValue(2, 1).AsInteger(), 7);
    EXPECT_EQ(store.GetValueType(1, 3), gdvtEmpty);
    ASSERT_EQ(store.GetValueType(2, 3), gdvtPicture);
    TObject* picture = VarToObject(store.GetValue(2, 3));
    Integer w, h, bits;
    gdtest::DescribeBitmap(picture, w, h, bits);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(gdtest::BitmapPixel(picture, 0, 0), 0x0000FFu);
    // Written again, the store gives the same bytes.
    EXPECT_EQ(Written(store), HexFixture("data-mixed.hex"));

    Tgd2DStorage shared;
    Load(shared, HexFixture("data-shared-pic.hex"));
    TgdBitmapElement* e = ElementOf(shared, 1, 1);
    ASSERT_NE(e, nullptr);
    // Both cells must share one element with two uses. Two separate copies would show the same
    // picture but fail here.
    EXPECT_EQ(e, ElementOf(shared, 2, 1));
    EXPECT_EQ(e->RefCount, 2);
    Cardinal handle = HandleOf(e->Bitmap);
    shared.ClearCell(1, 1);
    EXPECT_NE(ObjectOf(handle), nullptr);
    shared.ClearCell(2, 1);
    EXPECT_EQ(ObjectOf(handle), nullptr);

    Tgd2DStorage null;
    Load(null, HexFixture("data-null.hex"));
    EXPECT_EQ(null.GetValueType(1, 2), gdvtNull);
    EXPECT_TRUE(VarIsNull(null.GetValue(1, 2)));
}

TEST(GDStorageData, PictureCellsOverwrittenWhileLoading)
{
    // A stream may name a cell twice. The picture that lost its first cell still loads
    // into the cell that uses it later; the picture no cell keeps is freed.
    Tgd2DStorage other;   // keeps the registry alive
    other.SetValue(1, 1, gdvtPicture, VarFromObject(NewSharedBitmap()->Bitmap));
    Tgd2DStorage store;
    // Counted with the picture of the other store already in the registry, so the differences
    // below come from this load alone.
    const Integer before = SharedBitmaps()->GetCount();
    Load(store, HexFixture("data-overwritten-pic.hex"));
    EXPECT_EQ(store.GetValue(1, 1).AsString(), "A");
    EXPECT_EQ(store.GetValue(2, 1).AsString(), "B");
    ASSERT_EQ(store.GetValueType(1, 2), gdvtPicture);
    TObject* picture = VarToObject(store.GetValue(1, 2));
    EXPECT_EQ(gdtest::BitmapPixel(picture, 0, 0), 0x00FF00u);
    EXPECT_EQ(ElementOf(store, 1, 2)->RefCount, 1);
    EXPECT_EQ(SharedBitmaps()->GetCount(), before + 1);
    store.ClearCell(1, 2);
    EXPECT_EQ(SharedBitmaps()->GetCount(), before);
}

TEST(GDStorageData, ColumnMaps)
{
    Tgd2DStorage store;
    store.SetValue(1, 1, gdvtText, Text("kept"));
    store.SetValue(3, 2, gdvtText, Text("cleared"));
    store.SetValue(2, 2, gdvtText, Text("other column"));
    // Puts column 3 of row 2 into the scratch row before the mapped load clears that column in the
    // data rows.
    store.SaveRow(2);   // a row edit is under way
    TgdIntegerList map;
    map.Add(3);
    map.Add(1);
    Load(store, HexFixture("data-colmap.hex"), &map);
    // Cell 1 goes to column 3, cell 2 to column 1, cell 3 (beyond the map) to column 3.
    EXPECT_EQ(store.GetValue(1, 1).AsString(), "b");
    // Two cells end in column 3, and the later one wins.
    EXPECT_EQ(store.GetValue(3, 1).AsString(), "c");
    // Column 3 is named by the map and loses its old text; column 2 is not named and keeps it.
    // Column 1 has its old text replaced.
    EXPECT_EQ(store.GetValueType(3, 2), gdvtEmpty);
    EXPECT_EQ(store.GetValue(2, 2).AsString(), "other column");
    // The saved row of the edit survives; RestoreRow brings it back.
    EXPECT_EQ(store.GetValue(3, 0).AsString(), "cleared");
    store.RestoreRow(2);
    EXPECT_EQ(store.GetValue(3, 2).AsString(), "cleared");

    TgdIntegerList dropping;
    // An entry of 0 drops the cell: the first cell goes nowhere, the second goes to column 2.
    dropping.Add(0);
    dropping.Add(2);
    Tgd2DStorage second;
    Load(second, HexFixture("data-colmap.hex"), &dropping);
    EXPECT_EQ(second.GetValueType(1, 1), gdvtEmpty);
    EXPECT_EQ(second.GetValue(2, 1).AsString(), "b");
    EXPECT_EQ(second.GetValue(3, 1).AsString(), "c");
}

TEST(GDStorageData, DamagedStreamsRaiseAndKeepTheStore)
{
    const char* const fixtures[] = {"data-truncated.hex", "data-bad-picno.hex",
                                    "data-huge-len.hex", "data-huge-row.hex",
                                    "data-unknown-type.hex"};
    for (const char* f : fixtures) {
        // Made anew for each fixture, because the store at the end of the round releases the last
        // use and frees the bitmap.
        TgdBitmapElement* e = NewSharedBitmap();
        Tgd2DStorage store;
        store.SetValue(1, 1, gdvtText, Text("before"));
        store.SetValue(2, 1, gdvtPicture, VarFromObject(e->Bitmap));
        EXPECT_THROW(Load(store, HexFixture(f)), EReadError) << f;
        EXPECT_EQ(store.GetValue(1, 1).AsString(), "before") << f;
        // A failed load may neither release the picture of the old contents nor leave an extra use
        // behind.
        EXPECT_EQ(e->RefCount, 1) << f;
        // A huge row number in a stream must not have grown the store before the error was found.
        EXPECT_LT(store.GetRowCapacity(), 100) << f;
    }

    // A picture count beyond what the stream holds.
    std::vector<Byte> bytes = HexFixture("data-empty.hex");
    // Changes the picture count of a stream that has no pictures. This raises the format error,
    // while running out of bytes in the fixtures above raises a read error.
    bytes[4] = 0x10;
    Tgd2DStorage store;
    EXPECT_THROW(Load(store, bytes), EgdDataFormatError);
    // An empty stream.
    EXPECT_THROW(Load(store, {}), EReadError);
}

// The pictures lie one behind the other, so a reader that takes too few or too many bytes for one
// format spoils the next picture.
TEST(GDStorageData, PicturesOfEveryFormatFollowOneAnother)
{
    Tgd2DStorage store;
    Load(store, HexFixture("data-bmp-formats.hex"));
    struct Expect {
        Integer w, h, bits;
        // TColor has red in its lowest byte: 0x0000FF is red and 0xFF0000 is blue.
        Cardinal pixel;   // TColor of (0, 0)
    };
    const Expect expected[] = {
        {1, 1, 24, 0xFF0000}, {2, 2, 24, 0xFFFFFF}, {2, 1, 8, 0x00FFFF}, {1, 1, 32, 0x808080},
    };
    for (Integer c = 1; c <= 4; ++c) {
        TObject* bitmap = VarToObject(store.GetValue(c, 1));
        ASSERT_NE(bitmap, nullptr) << c;
        Integer w, h, bits;
        gdtest::DescribeBitmap(bitmap, w, h, bits);
        const Expect& e = expected[c - 1];
        EXPECT_EQ(w, e.w) << c;
        EXPECT_EQ(h, e.h) << c;
        EXPECT_EQ(bits, e.bits) << c;
        EXPECT_EQ(gdtest::BitmapPixel(bitmap, 0, 0), e.pixel) << c;
    }
    // A pixel in the opposite corner shows that rows and columns are not mirrored; the one after
    // it does the same for the second palette pixel.
    EXPECT_EQ(gdtest::BitmapPixel(VarToObject(store.GetValue(2, 1)), 1, 1), 0x0000FFu);
    EXPECT_EQ(gdtest::BitmapPixel(VarToObject(store.GetValue(3, 1)), 1, 0), 0x000000u);
}

TEST(GDStorageData, EmptyBitmapsHaveAHeaderOnlyForm)
{
    Tgd2DStorage store;
    std::unique_ptr<TObject> empty(plat::NewGridBitmap());
    store.SetValue(1, 1, gdvtPicture, VarFromObject(empty.get()));
    store.SetValue(2, 1, gdvtInteger, Variant(3));
    std::vector<Byte> bytes = Written(store);
    // The 54 bytes are the two headers of a BMP file, 14 + 40, with no pixels after them. They
    // begin at 8 + 5 + 5 + 8 = 26.
    ASSERT_EQ(bytes.size(), size_t(8 + 5 + 5 + 8 + 54));
    EXPECT_EQ(bytes[26], 'B');
    // The file size field starts at offset 2 of a BMP file, 26 + 2 = 28, and counts the headers
    // alone.
    EXPECT_EQ(bytes[28], 54);

    // Written twice, the reader stays in step after the empty picture.
    std::unique_ptr<TObject> red(gdtest::NewFilledBitmap(1, 1, 24, 0x0000FF));
    store.SetValue(3, 1, gdvtPicture, VarFromObject(red.get()));
    Tgd2DStorage back;
    Load(back, Written(store));
    // The cell comes back as a picture with an empty bitmap, not as an empty cell.
    EXPECT_TRUE(plat::GridBitmapEmpty(VarToObject(back.GetValue(1, 1))));
    EXPECT_EQ(back.GetValue(2, 1).AsInteger(), 3);
    EXPECT_EQ(gdtest::BitmapPixel(VarToObject(back.GetValue(3, 1)), 0, 0), 0x0000FFu);
}

} // namespace
