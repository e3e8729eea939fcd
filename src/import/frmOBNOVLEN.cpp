/*
 * Keeps the banner's size, text and colours in one constant, from which forms::buildBanner fills
 * the window; frmRENEW shows it before the import and hides it afterwards, on failure too.
 */
#include "import/frmOBNOVLEN.h"

#include "program/Program.h"

namespace {

const forms::BannerLayout kBanner{
    .border = forms::Border::FixedSingle,
    .width = 4950,
    .height = 1305,
    .label = {.name = QStringLiteral("Метка1"),
              .place = {120, 120, 4695, 1095},
              .caption = QStringLiteral("Идет обновление базы. Ждать придется долго..."),
              .foreColor = QColor(0, 0, 192),
              .font = forms::sansSerif(18, true)},
};

}  // namespace

frmOBNOVLEN::frmOBNOVLEN(Program& program)
    : Form(program.runtime(), QStringLiteral("frmOBNOVLEN")) {}

void frmOBNOVLEN::build(forms::Window& w) {
    Метка1 = forms::buildBanner(w, kBanner);
}
