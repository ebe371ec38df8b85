// The named database connections that reports refer to by name: each is a string value
// (name: connection string) under the report library's connections key, in the
// machine-wide hive for every user of the machine ("System") or in the current user's
// hive ("User"). The store reads both hives into one list of rows and writes an edited
// list back so that a failure never costs the connections that were stored: a hive is
// written only when its rows changed, the key is opened for writing before anything is
// touched, the new values are written before stale ones are removed, and whatever could
// not be written is reported back.
#pragma once

#include "platform/core/Registry.h"
#include "platform/core/Types.h"

#include <vector>

enum class TrptConnectionKind : uint8_t { System, User };

// The word the connection list shows for a kind: "System" or "User".
const char* rptConnectionKindText(TrptConnectionKind Kind);
// Every connection is of this type; the list shows it as the connection's database.
inline const char* const rptConnectionType = "ADO Database";

struct TrptConnection {
    String Name;
    TrptConnectionKind Kind = TrptConnectionKind::System;
    String ConnectionString;

    bool operator==(const TrptConnection&) const = default;
};

// Why Item cannot become row Index of Rows (-1: a new row): it has no name, or another
// row of the same kind has its name (names compare without regard to case, as the
// registry's do). Empty when it can.
String rptCheckConnection(const std::vector<TrptConnection>& Rows, const TrptConnection& Item, Integer Index);

// Opens a database connection on ConnectionString and closes it again: empty when it
// opened, else the server's message.
String rptTestConnection(const String& ConnectionString);

class TrptConnectionStore {
public:
    // The rights asked for when a hive is written; a user who may not change the
    // machine's settings has only KEY_READ there.
    explicit TrptConnectionStore(Cardinal MachineAccess = KEY_ALL_ACCESS, Cardinal UserAccess = KEY_ALL_ACCESS);

    // The machine-wide connections, then the user's, each in the order the registry
    // keeps them. A hive whose key cannot be read adds nothing.
    std::vector<TrptConnection> Load() const;
    // The connection names in the same order.
    std::vector<String> Names() const;
    // Makes each hive hold exactly the rows of its kind (the machine-wide hive first).
    // A hive that already holds them is not touched. The messages say which hive could
    // not be written and why; a hive whose key cannot be opened for writing, or whose
    // first value cannot be written, keeps its old values.
    std::vector<String> Save(const std::vector<TrptConnection>& Rows) const;

private:
    struct Hive {
        HKEY Root;
        Cardinal Access;
        TrptConnectionKind Kind;
    };
    static void ReadHive(const Hive& Place, std::vector<TrptConnection>& Rows);
    // Empty when the hive holds Wanted afterwards, else what went wrong.
    static String WriteHive(const Hive& Place, const std::vector<TrptConnection>& Wanted);

    Hive hives_[2];
};
