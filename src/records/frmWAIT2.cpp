/*
 * Keeps the look of the waiting banner as constant data, from which build makes a borderless
 * blue-on-black window with one label.
 */
#include "records/frmWAIT2.h"

#include "program/Program.h"

namespace {

const forms::BannerLayout kBanner{
    .caption = QStringLiteral("Подож"),
    .border = forms::Border::None,
    .inTaskbar = false,
    .backColor = QColor(0, 0, 0),
    .width = 3375,
    .height = 585,
    .label = {.name = QStringLiteral("Label1"),
              .place = {0, 0, 3330, 555},
              .caption = QStringLiteral("ПОДОЖДИТЕ"),
              .foreColor = QColor(0, 0, 255),
              .backColor = QColor(0, 0, 0),
              .font = forms::sansSerif(24, true),
              .autoSize = true},
};

}  // namespace

frmWAIT2::frmWAIT2(Program& program) : Form(program.runtime(), QStringLiteral("frmWAIT2")) {}

void frmWAIT2::build(forms::Window& w) {
    // Label1 is null until this has run; text, size and colours are changed in kBanner.
    Label1 = forms::buildBanner(w, kBanner);
}
