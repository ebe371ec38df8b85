// The picture objects of a part of a report: the designer gives them back their graphic
// from its picture cache after a snapshot that carried only their numbers is loaded.
#pragma once

#include <vector>

class TrptComponent;
class TrptPictureView;

// The picture objects below Component (not Component itself).
std::vector<TrptPictureView*> rptPicturesBelow(TrptComponent* Component);
