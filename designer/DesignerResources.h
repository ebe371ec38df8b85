// What the designer adds to the report runtime's resources at its start-up: its string
// table, the object inspector's property descriptions and the pencil cursor.
#pragma once

#include "platform/core/Types.h"

// The pencil the design surface shows while a line is drawn (screen cursor 11, from the
// cursor resource "rptPENCIL").
constexpr SmallInt crPencil = 11;

namespace plat {
// The designer's string table as a resource document (UTF-8).
String DesignerResourceDocument();
// The object inspector's property descriptions as a resource document (UTF-8).
String InspectorHintDocument();
} // namespace plat
