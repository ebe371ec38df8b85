// The embedded demo database: the till's schema and a demo data set in
// <application directory>/Data/KVDEMO.db, with a terminal row for this machine's own
// address so that a cashier can log in and sell here.
#pragma once

#include "platform/core/Types.h"

// The catalogue, data folder and file of the demo database.
extern const char* const DemoCatalog;      // "KVDEMO"
extern const char* const DemoDataSource;   // "sqlite:Data"
extern const char* const DemoTerminalCode; // code of the demo terminal row

// The demo database file under appDir (which ends with a separator).
String DemoDatabaseFile(const String& appDir);

// Creates the folder Data and the database with the schema and the demo data; prices
// dated relative to the clock's now. Raises EDatabaseError (and leaves no file) when the
// database exists already or cannot be made.
void CreateDemoDatabase(const String& appDir);

// Points the demo terminal row at this machine's current address (GetLocalIP). Answers
// false without touching anything when the machine has no address.
bool RefreshDemoTerminal(const String& appDir);

// Moves the price dates of the demo articles forward to the same age before now that
// they had when the database was made (a demo till made months ago still sells; the
// deliberately stale articles stay stale). Answers how many articles moved.
Integer RefreshDemoPriceDates(const String& appDir);

// When App_Ini\DBINI.Conf under appDir names the demo database and its file is missing,
// creates it (the first start of a fresh application directory). Answers whether it did.
bool EnsureDemoDatabase(const String& appDir);

// The schema and demo data as the provider runs them (code page 936 text).
String DemoSchemaSql();
String DemoDataSql();
