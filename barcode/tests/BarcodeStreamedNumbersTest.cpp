// Every published number of the barcode control and of the barcode report objects read
// from a component stream with what a damaged stream can hold there (the ends of the
// 32-bit range, -1, 0, huge floats, NaN, the infinities, a word, an empty text): each
// takes the value or refuses it with the framework's error, and the control is laid out,
// painted and freed without a fault.
#include "barcode/EanKod.h"
#include "barcode/rptBarcodeView.h"
#include "barcode/rptBkBarcodeObject.h"
#include "platform/ui/testing/StreamedNumbers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(BarcodeStreamedNumbers, TheBarcodeComponentsTakeOrRefuseWhatAStreamHolds)
{
    PlatformScope platform;
    CheckStreamedNumbers({TEan::StaticClass(), TrptBarCodeView::StaticClass(), TrptBkBarcodeObject::StaticClass()});
}

}  // namespace
