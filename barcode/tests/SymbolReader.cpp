#define ZX_USE_UTF8
#include "barcode/tests/SymbolReader.h"

#include <ZXing/ReadBarcode.h>

namespace bctest {

ReadSymbol ReadBack(const plat::test::Picture& picture, bool addOns)
{
    // Pixels 0x00RRGGBB in memory order are blue, green, red, unused.
    const ZXing::ImageView view(reinterpret_cast<const uint8_t*>(picture.px.data()), picture.width, picture.height,
                                ZXing::ImageFormat::BGRX);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                     ZXing::BarcodeFormat::UPCE);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setEanAddOnSymbol(addOns ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return {};
    return {result.text(), ZXing::ToString(result.format())};
}

}  // namespace bctest
