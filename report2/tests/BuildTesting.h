// Reports built in code for the tests of report runs: a report owned by a component that
// also owns the tables the bands walk, values of the current rows answered through the
// report's OnGetValue, and a dump of the prepared pages that the tests compare.
#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace r2test {

// Rows of named columns walked by a user dataset.
struct Table {
    Table(TComponent* Owner, const String& Name, std::vector<String> Columns, std::vector<std::vector<Variant>> Rows)
        : columns(std::move(Columns)), rows(std::move(Rows)), Data(new TR2UserDataset(Owner))
    {
        Data->SetName(Name);
        Data->OnCheckEOF = [this](TObject*, bool& Eof) { Eof = Eof || Data->GetRecordNo() >= Integer(rows.size()); };
    }
    // The column's value in the current row; false for a name that is no column. Past the
    // end the last row answers, as a dataset's cursor stays on its last record at Eof.
    bool Value(const String& Column, Variant& Result) const
    {
        for (size_t c = 0; c < columns.size(); ++c)
            if (AnsiSameText(columns[c], Column)) {
                const Integer row = std::min(Data->GetRecordNo(), Integer(rows.size()) - 1);
                Result = row >= 0 ? rows[size_t(row)][c] : Variant();
                return true;
            }
        return false;
    }
    std::vector<String> columns;
    std::vector<std::vector<Variant>> rows;
    TR2UserDataset* Data;
};

class BuildFixture {
public:
    BuildFixture() : Owner(std::make_unique<TComponent>(nullptr))
    {
        Report = new TR2Report(Owner.get());
        Report->SetPrinterName("Virtual Printer");
        Report->ShowProgress = false;
        Report->ShowErrorMessages = false;
        Page = Report->GetPages()->AddReportPage();
        Page->SetName("Page1");
        // "[Table.Column]" reads the column of the table's current row.
        Report->OnGetValue = [this](const String& Name, Variant& Value) {
            const size_t dot = Name.find('.');
            if (dot == String::npos)
                return;
            for (const auto& table : Tables)
                if (AnsiSameText(table->Data->GetName(), Name.substr(0, dot)))
                    table->Value(Name.substr(dot + 1), Value);
        };
        // The named bands in the order they print (the page's band of loose objects has
        // no name).
        Report->OnBeginBand = [this](TR2CustomBandView* Band) {
            if (!Band->GetName().empty())
                Bands.push_back(Band->GetName());
        };
    }

    Table& AddTable(const String& Name, std::vector<String> Columns, std::vector<std::vector<Variant>> Rows)
    {
        Tables.push_back(std::make_unique<Table>(Owner.get(), Name, std::move(Columns), std::move(Rows)));
        return *Tables.back();
    }
    // A band of the kind at Top, Height screen pixels, across the page.
    template <class B>
    B* AddBand(Integer Top, Integer Height, TR2ReportPage* On = nullptr)
    {
        auto* band = new B();
        band->SetParentPage(On ? On : Page);
        band->SetSpLeft(0);
        band->SetSpTop(Top);
        band->SetSpWidth(700);
        band->SetSpHeight(Height);
        return band;
    }
    template <class V = TR2MemoView>
    V* AddObject(Integer Left, Integer Top, Integer Width, Integer Height, const String& Text = String(),
                 TR2ReportPage* On = nullptr)
    {
        auto* view = new V();
        view->SetParentPage(On ? On : Page);
        view->SetSpLeft(Left);
        view->SetSpTop(Top);
        view->SetSpWidth(Width);
        view->SetSpHeight(Height);
        if (!Text.empty())
            view->GetMemo()->SetText(Text);
        return view;
    }
    // Prepares the report; the design objects are made anew afterwards (do not keep
    // pointers to them across the call).
    bool Prepare()
    {
        Bands.clear();
        return Report->PrepareReport();
    }
    // Per prepared page "page N", then per object "text @left,top" in screen pixels
    // (memos show their first line).
    std::vector<String> Dump()
    {
        std::vector<String> lines;
        TR2EndPages* pages = Report->GetEndPages();
        for (Integer i = 0; i < pages->Count(); ++i) {
            lines.push_back("page " + IntToStr(i + 1));
            TR2EndPage* page = pages->GetPages(i);
            page->RestorePage(Report);
            for (TR2View* view : page->GetPage()->GetObjects()) {
                const String text = view->GetMemo()->Count() > 0 ? view->GetMemo()->Get(0) : String();
                lines.push_back((text.empty() ? view->GetName() : text) + " @" + IntToStr(view->spLeft()) + "," +
                                IntToStr(view->spTop()));
            }
            page->ReleasePage();
        }
        return lines;
    }
    // The texts of the objects, page markers included, without positions.
    std::vector<String> Texts()
    {
        std::vector<String> texts;
        for (const String& line : Dump())
            texts.push_back(line.substr(0, line.rfind(" @")));
        return texts;
    }

    plat::test::PlatformScope Platform;
    std::unique_ptr<TComponent> Owner;
    TR2Report* Report;
    TR2ReportPage* Page;
    std::vector<std::unique_ptr<Table>> Tables;
    std::vector<String> Bands;
};

}  // namespace r2test
