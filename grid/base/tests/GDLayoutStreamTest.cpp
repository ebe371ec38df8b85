/*
 * Checks that a grid's layout survives being written and read back, through a stream, a registry
 * value or a file named in one. Most tests save from one fake grid, load into another, and compare
 * settings and the log of calls the host received. ReadLayout looks at the raw value names of a
 * stream, and HandBuilt writes streams with contents chosen by the test, such as damaged ones.
 * Loading reads from the current position, so a stream has to be rewound between saving and
 * loading; ReadLayout does this itself. The last argument of a load chooses between matching
 * columns by position (true) and by field name (false).
 */
#include "grid/base/GDLayoutStream.h"

#include "grid/base/GDCommon.h"
#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/GDStorageHelpers.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using gridtest::FakeGridHost;

namespace {

// What a layout stream holds at its top level: the value names in order, and the values
// of "Properties" and "AllProperties".
struct Layout {
    std::vector<String> names;
    String properties;
    bool allProperties = false;
    // Exactly one: a name written twice fails the check just as a missing one does.
    bool Has(const String& name) const { return std::count(names.begin(), names.end(), name) == 1; }
};

// Walks the stream as a component: signature, prefix, class name, component name, then name and
// value pairs up to the end of the list. Values not of interest must still be skipped, or the next
// name would be read from the middle of a value. The stream is rewound at the end, so a test can
// load from it straight away.
Layout ReadLayout(TMemoryStream& stream)
{
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadSignature();
    TFilerFlags flags;
    Integer position = 0;
    reader.ReadPrefix(flags, position);
    EXPECT_EQ(reader.ReadStr(), "TgdGridStreamComponent");
    reader.ReadStr();
    Layout layout;
    while (!reader.EndOfList()) {
        String name = reader.ReadStr();
        layout.names.push_back(name);
        if (name == "Properties")
            layout.properties = reader.ReadString();
        else if (name == "AllProperties")
            layout.allProperties = reader.ReadBoolean();
        else
            reader.SkipValue();
    }
    stream.SetPosition(0);
    return layout;
}

// A layout stream written value by value.
void HandBuilt(TMemoryStream& stream, TgdPropKinds kinds, const std::function<void(TWriter&)>& body)
{
    TWriter writer(&stream);
    writer.WriteSignature();
    writer.WriteStr("TgdGridStreamComponent");
    writer.WriteStr("");
    // The kinds and the data flag are written here for every hand-built stream, so a body adds
    // just the values that follow them.
    writer.WriteStr("SavePropKinds");
    writer.WriteSet(TaloEnumInfo(pkGrid), Int64(kinds.Mask()));
    writer.WriteStr("SaveData");
    writer.WriteBoolean(false);
    body(writer);
    // The first end closes the values, the second the empty list of child components that the
    // component format expects after them.
    writer.WriteListEnd();
    writer.WriteListEnd();
    stream.SetPosition(0);
}

// Gives the place of the first matching call, or -1 if there is none. A missing call thus sorts
// before any real one, which order checks have to keep in mind.
Integer LogIndex(const FakeGridHost& grid, const std::string& call)
{
    auto it = std::find(grid.Log.begin(), grid.Log.end(), call);
    return it == grid.Log.end() ? -1 : Integer(it - grid.Log.begin());
}

// After a load, whether it worked or not, the grid is out of its loading state.
void ExpectLoadingOver(const FakeGridHost& grid)
{
    // LoadMode rests at true, unlike Loading. The column map and the property ids are taken up for
    // the duration of a load, so finding either afterwards means that a way out skipped the
    // clean-up.
    EXPECT_FALSE(grid.Loading);
    EXPECT_EQ(grid.UpdateLock, 0);
    EXPECT_TRUE(grid.LoadMode);
    EXPECT_EQ(grid.ColumnMap, nullptr);
    EXPECT_TRUE(grid.LoadPropIds.Empty());
}

} // namespace

TEST(GDLayoutStream, AColumnWidthLayoutHoldsOnlyWidthsAndMergesByFieldName)
{
    FakeGridHost source(3, 2);
    source.Col(1)->SetFieldName("A");
    source.Col(1)->SetWidth(100);
    source.Col(1)->SetColor(clRed);
    source.Col(2)->SetFieldName("B");
    source.Col(2)->SetHorzAlignment(htaRight);
    source.Col(3)->SetFieldName("C");
    source.Col(3)->SetWidth(50);
    TMemoryStream stream;
    SaveLayoutToStream(source, &stream, {pkCols}, false, {piWidth});
    Layout layout = ReadLayout(stream);
    // Both the names and their order are compared, so a value that did not belong to a width
    // layout, such as "Rows", would show up here.
    EXPECT_EQ(layout.names, (std::vector<String>{"SavePropKinds", "SaveData", "Properties", "AllProperties",
                                                 "ResetProps", "Cols", "DefaultColWidth", "ColProperties"}));
    // The set is stored as five raw bytes, with piWidth as bit 3 of the first. The length is
    // passed because the bytes contain zeros, at which a C string would end.
    EXPECT_EQ(layout.properties, String("\x08\x00\x00\x00\x00", 5));
    EXPECT_FALSE(layout.allProperties);
    // The properties left out are dropped from a copy; the grid itself keeps them.
    EXPECT_EQ(source.Col(1)->GetColor(), clRed);
    EXPECT_EQ(source.Col(2)->GetHorzAlignment(), htaRight);
    EXPECT_FALSE(source.Saving);
    EXPECT_EQ(source.UpdateLock, 0);

    // By field: the grid keeps its four columns; the columns found are reset in their
    // widths and take the layout's; the others keep theirs, and no other setting moves.
    FakeGridHost target(4, 2);
    // Written in lower case on purpose: field names match without regard to case, so this column
    // takes the width 50 of "C".
    target.Col(1)->SetFieldName("c");
    target.Col(1)->SetColor(clGreen);
    target.Col(2)->SetFieldName("A");
    target.Col(2)->SetHorzAlignment(htaCenter);
    target.Col(3)->SetFieldName("B");
    target.Col(3)->SetCurrentWidth(90);
    target.Col(4)->SetFieldName("Z");
    target.Col(4)->SetCurrentWidth(90);
    // No rewinding is needed, as ReadLayout has left the stream at its start.
    LoadLayoutFromStream(target, &stream, false);
    EXPECT_EQ(target.Cols, 4);
    // The three columns saved must not shrink the grid, so the column count is never set.
    EXPECT_EQ(target.Count("SetCols"), 0);
    EXPECT_EQ(target.Count("ResetColProps"), 0);
    EXPECT_EQ(target.Col(1)->GetWidth(), 50);
    EXPECT_EQ(target.Col(1)->GetColor(), clGreen);
    EXPECT_EQ(target.Col(2)->GetWidth(), 100);
    EXPECT_EQ(target.Col(2)->GetHorzAlignment(), htaCenter);
    // "B" was found in the layout but had no width of its own there, so its 90 is reset to the
    // default 64. Its right alignment was not part of the saved set and does not arrive. "Z" is
    // not in the layout and keeps 90.
    EXPECT_EQ(target.Col(3)->GetWidth(), 64);
    EXPECT_EQ(target.Col(3)->GetHorzAlignment(), htaDefault);
    EXPECT_EQ(target.Col(4)->GetWidth(), 90);
    ExpectLoadingOver(target);
}

TEST(GDLayoutStream, PropertySetBytes)
{
    // The alignment ids end up as the same three bits, two in the first byte (C0) and one in the
    // fourth (10), whichever of them is asked for; piColor adds bit 0, making C1. The full set
    // fills 33 bits, and it alone is flagged as holding all properties.
    const struct { TgdPropIdSet ids; const char* bytes; bool all; } cases[] = {
        {{piWidth}, "\x08\x00\x00\x00\x00", false},
        {{piAlign}, "\xC0\x00\x00\x10\x00", false},
        {{piAlignment}, "\xC0\x00\x00\x10\x00", false},
        {{piHorzAlignment, piColor}, "\xC1\x00\x00\x10\x00", false},
        {AllPropIds(), "\xFF\xFF\xFF\xFF\x01", true},
    };
    for (const auto& c : cases) {
        FakeGridHost grid;
        TMemoryStream stream;
        SaveLayoutToStream(grid, &stream, {pkRows}, false, c.ids);
        Layout layout = ReadLayout(stream);
        EXPECT_EQ(layout.properties, String(c.bytes, 5)) << c.ids.Mask();
        EXPECT_EQ(layout.allProperties, c.all) << c.ids.Mask();
    }
}

TEST(GDLayoutStream, TheFullSetResetsWholeKindsFirstAndKeepsTheColumnsWhenMergingByField)
{
    FakeGridHost source(3, 2);
    source.Col(1)->SetWidth(100);
    TMemoryStream stream;
    // The numbers in the logged resets are masks of kinds: columns 2, rows 4 and cells 8 make 14,
    // and without the columns 12.
    SaveLayoutToStream(source, &stream, {pkCols, pkRows, pkCells}, false, AllPropIds());
    EXPECT_TRUE(ReadLayout(stream).Has("Rows"));

    // By position, every kind saved is reset before any value is applied.
    FakeGridHost byPosition(5, 4);
    LoadLayoutFromStream(byPosition, &stream, true);
    Integer reset = LogIndex(byPosition, "ResetProperties(14)");
    // Has to stop the test: a missing reset would give -1, which lies before any logged call, and
    // the comparisons below would pass. The order matters because a reset after the values would
    // wipe them out again.
    ASSERT_GE(reset, 0);
    EXPECT_LT(reset, LogIndex(byPosition, "SetCols(3)"));
    EXPECT_LT(reset, LogIndex(byPosition, "SetRows(2)"));
    EXPECT_LT(reset, LogIndex(byPosition, "ChangeColWidth(1,100)"));
    EXPECT_EQ(byPosition.Col(1)->GetWidth(), 100);

    // By field, the columns stay: only the other kinds are reset wholesale.
    stream.SetPosition(0);
    FakeGridHost byField(5, 4);
    LoadLayoutFromStream(byField, &stream, false);
    EXPECT_TRUE(byField.Logged("ResetProperties(12)"));
    EXPECT_EQ(byField.Count("SetCols"), 0);
    EXPECT_EQ(byField.Count("ResetColProps"), 0);
    EXPECT_EQ(byField.Cols, 5);
}

TEST(GDLayoutStream, MovedAndSetRowsAndCellsWithSettingsTravel)
{
    FakeGridHost source(3, 4);
    // Rows 1 and 2 change places, while rows 3 and 4 stay where they are.
    source.SetRowDisplayRow(1, 2);
    source.SetRowDisplayRow(2, 1);
    source.SetRowColor(3, clRed);
    source.SetCellColor(2, 4, clBlue);
    source.SetCellIs3D(3, 1, true);
    // Setting a value and taking it back must leave nothing to save, so the coloured cell is the
    // one element counted at the end.
    source.SetCellIs3D(3, 1, false);   // back to the defaults: no element
    TMemoryStream stream;
    SaveLayoutToStream(source, &stream, {pkRows, pkCells}, false, AllPropIds());
    stream.SetPosition(0);
    FakeGridHost target(3, 4);
    target.Clear();
    LoadLayoutFromStream(target, &stream, true);
    // The first entry is a filler, since rows count from 1.
    const Integer shownAt[] = {0, 2, 1, 3, 4};
    for (Integer row = 1; row <= 4; ++row)
        EXPECT_EQ(target.GetGridRows().GetDisplayRow(row), shownAt[row]) << row;
    // A row still at its own place is not written, so loading makes no call for it.
    EXPECT_FALSE(target.Logged("SetRowDisplayRow(4,4)"));
    EXPECT_EQ(target.GetRowColor(3), clRed);
    EXPECT_EQ(target.GetRowColor(4), gdNoColor);
    EXPECT_EQ(target.GetCellColor(2, 4), clBlue);
    EXPECT_EQ(target.GetCellPropSet().GetCount(), 1);
}

TEST(GDLayoutStream, AnOldPropertySetReadsAsTheFullSet)
{
    TMemoryStream stream;
    // In the old form the set is a list of names ended by an empty string. Although it names two
    // properties and the flag says not all, whole kinds are reset: columns 2 and rows 4 give the 6
    // in the log.
    HandBuilt(stream, {pkCols, pkRows}, [](TWriter& w) {
        w.WriteStr("Properties");
        w.WriteValue(vaSet);
        w.WriteStr("piColor");
        w.WriteStr("piFont");
        w.WriteStr("");
        w.WriteStr("AllProperties");
        w.WriteBoolean(false);
        w.WriteStr("ResetProps");
        w.WriteBoolean(true);
    });
    FakeGridHost grid;
    LoadLayoutFromStream(grid, &stream, true);
    // The grid's layout is kept first, to be given back should the reading fail.
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"SetLayoutWriting(1)", "SetLayoutWriting(0)", "SetLayoutReading(1)",
                                                  "ResetProperties(6)", "SetLayoutReading(0)"}));

    // A property set of some ids resets those kind by kind.
    TMemoryStream some;
    HandBuilt(some, {pkCols, pkRows, pkCells}, [](TWriter& w) {
        w.WriteStr("Properties");
        // The newer form holds the set as a byte string, so it is taken at its word: the resets go
        // kind by kind with the mask 1, the bit of piColor.
        w.WriteString(PropIdSetToBytes({piColor}));
        w.WriteStr("ResetProps");
        w.WriteBoolean(true);
    });
    FakeGridHost other;
    LoadLayoutFromStream(other, &some, true);
    EXPECT_EQ(other.Log, (std::vector<std::string>{"SetLayoutWriting(1)", "SetLayoutWriting(0)",
                                                   "SetLayoutReading(1)", "ResetColProps(1)", "ResetRowProps(1)",
                                                   "ResetCellProps(1)", "SetLayoutReading(0)"}));
}

TEST(GDLayoutStream, TheGridItselfIsWrittenWithoutItsOwnCollections)
{
    FakeGridHost source(3, 2);
    source.Col(2)->SetColor(clRed);
    TMemoryStream stream;
    // The subset is saved along with the grid itself, which needs the streaming lock while
    // writing; the lock must be back at 0 afterwards.
    SaveLayoutToStream(source, &stream, {pkGrid, pkCols, pkRows}, false, {piWidth, piHeight});
    Layout layout = ReadLayout(stream);
    EXPECT_TRUE(layout.Has("Grid"));
    // The grid's own counts and default sizes travel in its stream.
    for (const char* absent : {"Rows", "DefaultColWidth", "DefaultRowHeight"})
        EXPECT_FALSE(layout.Has(absent)) << absent;
    EXPECT_EQ(source.PropStreamingLock, 0);
    FakeGridHost target(3, 2);
    LoadLayoutFromStream(target, &stream, true);
    EXPECT_EQ(target.GridBlobRead, 1);
}

TEST(GDLayoutStream, CellValuesGoWithTheLayoutWhenAskedAndStored)
{
    // Values are written in one case out of four, when they are asked for and the grid stores
    // them. Asking a grid without a store is no error and simply leaves "Data" out.
    const struct { bool saveData, storeData, written; } cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        FakeGridHost source(3, 2);
        if (c.storeData) {
            source.Store = std::make_unique<Tgd2DStorage>();
            source.Store->SetValue(2, 1, gdvtText, Variant("kept"));
        }
        TMemoryStream stream;
        SaveLayoutToStream(source, &stream, {pkCols}, c.saveData, AllPropIds());
        EXPECT_EQ(ReadLayout(stream).Has("Data"), c.written) << c.saveData << c.storeData;
        FakeGridHost target(3, 2);
        LoadLayoutFromStream(target, &stream, true);
        // The target starts without a store, so loading "Data" has to create one, and loading a
        // layout without it must not.
        EXPECT_EQ(target.GetStoreData(), c.written);
        if (c.written) {
            EXPECT_EQ(target.Store->GetValue(2, 1).AsString(), "kept");
        }
    }
    // A subset saves the values through its copy of the grid.
    FakeGridHost source(3, 2);
    source.Store = std::make_unique<Tgd2DStorage>();
    source.Store->SetValue(1, 2, gdvtText, Variant("copied"));
    TMemoryStream stream;
    // Asking for one property makes the save go through the copy, in contrast to the full set used
    // above. The value has to reach the stream by that way too.
    SaveLayoutToStream(source, &stream, {pkCols}, true, {piWidth});
    stream.SetPosition(0);
    FakeGridHost target(3, 2);
    LoadLayoutFromStream(target, &stream, true);
    ASSERT_TRUE(target.GetStoreData());
    EXPECT_EQ(target.Store->GetValue(1, 2).AsString(), "copied");
}

TEST(GDLayoutStream, AFailedReadLeavesTheGridOutOfItsLoadingState)
{
    // Cut inside the column items, read by field name: the map and the ids were taken.
    FakeGridHost source(3, 2);
    source.Col(1)->SetFieldName("A");
    source.Col(2)->SetFieldName("B");
    source.Col(2)->SetWidth(80);
    TMemoryStream full;
    SaveLayoutToStream(source, &full, {pkCols}, false, {piWidth});
    TMemoryStream cut;
    // Dropping the last six bytes leaves the column items without their proper end, so the reader
    // runs out of data while the merge is under way.
    cut.WriteBuffer(full.Memory(), Integer(full.GetSize() - 6));
    cut.SetPosition(0);
    FakeGridHost target(3, 2);
    target.Col(1)->SetFieldName("A");
    EXPECT_THROW(LoadLayoutFromStream(target, &cut, false), Exception);
    ExpectLoadingOver(target);

    // A damaged "Data" after the columns were read.
    std::vector<Byte> damaged = gdtest::HexFixture("data-unknown-type.hex");
    TMemoryStream stream;
    // The order of the values is the point: the columns come first and are read without trouble,
    // so the failure in "Data" happens when part of the layout has already been taken in.
    HandBuilt(stream, {pkCols}, [&](TWriter& w) {
        w.WriteStr("Properties");
        w.WriteString(PropIdSetToBytes({piWidth}));
        w.WriteStr("ColProperties");
        w.WriteValue(vaCollection);
        // One collection item: the first list end closes the item, the second the collection.
        w.WriteListBegin();
        w.WriteStr("DataCol");
        w.WriteInteger(1);
        w.WriteStr("FieldName");
        w.WriteString("A");
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteStr("Data");
        w.WriteValue(vaBinary);
        Integer size = Integer(damaged.size());
        // A binary value is its length as four raw bytes followed by the data, so the length is
        // written without a type mark.
        w.Write(&size, 4);
        w.Write(damaged.data(), size);
    });
    FakeGridHost grid(3, 2);
    // Matches the item's "A" despite the case, so the merge has found a column when the reading
    // fails.
    grid.Col(2)->SetFieldName("a");
    EXPECT_THROW(LoadLayoutFromStream(grid, &stream, false), Exception);
    ExpectLoadingOver(grid);
}

// Merged by field name, an item naming a data column beyond the saved grid's column
// count comes from a damaged layout: it raises the column range error (or is skipped
// with range errors off) before the column map grows to it. Without a count the most
// columns any grid can hold is the limit.
TEST(GDLayoutStream, ADataColumnBeyondTheSavedColumnCountIsRejected)
{
    struct Case {
        std::optional<Integer> savedCols;
        Integer dataCol;
        bool accepted;
    };
    // With three saved columns, 3 is the last number allowed and 4 the first refused. The huge
    // number would make the map grow to its size if it were checked too late. Without a saved
    // count, 100 passes although the target has just three columns, since the limit is then the
    // general one.
    const Case cases[] = {
        {3, 3, true}, {3, 4, false}, {3, 100000000, false}, {std::nullopt, 100, true},
        {std::nullopt, MaxExtentCount - 1, false},
    };
    for (const Case& c : cases) {
        for (bool rangeErrors : {true, false}) {
            SCOPED_TRACE(Format("DataCol %d, saved columns %d, range errors %d",
                                {c.dataCol, c.savedCols.value_or(-1), Integer(rangeErrors)}));
            TMemoryStream stream;
            HandBuilt(stream, {pkCols}, [&](TWriter& w) {
                w.WriteStr("Properties");
                w.WriteString(PropIdSetToBytes({piWidth}));
                // No count given means that "Cols" is left out altogether, not written as zero.
                if (c.savedCols) {
                    w.WriteStr("Cols");
                    w.WriteInteger(*c.savedCols);
                }
                w.WriteStr("ColProperties");
                w.WriteValue(vaCollection);
                w.WriteListBegin();
                w.WriteStr("DataCol");
                w.WriteInteger(c.dataCol);
                w.WriteStr("FieldName");
                w.WriteString("A");
                w.WriteStr("Col.Width");
                w.WriteInteger(99);
                w.WriteListEnd();
                w.WriteListEnd();
            });
            FakeGridHost grid(3, 2);
            grid.RangeErrors = rangeErrors;
            // The item is matched by its name, so an accepted width goes to column 2 whatever data
            // column the item gives.
            grid.Col(2)->SetFieldName("A");
            if (!c.accepted && rangeErrors) {
                try {
                    LoadLayoutFromStream(grid, &stream, false);
                    // Records the failure without leaving the test, so the checks after the load
                    // still run for this case.
                    ADD_FAILURE() << "no error";
                } catch (const EInvalidGridOperation& x) {
                    EXPECT_EQ(x.Message(), Format("FakeGrid: Column index %d out of range", {c.dataCol}));
                }
            } else {
                LoadLayoutFromStream(grid, &stream, false);
            }
            // A refused item changes nothing in either mode, so the column keeps its default of
            // 64; an accepted one brings 99. The loading state has to end in all these cases,
            // including after the error.
            EXPECT_EQ(grid.Col(2)->GetWidth(), c.accepted ? 99 : 64);
            ExpectLoadingOver(grid);
        }
    }
}

namespace {
// Gives each registry test its own temporary registry and folder, and a source grid whose second
// column is 120 wide, the value looked for after a load. The registry is declared first, so it is
// set up before the other members and torn down after them.
struct GDLayoutRegistry : ::testing::Test {
    plat::test::TempRegistry registry;
    plat::test::TempDir files{"talo-layouts"};
    const String key = "\\\\HKEY_CURRENT_USER\\Software\\GridLayouts";
    FakeGridHost source{3, 2};
    GDLayoutRegistry() { source.Col(2)->SetWidth(120); }
    // Opens the key afresh at each call and hands the object to the caller, so it is closed at the
    // end of the expression using it. The result can be null, which is why a test checks it before
    // reading through it.
    std::unique_ptr<TRegistry> Key() { return std::unique_ptr<TRegistry>(OpenRegistryPath(key, false)); }
};
} // namespace

TEST_F(GDLayoutRegistry, AFileNameIsStoredAsAStringAndLayoutBytesAsBinary)
{
    String oldDir = GetCurrentDir();
    // The file name given below is relative, so the current folder decides where the file goes.
    // The folder is changed back before loading, which works because the full path is what gets
    // stored.
    ASSERT_TRUE(SetCurrentDir(files.Path()));
    SaveLayoutToRegistry(source, key, "InFile", false, {piWidth}, {pkCols}, "grid.layout");
    SetCurrentDir(oldDir);
    // An empty file name puts the layout bytes into the registry value itself.
    SaveLayoutToRegistry(source, key, "Inline", false, {piWidth}, {pkCols}, "");
    ASSERT_NE(Key(), nullptr);
    EXPECT_EQ(Key()->GetDataType("InFile"), rdString);
    EXPECT_EQ(Key()->ReadString("InFile"), files.File("grid.layout"));
    EXPECT_TRUE(FileExists(files.File("grid.layout")));
    EXPECT_EQ(Key()->GetDataType("Inline"), rdBinary);

    // The loader is called the same way for both and has to tell from the type of the value
    // whether it holds a path or the layout.
    for (const char* value : {"InFile", "Inline"}) {
        FakeGridHost target(3, 2);
        EXPECT_TRUE(LoadLayoutFromRegistry(target, key, value, true)) << value;
        EXPECT_EQ(target.Col(2)->GetWidth(), 120) << value;
    }
}

TEST_F(GDLayoutRegistry, WhatIsNoLayoutAnswersFalse)
{
    // A good layout is saved first, so that the key exists. The checks on single values then fail
    // for the value's sake, and the last one fails for the missing key alone.
    SaveLayoutToRegistry(source, key, "Inline", false, {piWidth}, {pkCols}, "");
    Key()->WriteString("Empty", "");
    Key()->WriteInteger("Number", 5);
    FakeGridHost target(3, 2);
    for (const char* value : {"Missing", "Empty", "Number"})
        EXPECT_FALSE(LoadLayoutFromRegistry(target, key, value, true)) << value;
    EXPECT_FALSE(LoadLayoutFromRegistry(target, "\\\\HKEY_CURRENT_USER\\Software\\NoSuchKey", "Inline", true));
    // An empty log shows that the answer comes before the grid is touched: not even the copy of
    // its layout, kept for a failed read, was made.
    EXPECT_TRUE(target.Log.empty());
}

TEST_F(GDLayoutRegistry, AKeyThatCannotBeCreatedRaises)
{
    // A store folder that is a file holds no keys.
    String blocked = files.File("blocked");
    // Putting one character in creates the file, and the temporary stream closes it at the end of
    // the statement, before the registry store is pointed at it.
    std::ofstream(std::string(blocked)).put('x');
    plat::test::EnvScope store("TALO_REGISTRY_DIR", std::string(blocked));
    try {
        SaveLayoutToRegistry(source, key, "Inline", false, {piWidth}, {pkCols}, "");
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        // Saving has to report the failure to the caller by an exception, whereas loading from a
        // missing key just answers false.
        EXPECT_EQ(e.Message(), "Registry Create Failed");
    }
}
