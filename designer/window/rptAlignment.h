// The alignment palette and the fit-to-grid button of the designer window, without a
// window: they move and size the selected objects of a page. The first selected object
// is the reference the others are aligned to; objects restricted against moving or
// sizing keep their place or size.
#pragma once

#include "platform/core/Types.h"

class TList;
class TrptComponent;

enum TrptAlignCommand : Byte {
    acAlignLefts,
    acAlignRights,
    acAlignHorzCenters,
    acAlignTops,
    acAlignBottoms,
    acAlignVertCenters,
    acSameWidth,
    acSameHeight,
    acCenterHorz,
    acCenterVert,
    acSpaceHorz,
    acSpaceVert
};

// The number of selected objects a command needs: 1 to centre in the band, 3 to space,
// 2 for the rest.
Integer rptAlignMinimum(TrptAlignCommand Command);

// Applies the command to the selection (report components, the first one the
// reference). AreaWidth and AreaHeight stand for the band when an object to centre has
// no band as parent (the surface's size over its scale). False when the selection is too
// small for the command, which then changes nothing.
bool rptAlignObjects(TrptAlignCommand Command, TList* Selected, Extended AreaWidth, Extended AreaHeight);

// Puts the object's edges on the grid (GX across, GY down); a width or height that would
// vanish becomes one grid step.
void rptFitToGrid(TrptComponent* Object, Extended GX, Extended GY);
