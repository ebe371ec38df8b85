/*
 * Loads, checks, tries and stores the named connections. Reading appends the values of the two
 * registry hives to one vector; saving splits that vector by kind again and hands each part to
 * WriteHive, which compares it with what the registry holds at that moment and not with what was
 * loaded earlier. The store keeps no rows between calls, only the table of hives, whose order sets
 * both the order of the rows and the order of writing. Failures come back as text, and an empty
 * string means success.
 */
#include "designer/window/rptConnections.h"

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <algorithm>

const char* rptConnectionKindText(TrptConnectionKind Kind)
{
    return Kind == TrptConnectionKind::System ? "System" : "User";
}

String rptCheckConnection(const std::vector<TrptConnection>& Rows, const TrptConnection& Item, Integer Index)
{
    if (Trim(Item.Name).empty()) return GetResources()->Get("dsConnNoName");
    // Index leaves out the row being edited, so it may keep its own name. With -1 no row is left
    // out and a new item is compared with them all. The same name under the other kind is allowed,
    // because the kinds live in different hives.
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Integer(i) != Index && Rows[i].Kind == Item.Kind && SameText(Rows[i].Name, Item.Name))
            return Format(GetResources()->Get("dsConnDuplicate"), {Item.Name});
    return String();
}

String rptTestConnection(const String& ConnectionString)
{
    try {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(ConnectionString);
        connection.Open();
        connection.Close();
        return String();
    } catch (const Exception& e) {
        // An exception without a message would read as success to the caller, so its class name is
        // returned instead.
        return e.Message().empty() ? String(e.ClassName()) : e.Message();
    }
}

TrptConnectionStore::TrptConnectionStore(Cardinal MachineAccess, Cardinal UserAccess)
    : hives_{{HKEY_LOCAL_MACHINE, MachineAccess, TrptConnectionKind::System},
             {HKEY_CURRENT_USER, UserAccess, TrptConnectionKind::User}}
{
}

void TrptConnectionStore::ReadHive(const Hive& Place, std::vector<TrptConnection>& Rows)
{
    // Reading asks for KEY_READ whatever Place.Access says, so a user who may not write the
    // machine-wide hive still sees its connections.
    TRegistry registry(KEY_READ);
    registry.SetRootKey(Place.Root);
    if (!registry.OpenKeyReadOnly(rptConnectionsKey)) return;
    TStringList names;
    registry.GetValueNames(names);
    for (Integer i = 0; i < names.Count(); ++i) {
        // The key's unnamed value and values that are no text are no connections.
        const String name = names[i];
        if (name.empty() || registry.GetDataType(name) != rdString) continue;
        Rows.push_back({name, Place.Kind, registry.ReadString(name)});
    }
}

std::vector<TrptConnection> TrptConnectionStore::Load() const
{
    std::vector<TrptConnection> rows;
    for (const Hive& place : hives_) ReadHive(place, rows);
    return rows;
}

std::vector<String> TrptConnectionStore::Names() const
{
    std::vector<String> names;
    for (const TrptConnection& row : Load()) names.push_back(row.Name);
    return names;
}

namespace {

// Points into Rows, so the result holds only while that vector is unchanged; nullptr when no name
// matches.
const TrptConnection* FindByName(const std::vector<TrptConnection>& Rows, const String& Name)
{
    auto it = std::find_if(Rows.begin(), Rows.end(), [&](const TrptConnection& r) { return SameText(r.Name, Name); });
    return it == Rows.end() ? nullptr : &*it;
}

} // namespace

String TrptConnectionStore::WriteHive(const Hive& Place, const std::vector<TrptConnection>& Wanted)
{
    std::vector<TrptConnection> stored;
    ReadHive(Place, stored);
    // Equal counts, with each wanted row found among the stored ones, mean equal sets whatever
    // their order. This relies on Wanted having no repeated name, which Save sees to. A name that
    // differs only in case counts as a change.
    const bool same = stored.size() == Wanted.size() &&
                      std::all_of(Wanted.begin(), Wanted.end(), [&](const TrptConnection& w) {
                          return std::find(stored.begin(), stored.end(), w) != stored.end();
                      });
    if (same) return String();

    TRegistry registry(Place.Access);
    registry.SetRootKey(Place.Root);
    if (!registry.OpenKey(rptConnectionsKey, true))
        return Format("Cannot open the key %s for writing", {String(rptConnectionsKey)});
    try {
        // Rows that did not change are written again too. An exception here leaves before the
        // deletions below, so stale values are still there.
        for (const TrptConnection& row : Wanted) registry.WriteString(row.Name, row.ConnectionString);
        // If "Sales" was stored and "Orders" is wanted in its place, "Orders" already exists by
        // now and "Sales" finds no match and is deleted. If "SALES" is wanted, the match differs
        // in spelling, so "Sales" is deleted and "SALES" written once more, since the deletion
        // took the only value with it.
        for (const TrptConnection& old : stored) {
            const TrptConnection* kept = FindByName(Wanted, old.Name);
            if (kept && kept->Name == old.Name) continue;
            // A stale value goes; a value renamed in case only is stored anew under its
            // new spelling (the registry keeps the first spelling of a name it holds).
            if (!registry.DeleteValue(old.Name))
                return Format("Failed to delete value '%s'", {old.Name});
            if (kept) registry.WriteString(kept->Name, kept->ConnectionString);
        }
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return String();
}

std::vector<String> TrptConnectionStore::Save(const std::vector<TrptConnection>& Rows) const
{
    std::vector<String> failures;
    for (const Hive& place : hives_) {
        // Of two rows of one name the later one is stored.
        std::vector<TrptConnection> wanted;
        for (const TrptConnection& row : Rows) {
            if (row.Kind != place.Kind) continue;
            // The later row takes the place of the earlier one: "a" followed by "A" of the same
            // kind leaves one entry, spelled "A" and with the second connection string. WriteHive
            // needs names that are unique without regard to case.
            auto same = std::find_if(wanted.begin(), wanted.end(),
                                     [&](const TrptConnection& w) { return SameText(w.Name, row.Name); });
            if (same != wanted.end())
                *same = row;
            else
                wanted.push_back(row);
        }
        // A failure in one hive does not keep the other from being written, so the result holds at
        // most one message for each.
        const String failure = WriteHive(place, wanted);
        if (!failure.empty()) {
            const Integer kindText = place.Kind == TrptConnectionKind::System ? 5712 : 5713;
            failures.push_back(Format(GetResources()->Get("dsConnNotSaved"), {GetResourceString(kindText), failure}));
        }
    }
    return failures;
}
