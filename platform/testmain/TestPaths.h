// Where a test program's sources and data files are. The paths are compiled into one small
// unit of each test program (see talo_test), so that the test sources themselves do not
// depend on where the tree was checked out and a compiler cache serves every copy of it.
#pragma once

namespace plat::test {

// The repository's root folder.
const char* SourceDir();
// The tests/data folder of the library under test.
const char* TestDataDir();

} // namespace plat::test

#define TALO_SOURCE_DIR (::plat::test::SourceDir())
#define TALO_TEST_DATA (::plat::test::TestDataDir())
