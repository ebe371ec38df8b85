// What a form stream and a bound layout store of the settings of records' rows and cells:
// every setting comes back on the same records, what is written names the same settings
// with the same values as files written earlier, and such a file still reads.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/GDDefLinks.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace dbtest;

namespace {

using TillForm = DBGridOnForm<ComboMakingGrid>;

// The record settings of a grid on the form "Till" holding the definition "Dates", as a
// form stream and a bound layout written them before: the row of record 3 with every kind
// of setting (an own font, a combo, a date/time definition, KeepFont), the cell of record 5
// in column 2 with the cell's own kinds (ReadOnly as roOn, an empty SpinOptions).
const char* const kRecordItems = R"(  RowProperties = <
    item
      Row.Color = clRed
      Row.HorzAlignment = htaRight
      Row.WordWrap = wwOn
      Row.Is3D = True
      Row.ButtonType = btCombo
      Row.MaskName = 'Digits'
      Row.SpinIncrement = 2.5
      Row.StretchPicture = dopOn
      Row.ParentCombo = False
      Row.ParentFont = False
      Row.Font.Height = -20
      Row.Font.Name = 'Arial'
      Row.Font.Style = [fsBold]
      Row.DateTimeDef = Till.Dates
      Row.ReadOnly = True
      Row.Combo = {
        545046300C546764436F6D626F4772696400044C656674020003546F70020005
        57696474680340010648656967687402780543746C3344080B466F6E742E4865
        6967687402F409466F6E742E4E616D650604CBCECCE50B506172656E7443746C
        3344080A506172656E74466F6E74080E506172656E7453686F7748696E740808
        53686F7748696E74080756697369626C6508085461624F726465720200075461
        6253746F70080D436865636B426F785374796C6507077374436865636B09436F
        6C4D6F76696E670804436F6C7302010D436F6C53656C6563744D6F6465070663
        734E6F6E650F4578706F727444656C696D6974657206012C08477269644D6F64
        650709676D4C697374426F780948656164696E674F6E080A526573697A65436F
        6C73070672634E6F6E650A526573697A65526F7773070672724E6F6E6508526F
        774261724F6E0813526F774368616E676564496E64696361746F72070B726941
        75746F526573657409526F774D6F76696E670804526F777302000D526F775365
        6C6563744D6F64650708727353696E676C650A5363726F6C6C42617273070A73
        73566572746963616C0D5468756D62547261636B696E67090756657273696F6E
        0607322E32302E323411584D4C4578706F72742E56657273696F6E0603312E30
        1B584D4C4578706F72742E446174615061636B657456657273696F6E0603322E
        300C44726F70446F776E526F777302060C44726F70446F776E436F6C73020100
        00}
      Row.KeepFont = True
      DataRow = #3#0#0#0
    end>
  CellProperties = <
    item
      DataCol = 2
      Cell.Color = clBlue
      Cell.VertAlignment = vtaBottom
      Cell.ControlType = ctCheck
      Cell.DropDownStyle = ddDropDownList
      Cell.SpinOptions = []
      Cell.ParentCombo = False
      Cell.ReadOnly = roOn
      Cell.KeepFont = True
      DataRow = #5#0#0#0
    end>
)";

// A bound grid on the form "Till", which holds the definition "Dates", over ten articles
// (or a dataset to be opened later).
struct StoredTill {
    TillForm f;
    TgdDateTimeDefComponent* dates;
    explicit StoredTill(bool open = true) : f(open ? 10 : -1), dates(new TgdDateTimeDefComponent(f.form))
    {
        f.form->SetName("Till");
        dates->SetName("Dates");
        f.Bind();
    }
    void Open()
    {
        FillArticles(*f.ds, 10);
        for (f.ds->First(); !f.ds->Eof(); f.ds->Next())
            f.bookmarks.push_back(f.ds->GetBookmark());
        f.ds->First();
    }
    Variant Record(Integer k) { return Variant(f.BookmarkOf(k)); }

    // The settings of the items of kRecordItems, given through the record row and cell.
    void GiveSettings()
    {
        TgdDBRow row(f.grid, Record(3));
        row.SetColor(clRed);
        row.SetHorzAlignment(htaRight);
        row.SetWordWrap(wwOn);
        row.SetIs3D(true);
        row.SetReadOnly(true);
        row.SetSpinIncrement(2.5);
        row.SetMaskName("Digits");
        row.SetStretchPicture(dopOn);
        row.SetDateTimeDef(dates);
        row.SetKeepFont(true);
        row.SetButtonType(btCombo);
        f.grid->CreateDBRowCombo(Record(3))->SetDropDownRows(6);
        TFont font;
        font.Assign(f.grid->GetFont());
        font.SetName("Arial");
        font.SetSize(15);
        font.SetStyle(TFontStyles{fsBold});
        row.SetParentFont(false);
        row.SetFont(&font);
        TgdDBCell cell(f.grid, 2, Record(5));
        cell.SetColor(clBlue);
        cell.SetVertAlignment(vtaBottom);
        cell.SetReadOnly(roOn);
        cell.SetControlType(ctCheck);
        cell.SetDropDownStyle(ddDropDownList);
        cell.SetSpinOptions(TgdSpinOptions{});
        cell.SetKeepFont(true);
        cell.SetParentCombo(false);
    }

    // Every published setting by name, then the own font, the combo, KeepFont and the
    // date/time definition.
    static String Described(TPersistent* settings, TFont* font, TgdCombo* combo, bool keepFont,
                            TgdDateTimeDefComponent* def)
    {
        String text;
        for (PPropInfo p : GetPropList(settings, true))
            if (p->PropType->Kind != tkClass)
                text += p->Name + "=" + VarToStr(GetPropValue(settings, p->Name)) + " ";
        if (font)
            text += Format("font %s %d %d ", {font->GetName(), font->GetSize(), Integer(font->GetStyle().Mask())});
        if (combo)
            text += Format("combo of %d rows ", {combo->GetDropDownRows()});
        if (keepFont)
            text += "keeps font ";
        if (def)
            text += "def " + def->GetName();
        return text;
    }

    // What the grid holds for the rows of records 3 and 4 and the cells of records 5 and 3
    // in columns 1 and 2.
    std::vector<String> Settings()
    {
        std::vector<String> out;
        for (Integer k : {3, 4}) {
            TgdDBRow row(f.grid, Record(k));
            out.push_back(Described(&row, row.GetFont(), row.GetCombo(), row.GetKeepFont(), row.GetDateTimeDef()));
        }
        for (Integer k : {5, 3})
            for (Integer col : {1, 2}) {
                TgdDBCell cell(f.grid, col, Record(k));
                out.push_back(
                    Described(&cell, cell.GetFont(), cell.GetCombo(), cell.GetKeepFont(), cell.GetDateTimeDef()));
            }
        out.push_back(Format("%d rows, %d cells",
                             {f.grid->GetRecordRowPropCount(), f.grid->GetRecordCellPropCount()}));
        return out;
    }
};

String ObjectTextOf(TMemoryStream& binary)
{
    TMemoryStream text;
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

void TextToBinary(const String& text, TMemoryStream& binary)
{
    TMemoryStream in;
    in.WriteBuffer(text.data(), Integer(text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(&in, &binary);
    binary.SetPosition(0);
}

// The items of the record settings in an object text: each property's value by name, a binary value
// only as present ("{...}"). The order of the properties within an item is not kept.
std::vector<std::map<String, String>> ItemsOf(const String& text)
{
    std::vector<std::map<String, String>> items;
    std::istringstream in(text.substr(std::min(text.find("RowProperties"), text.size())));
    String line;
    bool inItem = false, inBinary = false;
    while (std::getline(in, line)) {
        const String t = Trim(line);
        if (inBinary) {
            inBinary = t.empty() || t.back() != '}';
            continue;
        }
        if (t == "item") {
            items.emplace_back();
            inItem = true;
        } else if (t == "end" || t == "end>") {
            inItem = false;
        } else if (const size_t eq = t.find(" = "); inItem && eq != String::npos) {
            String value = t.substr(eq + 3);
            if (value.front() == '{') {
                inBinary = value.back() != '}';
                value = "{...}";
            }
            items.back()[t.substr(0, eq)] = value;
        }
    }
    return items;
}

struct StreamCarrier {
    const char* name;
    void (*write)(TgdCustomDBGrid*, TStream*);
    void (*read)(TgdCustomDBGrid*, TStream*);
    // The object text around the record items.
    const char* head;
};

const StreamCarrier kStreamCarriers[] = {
    {"form stream", [](TgdCustomDBGrid* g, TStream* s) { WriteComponent(s, g); },
     [](TgdCustomDBGrid* g, TStream* s) { ReadComponent(s, g); },
     "object Grid1: TgdDBGrid\n  DataBound = True\n"},
    {"bound layout", [](TgdCustomDBGrid* g, TStream* s) { g->SaveAllToStream(s, false); },
     [](TgdCustomDBGrid* g, TStream* s) { g->LoadFromStream(s); },
     "object TgdDBGridStreamComponent\n  SavePropKinds = [pkRows, pkCells]\n  DataBound = True\n"},
};

}  // namespace

TEST(DBRecordSettingsStream, EverySettingComesBackAndEarlierFilesStillRead)
{
    for (const StreamCarrier& c : kStreamCarriers) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        std::vector<String> given;
        {
            StoredTill source;
            source.GiveSettings();
            given = source.Settings();
            c.write(source.f.grid, &stream);
        }
        ASSERT_EQ(given.size(), 7u);
        EXPECT_NE(given[0], given[1]) << "the row of record 3 has settings, the row of record 4 none";

        // What is written names the settings and values of the earlier file.
        EXPECT_EQ(ItemsOf(ObjectTextOf(stream)), ItemsOf(kRecordItems));

        // Read into a grid whose dataset gives the records the same bookmarks.
        {
            StoredTill target;
            stream.SetPosition(0);
            c.read(target.f.grid, &stream);
            EXPECT_EQ(target.Settings(), given);
        }

        // The earlier file, read while the dataset is open, or before it opens: the settings
        // wait for the records.
        for (bool open : {true, false}) {
            SCOPED_TRACE(open ? "dataset open" : "dataset opened after reading");
            StoredTill target(open);
            TMemoryStream earlier;
            TextToBinary(String(c.head) + kRecordItems + "end\n", earlier);
            c.read(target.f.grid, &earlier);
            if (!open) {
                EXPECT_EQ(target.f.grid->GetRecordRowPropCount(), 0);
                target.Open();
            }
            EXPECT_EQ(target.Settings(), given);
            EXPECT_FALSE(target.f.grid->IsLoadingBoundLayout());
        }
    }
}

// The rows and cells of records given settings one after the other (records 1 to 5) are
// written in the order of the grid's tree of them, each before its left and right subtrees:
// records 2, 1, 4, 3, 5. A file listing them in ascending order, as files were written
// before, still gives every record its settings.
TEST(DBRecordSettingsStream, RecordItemsAreWrittenInTheOrderOfTheTreeAndAscendingFilesStillRead)
{
    const char* const treeOrder[] = {"#2#0#0#0", "#1#0#0#0", "#4#0#0#0", "#3#0#0#0", "#5#0#0#0"};
    for (const StreamCarrier& c : kStreamCarriers) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        {
            StoredTill source;
            for (Integer k = 1; k <= 5; ++k) {
                TgdDBRow(source.f.grid, source.Record(k)).SetColor(clRed);
                TgdDBCell(source.f.grid, 2, source.Record(k)).SetColor(clBlue);
            }
            c.write(source.f.grid, &stream);
        }
        std::vector<String> written;
        for (const auto& item : ItemsOf(ObjectTextOf(stream)))
            written.push_back(item.at("DataRow"));
        EXPECT_EQ(written, (std::vector<String>{treeOrder[0], treeOrder[1], treeOrder[2], treeOrder[3], treeOrder[4],
                                                treeOrder[0], treeOrder[1], treeOrder[2], treeOrder[3], treeOrder[4]}));

        String rows = "  RowProperties = <\n", cells = "  CellProperties = <\n";
        for (Integer k = 1; k <= 5; ++k) {
            rows += Format("    item\n      Row.Color = clRed\n      DataRow = #%d#0#0#0\n    end%s\n",
                           {k, String(k == 5 ? ">" : "")});
            cells += Format("    item\n      DataCol = 2\n      Cell.Color = clBlue\n      DataRow = #%d#0#0#0\n    end%s\n",
                            {k, String(k == 5 ? ">" : "")});
        }
        StoredTill target;
        TMemoryStream ascending;
        TextToBinary(String(c.head) + rows + cells + "end\n", ascending);
        c.read(target.f.grid, &ascending);
        for (Integer k = 1; k <= 5; ++k) {
            EXPECT_EQ(TgdDBRow(target.f.grid, target.Record(k)).GetColor(), clRed) << k;
            EXPECT_EQ(TgdDBCell(target.f.grid, 2, target.Record(k)).GetColor(), clBlue) << k;
        }
    }
}
