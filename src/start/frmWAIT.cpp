/*
 * Builds a fixed banner window and, from its load handler, reads the expulsion flags into the
 * program's store, showing refused group names as error messages.
 */
#include "start/frmWAIT.h"

#include "program/Program.h"
#include "store/Otchislen.h"

namespace {

const forms::BannerLayout kBanner{
    .border = forms::Border::FixedSingle,
    .width = 3705,
    .height = 1515,
    .label = {.name = QStringLiteral("Метка1"),
              .place = {600, 240, 2655, 1095},
              .caption = QStringLiteral("Читаю базу . Подождите..."),
              .foreColor = QColor(0, 0, 255),
              .font = forms::sansSerif(18, true)},
};

}  // namespace

frmWAIT::frmWAIT(Program& program)
    : Form(program.runtime(), QStringLiteral("frmWAIT")), program_(program) {}

void frmWAIT::build(forms::Window& w) {
    Метка1 = forms::buildBanner(w, kBanner);
}

void frmWAIT::Form_Load() {
    // The callback only reports and returns, so a refused group name costs that group its flags
    // while the loop goes on to the next group.
    store::LoadOtchislen(program_.store, program_.spreadsheets(), program_.regional(),
                         [this](const QString& message) { program_.runtime().showError(message); });
}
