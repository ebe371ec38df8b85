// The designer's snapshots and clipboard text carry no picture data: while a scope of
// this kind lives, the picture objects it was given store their number in the
// designer's picture cache (ImageIndex) instead of their graphic; afterwards they store
// what they stored before, however the scope ends.
#pragma once

#include <utility>
#include <vector>

class TrptComponent;
class TrptPictureView;

// The picture objects below Component (not Component itself).
std::vector<TrptPictureView*> rptPicturesBelow(TrptComponent* Component);

class TrptPictureNumbersScope {
public:
    explicit TrptPictureNumbersScope(std::vector<TrptPictureView*> Pictures);
    ~TrptPictureNumbersScope();
    TrptPictureNumbersScope(const TrptPictureNumbersScope&) = delete;
    TrptPictureNumbersScope& operator=(const TrptPictureNumbersScope&) = delete;

private:
    std::vector<TrptPictureView*> pictures_;
    std::vector<std::pair<bool, bool>> saved_;   // PictureStored, ImageIndexStored
};
