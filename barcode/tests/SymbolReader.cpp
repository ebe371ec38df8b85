#define ZX_USE_UTF8
#include "barcode/tests/SymbolReader.h"

#include <ZXing/ReadBarcode.h>

#include <filesystem>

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

Sheet::Sheet(Integer w, Integer h, TColor color)
{
    bitmap.SetSize(w, h);
    bitmap.GetCanvas()->GetBrush()->SetColor(color);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, w, h));
}

plat::test::Picture Sheet::Pixels()
{
    return plat::test::Snapshot(bitmap.GetHandle());
}

void KeepPicture(const plat::test::Picture& pic, const std::string& name)
{
    std::filesystem::create_directories(plat::test::FailureOutputDir());
    plat::test::WritePng(pic, plat::test::FailureOutputDir() + "/" + name + ".png");
}

}  // namespace bctest
