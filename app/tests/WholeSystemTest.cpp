// The whole system in one program: this test program links what talo-front links, so its
// modules start as the till's do.
#include "app/PMyBaseDebug.h"

#include "controls/RXConst.h"
#include "dbgrid/GDDBGrid.h"
#include "grid/control/GDGrid.h"
#include "interp/Adapter.h"
#include "report/rptView.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Report.h"
#include "script/Languages.h"

#include "platform/core/StringList.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/TypInfo.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

bool Registered(const char* className)
{
    return GetClass(className) != nullptr;
}

bool HasOwnCursor(TCursor cursor)
{
    return Screen->GetCursors(cursor) != Screen->GetCursors(crDefault);
}

// Every library of the system starts, in the system's order: the platform bottom-up, the
// script engine and its registration modules, the report runtime, the barcodes and the
// designer, the Pascal interpreter before the second report engine that registers its
// units, the grids, the visual controls, the remote database client and the till last.
TEST(WholeSystem, EveryLibraryStartsInTheSystemsOrderAndDoesItsStartUp)
{
    // A fresh start, as talo-front's main makes it.
    plat::StopModules();
    plat::StartModules();

    std::vector<std::string> started;
    for (const char* name : plat::StartedModules())
        started.push_back(name);
    EXPECT_EQ(started, (std::vector<std::string>{"Rtti", "Gfx", "Devices", "Ui", "StdCtrls", "Data", "Script",
                                                 "ScriptModules", "Report", "Barcode", "Designer", "Interp",
                                                 "Report2", "Grid", "GridControl", "DbGrid", "Controls",
                                                 "RemoteDb", "App"}));

    // What each start-up leaves behind.
    const struct {
        const char* module;
        const char* what;
        std::function<bool()> done;
    } cases[] = {
        {"Rtti", "the component classes", [] { return Registered("TComponent"); }},
        {"Script", "its four languages",
         [] {
             TStringList names;
             GetScriptLanguageNames(&names);
             return names.GetCount() == 4;
         }},
        {"Report", "its report classes", [] { return Registered("TrptReport"); }},
        {"Report", "its cursors", [] { return HasOwnCursor(crHand) && HasOwnCursor(crZoom); }},
        {"Barcode", "the barcode control", [] { return Registered("TEan"); }},
        {"Interp", "the interpreter's global adapter", [] { return PasInterpreterGlobalAdapter() != nullptr; }},
        {"Report2", "its report classes", [] { return IsPublishedProp(TR2Report::StaticClass(), "PreviewButtons"); }},
        {"Report2", "its hidden dialog host form",
         [] { return R2DialogForm() && R2DialogForm()->GetName() == "R2DialogForm" && !R2DialogForm()->GetVisible(); }},
        {"Grid", "the base grid's properties", [] { return IsPublishedProp(TgdGrid::StaticClass(), "DefaultColWidth"); }},
        {"GridControl", "the grid's properties",
         [] { return IsPublishedProp(TgdGrid::StaticClass(), "AlwaysShowEditor"); }},
        {"DbGrid", "the data-aware grid's properties",
         [] { return IsPublishedProp(TgdDBGrid::StaticClass(), "DataSource"); }},
        {"Controls", "the hand cursors", [] { return HasOwnCursor(ui::crHand) && HasOwnCursor(ui::crDragHand); }},
        {"App", "the hidden debug log window",
         [] { return BaseDebug && BaseDebug->Window() && !BaseDebug->Window()->GetVisible(); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.done()) << c.module << ": " << c.what;
}

} // namespace
